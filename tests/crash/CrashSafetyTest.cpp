// Crash safety of the saved data: the real game, playing headless with its built-in player, is
// killed with SIGKILL at random moments (during start-up, play and the saves at each landing on
// a star and at each game over), over and over on the same data folder. After every kill the
// next launch must find save.db readable and undamaged, every check value passing, and every
// save the game had completed before the kill: each finished run the player reported on
// standard output was saved before its report, and so were the stars it took.
// ZUNDRA_CRASH_KILLS sets the number of kills (default 20; the full run uses 200).
#ifdef ZUNDRA_EXE

#include "LoadedSave.h"
#include "RunReports.h"
#include "support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The checked fields: stars, games, best score, worn skin and the 39 skins.
constexpr int kAllFields = 4 + DataManager::kSkinCount;

int killCount() {
    const char* text = std::getenv("ZUNDRA_CRASH_KILLS");
    const int count = text != nullptr ? std::atoi(text) : 0;
    return count > 0 ? count : 20;
}

std::vector<fs::path> damagedCopies(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

TEST(CrashSafety, KilledAtRandomMomentsTheGameNeverLosesACompletedSave) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    const int kills = killCount();
    std::mt19937 random(20261223u);
    // Low skills end runs within seconds, so kills often fall on a game-over save.
    const std::array<const char*, 4> skills = {"0.2", "0.5", "0.8", "1"};
    std::uniform_int_distribution<int> waitMs(5, 600);

    LoadedSave before;
    int killedRunning = 0;
    int killedAfterASave = 0;
    int runsReported = 0;
    for (int kill = 0; kill < kills; ++kill) {
        const std::string skill = skills[static_cast<std::size_t>(kill) % skills.size()];
        const fs::path out = dir.path() / "out.txt";
        ChildProcess game({ZUNDRA_EXE, "--headless", "--data-dir", data.string(),
                           "--autoplay=" + skill, "--seed",
                           std::to_string(1700000000 + kill * 7919)},
                          {out, dir.path() / "err.txt"});
        ASSERT_TRUE(game.started());
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs(random)));
        killedRunning += game.kill() ? 1 : 0;

        const RunReports reported = readRunReports(out);
        runsReported += reported.runs;
        killedAfterASave += reported.runs > 0 || reported.stars > 0 ? 1 : 0;
        if (!fs::exists(data / "save.db")) {
            // Killed before the store opened: nothing was completed, so nothing can be lost.
            ASSERT_EQ(reported.runs, 0) << "kill " << kill;
            continue;
        }
        ASSERT_TRUE(damagedCopies(data).empty()) << "kill " << kill << " left a damaged save.db";
        const LoadedSave after = loadSave(data / "save.db");
        ASSERT_TRUE(after.writable) << "kill " << kill;
        ASSERT_EQ(after.failedChecks, 0) << "kill " << kill << ": a check value failed";
        if (before.storedFields == kAllFields || reported.runs > 0) {
            // A game over saves every field; once whole, a save stays whole.
            ASSERT_EQ(after.storedFields, kAllFields) << "kill " << kill;
        }
        ASSERT_TRUE(damagedCopies(data).empty()) << "kill " << kill << " left a damaged save.db";
        ASSERT_GE(after.gamesPlayed, before.gamesPlayed + reported.runs) << "kill " << kill;
        ASSERT_GE(after.starBalance, before.starBalance + reported.stars) << "kill " << kill;
        ASSERT_GE(after.bestScore, std::max(before.bestScore, reported.bestScore))
            << "kill " << kill;
        before = after;
    }
    std::printf("crash safety: %d kills (%d while running, %d after at least one save), %d runs "
                "reported, %d games and %d stars saved, best score %d, no save lost\n",
                kills, killedRunning, killedAfterASave, runsReported, before.gamesPlayed,
                before.starBalance, before.bestScore);
    EXPECT_GT(killedAfterASave, 0) << "no kill came after a save: the test proved nothing";
}

} // namespace

#endif
