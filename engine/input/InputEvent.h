// InputEvent: one piece of player input, already mapped to design points (y up), and the names
// of the keys. Below both the scene graph, which delivers it, and the platform, which makes it.
// Depends on engine/base.
#pragma once

#include "engine/base/Vec2.h"

#include <string_view>
#include <vector>

namespace engine {

enum class KeyCode {
    Unknown,
    D,
    F,
    J,
    K,
    C,
    Num1,
    Num2,
    Num3,
    Num4,
    Space,
    Enter,
    Escape,
    F11,
    Left,
    Right,
    Up,
    Down
};

// Key names used by input scripts and logs: "d", "f", "j", "k", "c", "1".."4", "space", "enter",
// "escape", "f11", "left", "right", "up", "down".
KeyCode keyCodeFromName(std::string_view name);
std::string_view keyCodeName(KeyCode key);
// Every key name, in that order.
std::vector<std::string_view> keyCodeNames();

enum class InputEventType {
    TouchBegan,
    TouchMoved,
    TouchEnded,
    TouchCancelled,
    KeyDown,
    KeyUp,
    Wheel,      // scroll by `delta` design points (positive y: content moves up)
    Background, // the app leaves the foreground (window minimised)
    Foreground,
    Quit
};

struct InputEvent {
    InputEventType type = InputEventType::TouchBegan;
    int touchId = 0; // the mouse is touch 0
    Vec2 location;   // touches and wheel: where, in design points
    Vec2 delta;      // wheel
    KeyCode key = KeyCode::Unknown;
};

} // namespace engine
