// Events that run no callback move only their own action; these tests check that every callback,
// removal and pause still sees the whole world at its exact time, in one long frame as in short
// ones.
#include "Stage.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ColorActions.h"
#include "engine/action/MoveActions.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <vector>

namespace engine {
namespace {

using testing::FramePattern;

// Held to the same assertions as the shorter frames, so no result may depend on where a frame
// ends.
const FramePattern kOneFrame{"oneFrame", 100.0, 0.0};

// Runs each test once per frame pattern. runFrames takes an end time on the game clock, not a
// length: 0.5 followed by 0.75 adds just 0.25 seconds.
class CatchUpTest : public testing::StageTest, public ::testing::WithParamInterface<FramePattern> {
protected:
    Node* addNode(Vec2 position = {}) {
        Node* node = Node::create();
        node->setPosition(position);
        scene->addChild(node);
        return node;
    }
};

TEST_P(CatchUpTest, ACallbackSeesActionsThatOnlyPassedSilentEventsAtItsTime) {
    Node* walker = addNode();
    // Passes silent events at 0.3 and 0.6, then moves at 100 units a second, so at 0.65 it stands
    // at 60 + 5 = 65.
    walker->runAction(Sequence::create(MoveBy::create(0.3, {30.0f, 0.0f}),
                                       MoveBy::create(0.3, {30.0f, 0.0f}),
                                       MoveBy::create(1.0, {100.0f, 0.0f})));
    Node* bobber = addNode();
    // A round lasts 0.8 seconds. At 1.1 it is 0.3 into the second round, at 30; at 1.35 it is on
    // the way down, at 40 - 15 = 25.
    bobber->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.4, {0.0f, 40.0f}), MoveBy::create(0.4, {0.0f, -40.0f}))));
    Node* glider = addNode();
    glider->runAction(EaseSineOut::create(MoveBy::create(2.0, {200.0f, 0.0f})));
    Node* spark = addNode();
    spark->runAction(Sequence::create(MoveBy::create(0.5, {10.0f, 0.0f}), RemoveSelf::create()));

    // Keeps what a callback saw when it ran, since after runFrames only the state at 1.4 is left
    // to read.
    struct Seen {
        double time = 0.0;
        Vec2 walker, bobber, glider;
        std::size_t children = 0;
    };
    std::vector<Seen> seen;
    const auto look = [&] {
        seen.push_back({now(), walker->getPosition(), bobber->getPosition(), glider->getPosition(),
                        scene->getChildrenCount()});
    };
    Node* observer = addNode();
    // This action calls look at 1.1, and the repeat, in rounds of 0.7, at 0.65 and 1.35; its next
    // call, at 2.05, is past the end. The three records must come in time order, not in the order
    // the actions were started.
    observer->runAction(Sequence::create(DelayTime::create(1.1), CallFunc::create(look)));
    // A callback inside a spawn inside a repeat is still a callback.
    observer->runAction(RepeatForever::create(
        Spawn::create(MoveBy::create(0.7, {1.0f, 0.0f}),
                      Sequence::create(DelayTime::create(0.65), CallFunc::create(look)))));

    runFrames(1.4, GetParam());
    // Stops the test on a wrong count, because the loop below uses the same index on arrays of
    // three.
    ASSERT_EQ(seen.size(), 3u);
    const double times[] = {0.65, 1.1, 1.35};
    const double walkerX[] = {65.0, 110.0, 135.0};
    const double bobberY[] = {15.0, 30.0, 25.0};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(seen[i].time, times[i], 1e-9);
        EXPECT_NEAR(seen[i].walker.x, walkerX[i], 1e-3);
        EXPECT_NEAR(seen[i].bobber.y, bobberY[i], 1e-3);
        EXPECT_NEAR(seen[i].glider.x, 200.0 * std::sin(times[i] / 2.0 * std::numbers::pi / 2.0),
                    1e-3);
        EXPECT_EQ(seen[i].children, 4u); // the spark left at 0.5
    }
}

TEST_P(CatchUpTest, WorkRemovedByASilentEventStopsWhereTheWorldWasThen) {
    // The RefPtrs keep both nodes alive after the removal, so their last positions can be read.
    RefPtr<Node> doomed(addNode());
    RefPtr<Node> child(Node::create());
    doomed->addChild(child.get());
    doomed->runAction(MoveBy::create(2.0, {200.0f, 0.0f}));
    child->runAction(MoveBy::create(2.0, {0.0f, 100.0f}));
    // A removal runs no callback, but the moves it cuts short must still be brought up to 0.5
    // first: 100 units a second gives 50 for doomed, and 50 a second gives 25 for its child.
    doomed->runAction(Sequence::create(DelayTime::create(0.5), RemoveSelf::create()));
    runFrames(1.5, GetParam());
    EXPECT_EQ(doomed->getParent(), nullptr);
    EXPECT_NEAR(doomed->getPositionX(), 50.0f, 1e-3);
    EXPECT_NEAR(child->getPositionY(), 25.0f, 1e-3);
    // Both moves had 1.5 seconds to go, so 0 shows that the removal also dropped the child's
    // action.
    EXPECT_EQ(director()->getActionManager().getNumberOfRunningActions(), 0);
}

TEST_P(CatchUpTest, ManyScatteredCallbacksRunInTimeOrderTiesInStartOrder) {
    // A witness moving at a known speed tells each callback's view of the world.
    Node* witness = addNode();
    witness->runAction(MoveBy::create(10.0, {1000.0f, 0.0f}));
    struct Call {
        double time;
        int started;
        float witnessX;
    };
    std::vector<Call> calls;
    std::vector<double> expected;
    // The fixed seed gives each frame pattern the same delays. With 150 callbacks on 120 slots,
    // some are bound to share a time.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> slot(1, 120);
    for (int i = 0; i < 300; ++i) {
        // Multiples of 1/64 are exact in binary, so many calls share a time exactly.
        const double delay = slot(random) / 64.0;
        Node* node = addNode();
        if (i % 2 == 0) {
            node->runAction(
                Sequence::create(DelayTime::create(delay), CallFunc::create([&, i] {
                                     // i is captured by value because the loop is over when the
                                     // callback runs; it records the start order for the tie
                                     // check.
                                     calls.push_back({now(), i, witness->getPositionX()});
                                 })));
            expected.push_back(delay);
        } else {
            // Silent work ending at the same times in between.
            node->runAction(Sequence::create(MoveBy::create(delay, {5.0f, 0.0f}),
                                             FadeOut::create(0.1), RemoveSelf::create()));
        }
    }
    runFrames(2.0, GetParam());
    ASSERT_EQ(calls.size(), expected.size());
    // Just expected is sorted. calls stays in order of arrival, so the comparison checks the order
    // as well as the times.
    std::sort(expected.begin(), expected.end());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(calls[i].time, expected[i], 1e-9);
        EXPECT_NEAR(calls[i].witnessX, 100.0 * calls[i].time, 1e-3);
        if (i > 0 && calls[i].time == calls[i - 1].time) {
            EXPECT_LT(calls[i - 1].started, calls[i].started);
        }
    }
    // The witness and the 150 nodes with callbacks remain. The silent nodes are gone by 120 / 64 +
    // 0.1 = 1.975 at the latest, just before the end at 2.0.
    EXPECT_EQ(scene->getChildrenCount(), 151u);
}

TEST_P(CatchUpTest, PausedWorkKeepsItsPlaceWhileRetiredWorkIsCleared) {
    // Begins outside the scene, so its move does not advance during the first 0.5 seconds.
    RefPtr<Node> waiting(Node::create());
    std::vector<double> arrivals;
    waiting->runAction(Sequence::create(MoveBy::create(1.0, {100.0f, 0.0f}),
                                        CallFunc::create([&] { arrivals.push_back(now()); })));
    // Plenty of short work retires meanwhile, so the list is cleared of it more than once.
    const auto burst = [this] {
        // The moves last 0.01 to 0.07 seconds, so a burst has retired well within even the
        // shortest run after it, 0.2 seconds.
        for (int i = 0; i < 100; ++i) {
            addNode()->runAction(Sequence::create(MoveBy::create(0.01 * (i % 7 + 1), {1.0f, 0.0f}),
                                                  RemoveSelf::create()));
        }
    };
    burst();
    runFrames(0.5, GetParam());
    scene->addChild(waiting.get());
    burst();
    runFrames(0.75, GetParam());
    EXPECT_NEAR(waiting->getPositionX(), 25.0f, 1e-3);
    // Out without clean-up: paused where it is while the rest comes and goes.
    waiting->removeFromParentAndCleanup(false);
    for (int round = 0; round < 3; ++round) {
        burst();
        runFrames(director()->getGameTime() + 0.2, GetParam());
    }
    EXPECT_NEAR(waiting->getPositionX(), 25.0f, 1e-3);
    const double back = director()->getGameTime();
    scene->addChild(waiting.get());
    burst();
    runFrames(back + 1.0, GetParam());
    ASSERT_EQ(arrivals.size(), 1u);
    // A quarter of the move was done before the pause, so the callback is due 0.75 seconds after
    // the return. Losing the paused action's place while the list is cleared would shift this
    // time.
    EXPECT_NEAR(arrivals[0], back + 0.75, 1e-9);
    EXPECT_NEAR(waiting->getPositionX(), 100.0f, 1e-3);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

// The pattern names become endings of the test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(FrameRates, CatchUpTest,
                         ::testing::Values(kOneFrame, testing::kFrames30, testing::kFrames144,
                                           testing::kFramesJitter),
                         [](const auto& param) { return param.param.name; });

// Which actions may run callbacks decides where the world is brought up to date: a composite
// that hid a callback would let it see a stale world.
using MayRunCallbacksTest = testing::StageTest;

// Asks the actions without running them, so the answer has to come from how they are built.
TEST_F(MayRunCallbacksTest, CompositesTellWhetherAnyPartCallsOut) {
    // Each call makes a new action, so no two composites share a part.
    const auto call = [] { return CallFunc::create([] {}); };
    const auto move = [] { return MoveBy::create(1.0, {1.0f, 0.0f}); };
    struct Case {
        const char* name;
        // No node takes these actions, so the case holds the reference that keeps them alive.
        RefPtr<Action> action;
        bool calls;
    };
    // removeSelf changes the scene but calls no function, so it counts as silent. In spawnWithCall
    // the callback sits two levels down, in a sequence inside a spawn, so the answer must pass up
    // through both.
    const Case cases[] = {
        {"move", move(), false},
        {"delay", DelayTime::create(1.0), false},
        {"removeSelf", RemoveSelf::create(), false},
        {"call", call(), true},
        {"silentSequence", Sequence::create(move(), FadeOut::create(1.0), RemoveSelf::create()),
         false},
        {"sequenceWithCall", Sequence::create(move(), call()), true},
        {"spawnWithCall", Spawn::create(move(), Sequence::create(DelayTime::create(1.0), call())),
         true},
        {"silentRepeat", RepeatForever::create(Sequence::create(move(), move())), false},
        {"repeatWithCall", RepeatForever::create(Sequence::create(move(), call())), true},
        {"easedSequenceWithCall", EaseSineOut::create(Sequence::create(move(), call())), true},
        {"easedMove", EaseSineOut::create(move()), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.action->mayRunCallbacks(), c.calls) << c.name;
    }
}

} // namespace
} // namespace engine
