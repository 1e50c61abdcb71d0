// The offline kit's banner on every screen of the game: on screen where it covers no button (the
// start screen, the run, the game-over screen) and out of the way where it would (the Settings
// screen with and without its reset question, the gallery), read from each screen's screenshot
// and the scene dump taken with it.
#include "DumpBoxes.h"
#include "GameProcess.h"
#include "support/Json.h"
#include "support/PngImage.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace scenario {
namespace {

#ifdef ZUNDRA_EXE

constexpr Rgb kBand{24, 22, 36};

struct Screen {
    std::string name;
    std::string steps; // input script lines before the picture is taken at `at`
    double at;
    bool bannerShown;
};

void PrintTo(const Screen& screen, std::ostream* out) {
    *out << screen.name;
}

class BannerScenarioTest : public ::testing::TestWithParam<Screen> {};

TEST_P(BannerScenarioTest, NoButtonLiesUnderTheBanner) {
    const Screen& screen = GetParam();
    TempDir folder;
    const std::string png = folder.file("shot.png");
    const std::string dump = folder.file("shot.json");
    const std::string time = std::to_string(screen.at);
    const std::string script = writeScript(folder, "screen.txt",
                                           screen.steps + time + " screenshot " + png + "\n" +
                                               time + " dump " + dump + "\n" + time + " quit\n");
    const ProcessResult result = runGame({"--seed", "1", "--input", script}, folder);
    ASSERT_EQ(result.status, 0) << result.log;
    const Json tree = Json::parseFile(dump);
    const Json* band = named(tree, "kit.banner");
    ASSERT_NE(band, nullptr) << "the banner was never asked for";
    EXPECT_EQ((*band)["visible"].boolean, screen.bannerShown);

    std::vector<const Json*> buttons;
    visibleButtons(tree, buttons);
    EXPECT_FALSE(buttons.empty());
    if ((*band)["visible"].boolean) {
        for (const Json* button : buttons) {
            EXPECT_FALSE(overlap(boxOf(*button), boxOf(*band)))
                << (*button)["kind"].str() << " " << (*button)["file"].str() << " at "
                << (*button)["position"][0].number << "," << (*button)["position"][1].number;
        }
    }
    const std::optional<PngImage> shot = PngImage::load(png);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixelAtDesign(8, 8) == kBand, screen.bannerShown);
}

// Design points of the buttons: start and retry at (320, 338), the bottom row at y 180 with the
// settings button at x 405 and the shop at x 235; Settings' reset button at the bottom right.
INSTANTIATE_TEST_SUITE_P(
    Screens, BannerScenarioTest,
    ::testing::Values(Screen{"start", "", 3.0, true}, Screen{"run", "3.0 tap 320 338\n", 5.0, true},
                      // with this seed, color 2 is the wrong one for the first landing
                      Screen{"gameover", "3.0 tap 320 338\n6.5 key j\n", 10.0, true},
                      Screen{"settings", "3.0 tap 405 180\n", 5.0, false},
                      Screen{"reset", "3.0 tap 405 180\n5.0 tap 615 60\n", 6.0, false},
                      Screen{"gallery", "3.0 tap 235 180\n", 5.0, false}),
    [](const auto& screen) { return screen.param.name; });

#else

TEST(BannerScenario, NeedsTheExecutable) {
    GTEST_SKIP() << "the zundra executable is not part of this build";
}

#endif

} // namespace
} // namespace scenario
