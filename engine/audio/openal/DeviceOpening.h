// DeviceOpening: the default sound device opening on a thread of its own, so that a sound server
// that takes tens of milliseconds to answer does not hold up the window. What OpenAL Soft reads
// from the environment at its first call (the short periods of LowLatencyConfig, the quiet probing
// of QuietDeviceProbe) is set on the constructing thread before the opening thread starts, and
// restored on the thread that takes the result, so no thread writes the environment while another
// reads it. In the browser build (web/DeviceOpening.cpp) it opens on the constructing thread.
// Depends on OpenAL Soft and this folder.
#pragma once

#include "engine/audio/openal/AudioEngine.h"
#include "engine/audio/openal/LowLatencyConfig.h"
#include "engine/audio/openal/QuietDeviceProbe.h"

#include <memory>
#include <optional>
#include <thread>

namespace engine::openal {

class DeviceOpening {
public:
    DeviceOpening();
    // Waits for the opening; an engine not taken is closed.
    ~DeviceOpening();
    DeviceOpening(const DeviceOpening&) = delete;
    DeviceOpening& operator=(const DeviceOpening&) = delete;

    // Waits until the device is open: the engine, or null (logged) when no device opens. Once.
    // An opening never taken says nothing: the run ended before it needed sound.
    std::unique_ptr<AudioEngine> take();

private:
    void join();

    std::optional<LowLatencyConfig> lowLatency_;
    std::optional<QuietDeviceProbe> quiet_;
    std::unique_ptr<AudioEngine> engine_;
    bool noDevice_ = false;
    std::thread thread_;
};

} // namespace engine::openal
