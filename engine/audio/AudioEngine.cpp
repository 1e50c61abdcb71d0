/*
 * Holds the process-wide sound backend and turns file names into paths below its asset root.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/null/AudioEngine.h"
#include "engine/base/Installed.h"

namespace engine {

namespace {

using InstalledEngine = Installed<AudioEngine, null::AudioEngine>;

} // namespace

AudioEngine& AudioEngine::getInstance() {
    return InstalledEngine::get();
}

void AudioEngine::install(std::unique_ptr<AudioEngine> engine) {
    if (!engine) {
        engine = std::make_unique<null::AudioEngine>();
    }
    // The root is copied while the old backend is still installed, because the install below
    // replaces it. A root already set on the new backend wins.
    if (engine->getAssetRoot().empty()) {
        engine->setAssetRoot(getInstance().getAssetRoot());
    }
    InstalledEngine::install(std::move(engine));
}

std::filesystem::path AudioEngine::resolve(const std::string& file) const {
    const std::filesystem::path path(file);
    if (path.is_absolute() || assetRoot_.empty()) {
        return path;
    }
    return assetRoot_ / path;
}

} // namespace engine
