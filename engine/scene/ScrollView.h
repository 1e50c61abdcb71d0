// ScrollView: a clipped window of viewSize over a container node that scrolls inside it.
// The content offset is the container's position; it stays within
// [minContainerOffset, maxContainerOffset] unless bouncing is on, in which case a drag may pull
// past the edge and the content springs back on release. Dragging scrolls with inertia after
// release; the mouse wheel scrolls when the pointer is over the view. Touches are never swallowed,
// so menus inside see them too. Inertia runs on exact timed steps, so it ends the same at any frame
// rate. Clipping uses Renderer::pushClip with the view's world box (no rotation).
// Depends on Node, EventDispatcher, actions and render/Renderer.
#pragma once

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Node.h"

namespace engine {

enum class ScrollDirection { Horizontal, Vertical, Both };

class ScrollView : public Node {
public:
    static constexpr double kStepSeconds = 1.0 / 60.0;
    static constexpr double kAnimatedScrollSeconds = 0.15;
    static constexpr double kBounceBackSeconds = 0.2;
    static constexpr int kScrollActionTag = 0x5C011;

    static ScrollView* create(Size viewSize, Node* container = nullptr);
    ~ScrollView() override;
    std::string_view getKind() const override { return "ScrollView"; }

    void setViewSize(Size size);
    Size getViewSize() const { return viewSize_; }
    void setContainer(Node* container);
    Node* getContainer() const { return container_.get(); }
    // Sets the container's content size (the scrollable area); the view keeps its own size.
    void setContentSize(const Size& size) override;
    Size getContainerSize() const;
    void setDirection(ScrollDirection direction) { direction_ = direction; }
    ScrollDirection getDirection() const { return direction_; }
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    bool isBounceable() const { return bounceable_; }

    void setContentOffset(Vec2 offset, bool animated = false);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    // Re-applies the limits after the sizes changed.
    void updateInset();
    bool isDragging() const { return dragging_; }
    // The view rectangle in world space.
    Rect getViewRectInWorld() const;

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld,
               Color4B parentDisplayed) override;

protected:
    ScrollView() = default;
    bool initWithViewSize(Size viewSize, Node* container);

private:
    bool onTouchBegan(const Touch& touch);
    void onTouchMoved(const Touch& touch);
    void onTouchEnded(const Touch& touch);
    bool onWheel(Vec2 location, Vec2 delta);
    Vec2 constrain(Vec2 delta) const;
    Vec2 clampOffset(Vec2 offset) const;
    void stopScrolling();
    void inertiaStep();
    void relaxIntoLimits();

    RefPtr<Node> container_;
    Size viewSize_;
    ScrollDirection direction_ = ScrollDirection::Both;
    bool bounceable_ = true;
    bool dragging_ = false;
    int dragTouch_ = 0;
    Vec2 velocity_; // points per second
    double lastMoveTime_ = 0.0;
    TimerId inertiaTimer_ = 0;
    std::vector<ListenerId> listeners_;
};

} // namespace engine
