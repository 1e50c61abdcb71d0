// AppRunner: runs an Application from launch to exit. It applies the run options (log echo,
// clock seed, asset root, data folder, which it holds against a second game for the whole run),
// installs the audio engine and the key/value store,
// makes the view (headless: before the launch hook; window: after it, when the app made none),
// then drives the frame loop: in a window, real time paced at the Director's animation
// interval; headless, simulated time in fixed steps (optionally jittered by a generator of its
// own, never the game's), frames split at input-script times so each event lands at its exact
// time, drawing only for screenshots. At the end it writes the screenshot and the stats, and
// flushes the store a last time (waiting a little for a lock or a full disk).
// Main thread only. Depends on engine/scene (Director), render, audio, store and this folder.
#pragma once

#include "engine/platform/Application.h"
#include "engine/platform/RunOptions.h"

#include <chrono>

namespace engine {

class AppRunner {
public:
    // Exit status: 0 after a normal end; 1 when the app cannot start, another game runs on the
    // data folder, an exit file cannot be written, or (headless) changes could not be saved;
    // 2 for an input script that cannot be read or has a bad line. Each says why in one line.
    static int run(Application& app);
    static int run(Application& app, const RunOptions& options);

    static constexpr double kDefaultFixedDt = 1.0 / 60.0;
    // At exit a busy or full disk is waited for this long before unsaved changes are given up.
    static constexpr std::chrono::milliseconds kExitSavePatience{2000};
    // A window frame after a stall (debugger, dragging) advances at most this much.
    static constexpr double kMaxWindowDt = 0.25;
    // No headless frame is shorter than this (neither --fixed-dt nor jitter): a shorter step
    // would be lost in the rounding of a large game time, and time would stop.
    static constexpr double kMinFrameDt = 1.0e-4;
};

} // namespace engine
