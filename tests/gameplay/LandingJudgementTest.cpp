// The landing judgement at its edges, and the kinds of platform by level, with the track arranged
// by hand. A platform is under the character when the character's x,
// or either point 22 units to its sides, lies strictly inside the platform's box; the walk looks
// at six platforms at most, oldest first, and judges the first one under the character. After
// the judgement, a pick-up star whose box meets the character's is taken. Each case arranges the
// track by hand (the platforms stand still while no time passes) and runs the judgement once.
#include "GameStage.h"
#include "data/DataManager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace gameplay_test {
namespace {

constexpr float kFarAway = -5000.0f;

engine::Sprite* pickupStarOf(const Game& game) {
    for (const auto& child : game.getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
        if (sprite != nullptr && sprite->getFileName() == "ingame-star.png" &&
            sprite->getLocalZOrder() == 5) {
            return sprite;
        }
    }
    return nullptr;
}

// Moves a node so that its box's left edge (or right edge) lies at x.
void placeEdge(engine::Node* node, bool leftEdge, float x) {
    const engine::Rect box = node->getBoundingBox();
    node->setPositionX(node->getPositionX() + x - (leftEdge ? box.getMinX() : box.getMaxX()));
}

class LandingJudgementTest : public GameStage {
protected:
    // A run that has just started, with `count` platforms on the track, all far off to the left
    // and the character in the color of the first.
    Game* track(int count) {
        Game* game = openGame();
        game->startGame();
        while (static_cast<int>(game->getPlatforms().size()) < count) {
            game->spawnPlatform();
        }
        for (const auto& platform : game->getPlatforms()) {
            platform->setPositionX(kFarAway);
        }
        game->swapColor(colorOf(game, 0));
        return game;
    }

    static int colorOf(const Game* game, std::size_t index) {
        return game->getPlatforms()[index]->getTag() % 10;
    }

    static float characterX(const Game* game) { return game->getPlayer()->getPositionX(); }
};

// Left edge at x + 22 + d, right edge at x - 22 - d, where x is the character's: inside only
// while d < 0, since the comparisons are strict.
TEST_F(LandingJudgementTest, ThePlatformIsUnderTheCharacterOnlyWithinTheReach) {
    struct Case {
        bool leftEdge;
        float beyondReach;
        bool landed;
    };
    const Case cases[] = {{true, -0.5f, true},  {true, 0.0f, false},  {true, 0.5f, false},
                          {true, 2.0f, false},  {false, -0.5f, true}, {false, 0.0f, false},
                          {false, 0.5f, false}, {false, 2.0f, false}, {true, -60.0f, true},
                          {false, -60.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.leftEdge ? "left" : "right") + " edge " +
                     std::to_string(c.beyondReach) + " beyond the reach");
        SetUp();
        Game* game = track(1);
        const float x = characterX(game);
        placeEdge(game->getPlatforms()[0].get(), c.leftEdge,
                  c.leftEdge ? x + 22.0f + c.beyondReach : x - 22.0f - c.beyondReach);
        game->landingCheck();
        EXPECT_EQ(game->getScore(), c.landed ? 1 : 0);
        EXPECT_EQ(game->getRunEnd(), c.landed ? RunEnd::None : RunEnd::Miss);
        TearDown();
    }
}

// Six platforms not under the character are a miss, even with a seventh under it; the first one
// under the character decides, whatever comes after it.
TEST_F(LandingJudgementTest, TheWalkLooksAtSixPlatformsAndJudgesTheFirstUnderTheCharacter) {
    struct Case {
        int platforms;
        std::vector<std::size_t> under;
        bool firstInColor;
        RunEnd end;
    };
    const Case cases[] = {{6, {5}, true, RunEnd::None},
                          {7, {6}, true, RunEnd::Miss},
                          {3, {1, 2}, false, RunEnd::WrongColor},
                          {3, {1, 2}, true, RunEnd::None}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.platforms) + " platforms, first under at " +
                     std::to_string(c.under.front()));
        SetUp();
        Game* game = track(c.platforms);
        for (const std::size_t index : c.under) {
            placeEdge(game->getPlatforms()[index].get(), true, characterX(game) - 10.0f);
        }
        const int first = colorOf(game, c.under.front());
        game->swapColor(c.firstInColor ? first : first % 4 + 1);
        game->landingCheck();
        EXPECT_EQ(game->getRunEnd(), c.end);
        TearDown();
    }
}

// The star is taken when its box meets the character's at a landing, touching included; also at
// the landing that ends the run.
TEST_F(LandingJudgementTest, AStarMeetingTheCharacterAtALandingIsTaken) {
    struct Case {
        float gap; // between the star's left edge and the character's right edge
        bool inColor;
        int taken;
    };
    const Case cases[] = {{-1.0f, true, 1}, {0.0f, true, 1}, {1.0f, true, 0}, {-1.0f, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("gap " + std::to_string(c.gap) + (c.inColor ? "" : ", wrong color"));
        SetUp();
        Game* game = track(1);
        placeEdge(game->getPlatforms()[0].get(), true, characterX(game) - 10.0f);
        if (!c.inColor) {
            game->swapColor(colorOf(game, 0) % 4 + 1);
        }
        engine::Sprite* star = pickupStarOf(*game);
        ASSERT_NE(star, nullptr);
        const engine::Rect character = game->getPlayer()->getBoundingBox();
        star->setPositionY(character.getMidY());
        placeEdge(star, true, character.getMaxX() + c.gap);
        game->landingCheck();
        EXPECT_EQ(game->getRunStarsTaken(), c.taken);
        EXPECT_EQ(DataManager::getInstance()->starBalance, c.taken);
        TearDown();
    }
}

// High-hop platforms come from level 7 on, one in five of those free to be one; below that
// level, none. Thousands of platforms are made at each level by hand, each scored landing
// raising the level as a run would.
TEST_F(LandingJudgementTest, OneInFivePlatformsIsAHighHopFromLevelSeven) {
    Game* game = track(1);
    const auto landUntilLevel = [game](int level) {
        // The oldest platform, kept under the character, is judged at every landing.
        engine::Sprite* under = game->getPlatforms().front().get();
        placeEdge(under, true, characterX(game) - 10.0f);
        game->swapColor(under->getTag() % 10);
        while (game->getLevel() < level && !game->isGameOver()) {
            game->landingCheck();
        }
        ASSERT_EQ(game->getLevel(), level);
    };
    const auto highHopsIn = [game](int spawns) {
        int highHops = 0;
        for (int i = 0; i < spawns; ++i) {
            game->spawnPlatform();
            highHops += game->getPlatforms().back()->getTag() / 10 == 2 ? 1 : 0;
        }
        return highHops;
    };
    landUntilLevel(6);
    EXPECT_EQ(highHopsIn(1000), 0);
    landUntilLevel(7);
    const int highHops = highHopsIn(4000);
    EXPECT_GT(highHops, 4000 * 18 / 100);
    EXPECT_LT(highHops, 4000 * 22 / 100);
}

} // namespace
} // namespace gameplay_test
