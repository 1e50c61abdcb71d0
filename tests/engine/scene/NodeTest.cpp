/*
 * Checks the scene tree under a running scene: child order, lookup and removal, lifecycle hooks,
 * transforms, color cascade, sprite sizes and label rendering. A test builds a small tree, reads
 * its state through getters and, where drawing matters, runs a frame with drawing on and compares
 * what the fake renderer recorded. The scene is already running when a test body starts, so a
 * child added to it enters at once. The expected numbers follow by hand from sizes, anchors,
 * positions and scales, so changing a default shifts them.
 */
#include "SceneFixture.h"
#include "engine/action/MoveActions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

using NodeTest = testing::SceneFixture;

// Records its lifecycle hooks into a shared journal.
class Journal : public Node {
public:
    static Journal* create(std::string name, std::vector<std::string>* log) {
        auto* node = new Journal(std::move(name), log);
        return finishCreate(node, node->init());
    }
    void onEnter() override {
        Node::onEnter();
        log_->push_back(label_ + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        log_->push_back(label_ + ".entered");
    }
    void onExitTransitionDidStart() override {
        Node::onExitTransitionDidStart();
        log_->push_back(label_ + ".leaving");
    }
    void onExit() override {
        Node::onExit();
        log_->push_back(label_ + ".exit");
    }
    void cleanup() override {
        Node::cleanup();
        log_->push_back(label_ + ".cleanup");
    }

private:
    Journal(std::string name, std::vector<std::string>* log) : label_(std::move(name)), log_(log) {}
    std::string label_;
    // Borrowed, not owned: the vector must outlive each hook that can still run. The fixture's
    // TearDown comes after a test's local variables are gone, so a test with a local log takes its
    // journals out of the scene first.
    std::vector<std::string>* log_;
};

TEST_F(NodeTest, ChildrenSortByZThenArrivalAndDrawNegativeZFirst) {
    Sprite* parent = Sprite::create("parent.png");
    scene->addChild(parent);
    parent->addChild(Sprite::create("a.png"), 2);
    parent->addChild(Sprite::create("b.png"), -1);
    parent->addChild(Sprite::create("c.png"), 2);
    parent->addChild(Sprite::create("d.png"), 0);
    Sprite* e = Sprite::create("e.png");
    parent->addChild(e, 5);
    // Moves the last child to the front after it was added. The list is read next without a frame
    // between, so the new order has to show as soon as getChildren is called.
    e->setLocalZOrder(-5);
    std::vector<std::string> order;
    for (const auto& child : parent->getChildren()) {
        order.push_back(static_cast<Sprite*>(child.get())->getFileName());
    }
    // By z this is -5, -1, 0, 2, 2; a and c share z 2 and keep the order in which they were added.
    EXPECT_EQ(order, (std::vector<std::string>{"e.png", "b.png", "d.png", "a.png", "c.png"}));
    frame(0.0, true);
    // The parent is drawn between its children: those below zero (e, b) come before it, those from
    // zero up (d, a, c) after it.
    EXPECT_EQ(view.renderer.drawnNames(), (std::vector<std::string>{"e.png", "b.png", "parent.png",
                                                                    "d.png", "a.png", "c.png"}));
}

TEST_F(NodeTest, InvisibleNodesSkipTheirWholeSubtree) {
    Sprite* hidden = Sprite::create("hidden.png");
    hidden->addChild(Sprite::create("inside.png"));
    scene->addChild(hidden);
    scene->addChild(Sprite::create("shown.png"));
    hidden->setVisible(false);
    frame(0.0, true);
    EXPECT_EQ(view.renderer.drawnNames(), (std::vector<std::string>{"shown.png"}));
    // The set-up frame ran without drawing, so only this test's drawn frame is counted.
    EXPECT_EQ(view.frames, 1);
}

TEST_F(NodeTest, LookupAndRemoval) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a, 1, "alpha");
    scene->addChild(b, 1, 42);
    EXPECT_EQ(scene->getChildByName("alpha"), a);
    EXPECT_EQ(scene->getChildByTag(42), b);
    EXPECT_EQ(scene->getChildByName("none"), nullptr);
    a->runAction(MoveBy::create(1.0, {10.0f, 0.0f}));
    b->runAction(MoveBy::create(1.0, {10.0f, 0.0f}));
    // The parent's hold on a node ends with its removal, and the checks below still use the raw
    // pointers, so these references keep both nodes alive.
    const RefPtr<Node> keepA(a);
    const RefPtr<Node> keepB(b);
    scene->removeChild(a, false); // kept actions, paused
    scene->removeChildByTag(42);  // clean-up stops them
    EXPECT_EQ(a->getNumberOfRunningActions(), 1);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // A node has one parent: adding it twice is refused.
    scene->addChild(a);
    Node* other = Node::create();
    scene->addChild(other);
    other->addChild(a);
    // The refused call changes nothing: the first parent keeps the node.
    EXPECT_EQ(a->getParent(), scene.get());
    // Nor can it hold itself or an ancestor: the tree would loop.
    a->addChild(a);
    a->addChild(scene.get());
    EXPECT_EQ(a->getChildrenCount(), 0u);
    scene->removeAllChildren();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // The action that outlived the first removal is gone now, because removeAllChildren cleans up
    // by default.
    EXPECT_EQ(a->getNumberOfRunningActions(), 0);
}

TEST_F(NodeTest, LifecycleHooksReachTheWholeSubtreeInOrder) {
    std::vector<std::string> log;
    Journal* parent = Journal::create("parent", &log);
    parent->addChild(Journal::create("child", &log));
    // Both passes, entering and then finishing the transition, run inside this call; no frame is
    // needed.
    scene->addChild(parent);
    // Each journal writes after the base hook, which has already reached the children.
    EXPECT_EQ(log, (std::vector<std::string>{"child.enter", "parent.enter", "child.entered",
                                             "parent.entered"}));
    EXPECT_TRUE(parent->isRunning());
    log.clear();
    // Removal makes three passes over the subtree: leaving, exit, then cleanup. Each pass finishes
    // for child and parent before the next begins.
    parent->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"child.leaving", "parent.leaving", "child.exit",
                                             "parent.exit", "child.cleanup", "parent.cleanup"}));
}

TEST_F(NodeTest, TransformsFollowAnchorScaleAndClockwiseRotation) {
    Node* node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(200, 300);
    scene->addChild(node);
    // The anchor sits at half of 100 x 50, so the corner is 200 - 50 = 150 and 300 - 25 = 275.
    EXPECT_EQ(node->getBoundingBox(), Rect(150, 275, 100, 50));

    node->setScale(2.0f, 0.5f);
    // Scaling happens about the anchor: the size becomes 200 x 25 and the corner 200 - 100 = 100
    // and 300 - 12.5 = 287.5.
    EXPECT_EQ(node->getBoundingBox(), Rect(100, 287.5f, 200, 25));

    node->setScale(1.0f);
    node->setRotation(90.0f); // clockwise on a y-up screen: the right end points down
    // The point (100, 25) lies 50 to the right of the anchor. A quarter turn clockwise makes that
    // 50 below it: (200, 300 - 50). The rotation goes through floating-point math, hence the
    // tolerance.
    const Vec2 rightEnd = node->convertToWorldSpace(Vec2(100, 25));
    EXPECT_NEAR(rightEnd.x, 200.0f, 1e-4);
    EXPECT_NEAR(rightEnd.y, 250.0f, 1e-4);
    // The box stays axis-aligned, so the quarter turn swaps width and height, and the left edge is
    // 200 - 25 = 175.
    const Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 175.0f, 1e-4);
    EXPECT_NEAR(box.size.width, 50.0f, 1e-4);
    EXPECT_NEAR(box.size.height, 100.0f, 1e-4);

    // Going to node space and back must return the same point, which holds only if the two
    // conversions are inverses under rotation.
    const Vec2 back = node->convertToNodeSpace(Vec2(213.0f, 271.0f));
    const Vec2 again = node->convertToWorldSpace(back);
    EXPECT_NEAR(again.x, 213.0f, 1e-3);
    EXPECT_NEAR(again.y, 271.0f, 1e-3);

    node->setRotation(0.0f);
    node->setIgnoreAnchorPointForPosition(true); // the position now places the corner
    EXPECT_EQ(node->getBoundingBox(), Rect(200, 300, 100, 50));
}

TEST_F(NodeTest, WorldBoxesComposeThroughParents) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2.0f);
    scene->addChild(parent);
    Sprite* sprite = Sprite::create("thing.png"); // 64 x 64, anchor in the middle
    sprite->setPosition(10, 20);
    parent->addChild(sprite);
    EXPECT_EQ(sprite->getBoundingBox(), Rect(-22, -12, 64, 64));
    // The parent's scale applies to the local box before its position is added: 100 + 2 * -22 =
    // 56, 100 + 2 * -12 = 76, and 64 doubles to 128.
    EXPECT_EQ(sprite->getWorldBoundingBox(), Rect(56, 76, 128, 128));
    EXPECT_EQ(sprite->getWorldPosition(), Vec2(120, 140));
    frame(0.0, true);
    ASSERT_EQ(view.renderer.calls.size(), 1u);
    EXPECT_EQ(view.renderer.calls[0].corners[0], Vec2(56, 76));
    // Corner 2 lies diagonally opposite corner 0: 56 + 128 = 184 and 76 + 128 = 204.
    EXPECT_EQ(view.renderer.calls[0].corners[2], Vec2(184, 204));
}

TEST_F(NodeTest, OpacityAndColorCascadeToChildren) {
    Sprite* parent = Sprite::create("parent.png");
    Sprite* child = Sprite::create("child.png");
    parent->addChild(child);
    scene->addChild(parent);
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 128, 0));
    child->setOpacity(128);
    child->setColor(Color3B(128, 255, 255));
    // Values multiply as fractions of 255: 128 * 128 / 255 is about 64.25, shown as 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    // Each channel multiplies on its own: 128 * 255 / 255 = 128, 255 * 128 / 255 = 128, and the
    // parent's 0 blue leaves none.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 128, 0));
    frame(0.0, true);
    ASSERT_EQ(view.renderer.calls.size(), 2u);
    EXPECT_EQ(view.renderer.calls[0].color, Color4B(255, 128, 0, 128));
    EXPECT_EQ(view.renderer.calls[1].color, Color4B(128, 128, 0, 64));
}

// Cascading is the node's own choice for what it holds: a filled panel keeps it off, so its text
// keeps its own color over the fill, and the chain above the panel stops there too.
TEST_F(NodeTest, ANodeThatDoesNotCascadeShowsItsChildrenAsTheyAre) {
    // One mix of the panel's two cascade switches and the color its text must then show. With
    // color on, 200 * 24 / 255 gives 19, 200 * 22 / 255 gives 17 and 215 * 36 / 255 gives 30; with
    // opacity on, the text takes the panel's 118.
    struct Case {
        bool color;
        bool opacity;
        Color4B childShown;
    };
    for (const Case c :
         {Case{false, false, {200, 200, 215, 255}}, Case{false, true, {200, 200, 215, 118}},
          Case{true, false, {19, 17, 30, 255}}, Case{true, true, {19, 17, 30, 118}}}) {
        // Drops the previous case's tree, which would otherwise add its own draw calls to the
        // count below.
        scene->removeAllChildren();
        Node* group = Node::create();
        group->setOpacity(128);
        LayerColor* panel = LayerColor::create(Color4B(24, 22, 36, 235), 100, 50);
        EXPECT_FALSE(panel->isCascadeColorEnabled());
        EXPECT_FALSE(panel->isCascadeOpacityEnabled());
        panel->setCascadeColorEnabled(c.color);
        panel->setCascadeOpacityEnabled(c.opacity);
        Sprite* text = Sprite::create("text.png");
        text->setColor(Color3B(200, 200, 215));
        panel->addChild(text);
        group->addChild(panel);
        scene->addChild(group);
        EXPECT_EQ(Color4B(text->getDisplayedColor(), text->getDisplayedOpacity()), c.childShown);
        frame(0.0, true);
        ASSERT_EQ(view.renderer.calls.size(), 2u);
        // The panel's switches act on its children only. The fill still takes the group's opacity
        // in each case: 235 * 128 / 255 is about 117.96, rounded to 118.
        EXPECT_EQ(view.renderer.calls[0].color, Color4B(24, 22, 36, 118)); // the fill itself
        EXPECT_EQ(view.renderer.calls[1].color, c.childShown);
    }
}

TEST_F(NodeTest, DefaultAnchorsAndSizes) {
    EXPECT_EQ(Node::create()->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(Layer::create()->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(Layer::create()->getContentSize(), Size(640, 1136));
    EXPECT_EQ(Sprite::create("x.png")->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(scene->getContentSize(), Size(640, 1136));
    // Given no size, the fill covers the full 640 x 1136, as the rect below shows.
    LayerColor* fill = LayerColor::create(Color4B(10, 20, 30, 200));
    scene->addChild(fill);
    frame(0.0, true);
    ASSERT_EQ(view.renderer.calls.size(), 1u);
    EXPECT_EQ(view.renderer.calls[0].what, "fill");
    EXPECT_EQ(view.renderer.calls[0].rect, Rect(0, 0, 640, 1136));
    EXPECT_EQ(view.renderer.calls[0].color, Color4B(10, 20, 30, 200));
}

TEST_F(NodeTest, SpriteSizeFollowsItsPicture) {
    // Registers a size for one name; a picture not listed here, such as small.png, measures 64 x
    // 64.
    view.renderer.sizes["wide.png"] = Size(200, 10);
    Sprite* sprite = Sprite::create("small.png");
    EXPECT_EQ(sprite->getContentSize(), Size(64, 64));
    sprite->setTexture("wide.png");
    EXPECT_EQ(sprite->getContentSize(), Size(200, 10));
    EXPECT_EQ(sprite->getFileName(), "wide.png");
}

TEST_F(NodeTest, LabelRendersOnlyWhenItsTextOrStyleChanges) {
    Label* label = Label::createWithTTF("hiscore\n07", "eurof35.ttf", 72);
    scene->addChild(label);
    // The longest line has 7 characters at 10 each, and two lines of 72 make 144.
    EXPECT_EQ(label->getContentSize(), Size(70, 144));
    EXPECT_EQ(label->getRenderCount(), 1);
    // Neither the same text again, this alignment, nor the two drawn frames may cost another
    // render.
    label->setString("hiscore\n07");
    label->setHorizontalAlignment(TextAlignment::Left);
    frame(0.0, true);
    frame(0.0, true);
    EXPECT_EQ(label->getRenderCount(), 1);
    label->setString("99");
    EXPECT_EQ(label->getRenderCount(), 2);
    EXPECT_EQ(label->getContentSize(), Size(20, 72));
    label->setFontSize(36);
    label->setLineHeight(40);
    // Font size and line height each render at once, taking the count from 2 to 4.
    EXPECT_EQ(label->getRenderCount(), 4);
    // A box larger than the text: the text sits by the alignments inside it.
    label->setDimensions(100, 100);
    label->setHorizontalAlignment(TextAlignment::Center);
    label->setVerticalAlignment(VerticalTextAlignment::Top);
    label->setPosition(50, 50);
    EXPECT_EQ(label->getContentSize(), Size(100, 100));
    frame(0.0, true);
    ASSERT_EQ(view.renderer.calls.size(), 1u);
    // The box spans 0 to 100 both ways around (50, 50). The text is 20 wide, so it starts at (100
    // - 20) / 2 = 40; its single line is 36 high, so at the top it starts at 100 - 36 = 64.
    EXPECT_EQ(view.renderer.calls[0].corners[0], Vec2(40, 64));
    EXPECT_EQ(view.renderer.calls[0].what, "text:99");
}

} // namespace
} // namespace engine
