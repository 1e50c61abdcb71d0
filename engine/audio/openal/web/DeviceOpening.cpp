// The browser build's DeviceOpening: a page has one thread, and WebAudio's device opens at once,
// so the device opens on the constructing thread. OpenAL Soft's environment settings mean nothing
// to emscripten's OpenAL and are left alone.
#include "engine/audio/openal/DeviceOpening.h"

namespace engine::openal {

DeviceOpening::DeviceOpening() {
    engine_ = AudioEngine::createOn(alcOpenDevice(nullptr));
}

DeviceOpening::~DeviceOpening() = default;

std::unique_ptr<AudioEngine> DeviceOpening::take() {
    return std::move(engine_);
}

} // namespace engine::openal
