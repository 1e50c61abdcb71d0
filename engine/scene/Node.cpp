/*
 * Keeps a tree of nodes and carries four things through it: enter and exit hooks, transforms,
 * shown color, and drawing. A child list is kept sorted as it changes, so drawing walks it as it
 * stands. Transforms and shown colors are worked out from the stored fields on every request, so
 * the setters have nothing to invalidate. Actions and timed calls are kept by the Director's
 * ActionManager under the node's address; entering resumes them, exiting pauses them, and cleanup
 * or destruction removes them. Hooks may change the tree while it is being walked, so the
 * lifecycle methods loop over copies of the child list.
 */
#include "engine/scene/Node.h"

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#include <algorithm>

namespace engine {

namespace {

// Multiplies two channels as fractions of 255, rounded to nearest: 128 and 128 give (16384 + 127)
// / 255 = 64. 255 leaves the other value unchanged, which passedToChildren relies on.
std::uint8_t multiply(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>((static_cast<unsigned>(a) * b + 127u) / 255u);
}

} // namespace

Node* Node::create() {
    auto* node = new Node();
    return finishCreate(node, node->init());
}

Node::~Node() {
    // A child can outlive its parent when something else holds a reference, so its back pointer
    // must not be left dangling.
    for (const auto& child : children_) {
        child->parent_ = nullptr;
    }
    Director* director = Director::getInstance();
    // These registrations are keyed by this node's address, so they have to go before the memory
    // does.
    director->getActionManager().removeAllActionsFromTarget(this);
    director->getActionManager().unscheduleAllForTarget(this);
    director->getEventDispatcher().removeListenersForNode(this);
}

bool Node::init() {
    return true;
}

ActionManager& Node::actionManager() const {
    return Director::getInstance()->getActionManager();
}

// Children

void Node::addChild(Node* child) {
    addChild(child, child != nullptr ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    if (child == nullptr) {
        return;
    }
    if (child->parent_ != nullptr) {
        Log::error("scene", "a node can have only one parent; addChild ignored");
        return;
    }
    // The walk starts at this node, so adding a node to itself is refused too. A cycle would make
    // every loop that follows parent_ to the root run forever.
    for (const Node* ancestor = this; ancestor != nullptr; ancestor = ancestor->parent_) {
        if (ancestor == child) {
            Log::error("scene", "a node cannot hold its own ancestor; addChild ignored");
            return;
        }
    }
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // The tag is set before the insertion so that the child's onEnter already sees it. A child
    // that has a parent keeps its old tag, because the add will be refused.
    if (child != nullptr && child->parent_ == nullptr) {
        child->setTag(tag);
    }
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child != nullptr && child->parent_ == nullptr) {
        child->setName(name);
    }
    addChild(child, localZOrder);
}

// Expects a non-null child without a parent, as checked by addChild. With siblings at z 0, 0, 2, a
// new child at z 0 lands at index 2, just before the 2.
void Node::insertChild(Node* child, int localZOrder) {
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextArrival_++;
    child->parent_ = this;
    // Children stay sorted by z, then by arrival: a new child goes after its equals.
    const auto position =
        std::upper_bound(children_.begin(), children_.end(), localZOrder,
                         [](int z, const RefPtr<Node>& other) { return z < other->localZOrder_; });
    children_.insert(position, RefPtr<Node>(child));
    // Under a running parent the child catches up on the hooks it missed, after it is linked and
    // listed, so its hooks can use getParent and find it among its siblings.
    if (running_) {
        child->onEnter();
        if (transitionFinished_) {
            child->onEnterTransitionDidFinish();
        }
    }
}

// The index must be valid. The child is still linked to its parent while the exit hooks and
// cleanup run, and is unlinked only afterwards.
void Node::detachChild(std::size_t index, bool cleanup) {
    // This reference keeps the child alive through its hooks and past the erase, even if the list
    // held the last other one.
    const RefPtr<Node> child = children_[index];
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // The hooks may have changed the list: find the child again.
    const auto found = std::find(children_.begin(), children_.end(), child);
    if (found != children_.end()) {
        child->parent_ = nullptr;
        children_.erase(found);
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    const auto found = std::find(children_.begin(), children_.end(), child);
    if (child == nullptr || found == children_.end()) {
        return;
    }
    detachChild(static_cast<std::size_t>(found - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    // Only the first match in draw order is removed; with no match the lookup gives null, which
    // removeChild ignores.
    removeChild(getChildByTag(tag), cleanup);
}

void Node::removeChildByName(std::string_view name, bool cleanup) {
    removeChild(getChildByName(name), cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // The list is read afresh on each turn because exit hooks may add or remove siblings; children
    // added meanwhile are removed as well.
    while (!children_.empty()) {
        detachChild(children_.size() - 1, cleanup);
    }
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_ != nullptr) {
        // The parent may hold the last reference, in which case this node is destroyed during the
        // call. Nothing after it may touch a member.
        parent_->removeChild(this, cleanup);
    }
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& child : children_) {
        if (child->tag_ == tag) {
            return child.get();
        }
    }
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) {
            return child.get();
        }
    }
    return nullptr;
}

// Moves a child without running any enter or exit hook. It goes behind its equals even when z
// stays the same: with A, B, C all at 0, reordering A to 0 gives B, C, A.
void Node::reorderChild(Node* child, int localZOrder) {
    const auto found = std::find(children_.begin(), children_.end(), child);
    if (child == nullptr || found == children_.end()) {
        return;
    }
    // Holds the child while it is out of the list. Its z changes only in that gap, since the
    // binary search below needs the remaining list sorted.
    const RefPtr<Node> keep = *found;
    children_.erase(found);
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextArrival_++;
    const auto position =
        std::upper_bound(children_.begin(), children_.end(), localZOrder,
                         [](int z, const RefPtr<Node>& other) { return z < other->localZOrder_; });
    children_.insert(position, keep);
}

void Node::setLocalZOrder(int z) {
    // A parented node has to go through its parent, or the sibling list would no longer be sorted.
    // Without a parent the value is just stored, and addChild(child) uses it later.
    if (parent_ != nullptr) {
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

// Geometry

void Node::setPosition(Vec2 position) {
    // The double-precision copy is left alone here; translatePrecisely notices the mismatch and
    // restarts from the new position.
    position_ = position;
}

// Sums in double and rounds only the result, so small steps are not lost. From x = 16777216, four
// moves of 0.5 reach 16777218, while adding each to a float would leave x where it was.
void Node::translatePrecisely(double dx, double dy) {
    if (static_cast<float>(preciseX_) != position_.x ||
        static_cast<float>(preciseY_) != position_.y) {
        // Set from outside since the last translation: start again from there.
        preciseX_ = position_.x;
        preciseY_ = position_.y;
    }
    preciseX_ += dx;
    preciseY_ += dy;
    position_ = Vec2(static_cast<float>(preciseX_), static_cast<float>(preciseY_));
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchorPoint_ = anchor;
}

// Turns the anchor fraction into node units: (0.5, 0.5) of a 200 by 100 node is (100, 50).
Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorPointForPosition_ = ignore;
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
}

void Node::setScaleX(float scaleX) {
    scaleX_ = scaleX;
}

void Node::setScaleY(float scaleY) {
    scaleY_ = scaleY;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
}

AffineTransform Node::getNodeToParentTransform() const {
    const Vec2 anchor = getAnchorPointInPoints();
    Vec2 origin = position_;
    if (ignoreAnchorPointForPosition_) {
        // Shifts the anchor's target so that the unscaled, unrotated corner sits at position_.
        // With size 200 by 100, anchor (0.5, 0.5) and position (10, 20), the anchor goes to (110,
        // 70). Scale and rotation still work about the anchor.
        origin += anchor;
    }
    return AffineTransform::place(origin, anchor, scaleX_, scaleY_, rotation_);
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p != nullptr; p = p->parent_) {
        // Each parent goes on the left because the rightmost transform applies first; visit
        // composes in the same order.
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::getWorldPosition() const {
    // position_ is in the parent's space, so the parent's transform converts it, not this node's
    // own.
    return parent_ != nullptr ? parent_->convertToWorldSpace(position_) : position_;
}

// Covers the node's own content size only; children that reach outside it are not counted.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(Vec2(), contentSize_));
}

Rect Node::getWorldBoundingBox() const {
    return getNodeToWorldTransform().applyToRect(Rect(Vec2(), contentSize_));
}

// Look

void Node::setOpacity(std::uint8_t opacity) {
    opacity_ = opacity;
}

void Node::setColor(Color3B color) {
    color_ = color;
}

// Recurses upward until a parent that does not cascade opacity, or the root. An opacity of 128
// under a cascading parent shown at 128 gives 64.
std::uint8_t Node::getDisplayedOpacity() const {
    if (parent_ == nullptr || !parent_->cascadeOpacity_) {
        return opacity_;
    }
    return multiply(opacity_, parent_->getDisplayedOpacity());
}

Color3B Node::getDisplayedColor() const {
    if (parent_ == nullptr || !parent_->cascadeColor_) {
        return color_;
    }
    const Color3B p = parent_->getDisplayedColor();
    return {multiply(color_.r, p.r), multiply(color_.g, p.g), multiply(color_.b, p.b)};
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n != nullptr; n = n->parent_) {
        if (!n->visible_) {
            return false;
        }
    }
    return true;
}

Color4B Node::displayedFrom(Color4B parent) const {
    return {multiply(color_.r, parent.r), multiply(color_.g, parent.g),
            multiply(color_.b, parent.b), multiply(opacity_, parent.a)};
}

// A channel that does not cascade is passed as 255, the neutral factor, so displayedFrom can
// multiply without asking whether the parent cascades.
Color4B Node::passedToChildren(Color4B displayed) const {
    return {cascadeColor_ ? displayed.r : std::uint8_t{255},
            cascadeColor_ ? displayed.g : std::uint8_t{255},
            cascadeColor_ ? displayed.b : std::uint8_t{255},
            cascadeOpacity_ ? displayed.a : std::uint8_t{255}};
}

// Lifecycle

void Node::onEnter() {
    // Set before the loop, so a child added by a hook is entered by insertChild. The running_ test
    // below then keeps a child from entering twice, and the parent_ test skips one that a hook has
    // removed.
    running_ = true;
    actionManager().resumeTarget(this);
    for (const auto& child : childrenSnapshot()) {
        if (child->parent_ == this && !child->running_) {
            child->onEnter();
        }
    }
}

void Node::onEnterTransitionDidFinish() {
    // Set first, so that children added by the hooks below get this call from insertChild, as the
    // copied list does not contain them.
    transitionFinished_ = true;
    for (const auto& child : childrenSnapshot()) {
        if (child->parent_ == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

// Changes no state: the node keeps running, with its actions, until onExit.
void Node::onExitTransitionDidStart() {
    for (const auto& child : childrenSnapshot()) {
        if (child->parent_ == this) {
            child->onExitTransitionDidStart();
        }
    }
}

void Node::onExit() {
    // Cleared before the children exit, so a child added by one of their hooks is not entered
    // under a node that is leaving.
    running_ = false;
    transitionFinished_ = false;
    // Actions and timed calls are paused, not dropped, so a node removed without cleanup carries
    // on with them when it enters again.
    actionManager().pauseTarget(this);
    for (const auto& child : childrenSnapshot()) {
        if (child->parent_ == this && child->running_) {
            child->onExit();
        }
    }
}

// Neither exits the nodes nor detaches the children. There is no parent_ test here, so a child
// that leaves the tree during the loop is still cleaned up.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (const auto& child : childrenSnapshot()) {
        child->cleanup();
    }
}

// Actions

Action* Node::runAction(Action* action) {
    // Added paused when the node is not running; onEnter resumes it.
    actionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    actionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // The target test keeps a node from stopping an action that runs on another one.
    if (action != nullptr && action->getTarget() == this) {
        actionManager().removeAction(action);
    }
}

void Node::stopActionByTag(int tag) {
    actionManager().removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    actionManager().removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager().getActionByTag(tag, this);
}

int Node::getNumberOfRunningActions() const {
    return actionManager().getNumberOfRunningActionsInTarget(this);
}

TimerId Node::scheduleOnce(std::function<void()> call, double delay) {
    return actionManager().scheduleOnce(this, std::move(call), delay, !running_);
}

void Node::unschedule(TimerId id) {
    actionManager().unschedule(id);
}

void Node::unscheduleAllCallbacks() {
    actionManager().unscheduleAllForTarget(this);
}

// Drawing

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld,
                 Color4B parentDisplayed) {
    // Returning here hides the whole subtree, whatever the children's own visible_ says.
    if (!visible_) {
        return;
    }
    const AffineTransform nodeToWorld = parentToWorld * getNodeToParentTransform();
    const Color4B displayed = displayedFrom(parentDisplayed);
    const Color4B passed = passedToChildren(displayed);
    // The same sorted list is walked twice around draw: with children at z -1, 0 and 3, the order
    // is -1, this node, 0, 3.
    visitChildren(renderer, nodeToWorld, passed, true);
    draw(renderer, nodeToWorld, displayed);
    visitChildren(renderer, nodeToWorld, passed, false);
}

void Node::visitChildren(Renderer& renderer, const AffineTransform& nodeToWorld, Color4B passed,
                         bool negative) {
    // Drawing calls no game code, so the list cannot change under the loop.
    for (const auto& child : children_) {
        if ((child->localZOrder_ < 0) == negative) {
            child->visit(renderer, nodeToWorld, passed);
        }
    }
}

// A plain node has no picture of its own; it only groups and places its children.
void Node::draw(Renderer&, const AffineTransform&, Color4B) {}

void Node::writeDumpFields(JsonWriter&) const {}

} // namespace engine
