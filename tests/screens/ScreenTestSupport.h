// Test support for the gallery and settings: a headless view (so pictures and labels have their
// sizes), a fresh memory store and a silent audio backend that records effects, and helpers that
// drive the Director frame by frame with touches in design points. A recording kit stands behind
// the services so tests read back what the screens asked for.
#pragma once

#include "app/GameIdentity.h"
#include "data/DataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/null/AudioEngine.h"
#include "engine/platform/HeadlessView.h"
#include "engine/render/AssetPaths.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "engine/store/KeyValueStore.h"
#include "services/ServicesBridge.h"
#include "services/kit/RecordingKit.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class ScreenTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        engine::AssetPaths::setRoot(ZUNDRA_ASSET_DIR);
        engine::KeyValueStore::install(nullptr);
        auto audio = std::make_unique<engine::null::AudioEngine>();
        audio_ = audio.get();
        engine::AudioEngine::install(std::move(audio));
        audio_->setAssetRoot(ZUNDRA_ASSET_DIR);
        view_ = engine::HeadlessView::make(kGameDesignSize);
        ASSERT_NE(view_, nullptr);
        director()->setView(view_.get());
        auto recording = std::make_unique<kit::RecordingKit>();
        kit_ = recording.get();
        ServicesBridge::installKit(std::move(recording));
        data()->loadData();
    }

    void TearDown() override {
        director()->reset();
        director()->setView(nullptr);
        view_.reset();
        engine::AudioEngine::install(nullptr);
        ServicesBridge::installKit(nullptr);
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static DataManager* data() { return DataManager::getInstance(); }

    // Runs the scene and lets one frame pass, so it has entered.
    void show(engine::Scene* scene) {
        director()->runWithScene(scene);
        frame();
    }

    void frame(const std::vector<engine::InputEvent>& input = {}) {
        director()->handleInput(input);
        director()->mainLoop(kFrame, false);
    }

    void advance(double seconds) {
        for (double t = 0; t < seconds; t += kFrame) {
            frame();
        }
    }

    static engine::InputEvent touch(engine::InputEventType type, engine::Vec2 at) {
        engine::InputEvent event;
        event.type = type;
        event.location = at;
        return event;
    }

    void tap(engine::Vec2 at) {
        frame({touch(engine::InputEventType::TouchBegan, at)});
        frame({touch(engine::InputEventType::TouchEnded, at)});
    }

    // Presses at `from`, moves in even steps to `to` (one frame each), lifts there.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 8) {
        frame({touch(engine::InputEventType::TouchBegan, from)});
        for (int i = 1; i <= steps; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(steps);
            frame({touch(engine::InputEventType::TouchMoved, from + (to - from) * f)});
        }
        frame({touch(engine::InputEventType::TouchEnded, to)});
    }

    void key(engine::KeyCode code) {
        engine::InputEvent down;
        down.type = engine::InputEventType::KeyDown;
        down.key = code;
        engine::InputEvent up = down;
        up.type = engine::InputEventType::KeyUp;
        frame({down});
        frame({up});
    }

    void wheel(engine::Vec2 at, engine::Vec2 delta) {
        engine::InputEvent event;
        event.type = engine::InputEventType::Wheel;
        event.location = at;
        event.delta = delta;
        frame({event});
    }

    // The first layer of type T in the running scene (inside a running transition too).
    template <typename T> T* runningLayer() const {
        engine::Scene* scene = director()->getRunningScene();
        if (engine::TransitionFade* fade = scene != nullptr ? scene->asTransition() : nullptr) {
            scene = fade->getInScene();
        }
        if (scene == nullptr) {
            return nullptr;
        }
        for (const auto& child : scene->getChildren()) {
            if (auto* layer = dynamic_cast<T*>(child.get())) {
                return layer;
            }
        }
        return nullptr;
    }

    // The effect files played since the last clear, in order.
    std::vector<std::string> playedEffects() const {
        std::vector<std::string> files;
        for (const auto& effect : audio_->playedEffects()) {
            files.push_back(effect.file);
        }
        return files;
    }

    static const engine::Label* firstLabel(const engine::Node* node) {
        for (const auto& child : node->getChildren()) {
            if (auto* label = dynamic_cast<const engine::Label*>(child.get())) {
                return label;
            }
        }
        return nullptr;
    }

    static int countSpritesWithFile(const engine::Node* node, const std::string& file) {
        int count = 0;
        for (const auto& child : node->getChildren()) {
            auto* sprite = dynamic_cast<const engine::Sprite*>(child.get());
            if (sprite != nullptr && sprite->getFileName() == file) {
                ++count;
            }
        }
        return count;
    }

    static void expectColor(engine::Color3B actual, engine::Color3B expected) {
        EXPECT_EQ(actual.r, expected.r);
        EXPECT_EQ(actual.g, expected.g);
        EXPECT_EQ(actual.b, expected.b);
    }

    // The service requests since the last clear, as the kit logs them.
    const std::vector<std::string>& requests() const { return kit_->requests(); }

    std::unique_ptr<engine::HeadlessView> view_;
    kit::RecordingKit* kit_ = nullptr;
    engine::null::AudioEngine* audio_ = nullptr;
};
