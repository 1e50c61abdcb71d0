// Where the pick-up star is at a time, as the scene's actions move it: it bobs up then down over
// 0.85 s each way from the start of the run, keeps the bob's phase where it is placed, scrolls
// with its platform, and once taken stops where it is and rises 1000 in 0.35 s, eased in.
#include "gameplay/run/PickupStar.h"

#include <gtest/gtest.h>

namespace {

constexpr float kX = 800.0f;
constexpr float kY = 718.0f;

// The star's centre at a time.
engine::Vec2 centreAt(PickupStar& star, double time) {
    const engine::Rect box = star.boxAt(time);
    return {box.getMidX(), box.getMidY()};
}

TEST(PickupStarTest, BobsFromTheRunsStartAndScrollsWithItsPlatform) {
    PickupStar star;
    star.startBob(10.0);
    star.place(kX, kY, 10.0, 4.8f);
    struct Case {
        double after;
        float dx;
        float dy;
    };
    const Case cases[] = {{0.425, -85.0f, 7.5f},
                          {0.85, -170.0f, 15.0f},
                          {1.275, -255.0f, 7.5f},
                          {1.7, -340.0f, 0.0f},
                          {2.125, -425.0f, 7.5f},
                          {4.8, -960.0f, 15.0f - 15.0f * 0.55f / 0.85f},
                          {6.0, -960.0f, 15.0f - 15.0f * 0.05f / 0.85f}};
    for (const Case& c : cases) {
        const engine::Vec2 at = centreAt(star, 10.0 + c.after);
        EXPECT_NEAR(at.x, kX + c.dx, 1e-3) << c.after << " s on";
        EXPECT_NEAR(at.y, kY + c.dy, 1e-3) << c.after << " s on";
    }
    // Placed again half way up a bob: it rises from where it is placed.
    star.place(kX, kY, 20.625, 4.8f);
    EXPECT_NEAR(centreAt(star, 20.625).y, kY, 1e-3);
    EXPECT_NEAR(centreAt(star, 21.05).y, kY + 7.5f, 1e-3);
}

TEST(PickupStarTest, ATakenStarStopsAndRisesAway) {
    PickupStar star;
    star.startBob(0.0);
    star.place(kX, kY, 0.0, 4.8f);
    star.take(1.7); // at the bottom of a bob, 340 on
    EXPECT_NEAR(centreAt(star, 1.7).y, kY, 1e-3);
    EXPECT_NEAR(centreAt(star, 1.7 + 0.175).y, kY + 1000.0f / 32.0f + 15.0f * 0.175f / 0.85f, 1e-2)
        << "half way: 2^-5 of the rise";
    const engine::Vec2 risen = centreAt(star, 3.4);
    EXPECT_NEAR(risen.x, kX - 340.0f, 1e-3) << "no more scrolling";
    EXPECT_NEAR(risen.y, kY + 1000.0f, 1e-3);
}

} // namespace
