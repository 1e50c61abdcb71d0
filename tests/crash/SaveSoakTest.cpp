// The save soak: games one after another on a small disk that fills and frees itself at random
// moments, while another program takes the save's write lock at random moments and a second
// writer (tests/helpers/SecondWriter.cpp, the game's own saving) adds stars and runs to the save
// at random moments, during games and between them. After every game the save must pass its
// integrity check and every check value, and hold exactly what the game's finished runs and the
// second writer's additions add up to: stars, games and best score. A game that could not save in
// the end must have said so (one line, exit status 1, its last run reported as unsaved); the save
// then holds no less than before with the second writer's additions and no more than the game
// played beside them, and the best score never goes down. ZUNDRA_SAVE_SOAK_RUNS sets the number of
// runs (default 40; bench/save_soak plays 1000).
#ifdef ZUNDRA_EXE

#include "GameScript.h"
#include "RunReports.h"
#include "support/SqliteProbe.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace {

namespace fs = std::filesystem;

int soakRuns() {
    const char* text = std::getenv("ZUNDRA_SAVE_SOAK_RUNS");
    const int runs = text != nullptr ? std::atoi(text) : 0;
    return runs > 0 ? runs : 40;
}

struct Game {
    int runs = 0;
    int seed = 0;
    const char* skill = "";
};

// Seconds as the shell's sleep takes them.
std::string seconds(double s) {
    char text[16];
    std::snprintf(text, sizeof text, "%.3f", s);
    return text;
}

// The filler, the lock taker and the second writer each work through a list of random pauses
// until the games end. The writer takes its turn under $out/turn, as the copy of each game's save
// does, and logs each addition that reached the file with the number of the game it falls in.
std::string backgroundLoops(std::mt19937& random) {
    std::uniform_real_distribution<double> pause(0.0, 0.3);
    std::uniform_real_distribution<double> hold(0.0, 0.6);
    std::uniform_int_distribution<int> stars(0, 5);
    std::uniform_int_distribution<int> runs(0, 2);
    // Now and then longer than the game waits at exit.
    std::bernoulli_distribution longHold(0.08);
    std::ostringstream fills;
    std::ostringstream locks;
    std::ostringstream writes;
    for (int i = 0; i < 2000; ++i) {
        fills << ' ' << seconds(pause(random)) << ','
              << seconds(longHold(random) ? 2.5 : pause(random));
        locks << ' ' << seconds(pause(random)) << ','
              << seconds(longHold(random) ? 2.5 : hold(random));
        writes << ' ' << seconds(pause(random) * 2) << ',' << stars(random) << ',' << runs(random);
    }
    return std::string("writer='") + ZUNDRA_SECOND_WRITER +
           "'\n"
           "echo 0 >\"$out/current\"\n"
           "(for p in" +
           fills.str() +
           "; do\n"
           "  [ -e \"$out/stop\" ] && break\n"
           "  sleep ${p%,*}; dd if=/dev/zero of=\"$data/filler\" bs=4k 2>/dev/null\n"
           "  echo >>\"$out/fills\"; sleep ${p#*,}; rm -f \"$data/filler\"\n"
           "done) &\n"
           "(for p in" +
           locks.str() +
           "; do\n"
           "  [ -e \"$out/stop\" ] && break\n"
           "  sleep ${p%,*}\n"
           "  [ -f \"$data/save.db\" ] && sqlite3 \"$data/save.db\" \".timeout 0\" "
           "\"BEGIN IMMEDIATE\" \".shell echo >>'$out/locks'; sleep ${p#*,}\" \"COMMIT\" "
           ">/dev/null 2>&1\n"
           "done) &\n"
           "(for p in" +
           writes.str() +
           "; do\n"
           "  [ -e \"$out/stop\" ] && break\n"
           "  sleep ${p%%,*}; added=${p#*,}\n"
           "  [ -f \"$data/save.db\" ] && flock \"$out/turn\" sh -c '\"$1\" \"$2/save.db\" "
           "${3%,*} ${3#*,} >/dev/null 2>&1 && echo \"$(cat \"$4/current\") ${3%,*} ${3#*,}\" "
           ">>\"$4/writes\"' sh \"$writer\" \"$data\" \"$added\" \"$out\"\n"
           "done) &\n";
}

// Each game's output, status and the save it left (with its WAL, never the index) go to $out,
// copied in the second writer's turn, which then falls in the next game.
std::string games(const std::vector<Game>& list) {
    std::string script;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string n = std::to_string(i);
        script += "\"$game\" --headless --videos none --autoplay=" + std::string(list[i].skill) +
                  " --runs " + std::to_string(list[i].runs) + " --seed " +
                  std::to_string(list[i].seed) + " --data-dir \"$data\" >\"$out/" + n +
                  ".out\" 2>\"$out/" + n + ".err\"\n" + "echo $? >\"$out/" + n +
                  ".status\"\n"
                  "flock \"$out/turn\" sh -c 'mkdir \"$1/$2\"; cp \"$3/save.db\" \"$1/$2/\"; "
                  "[ ! -f \"$3/save.db-wal\" ] || cp \"$3/save.db-wal\" \"$1/$2/\"; "
                  "echo $(($2 + 1)) >\"$1/current\"' sh \"$out\" " +
                  n + " \"$data\"\n";
    }
    return script + "touch \"$out/stop\"; wait\nls -a \"$data\" >\"$out/listing\"\n";
}

struct Additions {
    int stars = 0;
    int games = 0;
    int count = 0;
};

// What the second writer added during each game (and before the next).
std::vector<Additions> additionsByGame(const fs::path& log, std::size_t games) {
    std::vector<Additions> byGame(games);
    for (const std::string& line : completeLines(readFileText(log))) {
        std::size_t game = 0;
        int stars = 0;
        int runs = 0;
        if (std::sscanf(line.c_str(), "%zu %d %d", &game, &stars, &runs) == 3 && game < games) {
            byGame[game].stars += stars;
            byGame[game].games += runs;
            byGame[game].count += 1;
        }
    }
    return byGame;
}

// The error lines a game may print here, each at most once.
bool isExpectedLine(const std::string& line) {
    for (const char* known :
         {"); changes are kept in memory and the game plays on",
          "); the game plays on with the saved values and saves them as soon as it can",
          "); the game plays on with the values saved before it without saving",
          "); what changed since the last save is lost", "); analytics events are not kept"}) {
        if (line.rfind("zundra: ", 0) == 0 && line.find(known) != std::string::npos) {
            return true;
        }
    }
    return false;
}

int lineCount(const fs::path& file) {
    return static_cast<int>(completeLines(readFileText(file)).size());
}

TEST(SaveSoak, EveryFinishedRunIsSavedOrSaidUnsavedOnAFillingDiskUnderLocks) {
    std::mt19937 random(20261224u);
    const int totalRuns = soakRuns();
    std::vector<Game> list;
    std::uniform_int_distribution<int> runsPerGame(1, 12);
    const std::array<const char*, 3> skills = {"0.3", "0.6", "0.9"};
    for (int runs = 0; runs < totalRuns;) {
        const int n = std::min(runsPerGame(random), totalRuns - runs);
        list.push_back({n, 1700000000 + static_cast<int>(list.size()) * 7919,
                        skills[list.size() % skills.size()]});
        runs += n;
    }
    GameScript script("1m");
    script.setTimeLimit(60 + totalRuns / 2);
    if (!script.run(backgroundLoops(random) + games(list))) {
        GTEST_SKIP() << "no private mount namespace can be made here";
    }
    ASSERT_EQ(script.scriptStatus(), 0) << script.scriptErrors();

    const std::vector<Additions> added = additionsByGame(script.out() / "writes", list.size());
    LoadedSave before;
    int unsavedRuns = 0;
    int lostGames = 0;
    int runs = 0;
    Additions writer;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string n = std::to_string(i);
        const fs::path out = script.out();
        const RunReports reported = readRunReports(out / (n + ".out"));
        const int status = std::atoi(readFileText(out / (n + ".status")).c_str());
        const auto errors = completeLines(readFileText(out / (n + ".err")));
        ASSERT_EQ(reported.runs, list[i].runs) << "game " << i;
        runs += reported.runs;
        unsavedRuns += reported.unsaved;
        bool lost = false;
        for (const std::string& line : errors) {
            EXPECT_TRUE(isExpectedLine(line)) << "game " << i << ": " << line;
            EXPECT_EQ(std::count(errors.begin(), errors.end(), line), 1)
                << "game " << i << " said twice: " << line;
            lost = lost || line.find("is lost") != std::string::npos ||
                   line.find("without saving") != std::string::npos;
        }
        ASSERT_EQ(status, lost ? 1 : 0) << "game " << i << ": " << readFileText(out / (n + ".err"));

        const fs::path save = out / n / "save.db";
        EXPECT_EQ(SqliteProbe(save).rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"})
            << "game " << i;
        const LoadedSave after = loadSave(save);
        ASSERT_EQ(after.failedChecks, 0) << "game " << i;
        ASSERT_GE(after.bestScore, before.bestScore) << "game " << i << ": the best went down";
        // What the second writer added while this game played is in the save beside its runs.
        const Additions& extra = added[i];
        writer.stars += extra.stars;
        writer.games += extra.games;
        writer.count += extra.count;
        if (!lost) {
            ASSERT_EQ(after.starBalance, before.starBalance + reported.stars + extra.stars)
                << "game " << i;
            ASSERT_EQ(after.gamesPlayed, before.gamesPlayed + reported.runs + extra.games)
                << "game " << i;
            ASSERT_EQ(after.bestScore, std::max(before.bestScore, reported.bestScore))
                << "game " << i;
        } else {
            lostGames += 1;
            EXPECT_TRUE(reported.lastUnsaved) << "game " << i << ": its loss was not announced";
            EXPECT_GE(after.starBalance, before.starBalance + extra.stars) << "game " << i;
            EXPECT_LE(after.starBalance, before.starBalance + reported.stars + extra.stars)
                << "game " << i;
            EXPECT_GE(after.gamesPlayed, before.gamesPlayed + extra.games) << "game " << i;
            EXPECT_LE(after.gamesPlayed, before.gamesPlayed + reported.runs + extra.games)
                << "game " << i;
        }
        before = after;
    }
    EXPECT_EQ(readFileText(script.out() / "listing").find(".damaged-"), std::string::npos)
        << "a save was taken for damaged";
    std::printf("save soak: %zu games, %d runs (%d reported unsaved, %d games lost their last "
                "changes and said so), %d disk fills, %d lock takes, %d additions of a second "
                "writer (%d stars, %d runs); the save holds %d games, %d stars, best score %d\n",
                list.size(), runs, unsavedRuns, lostGames, lineCount(script.out() / "fills"),
                lineCount(script.out() / "locks"), writer.count, writer.stars, writer.games,
                before.gamesPlayed, before.starBalance, before.bestScore);
}

} // namespace

#endif
