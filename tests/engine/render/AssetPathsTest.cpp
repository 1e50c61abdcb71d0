/*
 * Pins down how AssetPaths turns names into paths and how it picks the asset folder. The root that
 * resolve joins names to is shared by the process, so the test that sets it clears it again. The
 * find function walks its candidates in order and passes over folders that are absent or hold no
 * listed file; the first one with some of them settles the search, as the result or, if too much
 * is missing, as an error.
 */
#include "engine/render/AssetPaths.h"

#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(AssetPaths, ResolvesAgainstTheRoot) {
    AssetPaths::setRoot("/opt/zundra/assets/");
    EXPECT_EQ(AssetPaths::resolve("player-3.png"), "/opt/zundra/assets/player-3.png");
    EXPECT_EQ(AssetPaths::resolve("fonts/arial.ttf"), "/opt/zundra/assets/fonts/arial.ttf");
    // An absolute name bypasses the root.
    EXPECT_EQ(AssetPaths::resolve("/tmp/x.png"), "/tmp/x.png");
    AssetPaths::setRoot("");
    EXPECT_EQ(AssetPaths::resolve("player-3.png"), "player-3.png");
}

// Folders a, b and c below a temp folder, each holding the listed files; "missing" is never made.
class AssetFolderChoice : public ::testing::Test {
protected:
    const std::vector<std::string> files_ = {"a.png", "b.mp3", "fonts/c.ttf", "d.png"};

    fs::path folder(const std::string& name, const std::vector<std::string>& holds) const {
        const fs::path dir = temp_.path() / name;
        // The fonts folder is made even when no files are asked for, since a file stream doesn't
        // create folders. A folder made with an empty list therefore exists and has a subfolder,
        // yet must still count as holding no assets.
        fs::create_directories(dir / "fonts");
        for (const std::string& file : holds) {
            std::ofstream(dir / file) << "x";
        }
        return dir;
    }
    fs::path absent() const { return temp_.path() / "missing"; }

    TempDir temp_;
};

TEST_F(AssetFolderChoice, TakesTheFirstFolderThatHoldsTheAssets) {
    std::string error;
    const fs::path empty = folder("a", {});
    const fs::path full = folder("b", files_);
    const fs::path later = folder("c", files_);
    EXPECT_EQ(AssetPaths::find({absent(), empty, full, later}, files_, error), full);
}

TEST_F(AssetFolderChoice, OneMissingFileIsLeftToThePlaceholder) {
    std::string error;
    const fs::path nearly = folder("a", {"a.png", "b.mp3", "fonts/c.ttf"});
    // Three of four files are enough, so the complete folder b behind it is not preferred.
    EXPECT_EQ(AssetPaths::find({nearly, folder("b", files_)}, files_, error), nearly);
}

TEST_F(AssetFolderChoice, AFolderLackingMoreIsIncompleteAndEndsTheSearch) {
    std::string error;
    const fs::path half = folder("a", {"a.png", "d.png"});
    // Two of four files are missing, so the search fails even though folder b, next in the list,
    // is complete.
    EXPECT_FALSE(AssetPaths::find({half, folder("b", files_)}, files_, error));
    EXPECT_EQ(error, "the asset folder " + half.string() +
                         " is incomplete: 2 of 4 files are missing (b.mp3, fonts/c.ttf)");
}

TEST_F(AssetFolderChoice, ManyMissingFilesAreNamedInShort) {
    std::string error;
    const fs::path one = folder("a", {"d.png"});
    EXPECT_FALSE(AssetPaths::find({one}, {"a", "b", "c", "d", "e", "d.png"}, error));
    // Only the first three missing names are written out, in the order of the list asked for, but
    // the count still covers all five.
    EXPECT_EQ(error, "the asset folder " + one.string() +
                         " is incomplete: 5 of 6 files are missing (a, b, c, ...)");
}

TEST_F(AssetFolderChoice, NoFolderWithAnyAssetNamesWhereItLooked) {
    std::string error;
    // A folder named like an asset file is not one.
    const fs::path decoy = folder("a", {});
    fs::create_directories(decoy / "a.png");
    const fs::path empty = folder("b", {});
    EXPECT_FALSE(AssetPaths::find({absent(), decoy, empty}, files_, error));
    // Folders are joined by commas with "or" before the last; a single one, as below, stands
    // alone.
    EXPECT_EQ(error, "no game assets in " + absent().string() + ", " + decoy.string() + " or " +
                         empty.string());
    EXPECT_FALSE(AssetPaths::find({absent()}, files_, error));
    EXPECT_EQ(error, "no game assets in " + absent().string());
}

} // namespace
} // namespace engine
