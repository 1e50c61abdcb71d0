// The game's asset folder as a player meets it: a folder that is missing or lacks more than one
// file stops the game at once with one line and status 2; one missing file is a placeholder and
// a log line, and the game plays.
#include "Program.h"
#include "app/GameAssets.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace install {
namespace {

namespace fs = std::filesystem;

class AssetFolderTest : public ::testing::Test {
protected:
    // A copy of the game's assets without the named files.
    fs::path assetsWithout(const std::vector<std::string>& removed) const {
        const fs::path copy = temp_.path() / "assets";
        fs::copy(ZUNDRA_ASSET_DIR, copy, fs::copy_options::recursive);
        for (const std::string& file : removed) {
            fs::remove(copy / file);
        }
        return copy;
    }

    Outcome play(const std::string& exe, std::vector<std::string> args) const {
        args.insert(args.begin(), {exe, "--headless", "--log", "--data-dir", temp_.file("data")});
        return runProgram(args, temp_.path());
    }

    TempDir temp_;
};

TEST_F(AssetFolderTest, AnEmptyFolderIsOneLineAndStatusTwo) {
    const fs::path empty = temp_.path() / "empty";
    fs::create_directories(empty);
    const Outcome run = play(ZUNDRA_EXE, {"--assets", empty.string(), "--seconds", "3"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "zundra: no game assets in " + empty.string() + "\n");
    EXPECT_EQ(run.out, "");
}

TEST_F(AssetFolderTest, TwoMissingFilesMakeAnIncompleteFolder) {
    const fs::path assets = assetsWithout({"bgm-1.mp3", "player-7.png"});
    const Outcome run = play(ZUNDRA_EXE, {"--assets", assets.string(), "--seconds", "3"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "zundra: the asset folder " + assets.string() + " is incomplete: 2 of " +
                           std::to_string(GameAssets::files().size()) +
                           " files are missing (bgm-1.mp3, player-7.png)\n");
}

TEST_F(AssetFolderTest, OneMissingFileIsAPlaceholderAndTheGamePlays) {
    const fs::path assets = assetsWithout({"btn-start.png"});
    const Outcome run = play(
        ZUNDRA_EXE, {"--assets", assets.string(), "--seed", "1", "--autoplay=0.5", "--runs", "1"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("missing picture btn-start.png"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("{\"run\":1,"), std::string::npos) << run.out;
}

TEST_F(AssetFolderTest, AProgramWithNoAssetsNearItSaysWhereItLooked) {
    if (fs::exists(ZUNDRA_INSTALL_DATA_DIR)) {
        GTEST_SKIP() << "a game is installed in " << ZUNDRA_INSTALL_DATA_DIR;
    }
    const fs::path bin = temp_.path() / "bin";
    fs::create_directories(bin);
    fs::copy_file(ZUNDRA_EXE, bin / "zundra");
    const std::string exe = (bin / "zundra").string();

    const Outcome run = play(exe, {"--seconds", "3"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "zundra: no game assets in " + (temp_.path() / "share/zundra").string() +
                           ", " + (bin / "assets").string() + " or " + ZUNDRA_INSTALL_DATA_DIR +
                           "; reinstall the game or pass --assets DIR\n");
    // Help needs no assets.
    EXPECT_EQ(play(exe, {"--help"}).status, 0);
}

} // namespace
} // namespace install
