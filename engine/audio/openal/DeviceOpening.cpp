/*
 * Opens the device and builds the engine on a worker thread; the environment settings stay in
 * place until take() has joined it.
 */
#include "engine/audio/openal/DeviceOpening.h"

namespace engine::openal {

DeviceOpening::DeviceOpening() {
    lowLatency_.emplace();
    quiet_.emplace();
    thread_ = std::thread([this] {
        ALCdevice* device = alcOpenDevice(nullptr);
        engine_ = AudioEngine::createOn(device);
    });
}

DeviceOpening::~DeviceOpening() {
    take();
}

std::unique_ptr<AudioEngine> DeviceOpening::take() {
    // The destructor calls take() again, when the thread may already be joined; a second join
    // would throw.
    if (thread_.joinable()) {
        thread_.join();
    }
    quiet_.reset();
    lowLatency_.reset();
    return std::move(engine_);
}

} // namespace engine::openal
