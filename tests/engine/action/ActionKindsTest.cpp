/*
 * Checks the values that different kinds of actions give a node at the start, on the way and at
 * the end. A test sets up a node, runs an action or a composite on it, and reads the node after
 * steps of known length. Some steps run past the end on purpose, because an action must finish on
 * its target however long the last frame is. Moves on one node add up, so cases that need a plain
 * start take a new node.
 */
#include "Stage.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ColorActions.h"
#include "engine/action/MoveActions.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/action/TransformActions.h"
#include "engine/scene/Node.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace engine {
namespace {

class ActionKindsTest : public testing::StageTest {
protected:
    Node* addNode() {
        Node* node = Node::create();
        scene->addChild(node);
        return node;
    }
    void step(double dt) { director()->mainLoop(dt, false); }
};

TEST_F(ActionKindsTest, JumpArcIsParabolicPerJumpOverALinearPath) {
    Node* node = addNode();
    node->setPosition(10.0f, 20.0f);
    node->runAction(JumpBy::create(1.0, {100.0f, 40.0f}, 50.0, 2));
    // Each of the two jumps lasts 0.5 seconds, so this is the middle of the first: 25 along x, 10
    // up the line and the full height of 50.
    step(0.25); // the top of the first jump
    EXPECT_NEAR(node->getPositionX(), 35.0, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 20.0 + 10.0 + 50.0, 1e-4);
    step(0.25); // between the jumps: on the line
    EXPECT_NEAR(node->getPositionX(), 60.0, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 40.0, 1e-4);
    step(0.125); // a quarter into the second jump: 4 * 0.25 * 0.75 = 0.75 of the height
    EXPECT_NEAR(node->getPositionY(), 20.0 + 40.0 * 0.625 + 50.0 * 0.75, 1e-4);
    // Runs 0.625 seconds past the end; progress has to stop at 1, or the node would fly on beyond
    // its target.
    step(1.0);
    EXPECT_EQ(node->getPosition(), Vec2(110.0f, 60.0f));
}

TEST_F(ActionKindsTest, ToActionsEndExactlyWhereAsked) {
    Node* node = addNode();
    node->setPosition(5.0f, 5.0f);
    node->setRotation(170.0f);
    // MoveTo and JumpTo both start from (5, 5) and so both work out a displacement of (-45, 295).
    // Together they end at 5 - 90 = -85 and 5 + 590 = 595.
    node->runAction(Spawn::create(MoveTo::create(0.5, {-40.0f, 300.0f}),
                                  JumpTo::create(0.5, {-40.0f, 300.0f}, 30.0, 3),
                                  ScaleTo::create(0.5, 2.0f, 0.5f), RotateTo::create(0.5, -170.0f),
                                  FadeTo::create(0.5, 100), TintTo::create(0.5, 10, 20, 30)));
    step(0.2);
    // RotateTo goes the short way: from 170 through 180 to -170 (190).
    EXPECT_GT(node->getRotation(), 170.0f);
    step(0.4);
    // Two moves toward the same point each add their own displacement.
    EXPECT_EQ(node->getPosition(), Vec2(-85.0f, 595.0f));
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);
    // The turn reaches 190 on its way up, but the end is stored as the angle that was asked for.
    EXPECT_FLOAT_EQ(node->getRotation(), -170.0f);
    EXPECT_EQ(node->getOpacity(), 100);
    EXPECT_EQ(node->getColor(), Color3B(10, 20, 30));
}

TEST_F(ActionKindsTest, ByActionsAreRelativeToTheStartState) {
    Node* node = addNode();
    node->setScale(2.0f);
    node->setRotation(30.0f);
    node->setOpacity(0);
    // Each part takes its start state when its turn comes, not when the sequence is built. The
    // second scale therefore works on 3, giving 3 * 0.5 = 1.5 and 3 * 2 = 6.
    node->runAction(Sequence::create(ScaleBy::create(0.2, 1.5f), ScaleBy::create(0.2, 0.5f, 2.0f),
                                     RotateBy::create(0.2, 400.0f), FadeIn::create(0.1),
                                     FadeOut::create(0.1)));
    step(0.2);
    EXPECT_FLOAT_EQ(node->getScale(), 3.0f);
    step(0.2);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 6.0f);
    step(0.1);
    // Half of 400 added to 30. Angles are not wrapped to one circle, so the full turn ends at 430,
    // not 70.
    EXPECT_FLOAT_EQ(node->getRotation(), 230.0f);
    step(0.1);
    EXPECT_FLOAT_EQ(node->getRotation(), 430.0f);
    EXPECT_EQ(node->getOpacity(), 0);
    step(0.1);
    EXPECT_EQ(node->getOpacity(), 255);
    step(0.1);
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(ActionKindsTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    using Maker = std::function<FiniteTimeAction*(FiniteTimeAction*)>;
    const std::vector<std::pair<const char*, Maker>> eases = {
        {"sineIn", [](FiniteTimeAction* a) { return EaseSineIn::create(a); }},
        {"sineOut", [](FiniteTimeAction* a) { return EaseSineOut::create(a); }},
        {"expIn", [](FiniteTimeAction* a) { return EaseExponentialIn::create(a); }},
        {"expOut", [](FiniteTimeAction* a) { return EaseExponentialOut::create(a); }},
        {"backOut", [](FiniteTimeAction* a) { return EaseBackOut::create(a); }},
        {"bounceOut", [](FiniteTimeAction* a) { return EaseBounceOut::create(a); }},
        {"elasticOut", [](FiniteTimeAction* a) { return EaseElasticOut::create(a); }},
    };
    for (const auto& [name, make] : eases) {
        Node* node = addNode();
        node->runAction(make(MoveBy::create(1.0, {100.0f, 0.0f})));
        // A frame of no length starts the action at progress 0. The plain exponential curve
        // 2^(10(t - 1)) would give 1/1024 there, about 0.1 of the 100 units, so meeting this
        // tolerance takes an exact 0 at the start.
        step(0.0);
        EXPECT_NEAR(node->getPositionX(), 0.0, 1e-9) << name;
        step(1.0);
        EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f) << name;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0) << name;
    }
}

TEST_F(ActionKindsTest, EaseShapesInBetween) {
    // make is a plain function pointer, so the lambdas below capture nothing and must name their
    // return type; one returning EaseSineIn* would not convert.
    struct Case {
        const char* name;
        FiniteTimeAction* (*make)(FiniteTimeAction*);
        double at;
        double expected;
    };
    // expOut at 0.1 is 1 - 2^-1 = 0.5, and expIn mirrors it at 0.9. bounceOut first touches the
    // end at 1 / 2.75 and then falls back, being lowest at 1.5 / 2.75 with 0.75.
    const Case cases[] = {
        {"sineIn", [](FiniteTimeAction* a) -> FiniteTimeAction* { return EaseSineIn::create(a); },
         0.5, 1.0 - std::cos(M_PI / 4.0)},
        {"sineOut", [](FiniteTimeAction* a) -> FiniteTimeAction* { return EaseSineOut::create(a); },
         0.5, std::sin(M_PI / 4.0)},
        {"expOut",
         [](FiniteTimeAction* a) -> FiniteTimeAction* { return EaseExponentialOut::create(a); },
         0.1, 0.5},
        {"expIn",
         [](FiniteTimeAction* a) -> FiniteTimeAction* { return EaseExponentialIn::create(a); }, 0.9,
         0.5},
        {"bounceOut",
         [](FiniteTimeAction* a) -> FiniteTimeAction* { return EaseBounceOut::create(a); },
         1.5 / 2.75, 0.75},
    };
    for (const Case& c : cases) {
        Node* node = addNode();
        node->runAction(c.make(MoveBy::create(1.0, {1000.0f, 0.0f})));
        step(c.at);
        EXPECT_NEAR(node->getPositionX(), 1000.0 * c.expected, 0.05) << c.name;
    }
    // Back and elastic overshoot before settling.
    Node* back = addNode();
    back->runAction(EaseBackOut::create(MoveBy::create(1.0, {100.0f, 0.0f})));
    Node* elastic = addNode();
    elastic->runAction(EaseElasticOut::create(MoveBy::create(1.0, {100.0f, 0.0f}), 0.3));
    double backPeak = 0.0;
    double elasticPeak = 0.0;
    // Samples lie 0.01 seconds apart and can miss the true top by a little, which the tolerances
    // below allow for.
    for (int i = 0; i < 100; ++i) {
        step(0.01);
        backPeak = std::max(backPeak, static_cast<double>(back->getPositionX()));
        elasticPeak = std::max(elasticPeak, static_cast<double>(elastic->getPositionX()));
    }
    EXPECT_NEAR(backPeak, 110.0, 0.5);
    // The first swing passes the end by about a third of the distance.
    EXPECT_NEAR(elasticPeak, 136.0, 3.0);

    // A turn to an angle overshoots with its ease too, and still ends on the angle.
    Node* turner = addNode();
    // -15 is the same direction as 345, and 165 degrees up is shorter than 195 down. An overshoot
    // of a tenth takes the peak to about 361.
    turner->setRotation(180.0f);
    turner->runAction(EaseBackOut::create(RotateTo::create(1.0, -15.0f)));
    float turnPeak = 0.0f;
    for (int i = 0; i < 100; ++i) {
        step(0.01);
        turnPeak = std::max(turnPeak, turner->getRotation());
    }
    EXPECT_GT(turnPeak, 345.0f); // 180 the short way to 345, and past it
    EXPECT_FLOAT_EQ(turner->getRotation(), -15.0f);
}

TEST_F(ActionKindsTest, SpawnLastsAsLongAsItsLongestAction) {
    Node* node = addNode();
    bool ended = false;
    node->runAction(Sequence::create(
        Spawn::create(MoveBy::create(0.2, {10.0f, 0.0f}), ScaleTo::create(0.6, 3.0f)),
        CallFunc::create([&ended] { ended = true; })));
    // The short move ended at 0.2 and must hold at 10 while the scale goes on to 0.6.
    step(0.3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
    EXPECT_FALSE(ended);
    step(0.3);
    EXPECT_TRUE(ended);
    EXPECT_FLOAT_EQ(node->getScale(), 3.0f);
}

TEST_F(ActionKindsTest, EmptyAndZeroLengthCompositesFinishAtOnce) {
    Node* node = addNode();
    int calls = 0;
    // A composite without parts must still count as finished, or it would stay on the node as a
    // running action.
    node->runAction(Sequence::create(std::vector<FiniteTimeAction*>{}));
    node->runAction(Spawn::create(std::vector<FiniteTimeAction*>{}));
    node->runAction(Sequence::create(CallFunc::create([&calls] { ++calls; }),
                                     CallFunc::create([&calls] { ++calls; })));
    // Progress cannot be time divided by a length of zero, so it has to count as complete at once
    // and give the whole 5 units.
    node->runAction(MoveBy::create(0.0, {5.0f, 0.0f}));
    step(0.0);
    EXPECT_EQ(calls, 2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionKindsTest, AnEasedSequenceStillRunsItsCallbacks) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(EaseSineOut::create(Sequence::create(MoveBy::create(0.5, {10.0f, 0.0f}),
                                                         CallFunc::create([&calls] { ++calls; }),
                                                         MoveBy::create(0.5, {10.0f, 0.0f}))));
    // One step passes the callback in the middle. The sequence must still run it, just once, and
    // start the second move from 10, where the first ended.
    step(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20.0f);
}

} // namespace
} // namespace engine
