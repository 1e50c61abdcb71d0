// The edges of a run: what the start screen refuses, how a run begins, and how it ends (wrong
// color, miss, best score) with its texts, its saved data and the silence of the beat.
#include "GameStage.h"
#include "RunTrace.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/PaletteColor.h"
#include "gameplay/run/ReplayPlayer.h"
#include "services/ServicesBridge.h"
#include "services/kit/RecordingKit.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace gameplay_test {
namespace {

// Each test opens a game scene, moves game time forward and checks what is left in the scene's
// labels and nodes, the DataManager singleton and the list of played sounds. Runs are played by an
// AutoPlayer started before startGame, with skill 1.0 to keep scoring and 0.0 to lose. The
// singleton and the sound list outlive a single Game, so a check after an earlier run compares
// with values taken just before the action.
class StartAndEndTest : public GameStage {
protected:
    // Starts a run and lets a player of the given skill play it to its end.
    Game* playToEnd(double skill) {
        Game* game = openGame();
        // The player lives only inside this call, so the caller gets back a finished run that
        // nothing plays any more.
        AutoPlayer player(skill, 0, 5, [](const AutoPlayer::RunResult&) {});
        player.start();
        game->startGame();
        // The limit is an absolute game time, hence the current time plus 120. EXPECT is used
        // because ASSERT macros cannot stand in a function that returns a value.
        EXPECT_TRUE(runUntil([game] { return game->isGameOver(); }, gameTime() + 120.0));
        return game;
    }
};

TEST_F(StartAndEndTest, HopsAskedForOutsideARunMoveNothingAndLogTheirGate) {
    Game* game = openGame();
    LogCapture log;
    const engine::Vec2 before = game->getPlayer()->getPosition();
    game->playerHop();
    game->playerHighHop();
    EXPECT_EQ(log.count("GATE 3"), 1);
    EXPECT_EQ(log.count("GATE 2"), 1);
    EXPECT_EQ(game->getPlayer()->getNumberOfRunningActions(), 0);
    runFor(1.0);
    EXPECT_EQ(game->getPlayer()->getPosition(), before);

    Game* ended = playToEnd(0.0);
    LogCapture afterEnd;
    ended->playerHop();
    ended->playerHighHop();
    EXPECT_EQ(afterEnd.count("GATE 3"), 1);
    EXPECT_EQ(afterEnd.count("GATE 2"), 1);
}

TEST_F(StartAndEndTest, ColorButtonsChangeNothingBeforeTheStartOrAfterTheEnd) {
    Game* game = openGame();
    const int tag = game->getPlayer()->getTag();
    engine::Node* skin = game->getPlayer()->getChildByName("skin");
    const std::size_t children = game->getChildrenCount();
    // Trying all four colors means at least three of them differ from the current one, so an
    // accepted press could not go unnoticed.
    for (int color = 1; color <= 4; ++color) {
        game->swapColor(color);
    }
    EXPECT_EQ(game->getPlayer()->getTag(), tag);
    EXPECT_EQ(skin->getColor(), paletteColor(1));
    EXPECT_EQ(game->getChildrenCount(), children);
    EXPECT_TRUE(audio().playedEffects().empty());

    Game* ended = playToEnd(0.0);
    const int endTag = ended->getPlayer()->getTag();
    const std::size_t effects = audio().playedEffects().size();
    // The next color in the ring 1 to 4, never the current one: 1 gives 2, and 4 gives 1.
    ended->swapColor(endTag % 4 + 1);
    EXPECT_EQ(ended->getPlayer()->getTag(), endTag);
    EXPECT_EQ(audio().playedEffects().size(), effects);
}

TEST_F(StartAndEndTest, ARunBeginsInColorOneWithTheScoreAtZero) {
    Game* game = openGame();
    game->startGame();
    EXPECT_TRUE(game->isStarted());
    EXPECT_EQ(game->getPlayer()->getTag(), 1);
    EXPECT_EQ(game->getPlayer()->getChildByName("skin")->getColor(), paletteColor(1));
    EXPECT_EQ(game->getTitleLabel()->getString(), "00");
    EXPECT_EQ(game->getBestScoreLabel()->getString(), "");
    EXPECT_EQ(DataManager::getInstance()->gamesPlayed, 1);
    // The first platform comes at once.
    EXPECT_EQ(game->getPlatforms().size(), 1u);
    // A second press of start (its key, or a tap while it slides away) starts nothing more.
    game->startGame();
    EXPECT_EQ(game->getPlatforms().size(), 1u);
    EXPECT_EQ(DataManager::getInstance()->gamesPlayed, 1);
}

TEST_F(StartAndEndTest, AWrongColorEndsTheRunWithItsTextsAndSilencesTheBeat) {
    Game* game = playToEnd(0.0);
    EXPECT_EQ(game->getRunEnd(), RunEnd::WrongColor);
    EXPECT_EQ(game->getScore(), 0);
    EXPECT_EQ(game->getTitleLabel()->getString(), "ZUNDRA\nscore\n00");
    EXPECT_EQ(game->getBestScoreLabel()->getString(), "best score\n00");
    EXPECT_TRUE(DataManager::getInstance()->bestReplay.empty()) << "no new best, no replay kept";
    EXPECT_FALSE(game->getPlayer()->isVisible());
    EXPECT_EQ(DataManager::getInstance()->gamesPlayed, 1);

    // Matched by gain as well as by file, so a clap.mp3 played at another gain is not taken for a
    // beat.
    const int beats = effectCount("clap.mp3", 0.2f);
    const int platforms = game->getRunPlatformCount();
    runFor(10.0);
    EXPECT_EQ(effectCount("clap.mp3", 0.2f), beats) << "a beat clap after the end";
    EXPECT_EQ(game->getRunPlatformCount(), platforms) << "a platform after the end";
}

TEST_F(StartAndEndTest, BeatingTheBestScoreShowsItAndSavesIt) {
    Game* game = openGame();
    {
        // The inner scope ends the good player before the bad one is made, so the two never play
        // together; the bad one takes over midway, with at least three points scored.
        AutoPlayer good(1.0, 0, 5, [](const AutoPlayer::RunResult&) {});
        good.start();
        game->startGame();
        ASSERT_TRUE(runUntil([game] { return game->getScore() >= 3; }, 60.0));
    }
    AutoPlayer bad(0.0, 0, 5, [](const AutoPlayer::RunResult&) {});
    bad.start();
    ASSERT_TRUE(runUntil([game] { return game->isGameOver(); }, gameTime() + 30.0));
    const int score = game->getScore();
    char expected[32];
    std::snprintf(expected, sizeof expected, "NEW BEST SCORE\n%02d", score);
    EXPECT_EQ(game->getBestScoreLabel()->getString(), expected);
    EXPECT_EQ(DataManager::getInstance()->bestScore, score);
    // The next game starts from the saved best, and the run that set it is saved with it.
    const std::string replay = game->getRunRecorder().replay().encode();
    // The values in memory are wiped first, so loadData has to bring both back from storage for
    // the checks to pass.
    DataManager::getInstance()->bestScore = 0;
    DataManager::getInstance()->bestReplay.clear();
    DataManager::getInstance()->loadData();
    EXPECT_EQ(DataManager::getInstance()->bestScore, score);
    ASSERT_EQ(DataManager::getInstance()->bestReplay, replay);
    const Replay::Decoded decoded = Replay::decode(replay);
    ASSERT_TRUE(decoded.replay);
    // Playing the decoded replay again must reach the saved score, which ties the two saved values
    // to the same run.
    EXPECT_EQ(ReplayPlayer::play(*decoded.replay, 3600.0).score, score);
}

TEST_F(StartAndEndTest, TheBeatClapsHalfWayBetweenSpawnsAtLevelZero) {
    Game* game = openGame();
    const double start = gameTime();
    game->startGame();
    std::vector<double> claps;
    std::vector<double> spawns;
    std::size_t effectsSeen = 0;
    int platformsSeen = 1;
    constexpr double kFine = 1.0 / 400.0;
    // With an empty condition this runs to the time limit, polling at each step. An event is dated
    // by the step that first sees it, up to 1/400 s = 0.0025 s late, hence the tolerance below.
    runUntil({}, start + 4.0, kFine, [&] {
        const auto& played = audio().playedEffects();
        for (; effectsSeen < played.size(); ++effectsSeen) {
            if (played[effectsSeen].file == "clap.mp3" && played[effectsSeen].gain == 0.2f) {
                claps.push_back(gameTime() - start);
            }
        }
        if (game->getRunPlatformCount() > platformsSeen) {
            platformsSeen = game->getRunPlatformCount();
            spawns.push_back(gameTime() - start);
        }
    });
    ASSERT_GE(claps.size(), 4u);
    ASSERT_GE(spawns.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        // Claps are due at 0.4, 1.2, 2.0 and 2.8 s and spawns at 0.8, 1.6, 2.4 and 3.2 s, all
        // inside the 4 s watched.
        EXPECT_NEAR(claps[i], 0.4 + 0.8 * static_cast<double>(i), kFine + 1e-9);
        EXPECT_NEAR(spawns[i], 0.8 * static_cast<double>(i + 1), kFine + 1e-9);
    }
}

// Where the games-played rule allows one, the interstitial is asked for half a second after the
// landing that ends the run, not at the landing itself.
TEST_F(StartAndEndTest, TheInterstitialIsAskedForHalfASecondAfterTheEnd) {
    auto recording = std::make_unique<kit::RecordingKit>();
    // Ownership moves to the bridge on the next line, so a plain pointer is kept for reading the
    // requests.
    const kit::RecordingKit* kit = recording.get();
    ServicesBridge::installKit(std::move(recording));
    DataManager::getInstance()->gamesPlayed = 2; // this run is the third
    DataManager::getInstance()->saveData();      // every Game scene loads the saved data
    Game* game = playToEnd(0.0);
    const double end = game->getHopLandingTime();
    const auto asked = [kit] {
        return std::count(kit->requests().begin(), kit->requests().end(),
                          std::string("admob show gameover"));
    };
    // The two checks stand 0.05 s to either side of the half second, counted from the landing:
    // none at 0.45, exactly one at 0.55.
    runUntil({}, end + 0.45);
    EXPECT_EQ(asked(), 0);
    runUntil({}, end + 0.55);
    EXPECT_EQ(asked(), 1);
    ServicesBridge::installKit(nullptr);
}

TEST_F(StartAndEndTest, StarsTakenInARunAreAddedToTheBalance) {
    Game* game = openGame();
    AutoPlayer player(1.0, 0, 5, [](const AutoPlayer::RunResult&) {});
    player.start();
    game->startGame();
    ASSERT_TRUE(runUntil([game] { return game->getRunPlatformCount() >= 40; }, 120.0));
    EXPECT_GE(game->getRunStarsTaken(), 3);
    // The end of the run is not awaited: the balance already holds the stars taken so far. The
    // floor of three above keeps this from passing as zero against zero.
    EXPECT_EQ(DataManager::getInstance()->starBalance, game->getRunStarsTaken());
}

} // namespace
} // namespace gameplay_test
