#include "engine/platform/FramePacer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr double kInterval = 1.0 / 60.0;

// The window loop against a simulated display: a frame polls at the pacer's time (or now, when
// that has passed), works for work(frame) seconds, and its present returns at the display's next
// refresh after that (a display that waits) or at once.
class SimulatedLoop {
public:
    SimulatedLoop(FramePacer& pacer, double refresh, bool presentWaits)
        : pacer_(pacer), refresh_(refresh), presentWaits_(presentWaits) {}

    std::function<double(int)> work = [](int) { return 0.002; };

    struct Frame {
        double polled;
        double presented;
    };

    Frame step() {
        const double polled = std::max(now_, pacer_.nextPoll());
        const double drawn = polled + work(frames_);
        double presented = drawn + 0.0002;
        if (presentWaits_) {
            presented = std::ceil(drawn / refresh_) * refresh_;
        }
        pacer_.frameDone(polled, drawn, presented);
        now_ = presented;
        frames_ += 1;
        return {polled, presented};
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            step();
        }
    }
    // A frame that is left undrawn: polled, walked in a fraction of a millisecond, not presented.
    double skip() {
        const double polled = std::max(now_, pacer_.nextPoll());
        pacer_.frameSkipped(polled);
        now_ = polled + 0.0003;
        return polled;
    }

private:
    FramePacer& pacer_;
    double refresh_;
    bool presentWaits_;
    double now_ = 0.0005;
    int frames_ = 0;
};

TEST(FramePacer, FitsFramesToADisplayThatWaitsAndStartsThemJustInTime) {
    // Xvfb's display refreshes every 16 ms, not quite the 1/60 s the game asks.
    for (const double refresh : {0.016, kInterval}) {
        SCOPED_TRACE(refresh);
        FramePacer pacer(kInterval);
        SimulatedLoop loop(pacer, refresh, true);
        loop.run(FramePacer::kLearningFrames + 1);
        ASSERT_TRUE(pacer.fitsToDisplay());
        EXPECT_NEAR(pacer.displayInterval(), refresh, 1e-6);
        loop.run(600); // the first wide margin shrinks to the base

        int missed = 0;
        double latest = 0.0;
        SimulatedLoop::Frame last = loop.step();
        for (int i = 0; i < 600; ++i) {
            const SimulatedLoop::Frame f = loop.step();
            missed += f.presented - last.presented > 1.5 * refresh ? 1 : 0;
            // A press just after a poll waits for the next one: that is the worst case.
            latest = std::max(latest, f.presented - last.polled);
            last = f;
        }
        EXPECT_EQ(missed, 0);
        EXPECT_NEAR(pacer.margin(), FramePacer::kBaseMargin, 1e-9);
        // One refresh, the 2 ms of work and the margin; not the two refreshes of polling right
        // after the last present.
        EXPECT_LE(latest, refresh + 0.002 + FramePacer::kBaseMargin + 1e-6);
        EXPECT_GE(latest, refresh + 0.002 - 1e-6);
    }
}

TEST(FramePacer, WithoutAWaitingPresentFramesFollowTheClockGrid) {
    FramePacer pacer(kInterval);
    SimulatedLoop loop(pacer, kInterval, false);
    loop.run(FramePacer::kLearningFrames); // the first frame has no present before it to learn from
    const double learnt = loop.step().polled;
    EXPECT_FALSE(pacer.fitsToDisplay());
    const double first = loop.step().polled;
    EXPECT_NEAR(first - learnt, kInterval, 1e-9) << "the grid starts from the last frame";
    loop.run(59);
    EXPECT_NEAR(loop.step().polled - first, 60 * kInterval, 1e-9) << "no drift";
}

TEST(FramePacer, ADisplayFarFromTheAnimationIntervalKeepsTheClockGrid) {
    for (const double refresh : {1.0 / 144.0, 1.0 / 30.0}) {
        SCOPED_TRACE(refresh);
        FramePacer pacer(kInterval);
        SimulatedLoop loop(pacer, refresh, true);
        loop.run(FramePacer::kLearningFrames + 2);
        EXPECT_FALSE(pacer.fitsToDisplay());
    }
}

TEST(FramePacer, AMissWidensTheMarginWhichShrinksSlowlyAfter) {
    FramePacer pacer(kInterval);
    SimulatedLoop loop(pacer, 0.016, true);
    int slowFrame = -1;
    loop.work = [&slowFrame](int frame) { return frame == slowFrame ? 0.010 : 0.002; };
    loop.run(FramePacer::kLearningFrames + 600);
    ASSERT_TRUE(pacer.fitsToDisplay());
    ASSERT_NEAR(pacer.margin(), FramePacer::kBaseMargin, 1e-9);
    slowFrame = FramePacer::kLearningFrames + 600;
    loop.run(1);
    EXPECT_NEAR(pacer.margin(), FramePacer::kBaseMargin + FramePacer::kMissStep, 1e-9);
    loop.run(10);
    EXPECT_NEAR(pacer.margin(),
                FramePacer::kBaseMargin + FramePacer::kMissStep - 10 * FramePacer::kMarginDecay,
                1e-9);
    EXPECT_TRUE(pacer.fitsToDisplay()) << "one miss is no reason to learn again";
}

TEST(FramePacer, RepeatedMissesOrANewIntervalStartLearningAgain) {
    FramePacer pacer(kInterval);
    SimulatedLoop loop(pacer, 0.016, true);
    bool slow = false;
    loop.work = [&slow](int) { return slow ? 0.020 : 0.002; };
    loop.run(FramePacer::kLearningFrames + 10);
    ASSERT_TRUE(pacer.fitsToDisplay());
    slow = true; // every frame now takes longer than the display's interval
    loop.run(FramePacer::kMissesBeforeLearning + 1);
    EXPECT_FALSE(pacer.fitsToDisplay());
    loop.run(FramePacer::kLearningFrames + 1);
    EXPECT_FALSE(pacer.fitsToDisplay()) << "a display it cannot keep up with gets the clock grid";

    slow = false;
    pacer.setInterval(1.0 / 30.0);
    EXPECT_FALSE(pacer.fitsToDisplay());
    pacer.setInterval(kInterval);
    loop.run(FramePacer::kLearningFrames + 1);
    EXPECT_TRUE(pacer.fitsToDisplay());
}

TEST(FramePacer, UndrawnFramesKeepTheDisplaysPaceAndTheGrid) {
    for (const bool presentWaits : {true, false}) {
        SCOPED_TRACE(presentWaits ? "display" : "clock grid");
        FramePacer pacer(kInterval);
        SimulatedLoop loop(pacer, kInterval, presentWaits);
        loop.run(FramePacer::kLearningFrames + 60);
        ASSERT_EQ(pacer.fitsToDisplay(), presentWaits);
        const double margin = pacer.margin();
        const double last = loop.step().polled;
        double before = last;
        for (int i = 1; i <= 20; ++i) {
            const double polled = loop.skip();
            EXPECT_NEAR(polled - before, kInterval, 1e-4) << "frame " << i << " waited its turn";
            before = polled;
        }
        // The next drawn frame is in step with the display: not a miss. (The margin shrinks a
        // little with each drawn frame, so the lead may differ by that much.)
        const auto shown = loop.step();
        EXPECT_NEAR(shown.polled - last, 21 * kInterval, 1e-4);
        EXPECT_LE(pacer.margin(), margin);
    }
}

} // namespace
} // namespace engine
