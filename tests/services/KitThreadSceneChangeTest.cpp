// Service events from other threads while the Director replaces real Game scenes: the offline
// kit's own thread ends stand-in videos, and a second thread plays a network SDK sending reward
// and close events through the game's four handlers, all while the frame thread runs frames,
// draws, and replaces the Game scene (directly and through fades) every few frames. Built with
// the tsan preset this is the race check of the hand-over to the frame thread; with asan, the
// check that no event reaches a destroyed scene.
#include "app/GameIdentity.h"
#include "data/DataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/null/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/ReleasePool.h"
#include "engine/platform/HeadlessView.h"
#include "engine/render/AssetPaths.h"
#include "engine/scene/Director.h"
#include "engine/scene/TransitionFade.h"
#include "engine/store/KeyValueStore.h"
#include "gameplay/Game.h"
#include "services/AdColonyEventHandler.h"
#include "services/ChartboostEventHandler.h"
#include "services/ServicesBridge.h"
#include "services/VungleEventHandler.h"
#include "services/kit/OfflineKit.h"
#include "support/TempDir.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

class KitThreadSceneChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::AssetPaths::setRoot(ZUNDRA_ASSET_DIR);
        engine::Clock::setSeed(1'700'000'000);
        engine::KeyValueStore::install(nullptr);
        auto audio = std::make_unique<engine::null::AudioEngine>();
        audio->setAssetRoot(ZUNDRA_ASSET_DIR);
        engine::AudioEngine::install(std::move(audio));
        view_ = engine::HeadlessView::make(kGameDesignSize);
        ASSERT_NE(view_, nullptr);
        view_->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
        director()->setView(view_.get());
        kit::OfflineKit::Settings settings;
        settings.dataFolder = folder_.path();
        settings.configFile = folder_.path() / "kit.conf";
        auto offline = std::make_unique<kit::OfflineKit>(std::move(settings));
        kit_ = offline.get();
        ServicesBridge::installKit(std::move(offline));
        data()->loadData();
        ServicesBridge::initializeServices();
    }

    void TearDown() override {
        director()->reset();
        // The kit goes first: its thread delivers what was posted, then joins.
        ServicesBridge::installKit(nullptr);
        engine::MainThreadQueue::getInstance().runPending();
        engine::ReleasePool::getInstance().drain();
        director()->setView(nullptr);
        view_.reset();
        engine::AudioEngine::install(nullptr);
        engine::KeyValueStore::install(nullptr);
        engine::Clock::reset();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static DataManager* data() { return DataManager::getInstance(); }

    std::unique_ptr<engine::HeadlessView> view_;
    TempDir folder_;
    kit::OfflineKit* kit_ = nullptr;
};

TEST_F(KitThreadSceneChangeTest, RewardsReachOnlyLiveScenesWhileScenesAreReplaced) {
    constexpr int kFrames = 600;
    constexpr double kDt = 0.1; // a stand-in video (5 s) ends every 50 frames
    constexpr int kBursts = 100;
    std::atomic<bool> sending{true};

    director()->runWithScene(Game::createScene());
    // A network SDK on a thread of its own: bursts of complete views, rewards and closes.
    std::thread sdk([&] {
        const kit::AdColonyAdInfo info{"ad", true, ServicesBridge::kAdColonyZone};
        for (int burst = 0; burst < kBursts; ++burst) {
            data()->vungleHandler().onVungleStarted();
            data()->vungleHandler().onVungleAdViewed(true);
            data()->vungleHandler().onVungleFinished();
            data()->adColonyHandler().onAdColonyStarted(info);
            data()->adColonyHandler().onAdColonyReward(info, "stars", 30, true);
            data()->adColonyHandler().onAdColonyFinished(info);
            data()->chartboostHandler().onChartboostReward(ServicesBridge::kChartboostVideoLocation,
                                                           30);
            data()->chartboostHandler().onChartboostClose(ServicesBridge::kChartboostVideoLocation);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        sending = false;
    });

    testing::internal::CaptureStdout();
    int replaced = 0;
    for (int frame = 0; frame < kFrames || sending; ++frame) {
        director()->mainLoop(kDt, frame % 10 == 0);
        if (frame % 7 == 3) {
            engine::Scene* next = Game::createScene();
            director()->replaceScene(frame % 2 == 0 ? engine::TransitionFade::create(0.3, next)
                                                    : next);
            ++replaced;
        }
        if (frame % 60 == 0) {
            ServicesBridge::showRewardedVideo(1 + (frame / 60) % 3);
        }
    }
    sdk.join();
    kit_->waitForEvents();
    for (int frame = 0; frame < 10; ++frame) {
        director()->mainLoop(kDt, false);
    }
    testing::internal::GetCapturedStdout();

    EXPECT_GE(replaced, kFrames / 7);
    // Each reward that reached a live Game scene added its thirty stars once; the rest fell on
    // scenes already gone and did nothing.
    const std::int32_t stars = data()->starBalance;
    EXPECT_EQ(stars % 30, 0);
    EXPECT_GT(stars, 0) << "no reward reached a live scene";
    EXPECT_LE(stars / 30, 3 * kBursts + replaced);
    EXPECT_EQ(engine::MainThreadQueue::getInstance().pendingCount(), 0u);
}

} // namespace
