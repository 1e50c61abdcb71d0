// The services in the real executable: the built-in player and input scripts drive a headless
// game with the offline kit, and stdout, the log, analytics.jsonl and save.db are read back.
#ifdef ZUNDRA_EXE

#include "GameProcess.h"
#include "app/GameIdentity.h"
#include "engine/scene/Director.h"
#include "services/kit/KitOverlay.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Design points of the Game scene's buttons and labels.
constexpr const char* kStartButton = "320 338";
// Holds "x y" as text, ready to follow "tap " in a script line.
constexpr const char* kVideoButton = "520 338";
// The counter is found by its place: starCounter takes a label within half a point of this
// position.
constexpr float kStarCounterX = 120.0f;
constexpr float kStarCounterY = 338.0f;
// The script's times: start, the video button once the game-over screen is in, the video's end.
constexpr double kStartAt = 2.0;
// Seven seconds after the start, which must be enough for an untouched run to end and its
// game-over screen to come in.
constexpr double kVideoAt = 9.0;
// Taken from the overlay's own constant, so the later script times move along if the video's
// length changes.
constexpr double kVideoEnd = kVideoAt + kit::KitOverlay::kVideoSeconds;
// The first of the thirty stars reaches the counter this long after the reward.
constexpr double kFirstStarFlight = 1.165;
// Thirty stars have 29 gaps, so the last one lands 1.45 s after the first, about 2.6 s after the
// reward.
constexpr double kStarSpacing = 0.05;

// One script line: at(2.0, "tap 320 338") gives "2.000000 tap 320 338" and a line break, so
// results can simply be joined.
std::string at(double time, const std::string& command) {
    return std::to_string(time) + " " + command + "\n";
}

// Where the game process shows the close button, in its design area.
std::string closeButton() {
    // Set in this process as well, before the position is asked for, so that it is given in the
    // game's design area.
    engine::Director::getInstance()->setDefaultDesignSize(kGameDesignSize);
    const engine::Vec2 p = kit::KitOverlay::closeButtonPosition();
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

// Gives the first match, or nullptr if there is none. The pointer leads into root, so the caller
// has to keep the dump alive while using it.
const Json* find(const Json& root, const std::function<bool(const Json&)>& test) {
    std::vector<const Json*> found;
    root.collect(test, found);
    return found.empty() ? nullptr : found.front();
}

// Goes by the image alone, so it also finds the button while it is hidden or scaled to zero;
// callers check "visible" or "scale" themselves.
const Json* videoButton(const Json& dump) {
    return find(dump, [](const Json& n) { return n["file"].text == "btn-video.png"; });
}

// Returns -1 when no label sits at the counter's place, which keeps a missing counter apart from a
// count of 0. The size is tested before the two coordinates are read.
int starCounter(const Json& dump) {
    const Json* label = find(dump, [](const Json& n) {
        return n["kind"].text == "Label" && n["position"].items.size() == 2 &&
               std::abs(n["position"][0].number - kStarCounterX) < 0.5 &&
               std::abs(n["position"][1].number - kStarCounterY) < 0.5;
    });
    return label == nullptr ? -1 : std::atoi((*label)["text"].text.c_str());
}

// Counts lines and not occurrences: a line holding the text twice adds one.
long countLines(const std::vector<std::string>& lines, const std::string& text) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    });
}

class ServicesScenarioTest : public ::testing::Test {
protected:
    // The installed store is shared by the whole process, so none may stay behind for the next
    // test.
    void TearDown() override { engine::KeyValueStore::install(nullptr); }

    // The offline kit leaves analytics.jsonl behind once a game over was logged.
    bool offlineKitInstalled() const {
        // Call it after the run. It is false only if the log shows a game-over event but the file
        // is absent; a run that logged no event counts as installed, so the test goes on and fails
        // on its own checks instead of being skipped.
        return std::filesystem::exists(game.dir() / "analytics.jsonl") ||
               countLines(game.logLines(), "kit: flurry log") == 0;
    }

    // One run left to end by itself, then the video button pressed on the game-over screen.
    std::string videoScript(const std::string& afterPress) const {
        // The dump comes 0.1 s before the press, so over.json holds the star count the reward is
        // measured against. Lines in afterPress must be complete, as at builds them.
        return at(kStartAt, "tap " + std::string(kStartButton)) +
               at(kVideoAt - 0.1, "dump " + (game.dir() / "over.json").string()) +
               at(kVideoAt, "tap " + std::string(kVideoButton)) + afterPress;
    }

    void expectVideoOffered() {
        // Needs a name, since button points into it.
        const Json over = game.dump("over.json");
        const Json* button = videoButton(over);
        // A failed ASSERT leaves only this method; the calling test carries on after it.
        ASSERT_NE(button, nullptr);
        ASSERT_NEAR((*button)["scale"][0].number, 0.8, 1e-3)
            << "the game-over screen offers a video";
    }

    GameProcess game;
};

TEST_F(ServicesScenarioTest, AutoplayLogsEveryGameOverAndFollowsTheAdRules) {
    // Seven runs take in the 3rd and 6th games, where an interstitial is due, and one more where
    // none is.
    ASSERT_EQ(
        game.run({"--autoplay=0.97", "--runs", "7", "--seed", "1700000000", "--seconds", "900"}),
        0);
    if (!offlineKitInstalled()) {
        GTEST_SKIP() << "the executable does not install the offline kit";
    }
    std::vector<Json> runs;
    for (const std::string& line : game.lines("stdout.txt")) {
        // rfind with position 0 matches only at the start of the line, so other output is never
        // parsed as a run.
        if (line.rfind("{\"run\"", 0) == 0) {
            runs.push_back(Json::parse(line));
        }
    }
    ASSERT_EQ(runs.size(), 7u) << "the built-in player gets past the ad cards (an interstitial "
                                  "takes a retry press made while it is up)";

    // One "GAMEOVER_LEVEL" per run, with that run's level.
    const std::vector<std::string> analytics = game.lines("analytics.jsonl");
    // Fatal on a mismatch, as the loop indexes analytics by run.
    ASSERT_EQ(analytics.size(), runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Json event = Json::parse(analytics[i]);
        EXPECT_EQ(event["event"].text, "GAMEOVER_LEVEL");
        // The level is parsed as a floating-point number; the cast makes it "7" and not
        // "7.000000".
        EXPECT_EQ(event["parameters"]["GAMEOVER_LEVEL"].text,
                  std::to_string(static_cast<int>(runs[i]["level"].number)));
    }

    // The interstitial after the 3rd and 6th games only; "score10" first sent in the run that
    // first reaches 10.
    int gamesOver = 0;
    std::vector<int> interstitialsAfter;
    int firstScore10Run = 0;
    for (const std::string& line : game.logLines()) {
        if (line.find("kit: flurry log GAMEOVER_LEVEL") != std::string::npos) {
            ++gamesOver;
        } else if (line.find("kit: admob show gameover") != std::string::npos) {
            // The interstitial follows its run's game-over line, so gamesOver already includes
            // that run.
            interstitialsAfter.push_back(gamesOver);
        } else if (line.find("kit: playgames unlock score10") != std::string::npos &&
                   firstScore10Run == 0) {
            // The achievement is sent during play, before the run's own game-over line, hence the
            // 1: an unlock after two game-over lines belongs to run 3.
            firstScore10Run = gamesOver + 1;
        }
    }
    EXPECT_EQ(interstitialsAfter, (std::vector<int>{3, 6}));
    // Worked out from the scores on stdout, apart from the log. Both numbers stay 0 if no run
    // reaches 10.
    int expectedScore10Run = 0;
    std::vector<int> newBests;
    int best = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const int score = static_cast<int>(runs[i]["score"].number);
        if (score >= 10 && expectedScore10Run == 0) {
            expectedScore10Run = static_cast<int>(i) + 1;
        }
        // Strictly greater, starting from 0, so neither a repeated best nor a score of 0 counts:
        // 4, 9, 9, 3, 12 gives the bests 4, 9, 12.
        if (score > best) {
            best = score;
            newBests.push_back(score);
        }
    }
    EXPECT_EQ(firstScore10Run, expectedScore10Run);

    // The leaderboard holds exactly the new bests, in the order they were set.
    engine::KeyValueStore& save = game.save();
    // The count has to match before the entries, numbered from 0, are compared one by one.
    ASSERT_EQ(save.getInteger("kit.leaderboard.ZozIvoziva.count", 0),
              static_cast<int>(newBests.size()));
    for (std::size_t i = 0; i < newBests.size(); ++i) {
        EXPECT_EQ(save.getInteger("kit.leaderboard.ZozIvoziva." + std::to_string(i) + ".score", -1),
                  newBests[i]);
    }
    EXPECT_EQ(save.getString("kit.achievement.score10", "").empty(), expectedScore10Run == 0);
}

TEST_F(ServicesScenarioTest, VideoWatchedToTheEndAddsThirtyAndTheCounterCatchesUp) {
    // Counted from the reward at kVideoEnd: 0.5 s is before the first star lands, 1.5 s and 2.0 s
    // are while they arrive, and 3.0 s is after the last.
    const std::vector<double> samples = {kVideoEnd + 0.5, kVideoEnd + 1.5, kVideoEnd + 2.0,
                                         kVideoEnd + 3.0};
    std::string script = videoScript("");
    for (std::size_t i = 0; i < samples.size(); ++i) {
        script +=
            at(samples[i], "dump " + (game.dir() / ("s" + std::to_string(i) + ".json")).string());
    }
    ASSERT_EQ(
        game.run({"--seed", "1700000000", "--seconds", std::to_string(kVideoEnd + 3.5)}, script),
        0);
    if (!offlineKitInstalled()) {
        GTEST_SKIP() << "the executable does not install the offline kit";
    }
    expectVideoOffered();
    const int shown = starCounter(game.dump("over.json"));
    ASSERT_GE(shown, 0);
    // The save holds the whole reward, while the label read below grows star by star.
    EXPECT_EQ(game.save().getInteger("dat2001", -1), shown + 30);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double flown = samples[i] - (kVideoEnd + kFirstStarFlight);
        // At 1.5 s after the reward, flown is 0.335, which is 6.7 gaps, so 6 + 1 = 7 stars are in.
        // At 2.0 s it is 17. At 3.0 s the sum gives 37, which the clamp brings down to 30.
        const int arrived = std::clamp(
            flown < 0 ? 0 : static_cast<int>(std::floor(flown / kStarSpacing)) + 1, 0, 30);
        const int counter = starCounter(game.dump("s" + std::to_string(i) + ".json"));
        // The counter may be one star behind the calculated number but never ahead of it.
        EXPECT_LE(counter, shown + arrived) << "at " << samples[i];
        EXPECT_GE(counter, shown + arrived - 1) << "at " << samples[i];
    }
}

TEST_F(ServicesScenarioTest, ChartboostRewardComesThroughRewardThenClose) {
    ASSERT_EQ(game.run({"--seed", "1700000000", "--videos", "chartboost", "--seconds",
                        std::to_string(kVideoEnd + 1.0)},
                       videoScript("")),
              0);
    if (!offlineKitInstalled()) {
        GTEST_SKIP() << "the executable does not install the offline kit";
    }
    expectVideoOffered();
    const std::string out = game.stdoutText();
    // The pattern spans two lines, so the amount must come directly after the placement.
    const auto reward = out.find("onChartboostReward: ZND-RewardVid\nreward:30\n");
    const auto close = out.find("onChartboostClose: ZND-RewardVid\n");
    // Both must be found before they are compared: npos is the largest value, so a missing close
    // would otherwise pass as coming later.
    ASSERT_NE(reward, std::string::npos);
    ASSERT_NE(close, std::string::npos);
    EXPECT_LT(reward, close);
    EXPECT_EQ(game.save().getInteger("dat2001", -1), starCounter(game.dump("over.json")) + 30);
}

TEST_F(ServicesScenarioTest, VideoClosedEarlyAddsNothingAndHidesTheButton) {
    for (const char* network : {"vungle", "adcolony", "chartboost"}) {
        // A process of its own for each network, so dumps and save do not mix. The script is
        // written out below because videoScript names the directory of game.
        GameProcess run;
        // Two seconds into the video the close button is tapped, and half a second later the scene
        // is dumped.
        const std::string after =
            at(kVideoAt + 2.0, "tap " + closeButton()) +
            at(kVideoAt + 2.5, "dump " + (run.dir() / "closed.json").string());
        const std::string script =
            at(kStartAt, "tap " + std::string(kStartButton)) +
            at(kVideoAt - 0.1, "dump " + (run.dir() / "over.json").string()) +
            at(kVideoAt, "tap " + std::string(kVideoButton)) + after;
        ASSERT_EQ(run.run({"--seed", "1700000000", "--videos", network, "--seconds",
                           std::to_string(kVideoEnd + 1.0)},
                          script),
                  0);
        if (!std::filesystem::exists(run.dir() / "analytics.jsonl")) {
            GTEST_SKIP() << "the executable does not install the offline kit";
        }
        const int shown = starCounter(run.dump("over.json"));
        const Json closed = run.dump("closed.json");
        const Json* button = videoButton(closed);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE((*button)["visible"].boolean)
            << network << ": an ending without reward reaches getVideoFreeStars (for Vungle and "
            << "AdColony through the handler's noRewardCallback)";
        // The saved total must still equal the count shown before the video was opened.
        EXPECT_EQ(run.save().getInteger("dat2001", -1), shown) << network;
        // TearDown comes only once, after the loop, so the store is removed here before run goes
        // out of scope.
        engine::KeyValueStore::install(nullptr);
    }
}

TEST_F(ServicesScenarioTest, NoVideoReadyNeverOffersOne) {
    ASSERT_EQ(game.run({"--seed", "1700000000", "--videos", "none", "--seconds", "12"},
                       at(kStartAt, "tap " + std::string(kStartButton)) +
                           at(kVideoAt, "dump " + (game.dir() / "over.json").string())),
              0);
    const Json over = game.dump("over.json");
    const Json* button = videoButton(over);
    ASSERT_NE(button, nullptr);
    // The button is part of the scene even then, but keeps scale 0, where an offered one has
    // reached 0.8.
    EXPECT_EQ((*button)["scale"][0].number, 0.0);
    const std::vector<std::string> log = game.logLines();
    // The script never presses the button, so any show request here would have started without the
    // player.
    EXPECT_EQ(countLines(log, "kit: vungle show") + countLines(log, "kit: adcolony show") +
                  countLines(log, "kit: chartboost show"),
              0);
}

} // namespace

#endif
