// What a re-play refuses to score, each with its reason, next to the run it was made from.
#include "gameplay/run/ReplayPlayer.h"

#include "GameStage.h"
#include "gameplay/AutoPlayer.h"

namespace gameplay_test {
namespace {

class ReplayPlayerTest : public GameStage {
protected:
    // One finished run of the built-in player and its replay.
    Replay liveReplay() {
        Replay replay;
        AutoPlayer player(0.9, 1, 5, [&replay](const AutoPlayer::RunResult&) {
            replay = Game::running()->getRunRecorder().replay();
        });
        openGame();
        player.start();
        runUntil([] { return engine::Director::getInstance()->isEnded(); }, 2000.0);
        engine::Director::getInstance()->reset();
        return replay;
    }
};

TEST_F(ReplayPlayerTest, RefusesWhatNoGameOfThisVersionCouldHavePlayed) {
    const Replay genuine = liveReplay();
    ASSERT_GT(genuine.presses.size(), 2u);
    ASSERT_TRUE(ReplayPlayer::play(genuine, 3600.0).accepted);

    struct Case {
        const char* code;
        Replay replay;
        double limit;
    };
    std::vector<Case> cases;
    Replay otherVersion = genuine;
    otherVersion.version = "0.9.0";
    cases.push_back({"wrong-version", otherVersion, 3600.0});
    cases.push_back({"too-long", genuine, genuine.lengthSeconds() - 0.001});
    Replay cutShort = genuine;
    cutShort.lengthTicks -= 20'000; // claims to end 20 ms before its run does
    cases.push_back({"runs-longer", cutShort, 3600.0});
    Replay pressAfterEnd = genuine;
    pressAfterEnd.lengthTicks += 2'000'000;
    pressAfterEnd.presses.push_back({genuine.lengthTicks + 1'000'000, 2});
    cases.push_back({"presses-after-end", pressAfterEnd, 3600.0});
    Replay drummer = genuine;
    const auto allowed =
        static_cast<std::size_t>(ReplayPlayer::kMaxPressesPerSecond * genuine.lengthSeconds() +
                                 ReplayPlayer::kPressAllowance);
    drummer.presses.assign(allowed + 1, {1000, 3});
    cases.push_back({"too-many-presses", drummer, 3600.0});

    for (const Case& c : cases) {
        const ReplayResult result = ReplayPlayer::play(c.replay, c.limit);
        EXPECT_FALSE(result.accepted) << c.code;
        EXPECT_EQ(result.refusalCode, c.code);
        EXPECT_FALSE(result.refusal.empty()) << c.code;
    }
    // The claimed length needs only to cover the end: a generous claim is no lie.
    Replay generous = genuine;
    generous.lengthTicks += 5'000'000;
    EXPECT_EQ(ReplayPlayer::play(generous, 3600.0).score,
              ReplayPlayer::play(genuine, 3600.0).score);
}

} // namespace
} // namespace gameplay_test
