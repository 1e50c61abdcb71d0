// The video reward on the game-over screen: the offer when a network is ready, the button that
// starts the video, and the thirty stars that fly into the counter only after a completed video.
#include "GameStage.h"
#include "gameplay/AutoPlayer.h"
#include "services/ServicesBridge.h"
#include "services/kit/RecordingKit.h"

#include <gtest/gtest.h>
#include <memory>

namespace gameplay_test {
namespace {

class VideoRewardTest : public GameStage {
protected:
    void SetUp() override {
        GameStage::SetUp();
        auto recording = std::make_unique<kit::RecordingKit>();
        // The plain pointer has to be taken before the move, which leaves the unique_ptr empty.
        // The bridge owns the kit from then on, so kit_ is for use only until TearDown replaces
        // it.
        kit_ = recording.get();
        ServicesBridge::installKit(std::move(recording));
    }
    void TearDown() override {
        ServicesBridge::installKit(nullptr);
        GameStage::TearDown();
    }

    // A run lost at its first landing, on the game-over screen once the slides have ended.
    Game* lostRun() {
        Game* game = openGame();
        AutoPlayer player(0.0, 0, 4, [](const AutoPlayer::RunResult&) {});
        player.start();
        game->startGame();
        EXPECT_TRUE(runUntil([game] { return game->isGameOver(); }, 60.0));
        runFor(1.0);
        return game;
    }

    kit::RecordingKit* kit_ = nullptr;
};

TEST_F(VideoRewardTest, NoVideoReadyNoOffer) {
    Game* game = lostRun();
    EXPECT_EQ(game->getVideoButton()->getScale(), 0.0f);
}

TEST_F(VideoRewardTest, AWatchedVideoPaysThirtyStarsThatCountUpOneByOne) {
    kit_->setVungleReady(true);
    Game* game = lostRun();
    engine::MenuItemImage* button = game->getVideoButton();
    EXPECT_NEAR(button->getScale(), 0.8f, 1e-4) << "offered: scaled in";
    EXPECT_GT(button->getNumberOfRunningActions(), 0) << "offered: wiggling";
    ASSERT_EQ(game->getStarCountLabel()->getString(), "00");

    game->watchVideoForFreeStar();
    EXPECT_TRUE(audio().isMusicPaused());
    EXPECT_FALSE(button->isEnabled());

    game->videoCompleted();
    game->getVideoFreeStars();
    EXPECT_FALSE(audio().isMusicPaused());
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(DataManager::getInstance()->starBalance, 30);
    DataManager::getInstance()->loadData();
    EXPECT_EQ(DataManager::getInstance()->starBalance, 30) << "saved at once";

    runFor(1.2); // the first star lands about 1.165 s after its pop
    const int early = std::stoi(game->getStarCountLabel()->getString());
    EXPECT_GE(early, 1);
    EXPECT_LT(early, 5);
    runFor(2.0);
    EXPECT_EQ(game->getStarCountLabel()->getString(), "30");
}

TEST_F(VideoRewardTest, AVideoClosedBeforeItsEndPaysNothingAndHidesTheButton) {
    kit_->setVungleReady(true);
    Game* game = lostRun();
    engine::MenuItemImage* button = game->getVideoButton();
    game->watchVideoForFreeStar();
    game->getVideoFreeStars();
    EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(audio().isMusicPaused());
    EXPECT_EQ(DataManager::getInstance()->starBalance, 0);
    runFor(3.0);
    EXPECT_EQ(game->getStarCountLabel()->getString(), "00");
}

} // namespace
} // namespace gameplay_test
