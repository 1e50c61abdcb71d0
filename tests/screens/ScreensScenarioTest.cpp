// The gallery and settings in the real executable: input scripts press the buttons of a headless
// game, and the scene dumps, the log and save.db are read back.
#ifdef ZUNDRA_EXE

#include "data/DataManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/sqlite/KeyValueStore.h"
#include "support/ChildProcess.h"
#include "support/Json.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Design points of the Game scene's start screen and of the screens' own buttons.
constexpr char kGalleryButton[] = "235 180";
constexpr char kSettingsButton[] = "405 180";
// The game-over screen's video button.
constexpr char kVideoButton[] = "520 338";
// The gallery opens at the top: row 0 at y 748.
constexpr char kSkinOneCell[] = "320 748";

// Each test plays the real program as a child process, so the two sides share nothing but the
// files in dir_. The usual order is seedSave() where a starting save matters, then play(), then
// dump(), log() and loadSave() to read back what the run left there.
class ScreensScenarioTest : public ::testing::Test {
protected:
    // loadSave() leaves a store installed on save.db, and this drops it. TearDown() runs before
    // the fixture's members are destroyed, so the store is let go while the folder still exists.
    void TearDown() override { engine::KeyValueStore::install(nullptr); }

    // Writes a save as the game would, through DataManager on the folder's save.db.
    void seedSave(const std::function<void(DataManager&)>& change) {
        // The store has to be installed before DataManager is used, because loadData() and
        // saveData() go through whichever store is installed.
        engine::KeyValueStore::install(
            engine::sqlite::KeyValueStore::open(dir_.path() / "save.db"));
        // DataManager is one object for the whole test process and may still hold values from an
        // earlier test. Loading first replaces them with what this folder's save gives, so the
        // fields that `change` leaves alone don't leak from test to test.
        DataManager& data = *DataManager::getInstance();
        data.loadData();
        change(data);
        data.saveData();
        // Uninstalling here ends this process's work on save.db before play() starts the game on
        // the same file.
        engine::KeyValueStore::install(nullptr);
    }

    // The save as the next launch would load it.
    DataManager& loadSave() {
        // To be called after play(), since it reads what is stored at that moment. The store stays
        // installed until TearDown(), and the returned reference is to the shared DataManager, so
        // another load would change the values behind it.
        engine::KeyValueStore::install(
            engine::sqlite::KeyValueStore::open(dir_.path() / "save.db"));
        DataManager& data = *DataManager::getInstance();
        data.loadData();
        return data;
    }

    // Runs the game headless on the script; returns its exit status. The log goes to log().
    int play(const std::string& script) {
        // A script has one command per line: a time in seconds, a verb and its arguments, in
        // rising order of time. Every script in these tests ends in a quit line, which is what
        // lets the child finish and play() return.
        const fs::path scriptFile = dir_.path() / "input.txt";
        // The stream is a temporary that is destroyed at the end of this statement, so the script
        // is flushed and closed before the game opens it.
        std::ofstream(scriptFile) << script;
        // The fixed seed makes a run repeatable. The data folder is the one that seedSave() and
        // loadSave() use, and the child's error stream is what log() later reads.
        return runProgram({ZUNDRA_EXE, "--headless", "--log", "--data-dir", dir_.path().string(),
                           "--input", scriptFile.string(), "--seed", "1700000000"},
                          {.err = dir_.path() / "log.txt"})
            .status;
    }

    std::string log() const { return readFileText(dir_.path() / "log.txt"); }

    // The same path is written into the script for the game to dump to and used by dump() to read
    // the file, so a name has to match in both places.
    std::string dumpPath(const std::string& name) const { return dir_.file(name + ".json"); }
    Json dump(const std::string& name) const { return Json::parseFile(dumpPath(name)); }

    // The pointers lead into `root` and are good only while it lives. Passing dump(...) directly
    // works as long as the result is used up within the same full expression, as the arrow count
    // and the colour checks do.
    static std::vector<const Json*> nodes(const Json& root,
                                          const std::function<bool(const Json&)>& test) {
        return root.find(test);
    }

    // The comparison is exact, without a tolerance, which suits the whole-number design
    // coordinates looked up here.
    static bool at(const Json& node, double x, double y) {
        return node["position"][0].number == x && node["position"][1].number == y;
    }

    static std::vector<int> color(const Json& node) {
        return {node["color"][0].integer(), node["color"][1].integer(), node["color"][2].integer()};
    }

    // The label drawn at a place of the screen's own layer.
    static std::string labelAt(const Json& root, double x, double y) {
        const auto found =
            nodes(root, [&](const Json& n) { return n["kind"].str() == "Label" && at(n, x, y); });
        return found.empty() ? "<none>" : found.front()->operator[]("text").str();
    }

    // Locked cells: grid buttons tagged -1, each carrying its price label.
    static int lockedCells(const Json& root) {
        // Both the tag and the picture must match. Of the gallery's 39 cells, a fresh save owns
        // one, so this gives 38, and one purchase brings it to 37.
        return static_cast<int>(nodes(root, [](const Json& n) {
                                    return n["kind"].str() == "MenuItemImage" &&
                                           n["tag"].integer() == -1 &&
                                           n["file"].str() == "btn-unlocker.png";
                                }).size());
    }

    // Returns the first match, or null if there is none, as a pointer into `root`. Several buttons
    // can share a picture: owned gallery cells use selector.png, so the first match is the worn
    // cell only while a single skin is owned.
    static const Json* buttonWithFile(const Json& root, const std::string& file) {
        const auto found = nodes(root, [&](const Json& n) {
            return n["kind"].str() == "MenuItemImage" && n["file"].str() == file;
        });
        return found.empty() ? nullptr : found.front();
    }

    // Meant for a dump of the Game scene, where the node named "skin" carries the picture of the
    // selected skin, such as player-1.png for skin 1.
    static std::string wornSkin(const Json& root) {
        const auto found = nodes(root, [](const Json& n) { return n["name"].str() == "skin"; });
        return found.empty() ? "<none>" : found.front()->operator[]("file").str();
    }

    // GoogleTest builds a new fixture object for each test, so the save, script, log and dumps of
    // one test are not seen by another.
    TempDir dir_;
};

// There is no seedSave() here, so the game starts in an empty folder. The 1.5 seconds between the
// tap and the dump leave time for the gallery to replace the Game scene.
TEST_F(ScreensScenarioTest, AFreshSaveShowsSkinZeroWornAndThirtyEightLockedCells) {
    ASSERT_EQ(play(std::string("2.5 tap ") + kGalleryButton + "\n4.0 dump " + dumpPath("gallery") +
                   "\n4.1 quit\n"),
              0)
        << log();
    const Json gallery = dump("gallery");
    EXPECT_EQ(labelAt(gallery, 590, 951), "01 / 39");
    EXPECT_EQ(labelAt(gallery, 50, 951), "00");
    EXPECT_EQ(lockedCells(gallery), 38);
    // Skin 0 is the only owned skin at this point, so the first selector.png button is its cell,
    // and its tag is the skin's index.
    const Json* worn = buttonWithFile(gallery, "selector.png");
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ((*worn)["tag"].integer(), 0);
    EXPECT_EQ(color(*worn), (std::vector<int>{230, 166, 42}));
}

TEST_F(ScreensScenarioTest, BuyingSkinOneWithThirtyStarsWearsItOnTheNextGameScene) {
    // Skin 1 costs 10 stars: 30 - 10 leaves the 20 expected on the label and in the save. Owned
    // skins go from one to two, which gives "02 / 39" and the logged count of 2.
    seedSave([](DataManager& data) { data.starBalance = 30; });
    ASSERT_EQ(play(std::string("2.5 tap ") + kGalleryButton + "\n4.0 tap " + kSkinOneCell +
                   "\n4.5 dump " + dumpPath("bought") + "\n4.6 key escape\n6.0 dump " +
                   dumpPath("game") + "\n6.1 quit\n"),
              0)
        << log();
    const Json bought = dump("bought");
    EXPECT_EQ(labelAt(bought, 50, 951), "20");
    EXPECT_EQ(labelAt(bought, 590, 951), "02 / 39");
    EXPECT_EQ(lockedCells(bought), 37);
    EXPECT_EQ(wornSkin(dump("game")), "player-1.png");
    EXPECT_NE(log().find("kit: playgames unlock skin1"), std::string::npos);
    EXPECT_NE(log().find("kit: flurry log UNLOCK_COUNTS UNLOCK_COUNTS=2"), std::string::npos);

    // The label shows only what the game had in memory. Loading the save afterwards checks that
    // the purchase also reached the disk.
    DataManager& data = loadSave();
    EXPECT_EQ(data.starBalance, 20);
    EXPECT_EQ(data.selectedSkin, 1);
}

// The whole road: a run that ends at once, a watched video on the game-over screen (the offline
// kit's stand-in ends with its reward), then the gallery.
TEST_F(ScreensScenarioTest, ThirtyStarsFromAWatchedVideoBuySkinOne) {
    // Nothing is seeded, so the stars must come from the video: a reward of 30 less the price of
    // 10 leaves 20. The long gaps let the run reach its game-over screen before 12.0 and the video
    // finish before the gallery is tapped at 22.0.
    ASSERT_EQ(play(std::string("2.5 key space\n12.0 tap ") + kVideoButton + "\n22.0 tap " +
                   kGalleryButton + "\n24.0 tap " + kSkinOneCell + "\n24.5 dump " +
                   dumpPath("bought") + "\n24.6 key escape\n26.0 dump " + dumpPath("game") +
                   "\n26.1 quit\n"),
              0)
        << log();
    const Json bought = dump("bought");
    EXPECT_EQ(labelAt(bought, 50, 951), "20");
    EXPECT_EQ(labelAt(bought, 590, 951), "02 / 39");
    EXPECT_EQ(wornSkin(dump("game")), "player-1.png");
    EXPECT_NE(log().find("kit: playgames unlock skin1"), std::string::npos);
    EXPECT_EQ(loadSave().starBalance, 20);
}

TEST_F(ScreensScenarioTest, OneStarTooFewShowsAnArrowPerTapEachGoneAfterItsTime) {
    // Nine is one below skin 1's price of 10, the closest balance that must still be refused.
    seedSave([](DataManager& data) { data.starBalance = 9; });
    const std::string tap = std::string(" tap ") + kSkinOneCell + "\n";
    // An arrow lives for 1.4 seconds, so the taps at 4.0, 4.1 and 4.2 give arrows that end at
    // about 5.4, 5.5 and 5.6. The dumps at 4.3, 5.5 and 5.7 therefore find three, one and none.
    ASSERT_EQ(play("2.5 tap " + std::string(kGalleryButton) + "\n4.0" + tap + "4.1" + tap + "4.2" +
                   tap + "4.3 dump " + dumpPath("three") + "\n5.5 dump " + dumpPath("one") +
                   "\n5.7 dump " + dumpPath("none") + "\n5.8 quit\n"),
              0)
        << log();
    auto arrows = [&](const std::string& name) {
        return nodes(dump(name), [](const Json& n) { return n["file"].str() == "arrow90x90.png"; })
            .size();
    };
    EXPECT_EQ(arrows("three"), 3u);
    EXPECT_EQ(arrows("one"), 1u);
    EXPECT_EQ(arrows("none"), 0u);
    EXPECT_EQ(labelAt(dump("none"), 50, 951), "09");
    EXPECT_EQ(loadSave().starBalance, 9);
}

TEST_F(ScreensScenarioTest, ADragFromALockedCellScrollsAndBuysNothing) {
    // With 300 stars the cell could be bought, so an unchanged balance shows that the drag was not
    // taken for a tap.
    seedSave([](DataManager& data) { data.starBalance = 300; });
    ASSERT_EQ(play("2.5 tap " + std::string(kGalleryButton) +
                   "\n4.0 down 320 748\n4.05 move 320 800\n4.1 move 320 900\n4.15 up 320 900\n"
                   "5.5 dump " +
                   dumpPath("dragged") + "\n5.6 quit\n"),
              0)
        << log();
    const Json dragged = dump("dragged");
    EXPECT_EQ(labelAt(dragged, 50, 951), "300");
    EXPECT_EQ(lockedCells(dragged), 38);
    const auto grid = nodes(dragged, [](const Json& n) { return n["kind"].str() == "ScrollView"; });
    // Stops the test before grid.front() is read from an empty list.
    ASSERT_EQ(grid.size(), 1u);
    // The scroll view's first child is the scrolled container. At the top its y is 1136 - 3216 =
    // -2080, and dragging the content up raises it.
    EXPECT_GT((*grid.front())["children"][0]["position"][1].number, -2080.0);
    EXPECT_EQ(loadSave().starBalance, 300);
}

TEST_F(ScreensScenarioTest, TheSoundSwitchShowsItsStateAndTwoTapsRestoreIt) {
    seedSave([](DataManager& data) { data.soundOn = 0; });
    // Sound starts at 0, so the taps at 4.1 and 4.3 take it to 1 and back to 0, with a dump after
    // each. Both taps hit the same point because the switch stays in place.
    ASSERT_EQ(play("2.5 tap " + std::string(kSettingsButton) + "\n4.0 dump " + dumpPath("off") +
                   "\n4.1 tap 220 718\n4.2 dump " + dumpPath("on") +
                   "\n4.3 tap 220 718\n4.4 dump " + dumpPath("again") + "\n4.5 quit\n"),
              0)
        << log();
    const std::vector<int> grey{100, 100, 100};
    const std::vector<int> pale{208, 200, 177};
    EXPECT_EQ(color(*buttonWithFile(dump("off"), "btn-sound.png")), grey);
    EXPECT_EQ(color(*buttonWithFile(dump("off"), "btn-music.png")), pale);
    EXPECT_EQ(color(*buttonWithFile(dump("on"), "btn-sound.png")), pale);
    EXPECT_EQ(color(*buttonWithFile(dump("again"), "btn-sound.png")), grey);
    EXPECT_EQ(loadSave().soundOn, 0);
}

TEST_F(ScreensScenarioTest, ResetThenCancelRestoresTheCreditsExactly) {
    ASSERT_EQ(play("2.5 tap " + std::string(kSettingsButton) + "\n4.0 dump " + dumpPath("before") +
                   "\n4.1 tap 565 75\n4.2 dump " + dumpPath("question") +
                   "\n4.3 tap 410 75\n4.4 dump " + dumpPath("after") + "\n4.5 quit\n"),
              0)
        << log();
    // The credits and the reset question are shown by one label at this point, so the same lookup
    // follows the text through all three dumps.
    const std::string credits = labelAt(dump("before"), 320, 318);
    EXPECT_NE(credits.find("Developed by\n\n"), std::string::npos);
    EXPECT_NE(credits.find("1.0.1A"), std::string::npos);
    EXPECT_EQ(labelAt(dump("question"), 320, 318), "!!! RESET ALL DATA ? !!!");
    EXPECT_EQ(labelAt(dump("after"), 320, 318), credits);
}

TEST_F(ScreensScenarioTest, AConfirmedResetReturnsToAGameSceneWithNoProgressAndTheSameSwitches) {
    // A skin's state is -1 when locked, 0 when owned and 1 when worn. Skin 2 is made owned before
    // it is selected, and soundOn is set to 0 while musicOn keeps its loaded value, so the reset
    // is checked against a switch in either position.
    seedSave([](DataManager& data) {
        data.starBalance = 77;
        data.bestScore = 12;
        data.skinStates[2] = 0;
        data.selectSkin(2);
        data.soundOn = 0;
    });
    // After the confirming tap no further button is pressed: the reset itself leads back to the
    // Game scene that is dumped.
    ASSERT_EQ(play("2.5 tap " + std::string(kSettingsButton) +
                   "\n4.0 tap 565 75\n4.2 tap 230 75\n5.5 dump " + dumpPath("game") +
                   "\n5.6 quit\n"),
              0)
        << log();
    EXPECT_EQ(wornSkin(dump("game")), "player-0.png");
    DataManager& data = loadSave();
    EXPECT_EQ(data.starBalance, 0);
    EXPECT_EQ(data.bestScore, 0);
    EXPECT_EQ(data.selectedSkin, 0);
    EXPECT_EQ(data.skinStates[2], -1);
    EXPECT_EQ(data.soundOn, 0);
    EXPECT_EQ(data.musicOn, 1);
}

TEST_F(ScreensScenarioTest, HomeDuringTheResetQuestionLeavesWithoutResetting) {
    seedSave([](DataManager& data) { data.starBalance = 77; });
    // The second tap hits the home button while the question is still open. Leaving that way
    // counts as a refusal, so the saved 77 stars remain.
    ASSERT_EQ(play("2.5 tap " + std::string(kSettingsButton) +
                   "\n4.0 tap 565 75\n4.2 tap 75 1061\n5.5 dump " + dumpPath("game") +
                   "\n5.6 quit\n"),
              0)
        << log();
    EXPECT_EQ(wornSkin(dump("game")), "player-0.png");
    EXPECT_EQ(loadSave().starBalance, 77);
}

} // namespace

#endif
