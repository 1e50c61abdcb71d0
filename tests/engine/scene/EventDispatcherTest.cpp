/*
 * Checks which listeners hear a touch, key or wheel event, and in what order. The listeners belong
 * to nodes, whose z order in the scene decides who is asked first. Touch handlers append their
 * name and phase to a shared log, so one comparison shows both who was called and when; the
 * fixture's input helpers send the events.
 */
#include "engine/scene/EventDispatcher.h"

#include "SceneFixture.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

class EventDispatcherTest : public testing::SceneFixture {
protected:
    EventDispatcher& dispatcher() { return director()->getEventDispatcher(); }
    Node* addNode(int z) {
        Node* node = Node::create();
        scene->addChild(node, z);
        return node;
    }
    ListenerId listen(Node* owner, const std::string& name, bool claim, bool swallow = false) {
        TouchHandlers handlers;
        // The returned claim decides whether this listener hears the later phases of the touch.
        // The name is captured by copy because the handlers live on after this call returns.
        handlers.began = [this, name, claim](const Touch&) {
            log.push_back(name + ".began");
            return claim;
        };
        handlers.moved = [this, name](const Touch&) { log.push_back(name + ".moved"); };
        handlers.ended = [this, name](const Touch&) { log.push_back(name + ".ended"); };
        handlers.swallowTouches = swallow;
        return dispatcher().addTouchListener(owner, std::move(handlers));
    }
    std::vector<std::string> log;
};

TEST_F(EventDispatcherTest, TouchesGoFrontToBackAndOnlyClaimantsFollowThem) {
    Node* back = addNode(-1);
    Node* middle = addNode(3);
    Node* front = addNode(10);
    // Registered in neither z order nor its reverse, so the expected order can only come from the
    // nodes.
    listen(middle, "middle", false);
    listen(back, "back", true);
    listen(front, "front", true);
    down({1, 1});
    move({2, 2});
    up({2, 2});
    EXPECT_EQ(log,
              (std::vector<std::string>{"front.began", "middle.began", "back.began", "front.moved",
                                        "back.moved", "front.ended", "back.ended"}));
}

TEST_F(EventDispatcherTest, ASwallowingClaimStopsTheTouchThere) {
    listen(addNode(1), "back", true);
    // Claims and swallows, so the node behind is not even asked, although it would claim the touch
    // as well.
    listen(addNode(2), "front", true, true);
    down({1, 1});
    up({1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"front.began", "front.ended"}));
}

TEST_F(EventDispatcherTest, ListenersRemovedMidTouchOrOffStageHearNothing) {
    Node* front = addNode(2);
    const ListenerId frontId = listen(front, "front", true);
    const RefPtr<Node> back(addNode(1));
    listen(back.get(), "back", true);
    const RefPtr<Node> offStage(Node::create()); // not in the running scene
    listen(offStage.get(), "offStage", true);
    down({1, 1});
    // Removing the listener itself silences it at once, even though it claimed this touch; its
    // node is still on stage.
    dispatcher().removeListener(frontId);
    back->removeFromParent(); // still alive: it hears the end of the touch it claimed
    up({1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"front.began", "back.began", "back.ended"}));
    log.clear();
    down({1, 1}); // off the stage, nobody is asked
    EXPECT_TRUE(log.empty());
}

TEST_F(EventDispatcherTest, KeysAndWheelStopAtTheFirstListenerThatSwallows) {
    Node* back = addNode(1);
    Node* front = addNode(2);
    int backKeys = 0;
    dispatcher().addKeyListener(back, KeyHandlers{[&backKeys](KeyCode) {
                                                      ++backKeys;
                                                      return false;
                                                  },
                                                  {}});
    // Swallows K and lets J pass, so of the two key presses below the back listener counts just
    // one.
    dispatcher().addKeyListener(front,
                                KeyHandlers{[](KeyCode key) { return key == KeyCode::K; }, {}});
    key(InputEventType::KeyDown, KeyCode::J);
    key(InputEventType::KeyDown, KeyCode::K);
    EXPECT_EQ(backKeys, 1);
    std::vector<Vec2> wheels;
    dispatcher().addWheelListener(back, [&wheels](Vec2, Vec2 delta) {
        wheels.push_back(delta);
        // Returning false leaves the wheel event unswallowed.
        return false;
    });
    wheel({5, 5}, {0, -40});
    EXPECT_EQ(wheels, (std::vector<Vec2>{Vec2(0, -40)}));
}

} // namespace
} // namespace engine
