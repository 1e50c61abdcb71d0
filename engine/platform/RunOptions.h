// RunOptions: what the command line asks of the engine: headless or a window, simulated time,
// when to stop, scripted input, what to write at exit, where assets and saved data live. Plain
// data, filled by the game's command-line parser and read by AppRunner.
#pragma once

#include "engine/base/Size.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct RunOptions {
    bool headless = false;
    std::optional<double> fixedDt;    // seconds per frame; headless default 1/60
    double jitter = 0.0;              // headless: each dt varies by up to this much
    std::optional<double> seconds;    // stop after this much runner time
    std::optional<std::int64_t> seed; // the game's clock starts here (epoch seconds)
    std::string inputScript;          // empty: none
    std::string screenshot;           // PNG written at exit; empty: none
    bool log = false;                 // copy the platform log to standard error
    std::string stats;                // JSON figures written at exit; empty: none
    std::optional<Size> windowSize;   // window (or headless frame) size in pixels
    bool fullscreen = false;
    std::string assetDir; // the asset folder; empty: file names are used as given
    std::string dataDir;  // empty: $XDG_DATA_HOME/<app name> or ~/.local/share/<app name>
};

} // namespace engine
