// The skin gallery driven through touches, keys and the wheel on a headless Director.
#include "screens/Unlockables.h"

#include "ScreenTestSupport.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ScrollView.h"
#include "gameplay/Game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Tints of owned cells: kGold for the worn skin, kPale for the other owned ones once a skin has
// been bought or selected, and kUntinted for those same cells as the gallery first builds them.
const engine::Color3B kGold{230, 166, 42};
const engine::Color3B kPale{208, 200, 177};
const engine::Color3B kUntinted{255, 255, 255};

std::string twoDigits(int value) {
    // The width in the format is a minimum: 0 gives "00" and 7 gives "07", while 123 keeps its
    // three digits. Sixteen characters are enough for a 32-bit int with its sign and terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Tests open the gallery on a prepared save and act on cells by index. The helpers turn an index
// into a place on screen under the current scroll offset, so a place has to be asked for again
// after the grid has moved.
class UnlockablesTest : public ScreenTest {
protected:
    // Saves the given balance and owned skins (skin `worn` selected), then opens the gallery.
    Unlockables* open(int stars, const std::vector<int>& owned = {}, int worn = 0) {
        data()->starBalance = stars;
        for (int index : owned) {
            data()->skinStates[static_cast<std::size_t>(index)] = 0;
        }
        // At most one skin may be in state 1. Demoting whichever was worn to owned (0) before
        // marking `worn` keeps the states in step with selectedSkin. With worn = 38, for example,
        // skin 0 goes from 1 to 0 and so remains owned.
        for (auto& state : data()->skinStates) {
            if (state == 1) {
                state = 0;
            }
        }
        data()->skinStates[static_cast<std::size_t>(worn)] = 1;
        data()->selectedSkin = worn;
        data()->saveData();
        show(Unlockables::createScene());
        Unlockables* gallery = runningLayer<Unlockables>();
        // Opening the gallery produces its own requests, such as the caching of the house ad.
        // Clearing sounds and requests here leaves the tests with those that their own input
        // causes.
        audio_->clearPlayedEffects();
        kit_->clearRequests();
        return gallery;
    }

    // Where cell `index` is on screen now.
    static engine::Vec2 cellOnScreen(const Unlockables* gallery, int index) {
        // cellPosition() is fixed within the tall grid, and the conversion adds the scroll offset.
        // Cell 0 lies at y 2828, which with the opening offset of -2080 puts it at 748 on screen.
        return gallery->getGridMenu()->convertToWorldSpace(Unlockables::cellPosition(index));
    }

    static engine::MenuItemImage* cellButton(const Unlockables* gallery, int index) {
        // The button is found by its place and not by its position among the children, so callers
        // need not know the menu's child order. This also works for cells outside the screen. The
        // result is null if no image item is there.
        return dynamic_cast<engine::MenuItemImage*>(
            gallery->getGridMenu()->itemAt(cellOnScreen(gallery, index)));
    }

    static int lockedCount(const Unlockables* gallery) {
        int count = 0;
        // The tag tells the states apart: a locked cell carries kLockedTag, an owned one its own
        // index. A purchase therefore lowers this count without changing the number of cells.
        for (const auto& cell : gallery->getGridMenu()->getChildren()) {
            count += cell->getTag() == Unlockables::kLockedTag ? 1 : 0;
        }
        return count;
    }

    static int arrowCount(const Unlockables* gallery) {
        return countSpritesWithFile(gallery, "arrow90x90.png");
    }
};

TEST_F(UnlockablesTest, FreshSaveShowsSkinZeroWornAndThirtyEightPricedLockedCells) {
    Unlockables* gallery = open(0);
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->getProgressLabel()->getString(), "01 / 39");
    EXPECT_EQ(gallery->getStarCountLabel()->getString(), "00");

    const auto& cells = gallery->getGridMenu()->getChildren();
    ASSERT_EQ(cells.size(), 39u);
    EXPECT_EQ(lockedCount(gallery), 38);
    // Starts at 1 because skin 0 is owned from the beginning and has no price. The expected price
    // comes from the same getUnlockCost() that sets the cost, so this checks that the label agrees
    // with it, not what the amounts are.
    for (int index = 1; index < DataManager::kSkinCount; ++index) {
        auto* cell = cellButton(gallery, index);
        ASSERT_NE(cell, nullptr) << index;
        EXPECT_EQ(cell->getTag(), Unlockables::kLockedTag);
        EXPECT_EQ(cell->getNormalImage()->getFileName(), "btn-unlocker.png");
        EXPECT_EQ(cell->getSelectedImage()->getOpacity(), 155);
        const engine::Label* price = firstLabel(cell);
        ASSERT_NE(price, nullptr) << index;
        EXPECT_EQ(price->getString(), twoDigits(DataManager::getUnlockCost(index)));
        expectColor(price->getColor(), kGold);
        // The price's position is relative to its cell, so it is the same for all of them.
        EXPECT_EQ(price->getPosition(), engine::Vec2(50, 75));
    }

    auto* worn = cellButton(gallery, 0);
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(worn->getTag(), 0);
    EXPECT_EQ(worn->getNormalImage()->getFileName(), "selector.png");
    expectColor(worn->getColor(), kGold);
    EXPECT_EQ(countSpritesWithFile(gallery->getGridLayer(), "player-0.png"), 1);
    EXPECT_EQ(gallery->getGridLayer()->getChildrenCount(), 2u); // the grid menu and one skin
}

TEST_F(UnlockablesTest, CellsFollowTheGridGeometry) {
    struct Case {
        int index;
        engine::Vec2 centre;
    };
    // There are three columns 180 apart from x 140, and rows 180 apart going down from y 2828.
    // Index 22 is row 7, column 1: x = 140 + 180 = 320 and y = 2828 - 7 * 180 = 1568. Index 38 is
    // the last cell, in row 12, column 2.
    for (const Case& c : {Case{0, {140, 2828}}, Case{1, {320, 2828}}, Case{2, {500, 2828}},
                          Case{3, {140, 2648}}, Case{22, {320, 1568}}, Case{38, {500, 668}}}) {
        EXPECT_EQ(Unlockables::cellPosition(c.index), c.centre) << c.index;
    }
}

TEST_F(UnlockablesTest, TheFixedPartIsBuiltInItsOrderAndPlaces) {
    Unlockables* gallery = open(7);
    struct Expected {
        std::string kind;
        std::string what; // file or text
        int z;
        engine::Vec2 position;
    };
    // The labels are listed by text; the star icon follows the end of "07".
    const float starX = gallery->getStarCountLabel()->getContentSize().width + 50;
    // The rows are in drawing order, from the lowest z to the highest. The scrolling grid at 1
    // lies above the backgrounds but below the shade at 3 and the fixed labels and menu at 5, so
    // cells pass underneath the heading.
    const std::vector<Expected> expected = {
        {"Sprite", "whitepixel.png", 0, {320, 568}},
        {"Sprite", "bg-overlay-0.png", 0, {320, 568}},
        {"ScrollView", "", 1, {0, 0}},
        {"Sprite", "top-shade.png", 3, {320, 1136}},
        {"Sprite", "icon-star.png", 4, {starX, 921}},
        {"Menu", "", 5, {0, 0}},
        {"Label", "UNLOCKABLES", 5, {590, 1061}},
        {"Label", "07", 5, {50, 951}},
        {"Label", "01 / 39", 5, {590, 951}},
    };
    const auto& children = gallery->getChildren();
    // Has to hold before the loop, which reads children[i] for each expected row.
    ASSERT_EQ(children.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const engine::Node* node = children[i].get();
        SCOPED_TRACE(expected[i].kind + " " + expected[i].what);
        EXPECT_EQ(node->getKind(), expected[i].kind);
        EXPECT_EQ(node->getLocalZOrder(), expected[i].z);
        EXPECT_EQ(node->getPosition(), expected[i].position);
        // The cast decides which check applies: a sprite is compared by file and a label by text
        // and font, while the scroll view and the menu are checked only for kind, order and place.
        if (auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
            EXPECT_EQ(sprite->getFileName(), expected[i].what);
        }
        if (auto* label = dynamic_cast<const engine::Label*>(node)) {
            EXPECT_EQ(label->getString(), expected[i].what);
            EXPECT_EQ(label->getFontFile(), "eurof35.ttf");
            EXPECT_EQ(label->getFontSize(), 72.0f);
        }
    }
    expectColor(children[0]->getColor(), {55, 9, 47});
    // The background is a small picture stretched to the screen, so its scale equals the screen
    // size of 640 by 1136.
    EXPECT_EQ(children[0]->getScaleX(), 640.0f);
    EXPECT_EQ(children[0]->getScaleY(), 1136.0f);
    expectColor(children[1]->getColor(), {0, 0, 0});
    EXPECT_EQ(children[3]->getAnchorPoint(), engine::Vec2(0.5f, 1.0f));
    expectColor(children[6]->getColor(), {150, 175, 31});
    // The title is anchored at its right edge and the balance at its left, so a longer text grows
    // inwards from the side of the screen.
    EXPECT_EQ(children[6]->getAnchorPoint(), engine::Vec2(1.0f, 0.5f));
    EXPECT_EQ(children[7]->getAnchorPoint(), engine::Vec2(0.0f, 0.5f));
    expectColor(children[7]->getColor(), kPale);
    expectColor(children[8]->getColor(), kPale);

    engine::MenuItemImage* home = gallery->getHomeButton();
    EXPECT_EQ(home->getWorldPosition(), engine::Vec2(75, 1061));
    EXPECT_EQ(home->getNormalImage()->getFileName(), "btn-home.png");
    expectColor(home->getColor(), kPale);
}

TEST_F(UnlockablesTest, TheGridOpensOnItsTopAndNeverScrollsPastItsEnds) {
    Unlockables* gallery = open(0);
    engine::ScrollView* scroll = gallery->getScrollView();
    EXPECT_EQ(scroll->getContainer(), gallery->getGridLayer());
    EXPECT_EQ(scroll->getViewSize(), engine::Size(640, 1136));
    EXPECT_EQ(scroll->getContainerSize(), engine::Size(640, 3216));
    EXPECT_EQ(scroll->getDirection(), engine::ScrollDirection::Vertical);
    EXPECT_FALSE(scroll->isBounceable());
    // The offset runs from 1136 - 3216 = -2080, where the top of the grid is in view, to 0, where
    // the bottom is.
    EXPECT_EQ(scroll->getContentOffset(), engine::Vec2(0, -2080));
    EXPECT_EQ(cellOnScreen(gallery, 0), engine::Vec2(140, 748));

    // Pulling down at the top stays at the top, without a bounce.
    drag({320, 900}, {320, 300});
    EXPECT_EQ(scroll->getContentOffset(), engine::Vec2(0, -2080));
    advance(1.0);
    EXPECT_EQ(scroll->getContentOffset(), engine::Vec2(0, -2080));

    // Far flings upwards stop at the bottom end.
    for (int i = 0; i < 6; ++i) {
        // Each fling pulls the content up by 800 points. Six of them make 4800, well over the 2080
        // there are to scroll, so the end has to stop the movement.
        drag({320, 200}, {320, 1000}, 2);
    }
    // Gives the motion left over from the last fling time to die down before the final offset is
    // compared.
    advance(2.0);
    EXPECT_EQ(scroll->getContentOffset(), engine::Vec2(0, 0));
    EXPECT_EQ(cellOnScreen(gallery, 38), engine::Vec2(500, 668));
}

TEST_F(UnlockablesTest, TheWheelScrollsTheGridWithinItsEnds) {
    Unlockables* gallery = open(0);
    engine::ScrollView* scroll = gallery->getScrollView();
    wheel({320, 568}, {0, 120});
    advance(0.5);
    const float moved = scroll->getContentOffset().y;
    // The exact distance of one turn is left open. It must move the grid off its top and must not
    // carry it past the bottom at 0.
    EXPECT_GT(moved, -2080.0f);
    EXPECT_LE(moved, 0.0f);
    // Far more turning than the grid is long, first towards the bottom and then back, so that both
    // ends have to hold against the wheel.
    for (int i = 0; i < 60; ++i) {
        wheel({320, 568}, {0, 400});
    }
    advance(0.5);
    EXPECT_EQ(scroll->getContentOffset(), engine::Vec2(0, 0));
    for (int i = 0; i < 60; ++i) {
        wheel({320, 568}, {0, -400});
    }
    advance(0.5);
    EXPECT_EQ(scroll->getContentOffset(), engine::Vec2(0, -2080));
}

TEST_F(UnlockablesTest, BuyingASkinSpendsItsPriceWearsItAndSavesAtOnce) {
    Unlockables* gallery = open(30);
    tap(cellOnScreen(gallery, 1));
    frame();

    EXPECT_EQ(gallery->getStarCountLabel()->getString(), "20");
    EXPECT_EQ(gallery->getProgressLabel()->getString(), "02 / 39");
    // The button sound comes first and the purchase sound second. With too few stars only the
    // first is heard.
    EXPECT_EQ(playedEffects(), (std::vector<std::string>{"tsk.mp3", "bling1.mp3"}));

    auto* bought = cellButton(gallery, 1);
    ASSERT_NE(bought, nullptr);
    // Buying turns the cell from locked to owned: its tag becomes the skin's index and its picture
    // the selector. The menu still holds 39 cells, so the new button takes the locked one's place.
    EXPECT_EQ(bought->getTag(), 1);
    EXPECT_EQ(bought->getNormalImage()->getFileName(), "selector.png");
    expectColor(bought->getColor(), kGold);
    expectColor(cellButton(gallery, 0)->getColor(), kPale);
    EXPECT_EQ(lockedCount(gallery), 37);
    EXPECT_EQ(gallery->getGridMenu()->getChildrenCount(), 39u);
    EXPECT_EQ(countSpritesWithFile(gallery->getGridLayer(), "player-1.png"), 1);

    // The number sent is the count of owned skins after the purchase, including skin 0, hence 2.
    // The order of the two requests is part of the check.
    EXPECT_EQ(requests(), (std::vector<std::string>{"flurry log UNLOCK_COUNTS UNLOCK_COUNTS=2",
                                                    "playgames unlock skin1"}));

    // Saved: a fresh load sees the purchase.
    data()->starBalance = -5;
    // The balance in memory was just set to a value that no purchase could leave, so the 20 below
    // can only come from the store.
    data()->loadData();
    EXPECT_EQ(data()->starBalance, 20);
    EXPECT_EQ(data()->selectedSkin, 1);
    EXPECT_EQ(data()->skinStates[0], 0);
    EXPECT_EQ(data()->skinStates[1], 1);
}

TEST_F(UnlockablesTest, TheHouseAdIsCachedAtCreationAndAskedForOneAndAHalfSecondsAfterEntry) {
    data()->gamesPlayed = 4;
    data()->saveData();
    kit_->clearRequests();
    // open() is not used here because it clears the requests made while the gallery is created,
    // and the first of those is what has to be seen.
    engine::Scene* scene = Unlockables::createScene();
    EXPECT_EQ(requests(), std::vector<std::string>{"admob cache housead"});
    show(scene);
    // The two waits bracket the delay: at 1.4 seconds after entry the ad has not been asked for,
    // and at 1.6 seconds it has.
    advance(1.4);
    EXPECT_EQ(requests().size(), 1u);
    advance(0.2);
    EXPECT_EQ(requests(), (std::vector<std::string>{"admob cache housead", "admob show housead"}));
}

TEST_F(UnlockablesTest, CompletingTheSetOfSevenSendsShenlong) {
    // These six and skin 37 make up the set. With skin 0 that is eight owned skins after the
    // purchase, which is the count sent below.
    Unlockables* gallery = open(300, {11, 13, 17, 23, 29, 31});
    // Tapping an owned skin first shows that selecting sends nothing, even with six of the seven
    // already owned.
    tap(cellOnScreen(gallery, 0));
    EXPECT_TRUE(requests().empty());
    // Cell 37 is in the last row, at y 668 in the grid. At the opening offset it would be at 668 -
    // 2080 = -1412, far below the screen, so the grid is moved to its bottom before the tap.
    gallery->getScrollView()->setContentOffset({0, 0}, false);
    tap(cellOnScreen(gallery, 37));
    EXPECT_EQ(data()->skinStates[37], 1);
    EXPECT_EQ(requests(), (std::vector<std::string>{"flurry log UNLOCK_COUNTS UNLOCK_COUNTS=8",
                                                    "playgames unlock shenlong"}));
}

TEST_F(UnlockablesTest, ThePriceExactlyLeavesDoubleZero) {
    // Skin 3 costs 20, so the balance ends at exactly 0. This is the edge where the stars are just
    // enough, and the label still shows two digits.
    Unlockables* gallery = open(20, {1, 2});
    tap(cellOnScreen(gallery, 3));
    frame();
    EXPECT_EQ(gallery->getStarCountLabel()->getString(), "00");
    EXPECT_EQ(data()->skinStates[3], 1);
    // Owned cells untinted at construction take the owned tint after the purchase.
    expectColor(cellButton(gallery, 1)->getColor(), kPale);
    expectColor(cellButton(gallery, 2)->getColor(), kPale);
    expectColor(cellButton(gallery, 0)->getColor(), kPale);
}

TEST_F(UnlockablesTest, OneStarTooFewShowsOneArrowPerTapEachGoneAfterItsTime) {
    // One star short of the 10 that skin 1 costs.
    Unlockables* gallery = open(9);
    const engine::Vec2 locked = cellOnScreen(gallery, 1);
    tap(locked);
    tap(locked);
    tap(locked);
    EXPECT_EQ(arrowCount(gallery), 3);
    EXPECT_EQ(data()->starBalance, 9);
    EXPECT_EQ(data()->skinStates[1], -1);
    EXPECT_EQ(lockedCount(gallery), 38);
    EXPECT_EQ(gallery->getStarCountLabel()->getString(), "09");
    // Three times the button sound and no purchase sound, one for each refused tap.
    EXPECT_EQ(playedEffects(), (std::vector<std::string>(3, "tsk.mp3")));

    for (const auto& child : gallery->getChildren()) {
        auto* arrow = dynamic_cast<const engine::Sprite*>(child.get());
        if (arrow != nullptr && arrow->getFileName() == "arrow90x90.png") {
            EXPECT_EQ(arrow->getRotation(), -90.0f);
            EXPECT_EQ(arrow->getAnchorPoint(), engine::Vec2(0.5f, 1.0f));
            EXPECT_EQ(arrow->getLocalZOrder(), 99);
        }
    }
    // An arrow lasts 1.4 seconds. After 1.3 seconds all three are still there, and 0.2 seconds
    // later all are gone, since the taps followed closely on one another.
    advance(1.3);
    EXPECT_EQ(arrowCount(gallery), 3);
    advance(0.2);
    EXPECT_EQ(arrowCount(gallery), 0);

    // One arrow alone lives its 1.4 s.
    tap(locked);
    advance(1.35);
    EXPECT_EQ(arrowCount(gallery), 1);
    advance(0.1);
    EXPECT_EQ(arrowCount(gallery), 0);
}

TEST_F(UnlockablesTest, ADragThatStartsOnALockedCellScrollsAndBuysNothing) {
    Unlockables* gallery = open(300);
    // The drag starts on skin 1's cell and moves up by 150 points. The balance of 300 would cover
    // the price, so only the movement can be the reason that nothing is bought.
    drag(cellOnScreen(gallery, 1), cellOnScreen(gallery, 1) + engine::Vec2(0, 150));
    advance(1.0);
    EXPECT_EQ(data()->starBalance, 300);
    EXPECT_EQ(data()->skinStates[1], -1);
    EXPECT_EQ(lockedCount(gallery), 38);
    EXPECT_TRUE(playedEffects().empty());
    EXPECT_GT(gallery->getScrollView()->getContentOffset().y, -2080.0f);

    // The same cell, tapped where it now shows (its centre has scrolled past the top), buys.
    const engine::Vec2 cell = cellOnScreen(gallery, 1);
    // The cap keeps the tap inside the 1136-point screen, while the part of the cell still showing
    // below the top edge takes the touch.
    tap({cell.x, std::min(cell.y, 1130.0f)});
    EXPECT_EQ(data()->skinStates[1], 1);
}

TEST_F(UnlockablesTest, TappingAnOwnedSkinWearsItWithoutASound) {
    Unlockables* gallery = open(0, {4});
    // The balance is 0, so wearing an owned skin must cost nothing. The reload further down shows
    // that the choice was saved at once, with skin 0 going back from worn to owned.
    tap(cellOnScreen(gallery, 4));
    EXPECT_TRUE(playedEffects().empty());
    expectColor(cellButton(gallery, 4)->getColor(), kGold);
    expectColor(cellButton(gallery, 0)->getColor(), kPale);
    data()->loadData();
    EXPECT_EQ(data()->selectedSkin, 4);
    EXPECT_EQ(data()->skinStates[4], 1);
    EXPECT_EQ(data()->skinStates[0], 0);

    // The worn skin tapped again stays worn.
    tap(cellOnScreen(gallery, 4));
    expectColor(cellButton(gallery, 4)->getColor(), kGold);
    EXPECT_EQ(data()->selectedSkin, 4);
}

TEST_F(UnlockablesTest, SelectingALockedSkinChangesNothing) {
    Unlockables* gallery = open(0);
    // Called directly because a tap on a locked cell goes to the purchase instead. The locked
    // state has to stop the selection here, even without a button being passed.
    gallery->selectIndex(nullptr, 5);
    EXPECT_EQ(data()->selectedSkin, 0);
    expectColor(cellButton(gallery, 0)->getColor(), kGold);
}

TEST_F(UnlockablesTest, EverySkinOwnedLeavesNoLockedCell) {
    std::vector<int> all;
    for (int i = 1; i < DataManager::kSkinCount; ++i) {
        all.push_back(i);
    }
    // Skin 0 is missing from the list because it is owned in a fresh save. Wearing skin 38 makes
    // open() demote skin 0 to owned, so all 39 count.
    Unlockables* gallery = open(5, all, 38);
    EXPECT_EQ(lockedCount(gallery), 0);
    EXPECT_EQ(gallery->getProgressLabel()->getString(), "39 / 39");
    expectColor(cellButton(gallery, 38)->getColor(), kGold);
    // At construction only the worn cell gets a tint. The other owned cells stay white until a
    // purchase or a selection recolours them.
    expectColor(cellButton(gallery, 0)->getColor(), kUntinted);
    // The grid menu and one sprite for each of the 39 owned skins.
    EXPECT_EQ(gallery->getGridLayer()->getChildrenCount(), 40u);
}

TEST_F(UnlockablesTest, TheStarFollowsTheEndOfTheBalance) {
    Unlockables* gallery = open(7);
    EXPECT_EQ(gallery->getStarCountLabel()->getString(), "07");
    const float narrow = gallery->getStarIcon()->getPositionX();
    EXPECT_EQ(narrow, gallery->getStarCountLabel()->getContentSize().width + 50);
    data()->starBalance = 123;
    // The balance was changed directly in the data, so the label has to be refreshed by hand. The
    // same call moves the star, because three digits are wider than two.
    gallery->updateCurrencyLabel();
    EXPECT_EQ(gallery->getStarCountLabel()->getString(), "123");
    EXPECT_GT(gallery->getStarIcon()->getPositionX(), narrow);
    EXPECT_EQ(gallery->getStarIcon()->getPositionY(), 921.0f);
}

TEST_F(UnlockablesTest, OwnedSkinsHopInPlaceEveryBeat) {
    Unlockables* gallery = open(0);
    const engine::Sprite* skin = nullptr;
    // With a fresh save the grid layer holds the menu and one skin, so the single sprite found is
    // that of skin 0.
    for (const auto& child : gallery->getGridLayer()->getChildren()) {
        if (auto* sprite = dynamic_cast<const engine::Sprite*>(child.get())) {
            skin = sprite;
        }
    }
    ASSERT_NE(skin, nullptr);
    // Skins are drawn below the menu, so the cell buttons lie over them.
    EXPECT_EQ(skin->getLocalZOrder(), 1);
    EXPECT_EQ(gallery->getGridMenu()->getLocalZOrder(), 2);
    float lowest = skin->getPositionY();
    float highest = lowest;
    // Samples the height frame by frame and keeps the extremes, while x must not change at all.
    for (int i = 0; i < 60; ++i) {
        frame();
        lowest = std::min(lowest, skin->getPositionY());
        highest = std::max(highest, skin->getPositionY());
        EXPECT_FLOAT_EQ(skin->getPositionX(), 140.0f);
    }
    // The resting height is 2828 and the hop adds 25, so the peak is 2853. Samples can miss the
    // exact turning points, hence the tolerances, but apart from rounding the skin must not sink
    // below its resting place.
    EXPECT_NEAR(lowest, 2828.0f, 1.0f);
    EXPECT_NEAR(highest, 2828.0f + 25.0f, 0.5f);
    EXPECT_GE(lowest, 2828.0f - 0.01f);
}

TEST_F(UnlockablesTest, TheHomeButtonLeavesForAGameSceneWithTheButtonSound) {
    open(0);
    tap({75, 1061});
    // Home makes the button sound in the gallery, whereas leaving Settings is silent.
    EXPECT_EQ(playedEffects(), (std::vector<std::string>{"tsk.mp3"}));
    advance(0.6);
    EXPECT_NE(runningLayer<Game>(), nullptr);
}

TEST_F(UnlockablesTest, EscapePressesTheHomeButton) {
    open(0);
    // The key has to do what a tap on home does, so no touch is sent. The wait covers the change
    // to the Game scene.
    key(engine::KeyCode::Escape);
    advance(0.6);
    EXPECT_NE(runningLayer<Game>(), nullptr);
}

TEST_F(UnlockablesTest, TheHomeButtonNeverPressesACellScrolledUnderIt) {
    Unlockables* gallery = open(300);
    // Row 1 scrolled up under the home button, whose right part covers the left of skin 3's cell.
    gallery->getScrollView()->setContentOffset({0, 1061 - 2648}, false);
    // The offset of 1061 - 2648 = -1587 brings row 1 to the height of the home button. This point
    // is 40 to the right of home's middle at 75 and 25 to the left of the cell's middle at 140.
    const engine::Vec2 overlap{115, 1061};
    // Both items must really cover the point, otherwise the tap would say nothing about which of
    // them takes the touch.
    ASSERT_EQ(gallery->getGridMenu()->itemAt(overlap), cellButton(gallery, 3));
    ASSERT_TRUE(gallery->getHomeButton()->hitTest(overlap));
    tap(overlap);
    advance(0.6);
    // With 300 stars the skin could have been bought, so its locked state and the full balance
    // show that the touch went to home alone.
    EXPECT_EQ(data()->skinStates[3], -1);
    EXPECT_EQ(data()->starBalance, 300);
    EXPECT_NE(runningLayer<Game>(), nullptr);
}

} // namespace
