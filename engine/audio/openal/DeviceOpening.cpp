/*
 * Hands engine_ and noDevice_ from the opening thread to the caller through the thread join alone,
 * so neither may be read before join() returns.
 */
#include "engine/audio/openal/DeviceOpening.h"

#include <utility>

namespace engine::openal {

DeviceOpening::DeviceOpening() {
    lowLatency_.emplace();
    quiet_.emplace();
    thread_ = std::thread([this] {
        ALCdevice* device = alcOpenDevice(nullptr);
        noDevice_ = device == nullptr;
        if (!noDevice_) {
            engine_ = AudioEngine::createOn(device);
        }
    });
}

DeviceOpening::~DeviceOpening() {
    join();
}

void DeviceOpening::join() {
    if (thread_.joinable()) {
        thread_.join();
    }
    quiet_.reset();
    lowLatency_.reset();
}

std::unique_ptr<AudioEngine> DeviceOpening::take() {
    join();
    // Clears the flag as it reads it, so a second call does not log again.
    if (std::exchange(noDevice_, false)) {
        return AudioEngine::createOn(nullptr); // says that sound is off
    }
    return std::move(engine_);
}

} // namespace engine::openal
