/*
 * Drives the offline kit by hand on a headless Director and checks what its calls leave behind:
 * events at a recording listener, cards on the overlay, values in the store and lines in a file. A
 * test builds the kit, makes the calls a game would make, then moves time on with frames, since
 * the cards and the clock advance by the seconds those frames carry. Events reach the listener on
 * the kit's own thread, so tests let both threads settle before they read them. The fixture takes
 * the kit down before the Director and the store it works with.
 */
#include "services/kit/OfflineKit.h"

#include "RecordingListener.h"
#include "app/GameIdentity.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/store/memory/KeyValueStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using Events = std::vector<std::string>;
using engine::InputEvent;
using engine::InputEventType;

// Binary mode keeps the line ends as written, so the comparison is byte for byte. A file that
// cannot be opened gives an empty string.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A headless Director with one plain scene, a memory store and a fixed clock.
class OfflineKitTest : public ::testing::Test {
protected:
    // The clock is seeded after the first frame because frames move it: an event logged before any
    // further frame is then stamped exactly 1700000000.000.
    void SetUp() override {
        auto fresh = std::make_unique<engine::memory::KeyValueStore>();
        store = fresh.get();
        engine::KeyValueStore::install(std::move(fresh));
        director->reset();
        director->setDefaultDesignSize(kGameDesignSize);
        director->runWithScene(engine::Scene::create());
        frame();
        engine::Clock::setSeed(1700000000);
    }
    // The kit goes while the Director and the store are still there. The queue is cleared after
    // that, so work the kit posted up to its end is dropped and cannot run in the next test.
    void TearDown() override {
        kit.reset();
        director->reset();
        engine::MainThreadQueue::getInstance().clear();
        engine::KeyValueStore::install(nullptr);
        engine::Clock::reset();
    }

    // Replacing a kit builds the new one before the old one is destroyed, so for a moment both
    // exist. The configuration file may be absent; a test that wants one must write it before this
    // call. One listener serves all four networks, which puts their events in a single list.
    kit::OfflineKit& makeKit(std::vector<std::string> ready = {"vungle", "adcolony",
                                                               "chartboost"}) {
        kit::OfflineKit::Settings settings;
        settings.dataFolder = folder.path();
        settings.readyVideos = std::move(ready);
        settings.configFile = folder.path() / "kit.conf";
        kit = std::make_unique<kit::OfflineKit>(std::move(settings));
        kit->setAdColonyListener(&listener);
        kit->setChartboostListener(&listener);
        kit->setVungleListener(&listener);
        kit->setPlayGamesListener(&listener);
        return *kit;
    }

    void frame(double dt = 1.0 / 60.0) { director->mainLoop(dt, false); }
    // Steps of 0.05 s added up in floating point can land a hair below the target, and the 1e-9
    // margin keeps that from costing an extra frame: run(1.5) is 30 frames, run(0.2) is 4.
    void run(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += 0.05) {
            frame(0.05);
        }
    }
    // Lets events travel: the kit thread, then one frame for work posted back to the frame thread.
    Events settled() {
        // Two rounds are needed when an answer travels back. For chartboostShow the first wait
        // lets the kit thread ask the listener, the frame acts on the answer, and the second wait
        // delivers the events that follow. The frame has a length of 0, so settling uses up none
        // of a card's time.
        kit->waitForEvents();
        frame(0.0);
        kit->waitForEvents();
        return listener.events();
    }
    // Press and release arrive in one batch at the same point; the frame after them lets the
    // result take effect before the test looks.
    void tap(engine::Vec2 point) {
        director->handleInput({InputEvent{InputEventType::TouchBegan, 0, point, {}, {}},
                               InputEvent{InputEventType::TouchEnded, 0, point, {}, {}}});
        frame();
    }
    engine::Node* overlayChild(const std::string& name) const {
        return kit->overlay().getChildByName(name);
    }

    engine::Director* director = engine::Director::getInstance();
    // Owned by the installed KeyValueStore; valid until TearDown installs null.
    engine::memory::KeyValueStore* store = nullptr;
    TempDir folder;
    RecordingListener listener;
    // Declared after the listener and the folder, so it is destroyed before them: the kit is given
    // the listener's address and writes into the folder.
    std::unique_ptr<kit::OfflineKit> kit;
};

// The two stamps lie 1.5 s apart because the run between them moved the seeded clock. The second
// parameter holds quotes and a line break, which must be escaped for the event to stay on one
// line.
TEST_F(OfflineKitTest, AnalyticsEventsAreAppendedOneJsonObjectALine) {
    makeKit();
    kit->flurryLogEvent("GAMEOVER_LEVEL", {{"GAMEOVER_LEVEL", "7"}});
    run(1.5);
    kit->flurryLogEvent("UNLOCK_COUNTS", {{"UNLOCK_COUNTS", "say \"3\"\n"}});
    EXPECT_EQ(fileText(folder.path() / "analytics.jsonl"),
              "{\"time\":1700000000.000,\"event\":\"GAMEOVER_LEVEL\","
              "\"parameters\":{\"GAMEOVER_LEVEL\":\"7\"}}\n"
              "{\"time\":1700000001.500,\"event\":\"UNLOCK_COUNTS\","
              "\"parameters\":{\"UNLOCK_COUNTS\":\"say \\\"3\\\"\\n\"}}\n");
}

TEST_F(OfflineKitTest, AnalyticsFileThatCannotBeWrittenIsReportedOnce) {
    LogCapture errors(engine::LogLevel::Error);
    kit::OfflineKit::Settings settings;
    // The parent folder does not exist, so neither event can be written, yet just one error line
    // may come of it.
    settings.dataFolder = folder.path() / "missing" / "folder";
    kit = std::make_unique<kit::OfflineKit>(std::move(settings));
    kit->flurryLogEvent("GAMEOVER_LEVEL", {{"GAMEOVER_LEVEL", "1"}});
    kit->flurryLogEvent("GAMEOVER_LEVEL", {{"GAMEOVER_LEVEL", "2"}});
    errors.stop();
    EXPECT_EQ(errors.lines().size(), 1u);
}

TEST_F(OfflineKitTest, RequestsAreLoggedWithoutIdentifiers) {
    // The temporary stream closes at the end of this statement, so the entry is on disk before the
    // kit is built.
    std::ofstream(folder.path() / "kit.conf") << "playgames.ZozIvoziva = CgkSECRETBOARD\n";
    LogCapture log;
    makeKit();
    kit->playGamesSubmitScore("ZozIvoziva", 12);
    kit->admobShow("gameover");
    log.stop();
    const std::vector<std::string>& lines = log.tagged();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "kit: playgames submit ZozIvoziva 12"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "kit: admob show gameover"), lines.end());
    // Every tagged line is searched, not just the two found above: the log carries the game's own
    // names, and the configured identifier stays out of it.
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
    }
    // The board is kept under the configured identifier.
    EXPECT_EQ(store->getInteger("kit.leaderboard.CgkSECRETBOARD.0.score", 0), 12);
}

// The number that ends each event tells whether the score was a new best at that moment: 12 and 40
// were, 25 came after 40 and was not. The list is ordered by score, not by time of submission.
TEST_F(OfflineKitTest, LeaderboardKeepsEverySubmittedScoreWithItsDate) {
    makeKit();
    kit->playGamesSubmitScore("ZozIvoziva", 12);
    kit->playGamesSubmitScore("ZozIvoziva", 40);
    kit->playGamesSubmitScore("ZozIvoziva", 25);
    const auto best = kit->records().bestScores("ZozIvoziva", 10);
    ASSERT_EQ(best.size(), 3u);
    EXPECT_EQ(best[0].score, 40);
    EXPECT_EQ(best[1].score, 25);
    EXPECT_EQ(best[2].score, 12);
    EXPECT_EQ(best[0].date, kit::OfflineRecords::today());
    EXPECT_GE(store->flushCount(), 3);
    EXPECT_EQ(settled(),
              (Events{"playgames score ZozIvoziva 12 1", "playgames score ZozIvoziva 40 1",
                      "playgames score ZozIvoziva 25 0"}));
}

TEST_F(OfflineKitTest, LeaderboardPanelOpensAndCloses) {
    makeKit();
    kit->playGamesSubmitScore("ZozIvoziva", 37);
    kit->playGamesShowLeaderboard("ZozIvoziva");
    ASSERT_NE(overlayChild("kit.leaderboard"), nullptr);
    tap(kit::KitOverlay::closeButtonPosition());
    EXPECT_EQ(overlayChild("kit.leaderboard"), nullptr);
    EXPECT_FALSE(kit->overlay().isModalShown());
}

TEST_F(OfflineKitTest, AchievementUnlocksOnceWithOneToast) {
    makeKit();
    kit->playGamesUnlockAchievement("score10");
    EXPECT_NE(overlayChild("kit.toast"), nullptr);
    // The extra second covers the toast's fade, so the check after the second unlock cannot
    // mistake the first toast for a new one.
    run(kit::KitOverlay::kToastSeconds + 1.0);
    EXPECT_EQ(overlayChild("kit.toast"), nullptr);
    kit->playGamesUnlockAchievement("score10");
    EXPECT_EQ(overlayChild("kit.toast"), nullptr);
    EXPECT_TRUE(kit->records().isUnlocked("score10"));
    EXPECT_FALSE(store->getString("kit.achievement.score10", "").empty());
    EXPECT_EQ(settled(), (Events{"playgames unlocked score10 1", "playgames unlocked score10 0"}));
}

TEST_F(OfflineKitTest, ReadinessFollowsTheReadyList) {
    struct Case {
        std::vector<std::string> ready;
        bool vungle, adColony, chartboost;
    };
    const std::vector<Case> cases = {{{"vungle", "adcolony", "chartboost"}, true, true, true},
                                     {{"adcolony"}, false, true, false},
                                     {{"chartboost", "bogus"}, false, false, true},
                                     {{"none"}, false, false, false},
                                     {{}, false, false, false}};
    // Each pass replaces the kit of the pass before. An unknown name such as `bogus` does not
    // disturb its neighbours, and an empty list is taken as it is: the default of three networks
    // applies only when the argument is left out.
    for (const Case& c : cases) {
        makeKit(c.ready);
        EXPECT_EQ(kit->vungleIsCacheAvailable(), c.vungle);
        EXPECT_EQ(kit->adColonyGetStatus("v4vc") == kit::AdColonyZoneStatus::Active, c.adColony);
        EXPECT_EQ(kit->chartboostHasAd("Default"), c.chartboost);
    }
}

// AdColony is left off the ready list but still reports at start-up, with a 0 for its zone,
// whereas the two listed networks report a cached ad.
TEST_F(OfflineKitTest, StartUpEventsTellWhatIsReady) {
    makeKit({"vungle", "chartboost"});
    kit->vungleInit();
    kit->adColonyInit();
    kit->chartboostInit();
    kit->chartboostCacheVideo();
    kit->playGamesSignIn();
    EXPECT_EQ(settled(), (Events{"vungle cached", "adcolony change v4vc 0",
                                 "chartboost cached Default", "playgames status 1"}));
}

struct VideoCase {
    const char* network;
    bool watched;
    Events events;
};

// Gives names such as `vungle_watched`. GoogleTest uses them as test names, so they must be unique
// and made of letters, digits and underscores.
std::string describe(const VideoCase& c) {
    return std::string(c.network) + (c.watched ? "_watched" : "_closed");
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// VideoCase.
void PrintTo(const VideoCase& c, std::ostream* out) {
    *out << describe(c);
}

class OfflineVideoTest : public OfflineKitTest, public ::testing::WithParamInterface<VideoCase> {
protected:
    // Any name other than the first two goes to Chartboost, so a further network needs a branch of
    // its own.
    void show(const std::string& network) {
        if (network == "vungle") {
            kit->vunglePlayAd("video");
        } else if (network == "adcolony") {
            kit->adColonyShow("v4vc");
        } else {
            kit->chartboostShow("ZND-RewardVid");
        }
    }
};

TEST_P(OfflineVideoTest, EndsWithItsNetworksEventsOnTheKitThread) {
    const VideoCase& c = GetParam();
    makeKit();
    show(c.network);
    // Chartboost's video waits for the listener's consent, which is given on the kit thread, so
    // the check for a shown video has to come after that round trip.
    settled();
    ASSERT_TRUE(kit->overlay().isVideoShown());
    if (c.watched) {
        // 4.9 s leaves the 5 s video running, and 0.2 s more takes it to 5.1 s, past its end.
        run(kit::KitOverlay::kVideoSeconds - 0.1);
        EXPECT_TRUE(kit->overlay().isVideoShown()) << "the stand-in runs its full 5 s";
        run(0.2);
    } else {
        run(2.0);
        tap(kit::KitOverlay::closeButtonPosition());
    }
    EXPECT_FALSE(kit->overlay().isVideoShown());
    EXPECT_EQ(settled(), c.events);
    EXPECT_FALSE(listener.cameFrom(std::this_thread::get_id())) << "events come on the kit thread";
}

// A video closed early loses its viewed and reward events but keeps the start and the end.
// Chartboost's should-display question comes first either way.
INSTANTIATE_TEST_SUITE_P(
    Networks, OfflineVideoTest,
    ::testing::Values(
        VideoCase{"vungle",
                  true,
                  {"vungle started", "vungle viewed 1", "vungle reward video", "vungle finished"}},
        VideoCase{"vungle", false, {"vungle started", "vungle finished"}},
        VideoCase{
            "adcolony",
            true,
            {"adcolony started v4vc", "adcolony reward v4vc stars 30 1", "adcolony finished v4vc"}},
        VideoCase{"adcolony", false, {"adcolony started v4vc", "adcolony finished v4vc"}},
        VideoCase{"chartboost",
                  true,
                  {"chartboost should-display ZND-RewardVid", "chartboost display ZND-RewardVid",
                   "chartboost reward ZND-RewardVid 30", "chartboost close ZND-RewardVid"}},
        VideoCase{"chartboost",
                  false,
                  {"chartboost should-display ZND-RewardVid", "chartboost display ZND-RewardVid",
                   "chartboost close ZND-RewardVid"}}),
    [](const auto& c) { return describe(c.param); });

TEST_F(OfflineKitTest, ChartboostRefusedByItsListenerShowsNothing) {
    makeKit();
    listener.allowChartboost = false;
    kit->chartboostShow("ZND-RewardVid");
    // Settling first gives a late video the chance to appear; without it the check below could
    // pass too early.
    EXPECT_EQ(settled(), (Events{"chartboost should-display ZND-RewardVid"}));
    EXPECT_FALSE(kit->overlay().isVideoShown());
}

TEST_F(OfflineKitTest, VideoOfANetworkThatIsNotReadyShowsNothing) {
    makeKit({"adcolony"});
    kit->vunglePlayAd("video");
    kit->chartboostShow("ZND-RewardVid");
    // Chartboost's listener is not even asked here: readiness is checked before the should-display
    // question.
    EXPECT_TRUE(settled().empty());
    EXPECT_FALSE(kit->overlay().isVideoShown());
}

TEST_F(OfflineKitTest, EscapeClosesTheVideoEarly) {
    makeKit();
    kit->vunglePlayAd("video");
    run(1.0);
    director->handleInput({InputEvent{InputEventType::KeyDown, 0, {}, {}, engine::KeyCode::Escape},
                           InputEvent{InputEventType::KeyUp, 0, {}, {}, engine::KeyCode::Escape}});
    frame();
    EXPECT_FALSE(kit->overlay().isVideoShown());
    EXPECT_EQ(settled(), (Events{"vungle started", "vungle finished"}));
}

TEST_F(OfflineKitTest, ModalCardTakesEveryTouchAndKeyFromTheGame) {
    int gamePresses = 0;
    auto* gameButton = engine::MenuItem::create([&](engine::MenuItem*) { ++gamePresses; });
    // The button covers the whole 640 x 1136 design area, so a touch that gets past the card lands
    // on it.
    gameButton->setContentSize({640, 1136});
    gameButton->setPosition(320, 568);
    auto* gameMenu = engine::Menu::create(gameButton);
    gameMenu->bindKey(engine::KeyCode::Space, gameButton);
    director->getRunningScene()->addChild(gameMenu);
    makeKit();
    // A press with no card up proves that the button works; otherwise the unchanged count below
    // would prove nothing.
    tap({100, 900});
    EXPECT_EQ(gamePresses, 1);

    kit->admobCache("gameover");
    kit->admobShow("gameover");
    ASSERT_TRUE(kit->overlay().isModalShown());
    tap({100, 900});
    // Level with the close button but 300 units to its right. If this closed the card, the Space
    // press after it would reach the game and raise the count.
    tap(kit::KitOverlay::closeButtonPosition() + engine::Vec2(300, 0));
    director->handleInput({InputEvent{InputEventType::KeyDown, 0, {}, {}, engine::KeyCode::Space},
                           InputEvent{InputEventType::KeyUp, 0, {}, {}, engine::KeyCode::Space}});
    frame();
    EXPECT_EQ(gamePresses, 1);
    tap(kit::KitOverlay::closeButtonPosition());
    EXPECT_FALSE(kit->overlay().isModalShown());
    EXPECT_EQ(gamePresses, 1) << "the close press stays with the card";
    tap({100, 900});
    EXPECT_EQ(gamePresses, 2);
}

// Showing needs an earlier cache call for the same placement, which is why tests that want a card
// or banner up cache it first.
TEST_F(OfflineKitTest, PlacementsShowOnlyOnceCached) {
    makeKit();
    kit->admobShow("mainbanner");
    kit->admobShow("housead");
    EXPECT_FALSE(kit->overlay().isBannerShown());
    EXPECT_FALSE(kit->overlay().isModalShown());
    kit->admobCache("mainbanner");
    kit->admobCache("housead");
    kit->admobShow("mainbanner");
    kit->admobShow("housead");
    EXPECT_TRUE(kit->overlay().isBannerShown());
    EXPECT_NE(overlayChild("kit.ad"), nullptr);
}

TEST_F(OfflineKitTest, AdCardClosesByItselfAfterItsTime) {
    makeKit();
    kit->admobCache("gameover");
    kit->admobShow("gameover");
    // Checking 0.1 s on either side of the limit pins the time without resting on the exact frame.
    run(kit::KitOverlay::kAdSeconds - 0.1);
    EXPECT_TRUE(kit->overlay().isModalShown());
    run(0.2);
    EXPECT_FALSE(kit->overlay().isModalShown());
}

TEST_F(OfflineKitTest, OverlayFollowsSceneChangesAndTheVideoKeepsItsTime) {
    makeKit();
    kit->admobCache("mainbanner");
    kit->admobShow("mainbanner");
    kit->vunglePlayAd("video");
    EXPECT_EQ(kit->overlay().getParent(), director->getRunningScene());
    run(1.0);

    engine::Scene* next = engine::Scene::create();
    director->replaceScene(engine::TransitionFade::create(0.5, next));
    // The fade takes 0.5 s of this second, so the new scene is the running one by its end, and the
    // video counts the whole second too.
    run(1.0);
    EXPECT_EQ(director->getRunningScene(), next);
    EXPECT_EQ(kit->overlay().getParent(), next);
    EXPECT_TRUE(kit->overlay().isBannerShown());

    engine::Scene* last = engine::Scene::create();
    director->replaceScene(last);
    // A frame of no length carries out the swap without adding to the video's time.
    frame(0.0);
    EXPECT_EQ(kit->overlay().getParent(), last);
    EXPECT_TRUE(kit->overlay().isVideoShown());
    // 1.0 + 1.0 + 2.9 makes 4.9 s over three scenes, so the video must still be up, and 0.2 s more
    // ends it. A timer started again at a scene change would keep it open.
    run(2.9);
    EXPECT_TRUE(kit->overlay().isVideoShown());
    run(0.2);
    EXPECT_FALSE(kit->overlay().isVideoShown());
    EXPECT_EQ(settled().back(), "vungle finished");
}

TEST_F(OfflineKitTest, DestroyingTheKitMidVideoSendsNothingMore) {
    makeKit();
    kit->vunglePlayAd("video");
    settled();
    // Drops the started event already received, so whatever is in the list at the end came later.
    // The 6 s run goes past the moment the video would have ended.
    listener.clear();
    kit.reset();
    run(6.0);
    EXPECT_TRUE(listener.events().empty());
}

TEST(KitConfigTest, MapsNamesAndSkipsBadLinesWithoutShowingThem) {
    LogCapture log;
    const kit::KitConfig config = kit::KitConfig::parse("# comment\n"
                                                        "admob.gameover = unit-1  # trailing\n"
                                                        "\n"
                                                        "nonsense-HIDDEN\n"
                                                        "vungle.video=  place-2\r\n"
                                                        "admob.mainbanner = ca-app#42\t# unit\n"
                                                        "\t# indented comment\n");
    log.stop();
    const std::vector<std::string>& errors = log.lines();
    EXPECT_EQ(config.size(), 3u);
    EXPECT_EQ(config.identifier("admob", "gameover"), "unit-1");
    EXPECT_EQ(config.identifier("vungle", "video"), "place-2");
    EXPECT_EQ(config.identifier("admob", "mainbanner"), "ca-app#42");
    // A name without an entry stands for itself, so a kit with no configuration file works with
    // the plain names.
    EXPECT_EQ(config.identifier("admob", "housead"), "housead");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("line 4"), std::string::npos);
    EXPECT_EQ(errors[0].find("HIDDEN"), std::string::npos);
    EXPECT_EQ(kit::KitConfig::load("/nonexistent/kit.conf").size(), 0u);
}

} // namespace
