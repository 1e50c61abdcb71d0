// The start screen as a player first sees it: the app fades in, hands over to the Game scene, and
// 2 s after launch the scene graph holds the layout of the start screen.
#include "GameProcess.h"
#include "SymbolSwitch.h"
#include "support/Json.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace scenario {
namespace {

// Each scenario writes an input script, runs the game as a process on it, and checks the JSON
// scene dumps that the run leaves in a temporary folder. The parameterised fixture does this
// before each test body, once per switch setting, so the bodies only read the parsed tree. Their
// searches start at the Game layer and give pointers into that tree, which hold as long as the
// fixture does. The launch scenario takes several dumps in one run to follow the scene changes,
// and the last test reads the log instead.
struct Expected {
    std::string file;
    double x;
    double y;
    std::vector<int> color;
};

// Keeps the channels in dump order, so a colour compares as a whole with a literal such as {150,
// 175, 31}; a missing or extra channel fails that comparison too.
std::vector<int> colorOf(const Json& node) {
    std::vector<int> color;
    for (const Json& channel : node["color"].items) {
        color.push_back(channel.integer());
    }
    return color;
}

// The same start screen with the colour symbols off and on.
class StartScreenScenarioTest : public ::testing::TestWithParam<bool> {
protected:
    // The switch has to be saved before the run, because it reaches the game through the save in
    // the folder. A fatal failure in here makes the test framework skip the test body, so no body
    // works on an empty tree.
    void SetUp() override {
        saveSymbolSwitch(folder, GetParam());
        const std::string dump = folder.file("start.json");
        // Both lines carry the time 2.0; the dump stands first because its file is read after the
        // process has ended.
        const std::string script =
            writeScript(folder, "start.txt", "2.0 dump " + dump + "\n2.0 quit\n");
        const ProcessResult result = runGame({"--seed", "1", "--input", script}, folder);
        ASSERT_EQ(result.status, 0) << result.log;
        tree = Json::parseFile(dump);
    }

    // Child 0 is the Game layer, so searches from here leave out the nodes of the services
    // overlay.
    const Json& gameLayer() const { return tree["children"][0]; }

    // Records a failure unless exactly one node matches, but does not stop the test, since a fatal
    // assertion cannot be used in a function that returns a value. No match gives null, so callers
    // assert the pointer before they use it; several matches give the first.
    const Json* only(const std::function<bool(const Json&)>& test) const {
        const std::vector<const Json*> found = gameLayer().find(test);
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? nullptr : found.front();
    }

    // The fixture is built anew for each test, so no run sees the save or dump of another.
    TempDir folder;
    // Owns the nodes that the searches point to, so it must not be replaced while a test holds
    // such pointers.
    Json tree;
};

TEST_P(StartScreenScenarioTest, TheGameSceneRunsAloneAfterTheHandOver) {
    // The launch takes 0.5 + 0.35 + 0.5 = 1.35 s, so at 2.0 s the fade is over and the root is a
    // plain scene again.
    EXPECT_EQ(tree["kind"].str(), "Scene");
    ASSERT_EQ(tree["children"].items.size(), 2u); // the Game layer and the services overlay
    EXPECT_EQ(gameLayer()["kind"].str(), "Layer");
}

TEST_P(StartScreenScenarioTest, LabelsBackgroundAndPlayerSitWhereTheLayoutSays) {
    const Json* title = only([](const Json& n) { return n["text"].str() == "ZUNDRA"; });
    // The save holds nothing but the symbol switch, so the best score reads 00, on the label's
    // second line.
    const Json* best = only([](const Json& n) { return n["text"].str() == "hiscore\n00"; });
    ASSERT_TRUE(title && best);
    EXPECT_EQ((*title)["z"].integer(), 99);
    EXPECT_EQ((*title)["position"][0].integer(), 320);
    // The sum gives 1086 for the title; the one for the best score below gives 636.
    EXPECT_EQ((*title)["position"][1].integer(), 1136 - 100 + 50);
    EXPECT_EQ(colorOf(*title), (std::vector<int>{150, 175, 31}));
    EXPECT_EQ((*best)["position"][1].integer(), 1136 - 550 + 50);

    const Json* background =
        only([](const Json& n) { return n["file"].str() == "whitepixel.png"; });
    ASSERT_TRUE(background);
    EXPECT_EQ(colorOf(*background), (std::vector<int>{55, 9, 47}));
    // The scales match the layout's size: the title's x of 320 is half of 640, and the 568 in the
    // player's y is half of 1136.
    EXPECT_EQ((*background)["scale"][0].integer(), 640);
    EXPECT_EQ((*background)["scale"][1].integer(), 1136);

    const Json* player = only([](const Json& n) { return n["name"].str() == "player"; });
    ASSERT_TRUE(player);
    EXPECT_EQ((*player)["z"].integer(), 5);
    EXPECT_EQ((*player)["position"][1].integer(), 568 + 150);
    // Picture and tint are read from the player's first child, so the order of its children
    // matters here.
    const Json& skin = (*player)["children"][0];
    EXPECT_EQ(skin["name"].str(), "skin");
    EXPECT_EQ(skin["file"].str(), "player-0.png");
    EXPECT_EQ(colorOf(skin), (std::vector<int>{208, 200, 177}));

    const std::vector<const Json*> hidden = gameLayer().find([](const Json& n) {
        return n["file"].str() == "ingame-star.png" || n["file"].str() == "icon-star.png" ||
               n["text"].str() == "99";
    });
    // Hidden nodes stay in the dump with visible set to false. The count comes first because an
    // empty result would pass the loop below without checking anything.
    ASSERT_EQ(hidden.size(), 3u);
    for (const Json* node : hidden) {
        EXPECT_FALSE(node->operator[]("visible").boolean);
    }
}

TEST_P(StartScreenScenarioTest, EveryButtonHasItsPictureTintAndPlace) {
    // World positions: the menu sits at the visible origin + (0, 50).
    const std::vector<Expected> buttons = {
        {"btn-start.png", 320, 338, {208, 200, 177}},
        {"btn-retry.png", 320, 568 - 1080 + 50, {208, 200, 177}},
        {"btn-video.png", 520, 338, {255, 255, 255}},
        {"btn-rank.png", 320, 180, {208, 200, 177}},
        {"btn-shop.png", 235, 180, {230, 166, 42}},
        {"btn-like.png", 150, 180, {255, 255, 255}},
        {"btn-settings.png", 405, 180, {38, 174, 160}},
        {"btn-moregames.png", 490, 180, {230, 65, 64}},
        {"btn-share.png", 150, 180 - 500, {109, 124, 234}},
    };
    // Retry comes to y = 568 - 1080 + 50 = -462 and share to 180 - 500 = -320, so both wait
    // outside the range from 0 to 1136.
    for (const Expected& expected : buttons) {
        // The kind is part of the test so that a picture inside the button with the same file name
        // cannot count as a second match.
        const Json* button = only([&](const Json& n) {
            return n["kind"].str() == "MenuItemImage" && n["file"].str() == expected.file;
        });
        ASSERT_TRUE(button) << expected.file;
        EXPECT_NEAR((*button)["position"][0].number, expected.x, 0.01) << expected.file;
        EXPECT_NEAR((*button)["position"][1].number, expected.y, 0.01) << expected.file;
        EXPECT_EQ(colorOf(*button), expected.color) << expected.file;
        // The pressed picture is drawn at 125 of 255.
        EXPECT_EQ((*button)["children"][1]["opacity"].integer(), 125) << expected.file;
    }

    const std::vector<const Json*> colorButtons =
        gameLayer().find([](const Json& n) { return n["kind"].str() == "eMenuItemImage"; });
    ASSERT_EQ(colorButtons.size(), 4u);
    // The four share one picture, so they are told apart by their order in the search result,
    // which this table has to follow. They start off screen: -560 lies 560 left of 0, and 1200
    // lies 560 right of 640.
    const std::vector<Expected> colors = {{"btn-main.png", -560, 418, {208, 200, 177}},
                                          {"btn-main.png", 1200, 418, {230, 166, 42}},
                                          {"btn-main.png", -560, 258, {38, 174, 160}},
                                          {"btn-main.png", 1200, 258, {230, 65, 64}}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR((*colorButtons[i])["position"][0].number, colors[i].x, 0.01) << i;
        EXPECT_NEAR((*colorButtons[i])["position"][1].number, colors[i].y, 0.01) << i;
        EXPECT_EQ(colorOf(*colorButtons[i]), colors[i].color) << i;
    }

    const Json* video = only([](const Json& n) {
        return n["kind"].str() == "MenuItemImage" && n["file"].str() == "btn-video.png";
    });
    ASSERT_TRUE(video);
    // The video button already has its place and tint, but at scale 0 it does not show.
    EXPECT_EQ((*video)["scale"][0].number, 0.0);
    // Start and retry breathe; nothing else moves yet.
    const Json* start = only([](const Json& n) {
        return n["kind"].str() == "MenuItemImage" && n["file"].str() == "btn-start.png";
    });
    ASSERT_TRUE(start);
    EXPECT_EQ((*start)["actions"].integer(), 1);
}

INSTANTIATE_TEST_SUITE_P(Symbols, StartScreenScenarioTest, ::testing::Bool(),
                         [](const auto& param) { return std::string(param.param ? "On" : "Off"); });

// Launch: 0.5 s fade into the black Interim scene, 0.35 s of black, a 0.5 s fade into the Game.
TEST(LaunchScenarioTest, FadesInWaitsThenFadesIntoTheGame) {
    TempDir folder;
    std::string lines;
    // The changes fall at 0.5, 0.85 and 1.35 s. So 0.25 lies in the first fade, 0.7 and 0.8 in the
    // black, 1.1 in the second fade, and 1.4 after it.
    const std::vector<double> times = {0.25, 0.7, 0.8, 1.1, 1.4};
    for (double time : times) {
        // to_string writes six decimals, as in 0.250000.json, so the readers below build the names
        // with the same call.
        lines +=
            std::to_string(time) + " dump " + folder.file(std::to_string(time) + ".json") + "\n";
    }
    const std::string script = writeScript(folder, "launch.txt", lines + "1.5 quit\n");
    ASSERT_EQ(runGame({"--seed", "1", "--input", script}, folder).status, 0);

    const auto kindAt = [&](double time) {
        return Json::parseFile(folder.file(std::to_string(time) + ".json"))["kind"].str();
    };
    EXPECT_EQ(kindAt(0.25), "TransitionFade");
    EXPECT_EQ(kindAt(0.7), "Scene");
    EXPECT_EQ(kindAt(0.8), "Scene");
    EXPECT_EQ(kindAt(1.1), "TransitionFade");
    EXPECT_EQ(kindAt(1.4), "Scene");
    // The kind is Scene at both 0.7 and 1.4, so the contents have to tell the black scene from the
    // Game.
    const Json interim = Json::parseFile(folder.file(std::to_string(0.7) + ".json"));
    EXPECT_TRUE(interim["children"][0]["children"].items.empty()); // black: nothing to draw
    const Json game = Json::parseFile(folder.file(std::to_string(1.4) + ".json"));
    EXPECT_FALSE(game["children"][0]
                     .find([](const Json& n) { return n["text"].str() == "ZUNDRA"; })
                     .empty());
}

// With --log, the log shows the start from its very first line: the native start's own line
// comes before the application exists.
TEST(StartScreenLog, BeginsWithTheNativeStartsLine) {
    TempDir folder;
    const ProcessResult result = runGame({"--seconds", "0.1"}, folder);
    ASSERT_EQ(result.status, 0);
    // The text includes the line's end, so it must be the whole first line; anything logged
    // earlier fails the test.
    EXPECT_TRUE(result.log.starts_with("[debug] main: creating the application\n")) << result.log;
}

} // namespace
} // namespace scenario
