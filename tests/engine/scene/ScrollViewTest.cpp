/*
 * Drives a ScrollView with simulated touches, wheel events and frames, and checks the content
 * offset that results. The offset runs from the view height minus the content height (content top
 * showing) up to 0 (content bottom showing), so a finger moving up the screen raises it. Time
 * passes only through explicit frames, which lets a test separate a drag from the fling or
 * spring-back that follows.
 */
#include "engine/scene/ScrollView.h"

#include "SceneFixture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

class ScrollViewTest : public testing::SceneFixture {
protected:
    // The gallery's shape: a full-screen view over content 2080 points taller, opened at the top.
    ScrollView* gallery(bool bounce) {
        ScrollView* scroll = ScrollView::create(Size(640, 1136));
        Layer* content = Layer::create();
        scroll->setContainer(content);
        scroll->setContentSize(Size(640, 1136 + 2080));
        scroll->setDirection(ScrollDirection::Vertical);
        scroll->setBounceable(bounce);
        // Comes after the container and both sizes, since the limits that hold the offset derive
        // from them: 1136 - 3216 = -2080.
        scroll->setContentOffset(Vec2(0, -2080), false);
        scroll->updateInset();
        scene->addChild(scroll, 1);
        return scroll;
    }
    // A drag in steps; with `rest` the finger stays still a moment before it lifts (no fling).
    void drag(Vec2 from, Vec2 to, int steps, double dt, bool rest = true) {
        down(from);
        for (int i = 1; i <= steps; ++i) {
            // Counts from 1, so the last step has f = 1 and lands on the end point, where the
            // finger then lifts.
            const float f = static_cast<float>(i) / static_cast<float>(steps);
            move(from + (to - from) * f);
            frame(dt);
        }
        if (rest) {
            frame(0.2);
        }
        up(to);
    }
};

TEST_F(ScrollViewTest, LimitsFollowTheContentAndViewSizes) {
    ScrollView* scroll = gallery(false);
    EXPECT_EQ(scroll->minContainerOffset(), Vec2(0, -2080));
    EXPECT_EQ(scroll->maxContainerOffset(), Vec2(0, 0));
    EXPECT_EQ(scroll->getContentOffset(), Vec2(0, -2080));
    scroll->setContentOffset(Vec2(0, 500));
    EXPECT_EQ(scroll->getContentOffset(), Vec2(0, 0));
    scroll->setContentOffset(Vec2(0, -5000));
    EXPECT_EQ(scroll->getContentOffset(), Vec2(0, -2080));
    scroll->setContentOffset(Vec2(0, -1000), true);
    // Halfway through, the offset must lie strictly between start and target; the next frame
    // overshoots the duration and must still land exactly on -1000.
    frame(ScrollView::kAnimatedScrollSeconds / 2.0);
    EXPECT_GT(scroll->getContentOffset().y, -2080.0f);
    EXPECT_LT(scroll->getContentOffset().y, -1000.0f);
    frame(ScrollView::kAnimatedScrollSeconds);
    EXPECT_EQ(scroll->getContentOffset(), Vec2(0, -1000));
}

TEST_F(ScrollViewTest, DragScrollsVerticallyOnlyAndNeverPastTheEdgesWithoutBounce) {
    ScrollView* scroll = gallery(false);
    drag({300, 300}, {400, 700}, 4, 0.05);
    frame(0.5);
    // Only the 400 points of height count: -2080 + 400 = -1680. The 100 sideways are ignored, and
    // the half second afterwards shows that nothing carried on.
    EXPECT_EQ(scroll->getContentOffset(), Vec2(0, -1680));
    drag({300, 900}, {300, 100}, 4, 0.05, false); // a fling down past the bottom limit
    frame(1.0);
    // The drag alone asks for -1680 - 800 = -2480, and neither it nor the fling may pass -2080.
    EXPECT_EQ(scroll->getContentOffset(), Vec2(0, -2080));
}

TEST_F(ScrollViewTest, AFlingCarriesOnAndStopsTheSameAtAnyFrameRate) {
    std::vector<float> ends;
    for (const double dt : {1.0 / 30.0, 1.0 / 144.0}) {
        ScrollView* scroll = gallery(false);
        down({300, 300});
        move({300, 340});
        // Gives the gesture a duration, 40 points after 0.02 seconds, so the release has a speed
        // to fling with.
        frame(0.02);
        move({300, 380});
        up({300, 380});
        const float released = scroll->getContentOffset().y;
        // The two runs add up to slightly different totals, so their ends agree only once the
        // fling has come to rest.
        for (double t = 0.0; t < 3.0; t += dt) {
            frame(dt);
        }
        EXPECT_GT(scroll->getContentOffset().y, released + 50.0f);
        ends.push_back(scroll->getContentOffset().y);
        // The next run opens its own view over the same area and must have the touches to itself.
        scroll->removeFromParent();
    }
    EXPECT_NEAR(ends[0], ends[1], 1e-3);
}

TEST_F(ScrollViewTest, BouncingPullsPastTheEdgeAndSpringsBack) {
    ScrollView* scroll = gallery(true);
    down({300, 300});
    move({300, 200}); // down past the bottom: half the distance
    // The finger moved 100 past the limit and the content follows by 50: -2080 - 50.
    EXPECT_EQ(scroll->getContentOffset(), Vec2(0, -2130));
    frame(0.5); // the finger rests, then lifts
    up({300, 200});
    frame(1.0);
    EXPECT_EQ(scroll->getContentOffset(), Vec2(0, -2080));
}

TEST_F(ScrollViewTest, WheelScrollsOnlyUnderThePointer) {
    ScrollView* scroll = gallery(false);
    scroll->setViewSize(Size(640, 568));
    scroll->setContentSize(Size(640, 3216));
    // With the smaller view the lower limit is 568 - 3216 = -2648, so -2000 is within range and a
    // wheel step has room both ways.
    scroll->setContentOffset(Vec2(0, -2000));
    wheel({300, 800}, {0, 120}); // above the view
    EXPECT_EQ(scroll->getContentOffset(), Vec2(0, -2000));
    wheel({300, 300}, {0, 120});
    // The wheel's delta adds straight to the offset: -2000 + 120.
    EXPECT_EQ(scroll->getContentOffset(), Vec2(0, -1880));
}

TEST_F(ScrollViewTest, ADragStartingOnACellScrollsAndNeverPresses) {
    ScrollView* scroll = gallery(false);
    Menu* grid = Menu::create();
    // Makes a press that turns into a drag give up its click.
    grid->setCancelOnMove(true);
    scroll->getContainer()->addChild(grid, 2);
    std::vector<std::string> log;
    MenuItemImage* cell = MenuItemImage::create("selector.png", "selector.png",
                                                [&log](MenuItem*) { log.push_back("buy"); });
    cell->setPosition(140, 2828); // row 0, column 0: on screen at the top
    grid->addChild(cell);
    const Vec2 onScreen = cell->getWorldPosition();
    // The content is shifted by -2080, so 2828 shows at 748.
    EXPECT_EQ(onScreen, Vec2(140, 748));
    // The content follows the finger, so the finger lifts over the same cell it pressed. Being
    // over the cell at release is thus not enough to click it.
    drag(onScreen, onScreen + Vec2(0, 200), 5, 0.05);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(scroll->getContentOffset(), Vec2(0, -1880));
    const Vec2 moved = cell->getWorldPosition();
    // A touch without movement at the cell's new place, y 948, still clicks, and exactly once.
    down(moved);
    up(moved);
    EXPECT_EQ(log, (std::vector<std::string>{"buy"}));
}

TEST_F(ScrollViewTest, DrawingIsClippedToTheView) {
    ScrollView* scroll = gallery(false);
    scroll->setPosition(0, 100);
    scroll->setViewSize(Size(640, 500));
    scroll->getContainer()->addChild(Sprite::create("cell.png"));
    frame(0.0, true);
    const auto names = view.renderer.drawnNames();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names.front(), "clip");
    EXPECT_EQ(names.back(), "unclip");
    // The clip rect is in screen coordinates: the view's position together with its size, not the
    // content's.
    EXPECT_EQ(view.renderer.calls.front().rect, Rect(0, 100, 640, 500));
}

} // namespace
} // namespace engine
