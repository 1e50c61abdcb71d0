// The browser build's DeviceOpening: a page has one thread, and WebAudio's device opens at once,
// so the device opens on the constructing thread. OpenAL Soft's environment settings mean nothing
// to emscripten's OpenAL and are left alone.
#include "engine/audio/openal/DeviceOpening.h"

#include <utility>

namespace engine::openal {

DeviceOpening::DeviceOpening() {
    ALCdevice* device = alcOpenDevice(nullptr);
    noDevice_ = device == nullptr;
    if (!noDevice_) {
        engine_ = AudioEngine::createOn(device);
    }
}

DeviceOpening::~DeviceOpening() = default;

std::unique_ptr<AudioEngine> DeviceOpening::take() {
    if (std::exchange(noDevice_, false)) {
        return AudioEngine::createOn(nullptr); // says that sound is off
    }
    return std::move(engine_);
}

} // namespace engine::openal
