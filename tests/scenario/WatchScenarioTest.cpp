// Watching a run from its replay file, through the executable: the run exported from a played
// game shows, at every moment, what the game showed then, and watching it changes nothing the
// player keeps.
#include "GameProcess.h"
#include "engine/base/Base64.h"
#include "gameplay/run/Replay.h"
#include "support/Json.h"
#include "support/SqliteProbe.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace scenario {
namespace {

#ifdef ZUNDRA_EXE

// Moments of a run of the built-in player (seed 2, skill 0.95: 41 points, over at about 38 s).
const std::vector<std::string> kMoments = {"4", "9.5", "17", "26.25", "33"};
// Positions are sums of many small moves, and the watched run's presses fall a fraction of a
// microsecond off the played ones (the replay keeps whole microseconds): a last digit may round
// the other way.
constexpr double kPositionSlack = 1e-3;

const Json& gameLayer(const Json& dump) {
    for (const Json& child : dump["children"].items) {
        if (child["kind"].text == "Layer") {
            return child;
        }
    }
    throw std::runtime_error("no game layer in the dump");
}

// Where two scene trees differ, the nodes of the watching screen itself ("game.*") left out.
void differences(const Json& played, const Json& watched, const std::string& path,
                 std::vector<std::string>& found) {
    for (const auto& [key, value] : played.fields) {
        if (key == "children") {
            continue;
        }
        const Json& other = watched[key];
        bool same = value.type == other.type && value.text == other.text &&
                    value.boolean == other.boolean && value.number == other.number &&
                    value.items.size() == other.items.size();
        for (std::size_t i = 0; same && i < value.items.size(); ++i) {
            const double slack = key == "position" || key == "bbox" ? kPositionSlack : 0.0;
            same = std::abs(value.items[i].number - other.items[i].number) <= slack;
        }
        if (!same) {
            found.push_back(path + " " + played["file"].text + played["text"].text + " " + key);
        }
    }
    std::vector<const Json*> left;
    std::vector<const Json*> right;
    for (const Json& child : played["children"].items) {
        left.push_back(&child);
    }
    for (const Json& child : watched["children"].items) {
        if (!child["name"].text.starts_with("game.")) {
            right.push_back(&child);
        }
    }
    if (left.size() != right.size()) {
        found.push_back(path + " has " + std::to_string(right.size()) + " children, not " +
                        std::to_string(left.size()));
        return;
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
        differences(*left[i], *right[i], path + "/" + std::to_string(i), found);
    }
}

std::string dumpScript(const TempDir& folder, const std::string& prefix) {
    std::string lines;
    for (const std::string& moment : kMoments) {
        lines += moment + " dump " + folder.file(prefix + moment + ".json") + "\n";
    }
    return writeScript(folder, prefix + "script.txt", lines);
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(WatchScenario, AWatchedRunShowsWhatThePlayedRunShowedAndChangesNothingSaved) {
    TempDir folder;
    const ProcessResult played = runGame(
        {"--seed", "2", "--autoplay=0.95", "--runs", "1", "--input", dumpScript(folder, "played-")},
        folder);
    ASSERT_EQ(played.status, 0) << played.log;
    ASSERT_EQ(played.outLines("{\"run\":").size(), 1u);
    const std::string replay = folder.file("best.zrpl");
    const ProcessResult exported = runGame({"--export-replay", replay}, folder);
    ASSERT_EQ(exported.status, 0) << exported.log;
    EXPECT_NE(exported.out.find("wrote the replay of the best run (score 41)"), std::string::npos);

    const std::string save = folder.file("data/save.db");
    const std::string everything = "select key || '=' || value from kv order by key";
    const std::vector<std::string> savedBefore = SqliteProbe(save).rows(everything);
    const std::string analyticsBefore = fileText(folder.file("data/analytics.jsonl"));
    ASSERT_FALSE(analyticsBefore.empty());

    const ProcessResult watched =
        runGame({"--watch", replay, "--input", dumpScript(folder, "watched-"), "--seconds", "45",
                 "--screenshot", folder.file("watched-end.png")},
                folder);
    ASSERT_EQ(watched.status, 0) << watched.log;
    for (const std::string& moment : kMoments) {
        std::vector<std::string> found;
        differences(gameLayer(Json::parseFile(folder.file("played-" + moment + ".json"))),
                    gameLayer(Json::parseFile(folder.file("watched-" + moment + ".json"))), "",
                    found);
        EXPECT_TRUE(found.empty()) << "at " << moment << " s: " << found.size()
                                   << " differences, the first " << found.front();
    }
    EXPECT_EQ(SqliteProbe(save).rows(everything), savedBefore);
    EXPECT_EQ(fileText(folder.file("data/analytics.jsonl")), analyticsBefore);
    // Nothing of the watched run went to the services either.
    EXPECT_EQ(watched.log.find("kit: playgames submit"), std::string::npos);
    EXPECT_EQ(watched.log.find("kit: playgames unlock"), std::string::npos);
}

// A run played long after its game began is watched from a moment after the screen shows, not
// waited for.
TEST(WatchScenario, ARunThatStartedLateInItsGameIsNotWaitedFor) {
    TempDir folder;
    ASSERT_EQ(runGame({"--seed", "2", "--autoplay=0.95", "--runs", "1"}, folder).status, 0);
    const std::string exported = folder.file("best.zrpl");
    ASSERT_EQ(runGame({"--export-replay", exported}, folder).status, 0);
    Replay late = *Replay::decode(fileText(exported)).replay;
    late.startTime += 300.0;
    const std::string lateFile = folder.file("late.zrpl");
    std::ofstream(lateFile, std::ios::binary) << late.encode();
    const std::string script = writeScript(folder, "late.txt",
                                           "1.5 dump " + folder.file("before.json") + "\n" +
                                               "3 dump " + folder.file("begun.json") + "\n");
    ASSERT_EQ(runGame({"--watch", lateFile, "--input", script, "--seconds", "3.5"}, folder).status,
              0);
    const auto title = [](const std::string& file) {
        const Json dump = Json::parseFile(file);
        const Json& layer = gameLayer(dump);
        for (const Json& child : layer["children"].items) {
            if (child["kind"].text == "Label" && child["z"].integer() == 99) {
                return child["text"].text;
            }
        }
        return std::string();
    };
    EXPECT_EQ(title(folder.file("before.json")), "ZUNDRA");
    EXPECT_EQ(title(folder.file("begun.json")), "00");
}

// A best run kept by an earlier version of the game is not watched (another version's rules may
// play its presses otherwise): the panel stays and says why.
TEST(WatchScenario, ABestRunOfAnotherVersionIsNotWatchedAndThePanelSaysWhy) {
    TempDir folder;
    ASSERT_EQ(runGame({"--seed", "2", "--autoplay=0.95", "--runs", "1"}, folder).status, 0);
    const std::string save = folder.file("data/save.db");
    const std::vector<std::string> kept =
        SqliteProbe(save).rows("select value from kv where key = 'best.replay'");
    ASSERT_EQ(kept.size(), 1u);
    Replay earlier = *Replay::decode(*engine::Base64::decode(kept.front())).replay;
    earlier.version = "0.9.0";
    SqliteProbe(save).exec("update kv set value = '" + engine::Base64::encode(earlier.encode()) +
                           "' where key = 'best.replay'");
    // The ranking button, then MY BEST RUN under the game's board.
    const std::string script =
        writeScript(folder, "best.txt",
                    "3 tap 320 180\n4 tap 320 398\n5 dump " + folder.file("after.json") + "\n");
    ASSERT_EQ(runGame({"--seed", "2", "--input", script, "--seconds", "5.5"}, folder).status, 0);
    const Json dump = Json::parseFile(folder.file("after.json"));
    const auto says = dump.find([](const Json& node) {
        return node["text"].text ==
               "This run cannot be watched: another version of the game played it.";
    });
    EXPECT_EQ(says.size(), 1u);
    EXPECT_TRUE(
        dump.find([](const Json& node) { return node["name"].text == "game.mode"; }).empty());
}

TEST(WatchScenario, AFileThatHoldsNoReplayIsSaidInOneLine) {
    TempDir folder;
    const std::string notAReplay = writeScript(folder, "notes.txt", "just some notes\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    for (const Case& c :
         {Case{{"--watch", notAReplay}, 2, "is no replay: this is not a replay"},
          Case{{"--watch", folder.file("missing.zrpl")}, 2, "there is no such file"},
          Case{{"--watch", notAReplay, "--autoplay"}, 2, "--watch plays the replay's run"},
          Case{{"--export-replay", folder.file("out.zrpl")}, 1, "there is no best run"}}) {
        const ProcessResult result = runGame(c.args, folder);
        EXPECT_EQ(result.status, c.status) << c.says;
        EXPECT_NE(result.log.find(c.says), std::string::npos) << result.log;
    }
}

#endif

} // namespace
} // namespace scenario
