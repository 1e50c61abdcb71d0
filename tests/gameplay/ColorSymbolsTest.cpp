// The colour-blind assist in the Game scene: with the switch on, the colour buttons, every
// platform and the character's badge show the symbol of their colour; with it off not one node is
// added; either way the same seed and presses play the same runs.
#include "gameplay/ColorSymbols.h"

#include "GameStage.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/PaletteColor.h"
#include "gameplay/run/TrackRules.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Plays the Game scene with the saved symbols switch set one way or the other and checks its node
// tree, picture files and run results. The switch is set and saved before the scene is opened.
// symbolOf looks up one node's own symbol and assistNodes counts through a whole subtree, while
// the fixture's play drives the Director frame by frame until the built-in player ends it. The
// printer declared here is defined in AutoPlayerTest.cpp, so the two files have to be linked into
// one program.
void PrintTo(const AutoPlayer::RunResult& result, std::ostream* out);

namespace gameplay_test {
namespace {

// Searches by child name and yields null both when there is no such child and when that child is
// not a sprite.
const engine::Sprite* symbolOf(const engine::Node* node) {
    return dynamic_cast<const engine::Sprite*>(node->getChildByName("symbol"));
}

// Every node of the tree whose name or picture belongs to the assist.
int assistNodes(const engine::Node* node) {
    int count = 0;
    // The name and the picture are counted separately, so a sprite named "symbol" that shows
    // symbol-1.png adds 2. The total is therefore good for comparing with zero, not for telling
    // how many symbols there are.
    if (node->getName() == "symbol" || node->getName() == "badge") {
        ++count;
    }
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
        count += sprite->getFileName().starts_with("symbol") ? 1 : 0;
    }
    for (const auto& child : node->getChildren()) {
        count += assistNodes(child.get());
    }
    return count;
}

// Channel by channel, so a failure names the one that differs.
void expectColor(engine::Color3B actual, engine::Color3B expected) {
    EXPECT_EQ(actual.r, expected.r);
    EXPECT_EQ(actual.g, expected.g);
    EXPECT_EQ(actual.b, expected.b);
}

class ColorSymbolsTest : public GameStage {
protected:
    // The setting goes in before the scene is opened because the button symbols and the badge are
    // expected as soon as openGame returns.
    Game* openWithSymbols(bool on) {
        DataManager::getInstance()->symbolsOn = on ? 1 : 0;
        DataManager::getInstance()->saveSettings();
        return openGame();
    }

    // Plays `runs` runs from launch with the built-in player; `each` looks at every frame.
    std::vector<AutoPlayer::RunResult> play(bool symbols, int runs,
                                            const std::function<void(Game*)>& each = {}) {
        // The test framework has already run SetUp once by now. Dropping that stage for a new one
        // lets a second play in the same test begin just as the first did.
        TearDown();
        SetUp();
        openWithSymbols(symbols);
        std::vector<AutoPlayer::RunResult> results;
        // Skill and seed are fixed, so two plays of equal length differ in nothing but the switch.
        AutoPlayer player(0.93, runs, 5,
                          [&results](const AutoPlayer::RunResult& r) { results.push_back(r); });
        player.start();
        engine::Director* director = engine::Director::getInstance();
        // The limit of 600 game seconds stops a play that never finishes; it then returns fewer
        // results than runs asked for.
        while (!director->isEnded() && director->getGameTime() < 600.0) {
            director->mainLoop(kFrame, false);
            // There may be no running Game on a given frame, and `each` is empty by default;
            // calling an empty std::function would throw.
            if (Game* game = Game::running(); game != nullptr && each) {
                each(game);
            }
        }
        return results;
    }
};

TEST_F(ColorSymbolsTest, EachColorHasItsOwnPictureAndOtherIndicesTakeColorFours) {
    EXPECT_EQ(colorSymbolPicture(1, SymbolSize::Large), "symbol-1.png");
    EXPECT_EQ(colorSymbolPicture(2, SymbolSize::Small), "symbol-2-small.png");
    EXPECT_EQ(colorSymbolPicture(3, SymbolSize::Large), "symbol-3.png");
    EXPECT_EQ(colorSymbolPicture(4, SymbolSize::Small), "symbol-4-small.png");
    // 0 and 5 lie just outside the range 1 to 4. Both fall back to picture four but keep the size
    // that was asked for.
    EXPECT_EQ(colorSymbolPicture(0, SymbolSize::Large), "symbol-4.png");
    EXPECT_EQ(colorSymbolPicture(5, SymbolSize::Small), "symbol-4-small.png");
}

TEST_F(ColorSymbolsTest, OffByDefaultAndOffAddsNotOneNode) {
    EXPECT_FALSE(colorSymbolsShown());
    Game* game = openGame();
    game->startGame();
    game->swapColor(2);
    runFor(4.0);
    EXPECT_GT(game->getPlatforms().size(), 3u);
    EXPECT_EQ(assistNodes(engine::Director::getInstance()->getRunningScene()), 0);
    // Counted once more after the run has ended, so that the game-over state is covered as well as
    // play.
    runFor(10.0);
    EXPECT_TRUE(game->isGameOver());
    EXPECT_EQ(assistNodes(engine::Director::getInstance()->getRunningScene()), 0);
}

TEST_F(ColorSymbolsTest, EachColorButtonShowsItsSymbolOnTheFaceOfBothLooks) {
    Game* game = openWithSymbols(true);
    for (int color = 1; color <= 4; ++color) {
        SCOPED_TRACE(color);
        const eMenuItemImage* button = game->getColorButton(color);
        // The two looks are separate sprites, so each needs a symbol child of its own.
        for (const engine::Sprite* look : {button->getNormalImage(), button->getSelectedImage()}) {
            const engine::Sprite* symbol = symbolOf(look);
            ASSERT_NE(symbol, nullptr);
            EXPECT_EQ(symbol->getFileName(), "symbol-" + std::to_string(color) + ".png");
            // Over the face, which sits 4 points above the middle of the 150-point picture.
            EXPECT_EQ(symbol->getPosition(), engine::Vec2(75, 79));
        }
        // The pressed look is drawn at 125: its symbol dims with it.
        EXPECT_EQ(symbolOf(button->getSelectedImage())->getDisplayedOpacity(), 125);
    }
}

TEST_F(ColorSymbolsTest, TheBadgeShowsTheCharactersColorAndFollowsEverySwap) {
    Game* game = openWithSymbols(true);
    // The pointer is taken once and read again after every swap, so the badge has to stay the same
    // node and be recolored, not replaced.
    const engine::Node* badge = game->getPlayer()->getChildByName("badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getPosition(), engine::Vec2(54, 54));
    expectColor(badge->getColor(), paletteColor(1));
    EXPECT_EQ(symbolOf(badge)->getFileName(), "symbol-1-small.png");

    game->startGame();
    // The second 4 is a swap to the color already held, and the last step returns to the opening
    // color 1.
    for (int color : {3, 2, 4, 4, 1}) {
        SCOPED_TRACE(color);
        game->swapColor(color);
        expectColor(badge->getColor(), paletteColor(color));
        EXPECT_EQ(symbolOf(badge)->getFileName(), colorSymbolPicture(color, SymbolSize::Small));
        EXPECT_EQ(game->getPlayer()->getTag(), color);
    }
}

TEST_F(ColorSymbolsTest, EveryPlatformIsMadeWithTheSymbolOfItsColor) {
    const Game* lastGame = nullptr;
    int lastCount = 0;
    int checked = 0;
    play(true, 3, [&](Game* game) {
        // A retry brings another Game. Without the reset, a new run whose count happened to equal
        // the old one would look as if nothing had been added.
        if (game != lastGame) {
            lastGame = game;
            lastCount = 0;
        }
        // An unchanged count means the newest platform was already checked; the empty test guards
        // the call to back() below.
        if (game->getRunPlatformCount() == lastCount || game->getPlatforms().empty()) {
            return;
        }
        lastCount = game->getRunPlatformCount();
        const engine::Sprite* newest = game->getPlatforms().back().get();
        const engine::Sprite* symbol = symbolOf(newest);
        // A failed ASSERT leaves this lambda but not the test, so later frames are still looked
        // at.
        ASSERT_NE(symbol, nullptr) << "platform " << lastCount;
        EXPECT_EQ(symbol->getFileName(),
                  colorSymbolPicture(track::tagColor(newest->getTag()), SymbolSize::Small));
        // In the middle of the 120 x 24 slab.
        EXPECT_EQ(symbol->getPosition(), engine::Vec2(60, 12));
        ++checked;
    });
    // Guards against passing without having checked anything, since every other expectation sits
    // inside the callback.
    EXPECT_GT(checked, 30);
}

TEST_F(ColorSymbolsTest, TheSameSeedPlaysTheSameRunsWithTheSymbolsOnAndOff) {
    const std::vector<AutoPlayer::RunResult> off = play(false, 4);
    const std::vector<AutoPlayer::RunResult> on = play(true, 4);
    // Rules out two equally short or empty lists passing as equal.
    ASSERT_EQ(off.size(), 4u);
    EXPECT_EQ(on, off);
}

} // namespace
} // namespace gameplay_test
