// ScriptCommand: one line of an input script, parsed: when it happens (seconds of runner time
// since launch), what it does and its arguments. Plain data.
#pragma once

#include "engine/base/Vec2.h"
#include "engine/input/InputEvent.h"

#include <string>

namespace engine {

enum class ScriptCommandType {
    Tap,     // press and release at `point`
    Down,    // touch 0 begins at `point`
    Move,    // touch 0 moves to `point`
    Up,      // touch 0 ends at `point`
    Key,     // press and release `key`
    KeyDown, // press `key`
    KeyUp,   // release `key`
    Background,
    Foreground,
    Screenshot, // write the frame to `file`
    Dump,       // write the scene graph to `file`
    Quit
};

struct ScriptCommand {
    double time = 0.0;
    ScriptCommandType type = ScriptCommandType::Quit;
    Vec2 point;
    KeyCode key = KeyCode::Unknown;
    std::string file;
    int line = 0; // in the script, from 1
};

} // namespace engine
