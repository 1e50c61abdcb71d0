// The pick-up star rides 50 above every sixth platform and scrolls with it, also when a level-up
// between two stars has made the previous star's scroll outlast the six beats.
#include "GameStage.h"
#include "gameplay/AutoPlayer.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace gameplay_test {
namespace {

class PickupStarTest : public GameStage {};

TEST_F(PickupStarTest, TheStarRidesOnEverySixthPlatformAcrossLevelUps) {
    Game* game = openGame();
    engine::Sprite* star = game->getPickupStar();
    ASSERT_NE(star, nullptr);
    AutoPlayer player(1.0, 0, 2, [](const AutoPlayer::RunResult&) {});
    player.start();
    game->startGame();

    engine::RefPtr<engine::Sprite> carrier;
    int placements = 0;
    int checkedFrames = 0;
    int takenBefore = 0;
    float lastStarX = star->getPositionX();
    runUntil([game] { return game->getScore() >= 60; }, 300.0, kFrame,
             [&] {
                 const auto& platforms = game->getPlatforms();
                 if (star->getPositionX() > lastStarX + 100.0f) {
                     // Placed this frame: with the newest platform, every sixth of the run.
                     placements += 1;
                     carrier = platforms.back();
                     takenBefore = game->getRunStarsTaken();
                     EXPECT_EQ(game->getRunPlatformCount() % 6, 0) << "placement " << placements;
                     // 50 above it; the bobbing has moved it by a third of a unit at most since.
                     EXPECT_NEAR(star->getPositionY() - carrier->getPositionY(), 50.0f, 0.4f)
                         << "placement " << placements;
                 }
                 lastStarX = star->getPositionX();
                 const bool riding =
                     carrier && game->getRunStarsTaken() == takenBefore &&
                     std::find(platforms.begin(), platforms.end(), carrier) != platforms.end();
                 if (riding) {
                     checkedFrames += 1;
                     EXPECT_NEAR(star->getPositionX(), carrier->getPositionX(), 1e-2)
                         << "placement " << placements << " at score " << game->getScore();
                 }
             });
    EXPECT_GE(placements, 10);
    EXPECT_GT(checkedFrames, 500);
}

} // namespace
} // namespace gameplay_test
