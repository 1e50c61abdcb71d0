// GameStage: a Game scene running in the Director over an offscreen view (so pictures have their
// sizes), with the null audio backend, a fresh memory store and a seeded clock; frames are driven
// by the test.
#pragma once

#include "app/GameIdentity.h"
#include "data/DataManager.h"
#include "engine/audio/null/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/ReleasePool.h"
#include "engine/platform/HeadlessView.h"
#include "engine/render/AssetPaths.h"
#include "engine/scene/Director.h"
#include "gameplay/Game.h"
#include "support/HeadlessWorld.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace gameplay_test {

class GameStage : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    static void SetUpTestSuite() {
        engine::AssetPaths::setRoot(ZUNDRA_ASSET_DIR);
        view() = engine::HeadlessView::make(kGameDesignSize);
        // A failed assertion returns here, before the missing view would be dereferenced.
        ASSERT_TRUE(view()) << "no offscreen view";
        view()->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
    }
    static void TearDownTestSuite() {
        // The Director holds only a plain pointer to the view, so it lets go of the scene and the
        // view before the view is destroyed.
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->setView(nullptr);
        engine::ReleasePool::getInstance().drain();
        view().reset();
    }

    void SetUp() override {
        auto audio = std::make_unique<engine::null::AudioEngine>();
        audio_ = audio.get();
        enterHeadlessWorld(*view(), 1'700'000'000, std::move(audio));
    }

    void TearDown() override {
        engine::Director::getInstance()->reset();
        engine::ReleasePool::getInstance().drain();
        engine::Clock::reset();
    }

    // A new Game scene, running: the start screen.
    Game* openGame() {
        engine::Director* director = engine::Director::getInstance();
        engine::Scene* scene = Game::createScene();
        director->runWithScene(scene);
        director->mainLoop(0.0, false);
        return Game::running();
    }

    static double gameTime() { return engine::Director::getInstance()->getGameTime(); }

    // Frames of dt until `done` holds after a frame or the game time reaches `limit`; `each` runs
    // after every frame. True when `done` was reached.
    static bool runUntil(const std::function<bool()>& done, double limit, double dt = kFrame,
                         const std::function<void()>& each = {}) {
        engine::Director* director = engine::Director::getInstance();
        // The limit is an absolute game time. The small margin keeps rounding in the summed steps
        // from causing an extra frame: sixty steps of 1/60 may add up to slightly under 1. If the
        // limit has already passed, no frame runs and the result is false.
        while (director->getGameTime() < limit - 1e-12) {
            director->mainLoop(dt, false);
            if (each) {
                each();
            }
            if (done && done()) {
                return true;
            }
        }
        return false;
    }

    static void runFor(double seconds, double dt = kFrame) {
        // With no stop condition, only the time limit ends the loop.
        runUntil({}, gameTime() + seconds, dt);
    }

    engine::null::AudioEngine& audio() { return *audio_; }

    int effectCount(const std::string& file, float gain) const {
        int n = 0;
        for (const auto& effect : audio_->playedEffects()) {
            // Gains are compared exactly, so pass the same float value the game uses.
            n += effect.file == file && effect.gain == gain ? 1 : 0;
        }
        return n;
    }

private:
    static std::unique_ptr<engine::HeadlessView>& view() {
        // A local static gives the header one shared instance without a separate definition.
        static std::unique_ptr<engine::HeadlessView> instance;
        return instance;
    }

    engine::null::AudioEngine* audio_ = nullptr;
};

} // namespace gameplay_test
