/*
 * Scrolls a container by moving its position, from four sources: a drag, the timed glide after it,
 * an eased action and the wheel. A touch goes through began, moved and ended; its smoothed
 * velocity then either starts a chain of timed steps or lets the container settle inside the
 * limits. A new touch, a wheel turn or a set offset first calls stopScrolling, so an older
 * movement cannot keep writing the position. Listeners live from onEnter to onExit.
 */
#include "engine/scene/ScrollView.h"

#include "engine/action/ActionEase.h"
#include "engine/action/MoveActions.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr double kInertiaDecayPerSecond = 4.0; // velocity falls by e every 1/4 s
constexpr double kStopSpeed = 5.0;             // points per second
constexpr float kOverPullResistance = 0.5f;    // a drag past the edge moves half as far
constexpr double kVelocitySmoothing = 0.5;

} // namespace

ScrollView* ScrollView::create(Size viewSize, Node* container) {
    auto* view = new ScrollView();
    return finishCreate(view, view->initWithViewSize(viewSize, container));
}

bool ScrollView::initWithViewSize(Size viewSize, Node* container) {
    if (!Node::init()) {
        return false;
    }
    viewSize_ = viewSize;
    // Written directly because this class's setContentSize resizes the container, not the view.
    contentSize_ = viewSize;
    setContainer(container != nullptr ? container : Node::create());
    return true;
}

// The listeners capture a raw this, so any still registered must go before the view does.
ScrollView::~ScrollView() {
    EventDispatcher& dispatcher = Director::getInstance()->getEventDispatcher();
    for (const ListenerId id : listeners_) {
        dispatcher.removeListener(id);
    }
}

void ScrollView::setViewSize(Size size) {
    viewSize_ = size;
    contentSize_ = size;
    updateInset();
}

// Null or the current container changes nothing. A new one starts at offset zero with its anchor
// at its bottom-left corner, which the limit arithmetic relies on: the position is then exactly
// where the content begins.
void ScrollView::setContainer(Node* container) {
    if (container == nullptr || container == container_.get()) {
        return;
    }
    if (container_) {
        removeChild(container_.get(), true);
    }
    container_ = container;
    container_->setIgnoreAnchorPointForPosition(false);
    container_->setAnchorPoint(Vec2());
    container_->setPosition(Vec2());
    addChild(container);
}

void ScrollView::setContentSize(const Size& size) {
    if (container_) {
        container_->setContentSize(size);
    }
    updateInset();
}

Size ScrollView::getContainerSize() const {
    return container_ ? container_->getContentSize() : Size();
}

Vec2 ScrollView::getContentOffset() const {
    return container_ ? container_->getPosition() : Vec2();
}

// The offset at which the content's far edge meets the view's far edge. A view 300 high over
// content 1000 high gives -700, or -200 with the container scaled to 0.5. Content smaller than the
// view would give a positive number; min turns it into 0, so it stays at the bottom left.
Vec2 ScrollView::minContainerOffset() const {
    const Size content = getContainerSize();
    const float scaleX = container_ ? container_->getScaleX() : 1.0f;
    const float scaleY = container_ ? container_->getScaleY() : 1.0f;
    return {std::min(0.0f, viewSize_.width - content.width * scaleX),
            std::min(0.0f, viewSize_.height - content.height * scaleY)};
}

Vec2 ScrollView::maxContainerOffset() const {
    return {0.0f, 0.0f};
}

// std::clamp needs low <= high, which holds because the minimum is capped at 0 and the maximum is
// 0.
Vec2 ScrollView::clampOffset(Vec2 offset) const {
    const Vec2 low = minContainerOffset();
    const Vec2 high = maxContainerOffset();
    return {std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y)};
}

void ScrollView::updateInset() {
    // During a drag the finger owns the position; the release brings it back within the limits.
    if (container_ && !dragging_) {
        container_->setPosition(clampOffset(container_->getPosition()));
    }
}

void ScrollView::stopScrolling() {
    if (inertiaTimer_ != 0) {
        unschedule(inertiaTimer_);
        inertiaTimer_ = 0;
    }
    if (container_) {
        container_->stopActionByTag(kScrollActionTag);
    }
    velocity_ = Vec2();
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (!container_) {
        return;
    }
    stopScrolling();
    // With bouncing on, the offset is used as given, even outside the limits.
    if (!bounceable_) {
        offset = clampOffset(offset);
    }
    if (!animated) {
        container_->setPosition(offset);
        return;
    }
    Action* move = EaseSineOut::create(MoveTo::create(kAnimatedScrollSeconds, offset));
    // The tag is how stopScrolling finds this action without stopping others on the container.
    move->setTag(kScrollActionTag);
    container_->runAction(move);
}

Vec2 ScrollView::constrain(Vec2 delta) const {
    switch (direction_) {
    case ScrollDirection::Horizontal:
        return {delta.x, 0.0f};
    case ScrollDirection::Vertical:
        return {0.0f, delta.y};
    case ScrollDirection::Both:
        return delta;
    }
    return delta;
}

Rect ScrollView::getViewRectInWorld() const {
    return getNodeToWorldTransform().applyToRect(Rect(Vec2(), viewSize_));
}

void ScrollView::onEnter() {
    Node::onEnter();
    EventDispatcher& dispatcher = Director::getInstance()->getEventDispatcher();
    TouchHandlers touch;
    touch.began = [this](const Touch& t) { return onTouchBegan(t); };
    touch.moved = [this](const Touch& t) { onTouchMoved(t); };
    touch.ended = [this](const Touch& t) { onTouchEnded(t); };
    touch.cancelled = [this](const Touch& t) { onTouchEnded(t); };
    touch.swallowTouches = false;
    listeners_.push_back(dispatcher.addTouchListener(this, std::move(touch)));
    listeners_.push_back(dispatcher.addWheelListener(
        this, [this](Vec2 location, Vec2 delta) { return onWheel(location, delta); }));
}

void ScrollView::onExit() {
    EventDispatcher& dispatcher = Director::getInstance()->getEventDispatcher();
    for (const ListenerId id : listeners_) {
        dispatcher.removeListener(id);
    }
    listeners_.clear();
    dragging_ = false;
    Node::onExit();
}

bool ScrollView::onTouchBegan(const Touch& touch) {
    // One finger drags at a time: a second touch is refused until the first ends.
    if (dragging_ || !isVisibleInTree() || !container_ ||
        !getViewRectInWorld().containsPoint(touch.location)) {
        return false;
    }
    // Touching a gliding list catches it, and the zeroed velocity keeps the old glide out of the
    // new drag.
    stopScrolling();
    dragging_ = true;
    dragTouch_ = touch.id;
    lastMoveTime_ = Director::getInstance()->getActionManager().now();
    return true;
}

void ScrollView::onTouchMoved(const Touch& touch) {
    if (!dragging_ || touch.id != dragTouch_) {
        return;
    }
    // The drag is measured in this node's space, so a scaled parent scrolls as far as the finger.
    const Vec2 delta =
        constrain(convertToNodeSpace(touch.location) - convertToNodeSpace(touch.previousLocation));
    Vec2 offset = container_->getPosition() + delta;
    if (!bounceable_) {
        offset = clampOffset(offset);
    } else if (!(clampOffset(offset) == offset)) {
        // Only the part of the drag that would leave the limits is damped, but the whole step
        // counts: from offset 0, a pull of +10 moves the container 5.
        offset = container_->getPosition() + delta * kOverPullResistance;
    }
    container_->setPosition(offset);

    const double now = Director::getInstance()->getActionManager().now();
    const double elapsed = now - lastMoveTime_;
    // Moves at the same game time give no elapsed time to divide by, so they leave the velocity
    // alone.
    if (elapsed > 0.0) {
        const Vec2 instant = delta / static_cast<float>(elapsed);
        // Averages the old velocity with the newest one to even out jitter: from rest, two moves
        // at 600 points per second give 300, then 450. It uses the finger's full delta, not the
        // damped one.
        velocity_ = velocity_ * static_cast<float>(1.0 - kVelocitySmoothing) +
                    instant * static_cast<float>(kVelocitySmoothing);
    }
    lastMoveTime_ = now;
}

void ScrollView::onTouchEnded(const Touch& touch) {
    if (!dragging_ || touch.id != dragTouch_) {
        return;
    }
    dragging_ = false;
    const double now = Director::getInstance()->getActionManager().now();
    // Without moves the velocity keeps its last value, so a finger held still for over 0.1 s would
    // otherwise fling the content.
    if (now - lastMoveTime_ > 0.1) {
        velocity_ = Vec2(); // the finger rested before lifting
    }
    if (velocity_.length() > kStopSpeed) {
        inertiaTimer_ = scheduleOnce([this] { inertiaStep(); }, kStepSeconds);
    } else {
        velocity_ = Vec2();
        relaxIntoLimits();
    }
}

// One glide step, which schedules the next until the speed falls to kStopSpeed or an edge is
// passed. Each step keeps about 93.6% of the velocity (e to the power -4/60), so a release at 1000
// points per second lasts about 80 steps, or 1.3 s.
void ScrollView::inertiaStep() {
    // This timer has fired, so its id must not be cancelled later.
    inertiaTimer_ = 0;
    const Vec2 offset = container_->getPosition() + velocity_ * static_cast<float>(kStepSeconds);
    const Vec2 clamped = clampOffset(offset);
    container_->setPosition(bounceable_ ? offset : clamped);
    velocity_ = velocity_ * static_cast<float>(std::exp(-kInertiaDecayPerSecond * kStepSeconds));
    const bool pastEdge = !(clamped == offset);
    // Without bouncing, reaching a limit on one axis ends the glide on both.
    if (!bounceable_ && pastEdge) {
        velocity_ = Vec2();
    }
    // With bouncing, the first step that lands outside ends the glide there, and relaxIntoLimits
    // eases it back.
    if (velocity_.length() > kStopSpeed && !(bounceable_ && pastEdge)) {
        inertiaTimer_ = scheduleOnce([this] { inertiaStep(); }, kStepSeconds);
    } else {
        velocity_ = Vec2();
        relaxIntoLimits();
    }
}

// Leaves an offset inside the limits alone; otherwise it jumps back without bouncing, or eases
// back over kBounceBackSeconds.
void ScrollView::relaxIntoLimits() {
    const Vec2 offset = container_->getPosition();
    const Vec2 inside = clampOffset(offset);
    if (inside == offset) {
        return;
    }
    if (!bounceable_) {
        container_->setPosition(inside);
        return;
    }
    Action* back = EaseSineOut::create(MoveTo::create(kBounceBackSeconds, inside));
    back->setTag(kScrollActionTag);
    container_->runAction(back);
}

bool ScrollView::onWheel(Vec2 location, Vec2 delta) {
    if (!isVisibleInTree() || !container_ || !getViewRectInWorld().containsPoint(location)) {
        return false;
    }
    stopScrolling();
    // The wheel is clamped even with bouncing on, since no release follows to spring the content
    // back.
    container_->setPosition(clampOffset(container_->getPosition() + constrain(delta)));
    return false;
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld,
                       Color4B parentDisplayed) {
    // Returning before pushClip keeps pushes and pops paired.
    if (!isVisible()) {
        return;
    }
    const AffineTransform nodeToWorld = parentToWorld * getNodeToParentTransform();
    renderer.pushClip(nodeToWorld.applyToRect(Rect(Vec2(), viewSize_)));
    // Takes the parent's transform, not nodeToWorld, because Node::visit applies this node's own;
    // passing the product would apply it twice.
    Node::visit(renderer, parentToWorld, parentDisplayed);
    renderer.popClip();
}

} // namespace engine
