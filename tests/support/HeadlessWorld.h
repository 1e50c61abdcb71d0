// HeadlessWorld: the one set-up of the game without a window, for the tests and benchmarks that
// play it in their own process: the Director reset onto the given view, the clock at its seed, a
// fresh memory store with the saved data loaded from it, and the given sound backend (none: the
// null one). The caller keeps the view alive while it plays. Header only; depends on the engine
// and DataManager.
#pragma once

#include "data/DataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"
#include "engine/store/KeyValueStore.h"

#include <cstdint>
#include <memory>

inline void enterHeadlessWorld(engine::View& view, std::int64_t clockSeed,
                               std::unique_ptr<engine::AudioEngine> audio = nullptr) {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setView(&view);
    engine::Clock::reset();
    engine::Clock::setSeed(clockSeed);
    engine::KeyValueStore::install(nullptr);
    engine::AudioEngine::install(std::move(audio));
    DataManager::getInstance()->loadData();
}
