/*
 * Drives actions through frames of the director and checks how they are stopped, paused, removed
 * and used again. Tests attach nodes to the fixture's scene, start actions on them and advance
 * game time with step. Several put many events into one long frame on purpose, to show that these
 * take effect in time order and not one action after another. Callbacks write to locals captured
 * by reference, so those locals must outlive the actions.
 */
#include "Stage.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/MoveActions.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/base/Log.h"
#include "engine/base/WeakRef.h"
#include "engine/scene/Node.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <vector>

namespace engine {
namespace {

class ActionControlTest : public testing::StageTest {
protected:
    Node* addNode(Node* parent = nullptr) {
        Node* node = Node::create();
        (parent != nullptr ? parent : scene.get())->addChild(node);
        return node;
    }
    void step(double dt) { director()->mainLoop(dt, false); }
};

TEST_F(ActionControlTest, TagsFindAndStopActions) {
    Node* node = addNode();
    Action* move = node->runAction(MoveBy::create(1.0, {100.0f, 0.0f}));
    move->setTag(7);
    Action* spin = node->runAction(RepeatForever::create(DelayTime::create(0.1)));
    spin->setTag(8);
    Action* other = node->runAction(MoveBy::create(1.0, {0.0f, 100.0f}));
    other->setTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 3);
    EXPECT_EQ(node->getActionByTag(8), spin);
    step(0.5);
    node->stopActionByTag(7); // the first with the tag only
    EXPECT_EQ(node->getNumberOfRunningActions(), 2);
    // move stays at the 50 it had reached, while other, which has the same tag, goes on to 100 and
    // ends.
    step(0.5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 100.0f);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    EXPECT_EQ(node->getActionByTag(8), nullptr);
}

TEST_F(ActionControlTest, StoppingInsideACallbackEndsTheRestOfTheSequence) {
    Node* node = addNode();
    std::vector<int> calls;
    node->runAction(Sequence::create(CallFunc::create([&] {
                                         calls.push_back(1);
                                         // Both callbacks are due at time 0. The sequence is
                                         // stopped from inside its own first part, so it must
                                         // notice that before it goes on to the second.
                                         node->stopAllActions();
                                     }),
                                     CallFunc::create([&] { calls.push_back(2); })));
    step(0.1);
    EXPECT_EQ(calls, (std::vector<int>{1}));
}

TEST_F(ActionControlTest, RemoveSelfDetachesAndCleansUpWithoutHarmingOthers) {
    Node* doomed = addNode();
    Node* child = addNode(doomed);
    int childCalls = 0;
    // These calls fall at 0.1 and 0.2; the next, at 0.3, comes after the parent has gone at 0.25,
    // so childCalls ends at 2.
    child->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.1), CallFunc::create([&] { ++childCalls; }))));
    bool afterRemoval = false;
    doomed->runAction(Sequence::create(DelayTime::create(0.25), RemoveSelf::create(),
                                       CallFunc::create([&] { afterRemoval = true; })));
    Node* witness = addNode();
    int witnessCalls = 0;
    witness->runAction(
        Sequence::create(DelayTime::create(0.3), CallFunc::create([&] { ++witnessCalls; })));
    // Taken while both nodes exist, because after the step the raw pointers dangle and just the
    // weak handles may be asked.
    const WeakRef<Node> doomedHandle(doomed);
    const WeakRef<Node> childHandle(child);
    step(1.0); // the removal and the witness share one frame
    EXPECT_FALSE(afterRemoval);
    EXPECT_EQ(childCalls, 2);
    EXPECT_EQ(witnessCalls, 1);
    // Nothing held them but the scene: both are gone, and nothing of theirs runs on.
    EXPECT_TRUE(doomedHandle.expired());
    EXPECT_TRUE(childHandle.expired());
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(director()->getActionManager().getNumberOfRunningActions(), 0);
}

TEST_F(ActionControlTest, ANodeRemovedByAnotherCallbackStopsAtThatTime) {
    Node* victim = addNode();
    int victimCalls = 0;
    // victim starts first, and both events fall in one frame. Running each action through the
    // whole frame in turn would fire this callback at 0.5 before the removal at 0.2.
    victim->runAction(
        Sequence::create(DelayTime::create(0.5), CallFunc::create([&] { ++victimCalls; })));
    Node* killer = addNode();
    killer->runAction(Sequence::create(DelayTime::create(0.2),
                                       CallFunc::create([&] { victim->removeFromParent(); })));
    step(1.0);
    EXPECT_EQ(victimCalls, 0);
}

TEST_F(ActionControlTest, ActionsOfANodeOutsideTheSceneWaitUntilItEnters) {
    // No parent holds this node at first or while it is taken out, so the RefPtr keeps it alive.
    RefPtr<Node> waiting(Node::create());
    waiting->runAction(MoveBy::create(1.0, {100.0f, 0.0f}));
    step(0.5);
    EXPECT_FLOAT_EQ(waiting->getPositionX(), 0.0f);
    scene->addChild(waiting.get());
    step(0.25);
    EXPECT_FLOAT_EQ(waiting->getPositionX(), 25.0f);
    // Taken out without clean-up, it pauses and later goes on from where it was.
    waiting->removeFromParentAndCleanup(false);
    step(0.5);
    EXPECT_FLOAT_EQ(waiting->getPositionX(), 25.0f);
    scene->addChild(waiting.get());
    // A quarter of the move was done before the pause, so 0.75 seconds more complete it.
    step(0.75);
    EXPECT_FLOAT_EQ(waiting->getPositionX(), 100.0f);
}

TEST_F(ActionControlTest, AnActionRunsOnOneNodeAtATime) {
    Node* first = addNode();
    Node* second = addNode();
    LogCapture errors(LogLevel::Error);
    const RefPtr<Action> move(first->runAction(MoveBy::create(1.0, {10.0f, 0.0f})));
    // Refused with one error line while first is still running the action; first's own move goes
    // on undisturbed to 10.
    second->runAction(move.get());
    EXPECT_EQ(errors.lines().size(), 1u);
    EXPECT_EQ(second->getNumberOfRunningActions(), 0);
    step(1.0);
    EXPECT_FLOAT_EQ(first->getPositionX(), 10.0f);
    // Once it has ended, or been stopped, it may run again, on any node.
    second->runAction(move.get());
    step(0.5);
    second->stopAction(move.get());
    // Half a run took second to 5. The action now starts over from first's present place, 10, and
    // ends at 20.
    first->runAction(move.get());
    step(1.0);
    EXPECT_EQ(errors.lines().size(), 1u);
    EXPECT_FLOAT_EQ(second->getPositionX(), 5.0f);
    EXPECT_FLOAT_EQ(first->getPositionX(), 20.0f);
}

TEST_F(ActionControlTest, ZeroLengthRepeatsCannotHangAFrame) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(RepeatForever::create(CallFunc::create([&calls] { ++calls; })));
    step(1.0);
    EXPECT_GT(calls, 0);
    // The repeat is held to kMinimumPeriod, so the bound is the call at time 0, one for each
    // period in the second, and one spare for rounding.
    EXPECT_LE(calls, 1 + static_cast<int>(1.0 / RepeatForever::kMinimumPeriod) + 1);
}

TEST_F(ActionControlTest, SelfReArmingZeroDelayIsCutOffWithOneLogLine) {
    Node* node = addNode();
    int calls = 0;
    std::function<void()> again = [&] {
        ++calls;
        node->scheduleOnce(again, 0.0);
    };
    node->scheduleOnce(again, 0.0);
    LogCapture errors(LogLevel::Error);
    step(0.1);
    EXPECT_EQ(errors.lines().size(), 1u);
    // Each call asks for another at the same instant, so time would never move on. The chain is
    // cut, but only after more than 100 calls.
    EXPECT_GT(calls, 100);
    // The callback refers to locals of this test, so none may stay scheduled when they go out of
    // scope.
    node->unscheduleAllCallbacks();
}

TEST_F(ActionControlTest, HundredsOfActionsAdvanceTogether) {
    std::vector<Node*> nodes;
    int landings = 0;
    for (int i = 0; i < 500; ++i) {
        Node* node = addNode();
        node->runAction(MoveBy::create(4.8, {-960.0f, 0.0f}));
        node->runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(0.8), CallFunc::create([&landings] { ++landings; }))));
        nodes.push_back(node);
    }
    // The 300 frames make 5.0 seconds, past the end of the move at 4.8. Six landings fit, the last
    // at 6 * 0.8 = 4.8, and the seventh would come at 5.6, so rounding in the summed frame times
    // cannot change the count.
    for (int frame = 0; frame < 300; ++frame) {
        step(1.0 / 60.0);
    }
    EXPECT_EQ(landings, 500 * 6);
    EXPECT_NEAR(nodes.front()->getPositionX(), -960.0, 1e-3);
}

} // namespace
} // namespace engine
