/*
 * Feeds ad and game-service events to the handlers by hand and checks what they print or log and
 * which scene hooks they fire. An event only posts its hook call to the main thread queue; the
 * hook runs when the test calls runQueue, so an expectation on calls must come after that. The
 * fixture's hooks append names to one list, which makes both order and repeats visible. The last
 * test sends events from a second thread while the scene behind the hooks is replaced again and
 * again.
 */
#include "ServicesFixture.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "services/AdColonyEventHandler.h"
#include "services/ChartboostEventHandler.h"
#include "services/PlayGamesEventHandler.h"
#include "services/VungleEventHandler.h"
#include "support/LogCapture.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Returns how many posted calls were run, which some tests compare with the number of events sent.
std::size_t runQueue() {
    return engine::MainThreadQueue::getInstance().runPending();
}

// Standard output of one block of work, with every pending event handled on this thread.
std::string printedBy(const std::function<void()>& work) {
    // The block has to call runQueue itself if its events are to be handled; nothing here does so.
    // Captures cannot be nested, so the block must not start another one.
    testing::internal::CaptureStdout();
    work();
    return testing::internal::GetCapturedStdout();
}

// The handlers' hooks as the Game scene installs them, writing down what reaches the scene.
class EventHandlersTest : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        // One name stands for the two things the scene does on this hook, so a reward that also
        // gives the scene back shows up as a single entry.
        vungle.rewardCallback = [this] { calls.emplace_back("videoCompleted+getVideoFreeStars"); };
        vungle.noRewardCallback = [this] { calls.emplace_back("getVideoFreeStars"); };
        // AdColony gets copies of the Vungle hooks, so the list does not tell the two networks
        // apart. A test that drives both would have to change the names.
        adColony.rewardCallback = vungle.rewardCallback;
        adColony.noRewardCallback = vungle.noRewardCallback;
        // Chartboost splits the work over two hooks: the reward counts the video and the close
        // gives the scene back. A full viewing therefore leaves two entries, not one.
        chartboost.rewardCallback = [this] { calls.emplace_back("videoCompleted"); };
        chartboost.closeCallback = [this] { calls.emplace_back("getVideoFreeStars"); };
    }

    kit::AdColonyAdInfo info{"adc-ad", true, "v4vc"};
    VungleEventHandler vungle;
    AdColonyEventHandler adColony;
    ChartboostEventHandler chartboost;
    PlayGamesEventHandler playGames;
    // Filled only while the queue runs, in the order in which the events were posted.
    Calls calls;
};

TEST_F(EventHandlersTest, AdColonyLines) {
    const std::string out = printedBy([&] {
        adColony.onAdColonyChange(info, true);
        adColony.onAdColonyStarted(info);
        adColony.onAdColonyReward(info, "stars", 30, true);
        // An empty first field still gets its separators, which is why the expected line has two
        // spaces before the 0.
        adColony.onAdColonyFinished({"", false, "v4vc"});
        runQueue();
    });
    EXPECT_EQ(out, "onAdColonyChange: adc-ad 1 v4vc 1\n"
                   "onAdColonyStarted\n"
                   "onAdColonyReward\n"
                   "onAdColonyFinished:  0 v4vc\n");
}

TEST_F(EventHandlersTest, ChartboostLines) {
    bool shouldDisplay = false;
    const std::string out = printedBy([&] {
        chartboost.onChartboostCached("Default");
        // The answer is returned to the network straight away and does not wait for the queue.
        shouldDisplay = chartboost.onChartboostShouldDisplay("ZND-RewardVid");
        chartboost.onChartboostDisplay("ZND-RewardVid");
        chartboost.onChartboostDismiss("ZND-RewardVid");
        chartboost.onChartboostClose("ZND-RewardVid");
        chartboost.onChartboostClick("Default");
        chartboost.onChartboostReward("ZND-RewardVid", 30);
        chartboost.onChartboostFailedToLoad("Default", 4);
        chartboost.onChartboostFailToRecordClick("Default", 2);
        chartboost.onChartboostConfirmation();
        chartboost.onChartboostCompleteStore();
        runQueue();
    });
    EXPECT_TRUE(shouldDisplay);
    // Reward and failed load print a second line with their number. The failed click prints the
    // name alone, so its code 2 appears nowhere.
    EXPECT_EQ(out, "onChartboostCached: Default\n"
                   "onChartboostShouldDisplay: ZND-RewardVid\n"
                   "onChartboostDisplay: ZND-RewardVid\n"
                   "onChartboostDismiss: ZND-RewardVid\n"
                   "onChartboostClose: ZND-RewardVid\n"
                   "onChartboostClick: Default\n"
                   "onChartboostReward: ZND-RewardVid\nreward:30\n"
                   "onChartboostFailedToLoad: Default\nerror: 4\n"
                   "onChartboostFailToRecordClick: Default\n"
                   "onChartboostConfirmation\n"
                   "onChartboostCompleteStore\n");
}

TEST_F(EventHandlersTest, VungleLines) {
    const std::string out = printedBy([&] {
        vungle.onVungleCacheAvailable();
        vungle.onVungleStarted();
        vungle.onVungleAdViewed(true);
        vungle.onVungleAdReward("video");
        vungle.onVungleFinished();
        vungle.onVungleAdViewed(false);
        runQueue();
    });
    EXPECT_EQ(out, "onVungleCacheAvailable\n"
                   "onVungleStarted\n"
                   "onVungleAdViewed: isComplete:1\n"
                   "onVungleAdReward\n"
                   "onVungleFinished\n"
                   "onVungleAdViewed: isComplete:0\n");
}

TEST_F(EventHandlersTest, PlayGamesLogsConnectionAndScoreOnly) {
    // These events write to the log and not to standard output, so both are captured: the output
    // must stay empty, and the three achievement events must add no log line.
    LogCapture log;
    const std::string out = printedBy([&] {
        playGames.onConnectionStatusChanged(1);
        playGames.onScoreSubmitted("ZozIvoziva", 42, true, false, true);
        playGames.onIncrementalAchievementUnlocked("score10");
        playGames.onIncrementalAchievementStep("score10", 2);
        playGames.onAchievementUnlocked("score10", true);
    });
    // The capture is ended before its lines are read and before a failed check can write anything
    // more.
    log.stop();
    EXPECT_EQ(out, "");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "PlayGamesEventHandler::onConnectionStatusChanged: status: 1",
                               "PlayGamesEventHandler::onScoreSubmitted: score: 42"}));
}

TEST_F(EventHandlersTest, VungleWatchedToTheEndGrantsOnceThroughTheViewReport) {
    printedBy([&] {
        // Three of these events could each be taken for the end of the ad. Only the view report
        // with true may grant; the reward and finish events after it must add nothing, or the
        // player would be paid twice.
        vungle.onVungleStarted();
        vungle.onVungleAdViewed(true);
        vungle.onVungleAdReward("video");
        vungle.onVungleFinished();
        EXPECT_TRUE(calls.empty()) << "hooks run on the frame thread's queue, not in the event";
        runQueue();
    });
    EXPECT_EQ(calls, (Calls{"videoCompleted+getVideoFreeStars"}));
}

TEST_F(EventHandlersTest, VungleEndingWithoutRewardOnlyGivesTheSceneBack) {
    // The first ad reports an unfinished view and then its finish, which together give one entry.
    // The second has no view report, so its finish has to give the scene back. Two ads, two
    // entries.
    printedBy([&] {
        vungle.onVungleStarted();
        vungle.onVungleAdViewed(false);
        vungle.onVungleFinished();
        // A network that reports only its finish.
        vungle.onVungleStarted();
        vungle.onVungleFinished();
        runQueue();
    });
    EXPECT_EQ(calls, (Calls{"getVideoFreeStars", "getVideoFreeStars"}));
}

TEST_F(EventHandlersTest, AdColonyRewardPaths) {
    // The reward already gives the scene back, so the finish that follows adds no entry of its
    // own.
    printedBy([&] {
        adColony.onAdColonyStarted(info);
        adColony.onAdColonyReward(info, "stars", 30, true);
        adColony.onAdColonyFinished(info);
        runQueue();
    });
    EXPECT_EQ(calls, (Calls{"videoCompleted+getVideoFreeStars"}));

    // Starts the second half from an empty list, so the entry above is not counted again.
    calls.clear();
    printedBy([&] {
        adColony.onAdColonyStarted(info);
        // A reward reported with false counts as none. With its finish it makes one entry, and the
        // ad without a reward event makes the other.
        adColony.onAdColonyReward(info, "stars", 0, false);
        adColony.onAdColonyFinished(info);
        adColony.onAdColonyStarted(info);
        adColony.onAdColonyFinished(info);
        runQueue();
    });
    EXPECT_EQ(calls, (Calls{"getVideoFreeStars", "getVideoFreeStars"}));
}

TEST_F(EventHandlersTest, AdColonyRewardAfterItsFinishStillGrants) {
    printedBy([&] {
        // With the finish first, the scene is given back before anything is known of a reward. The
        // late reward must not be dropped as belonging to an ad that is over, so both hooks fire,
        // in that order.
        adColony.onAdColonyStarted(info);
        adColony.onAdColonyFinished(info);
        adColony.onAdColonyReward(info, "stars", 30, true);
        runQueue();
    });
    EXPECT_EQ(calls, (Calls{"getVideoFreeStars", "videoCompleted+getVideoFreeStars"}));
}

TEST_F(EventHandlersTest, ChartboostRewardThenCloseAndCloseAlone) {
    printedBy([&] {
        chartboost.onChartboostDisplay("ZND-RewardVid");
        chartboost.onChartboostReward("ZND-RewardVid", 30);
        chartboost.onChartboostClose("ZND-RewardVid");
        // The dismiss leaves no entry. Each close fires its hook whether or not a reward came
        // before it, so one reward and two closes give three entries.
        chartboost.onChartboostDismiss("ZND-RewardVid");
        chartboost.onChartboostClose("ZND-RewardVid");
        runQueue();
    });
    EXPECT_EQ(calls, (Calls{"videoCompleted", "getVideoFreeStars", "getVideoFreeStars"}));
}

TEST_F(EventHandlersTest, EmptyHooksDoNothing) {
    // Fresh handlers are used because SetUp has already given hooks to those of the fixture.
    VungleEventHandler bareVungle;
    AdColonyEventHandler bareAdColony;
    ChartboostEventHandler bareChartboost;
    printedBy([&] {
        bareVungle.onVungleStarted();
        bareVungle.onVungleAdViewed(true);
        bareVungle.onVungleFinished();
        bareAdColony.onAdColonyStarted(info);
        bareAdColony.onAdColonyReward(info, "stars", 30, true);
        bareAdColony.onAdColonyFinished(info);
        bareChartboost.onChartboostReward("ZND-RewardVid", 30);
        bareChartboost.onChartboostClose("ZND-RewardVid");
        // Three Vungle, three AdColony and two Chartboost events make eight. Each posts its call
        // even with no hook set; the hook is looked at only when the call runs.
        EXPECT_EQ(runQueue(), 8u);
    });
}

TEST_F(EventHandlersTest, APostedCallUsesTheHookInstalledWhenItRuns) {
    printedBy([&] {
        chartboost.onChartboostReward("ZND-RewardVid", 30);
        // Replaced after the event was posted but before the queue runs. The old hook must not
        // fire, since the scene it belonged to may be gone by then.
        chartboost.rewardCallback = [this] { calls.emplace_back("newer scene"); };
        runQueue();
    });
    EXPECT_EQ(calls, (Calls{"newer scene"}));
}

// A stand-in for the Game scene: counted, destroyed at a scene change, reached through weak hooks.
class FakeScene : public engine::Ref {
public:
    // The caller holds the reference and gives it up with release, which destroys the scene.
    static FakeScene* create() { return new FakeScene(); }
    // Plain integers are enough, because the hooks run inside runQueue on the frame thread, where
    // the test also reads them.
    int watched = 0;
    int granted = 0;
    int closed = 0;

private:
    FakeScene() = default;
};

// Points three hooks at the given scene without keeping it alive. Call it on the frame thread,
// where the queue reads the hooks; the no-reward hooks stay as they were.
void installWeakHooks(FakeScene* scene, VungleEventHandler& vungle,
                      ChartboostEventHandler& chartboost) {
    // Each hook copies this handle and asks it for the scene at every call. Once the scene is
    // destroyed, get gives null and the hook does nothing. A captured raw pointer would dangle
    // here.
    engine::WeakRef<FakeScene> weak(scene);
    vungle.rewardCallback = [weak] {
        if (FakeScene* s = weak.get()) {
            ++s->watched;
            ++s->granted;
        }
    };
    chartboost.rewardCallback = [weak] {
        if (FakeScene* s = weak.get()) {
            ++s->watched;
        }
    };
    chartboost.closeCallback = [weak] {
        if (FakeScene* s = weak.get()) {
            ++s->closed;
        }
    };
}

TEST_F(EventHandlersTest, EventsFromAKitThreadWhileScenesAreReplaced) {
    constexpr int kEvents = 2000;
    std::atomic<bool> done{false};
    testing::internal::CaptureStdout();
    std::thread kitThread([&] {
        // Every turn sends three events and each of them raises one counter that is summed below,
        // which gives 3 * 2000 = 6000 in the end.
        for (int i = 0; i < kEvents; ++i) {
            vungle.onVungleAdViewed(true);
            chartboost.onChartboostReward("ZND-RewardVid", 30);
            chartboost.onChartboostClose("ZND-RewardVid");
        }
        done = true;
    });

    // The frame thread: run the queue and replace the scene, destroying the old one, over and over.
    int replaced = 0;
    int reached = 0;
    // The order of the two tests matters. done is set after the last event is posted, so once it
    // reads true, a count of zero means that nothing more can come. With the count read first,
    // events could slip in between the two and outlive the last scene.
    while (!done || engine::MainThreadQueue::getInstance().pendingCount() > 0) {
        FakeScene* scene = FakeScene::create();
        installWeakHooks(scene, vungle, chartboost);
        runQueue();
        // Taken before release, which destroys the scene and its counters. Events posted after
        // runQueue returned wait for the next scene.
        reached += scene->watched + scene->closed;
        scene->release();
        ++replaced;
    }
    kitThread.join();
    runQueue();
    testing::internal::GetCapturedStdout();
    // With a single scene, nothing would have been replaced while events were arriving.
    EXPECT_GT(replaced, 1);
    // Every event reached the scene that was current when it ran; none reached a destroyed one
    // (ASan and TSan watch that).
    EXPECT_EQ(reached, 3 * kEvents);
    // The scene left behind is gone: late events fall on an expired handle and do nothing.
    printedBy([&] {
        vungle.onVungleAdViewed(true);
        chartboost.onChartboostClose("ZND-RewardVid");
        // Both calls still run and are counted, although the hooks find no scene behind their
        // handles.
        EXPECT_EQ(runQueue(), 2u);
    });
}

} // namespace
