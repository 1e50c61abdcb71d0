/*
 * Checks that callbacks, timed calls and node positions land on times computed from the durations
 * alone, however the frames cut up the time. A test starts actions on nodes of the fixture's
 * scene, drives the Director with runFrames and reads the action manager's now() inside callbacks,
 * where it is expected to give the event's own due time instead of the end of the frame. runFrames
 * takes an absolute game time, so a second call in a test goes on from where the first stopped.
 * The parameterised tests repeat under three frame patterns, while the last test plays one
 * scenario under those patterns in turn and compares the recordings.
 */
#include "Stage.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/MoveActions.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/scene/Node.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace engine {
namespace {

using testing::FramePattern;
using testing::kFrames144;
using testing::kFrames30;
using testing::kFramesJitter;

// Clock and position read in the same callback, so a test can compare the position with the
// motion's formula at that instant.
struct Sample {
    double time;
    Vec2 position;
};

class ExactTimeTest : public testing::StageTest,
                      public ::testing::WithParamInterface<FramePattern> {
protected:
    // The position is set before a test can start an action, so relative moves count from it.
    Node* addNode(Vec2 position = {}) {
        Node* node = Node::create();
        node->setPosition(position);
        scene->addChild(node);
        return node;
    }
};

// A beat that re-arms itself from its own callback.
void armBeat(Node* node, std::vector<double>& beats, int remaining) {
    // Zero ends the chain, so a start value of 50 records exactly 50 beats.
    if (remaining == 0) {
        return;
    }
    // Each link is a new sequence started from the callback of the one before, so lateness in any
    // start would add up along the chain. The vector is held by reference and has to outlive the
    // frames that run the chain.
    node->runAction(
        Sequence::create(DelayTime::create(0.8), CallFunc::create([node, &beats, remaining] {
                             beats.push_back(Director::getInstance()->getActionManager().now());
                             armBeat(node, beats, remaining - 1);
                         })));
}

TEST_P(ExactTimeTest, SelfReArmingBeatNeverDrifts) {
    std::vector<double> beats;
    armBeat(addNode(), beats, 50);
    // Fifty beats of 0.8 s end at 40.0 s; the extra second keeps the last one clear of the end of
    // the run.
    runFrames(41.0, GetParam());
    ASSERT_EQ(beats.size(), 50u);
    for (std::size_t i = 0; i < beats.size(); ++i) {
        // Beat 0 is due at 0.8 and beat 49 at 40.0. At 144 Hz the time 0.8 falls inside frame 116,
        // which ends at about 0.8056, so a callback stamped with the frame's end would miss by
        // more than 5 ms.
        EXPECT_NEAR(beats[i], 0.8 * static_cast<double>(i + 1), 1e-9) << "beat " << i;
    }
}

// Ten thousand beats of a chain that re-arms itself: after 8,000 s of frames of any length the
// last beat is still on time.
TEST_P(ExactTimeTest, TenThousandBeatsStayOnTime) {
    std::vector<double> beats;
    beats.reserve(10000);
    armBeat(addNode(), beats, 10000);
    runFrames(8000.5, GetParam());
    ASSERT_EQ(beats.size(), 10000u);
    // The tolerance leaves room for rounding over 10,000 additions but not for real drift: a delay
    // of just 1 µs per beat would make the last one 10 ms late.
    EXPECT_NEAR(beats.back(), 8000.0, 1e-3);
    // Index 4999 is the 5000th beat, due at 5000 * 0.8 = 4000 s, so drift is also caught halfway.
    EXPECT_NEAR(beats[4999], 4000.0, 1e-3);
}

// A sequence of a thousand moves ends exactly where the sum of its moves says, whatever the
// frames did to the steps in between.
TEST_P(ExactTimeTest, AThousandMovesEndAtTheirSum) {
    Node* node = addNode({10.0f, 20.0f});
    std::vector<FiniteTimeAction*> moves;
    // The sums start from the node's own position because MoveBy adds an offset to it.
    double sumX = 10.0;
    double sumY = 20.0;
    for (int i = 0; i < 1000; ++i) {
        // dx runs from -1.5 to 1.5 in steps of 0.5 and dy from -0.5 to 0.5 in steps of 0.25.
        // Floats hold these values exactly, so the expected sums carry no rounding of their own.
        const float dx = static_cast<float>((i % 7) - 3) * 0.5f;
        const float dy = static_cast<float>((i % 5) - 2) * 0.25f;
        // Steps last 0.013 to 0.021 s. A 30 Hz frame of 0.033 s reaches past the end of a whole
        // step, while at 144 Hz a step spans several frames. Together they take about 17 s, so the
        // sequence is over well before 30 s.
        moves.push_back(MoveBy::create(0.013 + 0.001 * (i % 9), {dx, dy}));
        sumX += dx;
        sumY += dy;
    }
    node->runAction(Sequence::create(moves));
    runFrames(30.0, GetParam());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    EXPECT_NEAR(node->getPositionX(), sumX, 1e-3);
    EXPECT_NEAR(node->getPositionY(), sumY, 1e-3);
}

TEST_P(ExactTimeTest, JumpEndSeesAMoveStartedLaterAtItsExactProgress) {
    Node* hopper = addNode({100.0f, 200.0f});
    Node* platform = addNode({600.0f, 0.0f});
    std::vector<Sample> seen;
    // A jump with no offset comes down where it began, so the hopper's height must be 200 again
    // after 0.8 s.
    hopper->runAction(Sequence::create(
        JumpBy::create(0.8, {0.0f, 0.0f}, 120.0, 1), CallFunc::create([&seen, platform] {
            seen.push_back(
                {Director::getInstance()->getActionManager().now(), platform->getPosition()});
        })));
    // The move starts at 0.1 from a timed call, so at the landing it has run exactly 0.7 s.
    platform->scheduleOnce(
        [platform] {
            platform->runAction(MoveBy::create(2.0, {-960.0f, 0.0f}));
        },
        0.1);
    runFrames(1.0, GetParam());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].time, 0.8, 1e-9);
    // After 0.7 s of a 2 s move the platform is at 600 - 336 = 264. If it were moved on to the end
    // of the 144 Hz frame first, the callback would see about 261.3.
    EXPECT_NEAR(seen[0].position.x, 600.0 - 960.0 * 0.7 / 2.0, 1e-3);
    EXPECT_FLOAT_EQ(hopper->getPositionY(), 200.0f);
}

TEST_P(ExactTimeTest, CallbacksOfOneFrameRunInTimeOrderWithTheWorldAtTheirTime) {
    // Started in reverse order of their times; a long frame must still run them by time.
    std::vector<Sample> log;
    Node* mover = addNode();
    // The mover covers 100 units in one second, so its x is a second clock: 25 at 0.25 s. At 30 Hz
    // that time lies in the middle of a frame whose end would show about 26.7.
    mover->runAction(MoveBy::create(1.0, {100.0f, 0.0f}));
    auto record = [&log, mover] {
        log.push_back({Director::getInstance()->getActionManager().now(), mover->getPosition()});
    };
    for (double t : {0.9, 0.5, 0.25, 0.75}) {
        addNode()->runAction(Sequence::create(DelayTime::create(t), CallFunc::create(record)));
    }
    runFrames(1.0, GetParam());
    ASSERT_EQ(log.size(), 4u);
    const double expected[] = {0.25, 0.5, 0.75, 0.9};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(log[i].time, expected[i], 1e-9);
        EXPECT_NEAR(log[i].position.x, 100.0 * expected[i], 1e-3);
    }
}

TEST_P(ExactTimeTest, SimultaneousCallbacksRunInTheOrderTheirActionsStarted) {
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
        // All five are due at 0.4 s on separate nodes, so only the order of these runAction calls
        // can decide the order of the callbacks.
        addNode()->runAction(Sequence::create(
            DelayTime::create(0.4), CallFunc::create([&order, i] { order.push_back(i); })));
    }
    runFrames(0.5, GetParam());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

// Sums of float durations miss each other by a few tenths of a microsecond (one 4.8f hop against
// six 0.8f beats): events that close are one instant, run in the order their work was started,
// whichever of them rounds earlier and wherever the frames fall.
TEST_P(ExactTimeTest, EventsWithinAMicrosecondAreOneInstantRunInStartOrder) {
    struct Case {
        double gap;       // when the second-started event is due, after the first-started one
        bool sameInstant; // one instant: start order; otherwise time order
    };
    // Widening to double keeps the rounding of the float: 4.8f is about 4.80000019 and six times
    // 0.8f about 4.80000007, so beats - hop is roughly -0.12 µs.
    const double hop = static_cast<double>(4.8f);
    const double beats = 6.0 * static_cast<double>(0.8f);
    // Both signs are tried, so the action started second is due before the first as well as after
    // it. 0.9 µs lies inside the window of one instant, 2.5 µs outside.
    for (const Case c : {Case{beats - hop, true}, Case{hop - beats, true}, Case{0.9e-6, true},
                         Case{-0.9e-6, true}, Case{2.5e-6, false}, Case{-2.5e-6, false}}) {
        // Each case needs a freshly reset Director. On a clock already at 5.0, runFrames(5.0)
        // would run no frame at all.
        SetUp();
        std::vector<std::pair<char, double>> fired;
        auto record = [&fired](char which) {
            fired.emplace_back(which, Director::getInstance()->getActionManager().now());
        };
        // A is started first and so wins a tie. The callbacks refer to the local record, which
        // lives until the frames of this case have run.
        addNode()->runAction(
            Sequence::create(DelayTime::create(hop), CallFunc::create([&record] { record('A'); })));
        addNode()->runAction(Sequence::create(DelayTime::create(hop + c.gap),
                                              CallFunc::create([&record] { record('B'); })));
        runFrames(5.0, GetParam());
        ASSERT_EQ(fired.size(), 2u) << "gap " << c.gap;
        // By time alone A comes first for a positive gap and B for a negative one.
        const bool timeOrder = fired[0].first == (c.gap > 0.0 ? 'A' : 'B');
        if (c.sameInstant) {
            EXPECT_EQ(fired[0].first, 'A') << "gap " << c.gap;
            // Compared without tolerance: both callbacks must read the very same clock value.
            EXPECT_EQ(fired[0].second, fired[1].second) << "gap " << c.gap;
            // The shared instant is the earlier of the two due times: hop for a gap of 0.9 µs, hop
            // - 0.9 µs for a gap of -0.9 µs.
            EXPECT_NEAR(fired[0].second, hop + std::min(c.gap, 0.0), 1e-12) << "gap " << c.gap;
        } else {
            EXPECT_TRUE(timeOrder) << "gap " << c.gap;
            EXPECT_LT(fired[0].second, fired[1].second) << "gap " << c.gap;
        }
        TearDown();
    }
}

TEST_P(ExactTimeTest, WorkStartedInACallbackStartsAtTheCallbackTime) {
    Node* node = addNode();
    node->runAction(Sequence::create(DelayTime::create(0.33), CallFunc::create([node] {
                                         node->runAction(MoveBy::create(1.0, {300.0f, 0.0f}));
                                     })));
    runFrames(0.83, GetParam());
    // The move starts at 0.33 and has run 0.5 s of its 1 s by 0.83, hence 150. Started at the end
    // of the 30 Hz frame, at 0.3333, it would be one unit short.
    EXPECT_NEAR(node->getPositionX(), 150.0, 1e-3);
    runFrames(2.0, GetParam());
    EXPECT_FLOAT_EQ(node->getPositionX(), 300.0f);
}

TEST_P(ExactTimeTest, SequenceHandsLeftoverTimeToTheNextStep) {
    Node* node = addNode();
    std::vector<Sample> ends;
    auto mark = [&ends, node] {
        ends.push_back({Director::getInstance()->getActionManager().now(), node->getPosition()});
    };
    // The marks are due at 0.3, 0.3 + 0.45 = 0.75 and 0.75 + 0.2 = 0.95. At 144 Hz the first falls
    // 0.2 into a frame, and the other 0.8 of that frame belongs to the second move.
    node->runAction(Sequence::create(MoveBy::create(0.3, {30.0f, 0.0f}), CallFunc::create(mark),
                                     MoveBy::create(0.45, {0.0f, 45.0f}), CallFunc::create(mark),
                                     MoveBy::create(0.2, {-10.0f, 0.0f}), CallFunc::create(mark)));
    runFrames(1.2, GetParam());
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_NEAR(ends[0].time, 0.3, 1e-9);
    EXPECT_NEAR(ends[1].time, 0.75, 1e-9);
    EXPECT_NEAR(ends[2].time, 0.95, 1e-9);
    // Exact equality: a move has to be on its target, and the next one not yet begun, when the
    // callback between them runs.
    EXPECT_EQ(ends[0].position, Vec2(30.0f, 0.0f));
    EXPECT_EQ(ends[1].position, Vec2(30.0f, 45.0f));
    EXPECT_EQ(ends[2].position, Vec2(20.0f, 45.0f));
}

TEST_P(ExactTimeTest, RepeatForeverRestartsAtExactCycleEnds) {
    std::vector<double> starts;
    Node* node = addNode();
    node->runAction(RepeatForever::create(
        Sequence::create(CallFunc::create([&starts] {
                             starts.push_back(Director::getInstance()->getActionManager().now());
                         }),
                         DelayTime::create(0.3))));
    // Stops between the start at 3.0 and the next at 3.3, so rounding in the sum of the delays
    // cannot change the count.
    runFrames(3.1, GetParam());
    ASSERT_EQ(starts.size(), 11u); // 0, 0.3, ..., 3.0
    for (std::size_t i = 0; i < starts.size(); ++i) {
        EXPECT_NEAR(starts[i], 0.3 * static_cast<double>(i), 1e-9);
    }
}

TEST_P(ExactTimeTest, TimedCallsAreExactAndCanBeCancelled) {
    Node* node = addNode();
    std::vector<double> calls;
    auto record = [&calls] { calls.push_back(Director::getInstance()->getActionManager().now()); };
    node->scheduleOnce(record, 0.123);
    const TimerId cancelled = node->scheduleOnce(record, 0.5);
    // Runs at 0.4, before the call it cancels falls due at 0.5.
    node->scheduleOnce([node, cancelled] { node->unschedule(cancelled); }, 0.4);
    // The inner delay counts from the outer call's own time, 0.6 + 0.2 = 0.8, and not from the end
    // of the frame it ran in.
    node->scheduleOnce([node, record] { node->scheduleOnce(record, 0.2); }, 0.6);
    runFrames(1.0, GetParam());
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NEAR(calls[0], 0.123, 1e-9);
    EXPECT_NEAR(calls[1], 0.8, 1e-9);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0); // timed calls are not actions
}

// The pattern's name becomes the test's suffix, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(FrameRates, ExactTimeTest,
                         ::testing::Values(kFrames30, kFrames144, kFramesJitter),
                         [](const auto& param) { return param.param.name; });

// The same scenario under three frame patterns: identical callback times and positions.
using FrameRateTest = testing::StageTest;

TEST_F(FrameRateTest, ScenarioIsTheSameAtEveryFrameRate) {
    struct Result {
        std::vector<double> times;
        std::vector<Vec2> positions;
    };
    // Plays on the fixture's running Director without a reset, so each run begins at the game time
    // the previous one reached.
    auto play = [this](const FramePattern& pattern) {
        Result result;
        Node* player = Node::create();
        scene->addChild(player);
        Node* track = Node::create();
        scene->addChild(track);
        track->runAction(MoveBy::create(4.8, {-960.0f, 0.0f}));
        // A star rides the track while it bobs: two moves on one node.
        Node* star = Node::create();
        scene->addChild(star);
        star->runAction(MoveBy::create(4.8, {-960.0f, 0.0f}));
        star->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(0.85, {0.0f, 15.0f}), MoveBy::create(0.85, {0.0f, -15.0f}))));
        // A std::function, because the lambda has to call itself through a reference. It and
        // result are locals used by the callbacks, which works because runFrames returns only
        // after the last hop has landed, 0.05 + 5 * 0.8 = 4.05 s into the run.
        std::function<void(int)> hop = [&](int left) {
            if (left == 0) {
                return;
            }
            player->runAction(Sequence::create(
                JumpBy::create(0.8, {0.0f, 10.0f}, 60.0, 1), CallFunc::create([&, left] {
                    result.times.push_back(now());
                    // Three positions go with every time, so equal counts of times also mean equal
                    // counts of positions.
                    result.positions.push_back(track->getPosition());
                    result.positions.push_back(player->getPosition());
                    result.positions.push_back(star->getPosition());
                    hop(left - 1);
                })));
        };
        track->scheduleOnce([&] { hop(5); }, 0.05);
        runFrames(director()->getGameTime() + 5.0, pattern, 99);
        // The nodes leave the scene so that the star's endless bobbing does not run on into the
        // next play.
        player->removeFromParent();
        track->removeFromParent();
        star->removeFromParent();
        return result;
    };
    const double base = director()->getGameTime();
    const Result reference = play(kFrames30);
    for (const FramePattern& pattern : {kFrames144, kFramesJitter}) {
        // How much later this run starts than the reference: 5 s for the second pattern and 10 s
        // for the third. Times are shifted back by it; positions need no shift, as every run
        // creates its nodes anew.
        const double offset = director()->getGameTime() - base;
        const Result other = play(pattern);
        ASSERT_EQ(other.times.size(), reference.times.size()) << pattern.name;
        for (std::size_t i = 0; i < reference.times.size(); ++i) {
            EXPECT_NEAR(other.times[i] - offset, reference.times[i], 1e-9) << pattern.name;
        }
        for (std::size_t i = 0; i < reference.positions.size(); ++i) {
            EXPECT_NEAR(other.positions[i].x, reference.positions[i].x, 1e-4) << pattern.name;
            EXPECT_NEAR(other.positions[i].y, reference.positions[i].y, 1e-4) << pattern.name;
        }
    }
}

} // namespace
} // namespace engine
