// ScriptCase: one row of the tables of saved-data tests: a GameScript and what it must end with.
// The game's last `play` exits with `status`, reports `runs` runs of which between
// unsavedRuns.first and .second say they could not be saved, prints exactly the lines of `said`
// (each line's start, after "zundra: ") on standard error, and leaves a save that passes every
// check and counts `gamesSaved` games (-1: not looked at). Test support.
#pragma once

#include "GameScript.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

struct ScriptCase {
    const char* name;
    const char* tmpfsSize; // "": a plain folder
    std::string script;
    int runs;
    int status;
    int gamesSaved;
    std::pair<int, int> unsavedRuns; // at least, at most
    std::vector<std::string> said;
};

inline void PrintTo(const ScriptCase& c, std::ostream* out) {
    *out << c.name;
}

// A first launch plays one run, so a real save exists before whatever the case does to it.
inline constexpr const char* kSeedRun = "play --autoplay=0.3 --runs 1 --seed 1700000000\n";

inline std::string playRuns(int runs) {
    return "play --autoplay=0.3 --runs " + std::to_string(runs) + " --seed 1700000001\n";
}

// Starts playRuns(runs) in the background and goes on once that game has reported run `run`.
// The last play's output goes first: its lines must never pass for the new game's, however late
// the background game starts.
inline std::string playRunsUntilRun(int runs, int run) {
    return "rm -f \"$out/out.txt\"\n(" + playRuns(runs) +
           ") &\n"
           "until grep -q '\"run\":" +
           std::to_string(run) + ",' \"$out/out.txt\" 2>/dev/null; do sleep 0.02; done\n";
}

// Kills a game once it has saved two runs, until what it left in the journal is newer than what
// save.db alone holds (the journal is copied into the file now and then). $out/before gets the
// save as the next launch should find it. Exits 5 when no kill left such a journal.
inline constexpr const char* kKilledMidPlay =
    "for try in 1 2 3 4 5 6 7 8 9 10; do\n"
    "  rm -f \"$out/killed.txt\"\n"
    "  \"$game\" --headless --videos none --autoplay=0.3 --seed $((1700000100 + try)) "
    "--data-dir \"$data\" >\"$out/killed.txt\" 2>/dev/null &\n"
    "  killed=$!\n"
    "  until grep -q '\"run\":2,' \"$out/killed.txt\" 2>/dev/null; do sleep 0.01; done\n"
    "  kill -9 $killed; wait $killed\n"
    "  rm -rf \"$out/before\"; mkdir \"$out/before\"\n"
    "  cp \"$data/save.db\" \"$data/save.db-wal\" \"$out/before/\"\n"
    "  query=\"select value from kv where key = 'dat2002'\"\n"
    "  alone=$(sqlite3 \"file:$data/save.db?immutable=1\" \"$query\")\n"
    "  whole=$(sqlite3 \"$out/before/save.db\" \"$query\")\n"
    "  [ \"$alone\" != \"$whole\" ] && break\n"
    "  [ $try = 10 ] && exit 5\n"
    "done\n";

// The save `after` holds exactly what `from` held and, when `runsSaved`, what the last `play`'s
// runs added.
inline void expectSaveHolds(const GameScript& script, const std::filesystem::path& from,
                            const std::filesystem::path& after, bool runsSaved) {
    const LoadedSave first = loadSave(from);
    const LoadedSave last = loadSave(after);
    const RunReports runs = script.runs();
    ASSERT_GT(runs.runs, 0) << script.errors();
    EXPECT_EQ(last.failedChecks, 0);
    EXPECT_EQ(last.gamesPlayed, first.gamesPlayed + (runsSaved ? runs.runs : 0));
    EXPECT_EQ(last.starBalance, first.starBalance + (runsSaved ? runs.stars : 0));
    EXPECT_EQ(last.bestScore, std::max(first.bestScore, runsSaved ? runs.bestScore : 0));
}

// Runs the case; false when it needs a mount that cannot be made here (the test skips).
inline bool checkScriptCase(const ScriptCase& c) {
    GameScript script(c.tmpfsSize);
    // The save as the game left it, read after the mount is gone; never a FIFO or a link's target.
    const std::string copySave =
        "for f in \"$data\"/save.db*; do\n"
        "  if [ -f \"$f\" ] && [ ! -L \"$f\" ]; then cp \"$f\" \"$out\"/; fi\n"
        "done\n";
    if (!script.run(c.script + copySave)) {
        return false;
    }
    EXPECT_EQ(script.scriptStatus(), 0) << script.scriptErrors();
    EXPECT_EQ(script.gameStatus(), c.status) << script.errors();
    const RunReports runs = script.runs();
    EXPECT_EQ(runs.runs, c.runs) << script.errors();
    EXPECT_GE(runs.unsaved, c.unsavedRuns.first);
    EXPECT_LE(runs.unsaved, c.unsavedRuns.second);
    const auto lines = script.errorLines();
    EXPECT_EQ(lines.size(), c.said.size()) << script.errors();
    for (std::size_t i = 0; i < std::min(lines.size(), c.said.size()); ++i) {
        EXPECT_EQ(lines[i].rfind("zundra: " + c.said[i], 0), 0u) << lines[i];
    }
    if (c.gamesSaved >= 0) {
        const LoadedSave save = loadSave(script.out() / "save.db");
        EXPECT_EQ(save.failedChecks, 0) << "every save on disk is whole";
        EXPECT_EQ(save.gamesPlayed, c.gamesSaved);
    }
    return true;
}
