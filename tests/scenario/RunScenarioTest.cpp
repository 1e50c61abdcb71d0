// Whole-game scenarios through the executable: the built-in player's reports and their exact
// repetition at other frame rates, and runs driven by input scripts, read back from scene dumps.
// Each scenario plays with the colour symbols off and on: they must change none of it.
#include "GameProcess.h"
#include "SymbolSwitch.h"
#include "gameplay/run/TrackRules.h"
#include "support/Json.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace scenario {
namespace {

#ifdef ZUNDRA_EXE

// Design points: the start and retry buttons both rest at the centre, 230 below it.
constexpr const char* kStartTap = "tap 320 338";
// Scene heights grow upwards from the bottom: 230 below this centre is 568 - 230 = 338, the height
// in kStartTap. Platform rows are measured from here too, so row 100 is a position of 668.
constexpr float kCenterY = 568.0f;
constexpr const char* kReport = "{\"run\":";

// The reference points into the dump passed in, so a caller that keeps it must hold the parsed
// tree in a variable of its own.
const Json& gameLayer(const Json& dump) {
    for (const Json& child : dump["children"].items) {
        if (child["kind"].text == "Layer") {
            return child;
        }
    }
    // GoogleTest reports the exception as a failed test, so callers need no check for a missing
    // layer.
    throw std::runtime_error("no game layer in the dump");
}

// The labels at z 99 in the order the scene adds them: the title, then the best-score line.
std::vector<std::string> topLabels(const Json& layer) {
    // Callers rely on this order: index 0 is the title or score, index 1 the best-score line. Only
    // direct children of the layer are looked at.
    std::vector<std::string> texts;
    for (const Json& child : layer["children"].items) {
        if (child["kind"].text == "Label" && child["z"].integer() == 99) {
            texts.push_back(child["text"].text);
        }
    }
    return texts;
}

// Gives pointers into the layer's tree, in dump order, which need not be left to right; a caller
// that needs neighbours sorts them first.
std::vector<const Json*> platformsOf(const Json& layer) {
    std::vector<const Json*> platforms;
    for (const Json& child : layer["children"].items) {
        if (child["file"].text == "platform.png" && child["z"].integer() == 1) {
            platforms.push_back(&child);
        }
    }
    return platforms;
}

// Looks at direct children only and returns the first match, or null if there is none, so tests
// assert on the pointer before reading through it.
const Json* namedChild(const Json& node, const std::string& name) {
    for (const Json& child : node["children"].items) {
        if (child["name"].text == name) {
            return &child;
        }
    }
    return nullptr;
}

// Pads to at least two digits but never cuts a longer number: 7 becomes "07", 41 stays "41" and
// 123 stays "123". The buffer holds 63 characters, more than enough for the prefixes used here.
std::string twoDigits(const char* prefix, int number) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%02d", prefix, number);
    return text;
}

// The comparison and the check that symbols are present share this test, so both agree on which
// nodes belong to the symbols.
bool isSymbolNode(const Json& node) {
    return node["name"].text == "symbol" || node["name"].text == "badge";
}

// Equal trees once the colour symbols' own nodes are taken out of `withSymbols`.
bool sameButForSymbols(const Json& plain, const Json& withSymbols) {
    // Numbers must match exactly, positions included. The field counts must match as well, so a
    // node that gains nothing but symbols needs a children field in both dumps, even if it is
    // empty in the plain one.
    if (plain.type != withSymbols.type || plain.boolean != withSymbols.boolean ||
        plain.number != withSymbols.number || plain.text != withSymbols.text ||
        plain.fields.size() != withSymbols.fields.size()) {
        return false;
    }
    // Dropping the symbol nodes while keeping the order of the rest lets the two lists be compared
    // index by index; a symbol drawn between two other nodes shifts nothing.
    std::vector<const Json*> items;
    for (const Json& item : withSymbols.items) {
        if (!isSymbolNode(item)) {
            items.push_back(&item);
        }
    }
    if (items.size() != plain.items.size()) {
        return false;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!sameButForSymbols(plain.items[i], *items[i])) {
            return false;
        }
    }
    // The field counts are already known to be equal, so finding each plain key on the other side
    // proves that the key sets are the same; no search the other way is needed.
    for (const auto& [key, value] : plain.fields) {
        const auto other = withSymbols.fields.find(key);
        if (other == withSymbols.fields.end() || !sameButForSymbols(value, other->second)) {
            return false;
        }
    }
    return true;
}

class RunScenario : public ::testing::TestWithParam<bool> {
protected:
    ProcessResult launch(const std::vector<std::string>& args, const TempDir& folder) const {
        // The switch has to be in the save before the game starts. A second launch in the same
        // folder sets it again and leaves the best score there, which the replayed run depends on.
        saveSymbolSwitch(folder, GetParam());
        return runGame(args, folder);
    }
};

TEST_P(RunScenario, TheBuiltInPlayerReportsEveryRunTheSameAtAnyFrameRate) {
    const std::vector<std::string> play = {"--seed", "3", "--autoplay=0.97", "--runs", "12"};
    TempDir steady;
    const ProcessResult first = launch(play, steady);
    ASSERT_EQ(first.status, 0) << first.log;
    const std::vector<std::string> lines = first.outLines(kReport);
    ASSERT_EQ(lines.size(), 12u) << first.out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Json run = Json::parse(lines[i]);
        EXPECT_EQ(run["run"].integer(), static_cast<int>(i) + 1);
        EXPECT_EQ(run["end"].text, "wrong-color") << lines[i];
        EXPECT_GE(run["platforms"].integer(), 3);
        // Integer division: a run of 14 points may have reached level 2 at most, one of 15 points
        // level 3.
        EXPECT_LE(run["level"].integer(), run["score"].integer() / 5);
        // One star rides on every sixth platform; a skipped or passed-over one is not taken.
        EXPECT_LE(run["stars"].integer(), run["platforms"].integer() / 6) << lines[i];
    }

    std::vector<std::string> jittered = play;
    jittered.insert(jittered.end(), {"--jitter", "0.012"});
    // A folder of its own gives this launch a fresh save, so nothing kept from the steady runs can
    // influence it.
    TempDir shaky;
    const ProcessResult second = launch(jittered, shaky);
    EXPECT_EQ(second.status, 0);
    // The reports are compared as whole lines of text, so a difference in any reported value
    // fails, not just in those checked above.
    EXPECT_EQ(second.outLines(kReport), lines);

    std::vector<std::string> slow = play;
    // A step of 0.0333333 seconds is about thirty frames a second.
    slow.insert(slow.end(), {"--fixed-dt", "0.0333333"});
    TempDir slowFolder;
    EXPECT_EQ(launch(slow, slowFolder).outLines(kReport), lines);
}

TEST_P(RunScenario, TheStartButtonBeginsARunOnALowPlatformThenAlternates) {
    TempDir folder;
    const std::string dump = folder.file("run.json");
    const std::string script = writeScript(
        folder, "start.txt", std::string("2.0 ") + kStartTap + "\n6.05 dump " + dump + "\n");
    // The time limit lies just past the dump at 6.05; a shorter one would end the game before the
    // file is written.
    const ProcessResult result =
        launch({"--seed", "5", "--input", script, "--seconds", "6.1"}, folder);
    ASSERT_EQ(result.status, 0) << result.log;
    const Json tree = Json::parseFile(dump);
    const Json& layer = gameLayer(tree);

    std::vector<const Json*> platforms = platformsOf(layer);
    ASSERT_EQ(platforms.size(), 6u);
    // Oldest first: the platforms scroll left, so the oldest is the leftmost.
    std::sort(platforms.begin(), platforms.end(), [](const Json* a, const Json* b) {
        return a->operator[]("position")[0].number < b->operator[]("position")[0].number;
    });
    for (std::size_t i = 0; i < platforms.size(); ++i) {
        const Json& platform = *platforms[i];
        const double row = platform["position"][1].number - kCenterY;
        // The first platform sits at row 100, the second at 150, the third at 100 again: heights
        // 668, 718, 668.
        EXPECT_NEAR(row, i % 2 == 0 ? 100.0 : 150.0, 1e-3) << "platform " << i + 1;
        // Integer division drops the last digit, so tags 10 to 19 pass.
        EXPECT_EQ(platform["tag"].integer() / 10, 1) << "plain platforms only at level 0";
        if (i > 0) {
            EXPECT_NE(track::tagColor(static_cast<int>(platform["tag"].integer())),
                      track::tagColor(static_cast<int>((*platforms[i - 1])["tag"].integer())));
        }
        if (i > 0) {
            EXPECT_NEAR((*platforms[i - 1])["position"][0].number + 160.0,
                        platform["position"][0].number, 1e-2);
        }
    }

    const Json* player = namedChild(layer, "player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ((*player)["tag"].integer(), 1);
    const std::vector<std::string> labels = topLabels(layer);
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[0], "00");
    EXPECT_EQ(labels[1], "");
}

TEST_P(RunScenario, ColorKeysOnTheStartScreenChangeNothing) {
    TempDir folder;
    const std::string dump = folder.file("start.json");
    const std::string script =
        writeScript(folder, "keys.txt", "2.0 key k\n2.1 key j\n2.2 key 3\n2.5 dump " + dump + "\n");
    const ProcessResult result =
        launch({"--seed", "5", "--input", script, "--seconds", "2.6"}, folder);
    ASSERT_EQ(result.status, 0) << result.log;
    const Json tree = Json::parseFile(dump);
    const Json& layer = gameLayer(tree);
    const Json* player = namedChild(layer, "player");
    ASSERT_NE(player, nullptr);
    // Outside a run the player's tag is -1; once a run begins it is 1, as the start button's
    // scenario checks. A key that took effect here would show in the tag or in the skin's colour
    // below.
    EXPECT_EQ((*player)["tag"].integer(), -1);
    const Json* skin = namedChild(*player, "skin");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ((*skin)["color"][0].integer(), 208);
    EXPECT_EQ((*skin)["color"][1].integer(), 200);
    EXPECT_EQ((*skin)["color"][2].integer(), 177);
    for (const Json& child : layer["children"].items) {
        EXPECT_FALSE(child["file"].text == "spark.png" && child["z"].integer() == 4)
            << "a swap flash on the start screen";
    }
    EXPECT_EQ(topLabels(layer).at(0), "ZUNDRA");
}

// Keyboard players roll from one key to the next: each key and each click is a press of its
// own. And a button slid below the visible area is not there to press mid-run.
TEST_P(RunScenario, OverlappingKeysAndClicksAllCountAndOffScreenButtonsDoNothing) {
    TempDir folder;
    const std::string keys = folder.file("keys.json");
    const std::string click = folder.file("click.json");
    const std::string later = folder.file("later.json");
    // J goes down at 3.0 and K at 3.1, before J is released, and the dump at 3.3 must show K's
    // colour. The click comes while K is still down and is dumped before its own release. The last
    // tap is below the visible area, and the dump 0.9 seconds later leaves time for a wrongly
    // opened screen to show.
    const std::string script = writeScript(
        folder, "overlap.txt",
        std::string("2.0 ") + kStartTap + "\n3.0 keydown j\n3.1 keydown k\n3.2 keyup j\n" +
            "3.3 dump " + keys + "\n3.4 down 240 418\n3.5 dump " + click +
            "\n3.6 up 240 418\n3.6 keyup k\n3.7 tap 235 -320\n4.6 dump " + later + "\n");
    const ProcessResult result =
        launch({"--seed", "5", "--input", script, "--seconds", "4.7"}, folder);
    ASSERT_EQ(result.status, 0) << result.log;
    const Json afterKeys = Json::parseFile(keys);
    const Json* player = namedChild(gameLayer(afterKeys), "player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ((*player)["tag"].integer(), 4) << "K, pressed while J was held, was lost";
    const Json afterClick = Json::parseFile(click);
    player = namedChild(gameLayer(afterClick), "player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ((*player)["tag"].integer(), 1) << "a click while K was held was lost";
    const Json afterTap = Json::parseFile(later);
    // The player still being in the layer is the sign that no other screen has taken over.
    EXPECT_NE(namedChild(gameLayer(afterTap), "player"), nullptr)
        << "the shop button below the screen opened the gallery";
}

TEST_P(RunScenario, AnUnplayedRunEndsWithItsResultAndTheBestScoreLastsToTheNextLaunch) {
    TempDir folder;
    const std::string dump = folder.file("over.json");
    const std::string script = writeScript(
        folder, "over.txt", std::string("2.0 ") + kStartTap + "\n39 dump " + dump + "\n");
    const std::vector<std::string> args = {"--seed", "8", "--input", script, "--seconds", "39.1"};

    ASSERT_EQ(launch(args, folder).status, 0);
    const Json tree = Json::parseFile(dump);
    const Json& layer = gameLayer(tree);
    const std::vector<std::string> labels = topLabels(layer);
    ASSERT_GE(labels.size(), 2u);
    int score = -1;
    // A line break in a sscanf pattern matches any white space, so this only reads the number; the
    // next check compares the exact text, padding included.
    ASSERT_EQ(std::sscanf(labels[0].c_str(), "ZUNDRA\nscore\n%d", &score), 1) << labels[0];
    EXPECT_EQ(labels[0], twoDigits("ZUNDRA\nscore\n", score));
    // The folder starts without a best score, so any point makes a new best, while a run of 0
    // beats nothing and shows "best score" with 00.
    if (score > 0) {
        EXPECT_EQ(labels[1], twoDigits("NEW BEST SCORE\n", score));
    } else {
        EXPECT_EQ(labels[1], "best score\n00");
    }
    const Json* player = namedChild(layer, "player");
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE((*player)["visible"].boolean);

    // The same seed and taps play the same run again: equal to the best is no new best.
    ASSERT_EQ(launch(args, folder).status, 0);
    // The second launch has written over the same dump file; the labels of the first run were read
    // before that and are still there to compare with.
    const Json replayed = Json::parseFile(dump);
    const std::vector<std::string> again = topLabels(gameLayer(replayed));
    ASSERT_GE(again.size(), 2u);
    EXPECT_EQ(again[0], labels[0]);
    EXPECT_EQ(again[1], twoDigits("best score\n", score));
}

// The symbols are drawn, never read: the built-in player plays the same runs with them, and every
// scene dump is the same once their own nodes are left out.
TEST(SymbolsScenario, TheSymbolsAddTheirOwnNodesAndChangeNothingElse) {
    const std::vector<double> times = {1.5, 6.0, 12.0, 25.0};
    std::vector<ProcessResult> results;
    std::vector<std::vector<Json>> dumps;
    // Off comes first, so index 0 holds the plain results and index 1 those with symbols, the
    // order that sameButForSymbols expects.
    for (bool on : {false, true}) {
        TempDir folder;
        saveSymbolSwitch(folder, on);
        std::string lines;
        for (std::size_t i = 0; i < times.size(); ++i) {
            lines += std::to_string(times[i]) + " dump " + folder.file(std::to_string(i)) + "\n";
        }
        const std::string script = writeScript(folder, "dumps.txt", lines);
        results.push_back(
            runGame({"--seed", "4", "--autoplay=0.97", "--runs", "3", "--input", script}, folder));
        ASSERT_EQ(results.back().status, 0) << results.back().log;
        dumps.emplace_back();
        // The dumps are read inside the pass because its folder goes out of scope at the end of
        // it.
        for (std::size_t i = 0; i < times.size(); ++i) {
            dumps.back().push_back(Json::parseFile(folder.file(std::to_string(i))));
        }
    }
    ASSERT_EQ(results[0].outLines(kReport).size(), 3u);
    EXPECT_EQ(results[1].outLines(kReport), results[0].outLines(kReport));
    for (std::size_t i = 0; i < times.size(); ++i) {
        SCOPED_TRACE(times[i]);
        EXPECT_TRUE(dumps[0][i].find(isSymbolNode).empty());
        // Without this check the comparison below would also pass if the switch had no effect and
        // both passes drew no symbols.
        EXPECT_FALSE(dumps[1][i].find(isSymbolNode).empty());
        EXPECT_TRUE(sameButForSymbols(dumps[0][i], dumps[1][i]));
    }
}

// Bool() runs each scenario with false and then true; the function names the two variants Off and
// On in place of bare indices.
INSTANTIATE_TEST_SUITE_P(Symbols, RunScenario, ::testing::Bool(),
                         [](const auto& param) { return std::string(param.param ? "On" : "Off"); });

#else

// Takes the place of the scenarios when ZUNDRA_EXE is not defined, so the test report shows a skip
// with its reason instead of nothing at all.
TEST(RunScenario, NeedsTheExecutable) {
    GTEST_SKIP() << "the zundra executable is not part of this build";
}

#endif

} // namespace
} // namespace scenario
