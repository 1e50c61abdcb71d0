/*
 * Compares the game's list of asset files with the names found in its sources and with the files
 * on disk, and checks where the asset folder is looked for and in what order.
 */
#include "app/GameAssets.h"

#include "data/DataManager.h"
#include "support/AssetNames.h"

#include <gtest/gtest.h>
#include <set>

namespace {

namespace fs = std::filesystem;

// The list decides whether an asset folder is complete: it must be exactly what the game loads.
TEST(GameAssets, ListsEveryFileTheGameNamesAndNothingElse) {
    const std::vector<std::string> files = GameAssets::files();
    const std::set<std::string> listed(files.begin(), files.end());
    // A set drops repeats, so a smaller count betrays one.
    EXPECT_EQ(listed.size(), files.size()) << "a file is listed twice";
    const fs::path assets = ZUNDRA_ASSET_DIR;
    EXPECT_EQ(listed, assetNamesInGameSources(assets.parent_path(), DataManager::kSkinCount));
    for (const std::string& file : files) {
        EXPECT_TRUE(fs::is_regular_file(assets / file)) << file;
    }
}

TEST(GameAssets, LooksBesideTheProgramThenInTheConfiguredPrefix) {
    const std::vector<fs::path> looked = GameAssets::candidates("", "/opt/games/zundra/bin/");
    ASSERT_EQ(looked.size(), 3u);
    EXPECT_EQ(looked[0], "/opt/games/zundra/share/zundra");
    EXPECT_EQ(looked[1], "/opt/games/zundra/bin/assets");
    EXPECT_EQ(looked[2], ZUNDRA_INSTALL_DATA_DIR);
    // A folder given as the first argument is the only candidate. Without one, and with no program
    // folder either, just the configured prefix is left.
    EXPECT_EQ(GameAssets::candidates("my/assets", "/opt/games/zundra/bin/"),
              std::vector<fs::path>{"my/assets"});
    EXPECT_EQ(GameAssets::candidates("", ""), std::vector<fs::path>{ZUNDRA_INSTALL_DATA_DIR});
}

} // namespace
