// Effects and screen animations seen in the scene graph: which sparks a judged platform throws by
// level, the new-best fireworks once per run, the game-over burst, the best-score line, the
// tutorial line and the slides of the start.
#include "GameStage.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/PaletteColor.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace gameplay_test {
namespace {

// Children of the game layer drawn from a picture at a z-order, optionally of one tint.
int countSprites(const Game& game, const std::string& file, int z,
                 std::optional<engine::Color3B> color = std::nullopt) {
    int n = 0;
    // Direct children only: sprites inside a child layer, such as those of the fireworks, are not
    // counted.
    for (const auto& child : game.getChildren()) {
        const auto* sprite = dynamic_cast<const engine::Sprite*>(child.get());
        if (sprite != nullptr && sprite->getFileName() == file && sprite->getLocalZOrder() == z &&
            (!color || sprite->getColor() == *color)) {
            n += 1;
        }
    }
    return n;
}

int countLayers(const Game& game, int z) {
    int n = 0;
    for (const auto& child : game.getChildren()) {
        // Goes by the kind string and not by a cast, so a node has to report exactly "Layer" to
        // count.
        n += child->getKind() == "Layer" && child->getLocalZOrder() == z ? 1 : 0;
    }
    return n;
}

// Adds nothing to GameStage; it gives these tests a suite name of their own.
class EffectsAndScreenTest : public GameStage {};

// Each effect draws exactly the numbers the run set aside for it: one more or less, and the
// effects after it would draw from where the run does not. A judged platform throws 24 sparks of
// its color.
TEST_F(EffectsAndScreenTest, EachEffectDrawsWhatTheRunSetAsideForIt) {
    Game* game = openGame();
    struct Case {
        const char* effect;
        int draws;
        std::function<void(engine::Random&)> show;
    };
    // Each row pairs the number of draws expected, mostly pieces times draws per piece, with a
    // call that shows the effect using the generator it is handed.
    const Case cases[] = {
        {"burst", track::kBurstSparks * track::kDrawsPerBurstSpark,
         [game](engine::Random& draws) {
             game->platformBurstEFX({300, 600}, 2, draws);
         }},
        {"beam", track::kHighBeams * track::kDrawsPerHighBeam,
         [game](engine::Random& draws) {
             game->platformHighBeamEFX({300, 600}, draws);
         }},
        {"game over", track::kGameOverSparks * track::kDrawsPerGameOverSpark,
         [game](engine::Random& draws) { game->animateGameOverBurst(draws); }},
        {"fireworks", track::kFireworkDraws,
         [game](engine::Random& draws) { game->animateNewHiscoreNotif(draws, 4.8f); }},
        {"field star", track::kDrawsBeforeFieldDelay,
         [game](engine::Random& draws) {
             game->showFieldStar(FieldStarMade{StarField::Foreground, draws, 4.8f, 0.5, 0}, draws);
         }},
    };
    for (const Case& c : cases) {
        // Two generators start from the same state: the effect advances one and skip moves the
        // other by the expected count. Equal states at the end mean equal numbers of draws,
        // whatever values were drawn.
        engine::Random drawn(0x1234'5678'9ABCu);
        c.show(drawn);
        engine::Random setAside(0x1234'5678'9ABCu);
        setAside.skip(static_cast<std::uint64_t>(c.draws));
        EXPECT_EQ(drawn.state(), setAside.state()) << c.effect;
    }
    // No frame has run since the effects were shown, so the sparks still have their first tint.
    // Color 2 picks out the platform burst, because the game-over burst uses the same picture and
    // z-order in the player's color.
    EXPECT_EQ(countSprites(*game, "spark.png", 3, paletteColor(2)), 24);
}

TEST_F(EffectsAndScreenTest, TheFireworksStartOnceWhenTheBestScoreIsBeaten) {
    // Saved before the scene opens, so that this run has a best score of 3 to beat.
    DataManager::getInstance()->bestScore = 3;
    DataManager::getInstance()->saveData();
    Game* game = openGame();
    AutoPlayer player(1.0, 0, 9, [](const AutoPlayer::RunResult&) {});
    player.start();
    game->startGame();
    // Equalling the best is not beating it: with 3 saved there must be no layer at 3 points and
    // one at 4.
    ASSERT_TRUE(runUntil([game] { return game->getScore() >= 3; }, 60.0));
    EXPECT_EQ(countLayers(*game, 2), 0) << "fireworks before the best is beaten";
    ASSERT_TRUE(runUntil([game] { return game->getScore() >= 4; }, 60.0));
    ASSERT_EQ(countLayers(*game, 2), 1);
    for (const auto& child : game->getChildren()) {
        if (child->getKind() == "Layer" && child->getLocalZOrder() == 2) {
            EXPECT_EQ(child->getChildrenCount(), 72u);
        }
    }
    ASSERT_TRUE(runUntil([game] { return game->getScore() >= 15; }, 120.0));
    // A count of exactly 1 also needs the first layer to be still in place at 15 points.
    EXPECT_EQ(countLayers(*game, 2), 1) << "the fireworks started again in the same run";
}

TEST_F(EffectsAndScreenTest, TheGameOverBurstTakesThePlayersColorAndCycles) {
    Game* game = openGame();
    // Skill 0 is there to bring the run to its end by itself, within the 60 seconds allowed below.
    AutoPlayer player(0.0, 0, 9, [](const AutoPlayer::RunResult&) {});
    player.start();
    game->startGame();
    ASSERT_TRUE(runUntil([game] { return game->isGameOver(); }, 60.0));
    // Read on the frame the run ends, before time moves on. The later count uses this saved color,
    // so a spark that has changed its tint drops out of it.
    const engine::Color3B last = game->getPlayer()->getChildByName("skin")->getColor();
    EXPECT_EQ(countSprites(*game, "spark.png", 3, last), 24);
    runFor(0.25);
    EXPECT_LT(countSprites(*game, "spark.png", 3, last), 24) << "the sparks keep their color";
    EXPECT_EQ(effectCount("chiang.mp3", 0.75f), 1);
}

TEST_F(EffectsAndScreenTest, TheBestScoreLineComesWithPlatformBestPlusTwo) {
    DataManager::getInstance()->bestScore = 10;
    DataManager::getInstance()->saveData();
    Game* game = openGame();
    AutoPlayer player(1.0, 0, 9, [](const AutoPlayer::RunResult&) {});
    player.start();
    game->startGame();
    // 0 stands for "not seen yet". If the line never comes, the wait runs out and the final
    // comparison fails on 0.
    int lineAt = 0;
    runUntil([&lineAt] { return lineAt > 0; }, 60.0, kFrame,
             [game, &lineAt] {
                 // Looked at on every frame, and the first sighting is kept, so the count belongs
                 // to the platform the line came with. For a best of 10 that is 10 + 2 = 12.
                 if (lineAt == 0 && countSprites(*game, "dotted-line.png", 1) > 0) {
                     lineAt = game->getRunPlatformCount();
                 }
             });
    EXPECT_EQ(lineAt, 12);
}

TEST_F(EffectsAndScreenTest, TheTutorialLineCrossesTheScreenDuringTheOpeningHop) {
    Game* game = openGame();
    game->startGame();
    // Finds the label by its text and searches afresh on each call, since the label is expected to
    // be gone by the last one.
    const auto findTutorial = [game]() -> engine::Label* {
        for (const auto& child : game->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(child.get());
            if (label != nullptr &&
                label->getString() == "Tap on the color of the\nplatform BEFORE you land!") {
                return label;
            }
        }
        return nullptr;
    };
    engine::Label* tutorial = findTutorial();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->getFontFile(), "fonts/arial.ttf");
    EXPECT_EQ(tutorial->getLocalZOrder(), 99);
    // Starts one screen width to the right of the middle: 320 + 640 = 960.
    EXPECT_FLOAT_EQ(tutorial->getPositionX(), 320.0f + 640.0f);
    runFor(2.0); // in at 1.44 s, still until 3.36 s
    EXPECT_NEAR(tutorial->getPositionX(), 320.0f, 1e-3);
    // Now 5 s after the start, past the end of the pause at 3.36 s. The label must have left the
    // game's children, so the earlier pointer is not used again.
    runFor(3.0);
    EXPECT_EQ(findTutorial(), nullptr);
}

TEST_F(EffectsAndScreenTest, TheStartSlidesTheColorButtonsInAndTheStartButtonOut) {
    Game* game = openGame();
    std::array<engine::Vec2, 4> before{};
    for (int color = 1; color <= 4; ++color) {
        // Colors count from 1 and the array from 0, hence the shift by one.
        before[static_cast<std::size_t>(color - 1)] = game->getColorButton(color)->getPosition();
    }
    const engine::Vec2 start = game->getStartButton()->getPosition();
    game->startGame();
    runFor(0.56);
    for (int color = 1; color <= 4; ++color) {
        // Odd colors move right by 800 and even ones left by 800, so the buttons come in from both
        // sides.
        const float side = color % 2 == 1 ? 800.0f : -800.0f;
        const engine::Vec2 now = game->getColorButton(color)->getPosition();
        EXPECT_NEAR(now.x - before[static_cast<std::size_t>(color - 1)].x, side, 1e-3);
        // The check above measures only the distance moved. The world position shows that each
        // button really ends up within the 640-point width.
        const engine::Vec2 world = game->getColorButton(color)->getWorldPosition();
        EXPECT_GT(world.x, 0.0f);
        EXPECT_LT(world.x, 640.0f);
    }
    // The start button leaves downwards by the same 800 points in the same time.
    EXPECT_NEAR(game->getStartButton()->getPosition().y - start.y, -800.0f, 1e-3);
}

} // namespace
} // namespace gameplay_test
