#include "engine/audio/AudioEngine.h"

#include "engine/audio/null/AudioEngine.h"

namespace engine {

namespace {

std::unique_ptr<AudioEngine>& installedEngine() {
    static std::unique_ptr<AudioEngine> engine = std::make_unique<null::AudioEngine>();
    return engine;
}

} // namespace

AudioEngine& AudioEngine::getInstance() {
    return *installedEngine();
}

void AudioEngine::install(std::unique_ptr<AudioEngine> engine) {
    if (!engine) {
        engine = std::make_unique<null::AudioEngine>();
    }
    auto& current = installedEngine();
    if (engine->getAssetRoot().empty()) {
        engine->setAssetRoot(current->getAssetRoot());
    }
    current = std::move(engine);
}

std::filesystem::path AudioEngine::resolve(const std::string& file) const {
    const std::filesystem::path path(file);
    if (path.is_absolute() || assetRoot_.empty()) {
        return path;
    }
    return assetRoot_ / path;
}

} // namespace engine
