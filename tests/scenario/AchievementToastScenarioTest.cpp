// The offline kit's achievement toast as the player sees it: the achievement's title, never the
// name the game unlocks it with, in a place that covers no button and not the score, read from
// the scene dumps taken while it shows during a run of the built-in player and in the gallery
// right after a purchase.
#include "DumpBoxes.h"
#include "GameProcess.h"
#include "data/DataManager.h"
#include "engine/store/sqlite/KeyValueStore.h"
#include "support/Json.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace scenario {
namespace {

#ifdef ZUNDRA_EXE

// The texts a player can see, the kit's own left out: the score among them.
void visibleTexts(const Json& node, std::vector<const Json*>& out) {
    if (!node["visible"].boolean || node["kind"].str() == "KitOverlay") {
        return;
    }
    if (node["kind"].str() == "Label" && !node["text"].str().empty()) {
        out.push_back(&node);
    }
    for (const Json& child : node["children"].items) {
        visibleTexts(child, out);
    }
}

struct ToastCase {
    std::string name;
    std::vector<std::string> args;
    int stars;                    // in the save before the launch
    std::string steps;            // input script lines before the dumps
    double from, to;              // dumps every 0.25 s in between
    std::set<std::string> titles; // what the toast may say
};

void PrintTo(const ToastCase& c, std::ostream* out) {
    *out << c.name;
}

class AchievementToastScenarioTest : public ::testing::TestWithParam<ToastCase> {};

TEST_P(AchievementToastScenarioTest, ShowsTheTitleAndCoversNoButtonNorTheScore) {
    const ToastCase& c = GetParam();
    TempDir folder;
    std::filesystem::create_directories(folder.file("data"));
    if (c.stars > 0) {
        auto save = engine::sqlite::KeyValueStore::open(folder.file("data") + "/save.db");
        save->setInteger("dat2001", c.stars);
        save->setInteger("dat2004",
                         DataManager::getEncryptedValue(c.stars, DataManager::kStarBalanceSalt));
        save->flush();
    }
    std::string script = c.steps;
    std::vector<std::string> dumps;
    for (double at = c.from; at <= c.to; at += 0.25) {
        dumps.push_back(folder.file("dump-" + std::to_string(dumps.size()) + ".json"));
        script += std::to_string(at) + " dump " + dumps.back() + "\n";
    }
    script += std::to_string(c.to) + " quit\n";
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--input", writeScript(folder, "toast.txt", script)});
    const ProcessResult result = runGame(args, folder);
    ASSERT_EQ(result.status, 0) << result.log;

    int shown = 0;
    for (const std::string& file : dumps) {
        const Json tree = Json::parseFile(file);
        const Json* toast = named(tree, "kit.toast");
        if (toast == nullptr) {
            continue;
        }
        shown += 1;
        const Json& lines = (*toast)["children"];
        ASSERT_EQ(lines.items.size(), 2u);
        EXPECT_EQ(lines[0]["text"].str(), "ACHIEVEMENT UNLOCKED");
        EXPECT_TRUE(c.titles.contains(lines[1]["text"].str())) << lines[1]["text"].str();
        std::vector<const Json*> covered;
        visibleButtons(tree, covered);
        visibleTexts(tree, covered);
        for (const Json* node : covered) {
            EXPECT_FALSE(overlap(boxOf(*toast), boxOf(*node)))
                << file << ": " << (*node)["kind"].str() << " " << (*node)["file"].str()
                << (*node)["text"].str();
        }
    }
    EXPECT_GT(shown, 0) << "no toast was seen";
}

// Design points: the shop button at (235, 180); the first skin for sale at (320, 748).
INSTANTIATE_TEST_SUITE_P(Screens, AchievementToastScenarioTest,
                         ::testing::Values(ToastCase{"Run",
                                                     {"--seed", "1", "--autoplay"},
                                                     0,
                                                     "",
                                                     10.0,
                                                     30.0,
                                                     {"Score 10 in a run", "Score 25 in a run"}},
                                           ToastCase{"Gallery",
                                                     {"--seed", "1"},
                                                     100,
                                                     "2.0 tap 235 180\n3.5 tap 320 748\n",
                                                     3.6,
                                                     5.0,
                                                     {"Your first new skin"}}),
                         [](const auto& c) { return c.param.name; });

#else

TEST(AchievementToastScenario, NeedsTheExecutable) {
    GTEST_SKIP() << "the zundra executable is not part of this build";
}

#endif

} // namespace
} // namespace scenario
