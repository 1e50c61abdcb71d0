// Node: the element of the scene graph. A node has a position (where its anchor point sits in the
// parent), an anchor, scale, rotation (degrees, positive turns clockwise on screen), opacity and
// color, visibility, a content size, z-order, tag and name. Color and opacity cascade where the
// node says so: a node that cascades multiplies its children's color (or opacity) with its own
// shown value, one that does not shows them as they are. Nodes cascade both by default, so a
// button's tint reaches its pictures and a fading group fades whole; a filled box (LayerColor)
// cascades neither, so a panel's text keeps its own color over the panel's fill. Children draw
// sorted by z, then by the order they were added; negative z below the node itself. A node owns
// counted references to its children. Actions and timed calls run through the Director's
// ActionManager at exact game times. Depends on base, action and render (for drawing).
#pragma once

#include "engine/action/ActionManager.h"
#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Action;
class Renderer;
class JsonWriter;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    ~Node() override;

    // The second step of construction; subclasses chain to it. False aborts create().
    virtual bool init();

    // The node's kind in scene dumps ("Node", "Sprite", ...).
    virtual std::string_view getKind() const { return "Node"; }

    // Children
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(std::string_view name, bool cleanup = true);
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(std::string_view name) const;
    // In draw order: by z, then by the order they were added.
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void reorderChild(Node* child, int localZOrder);
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

    // Geometry
    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // Moves by an offset kept in double precision: moves that share a node add up the same
    // whatever the frame rate. Position actions move nodes through this.
    void translatePrecisely(double dx, double dy);

    void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    // When set, the position places the node's bottom-left corner rather than its anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }

    void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;
    // The content rectangle in world (design) space.
    Rect getWorldBoundingBox() const;

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // The anchor point in world space.
    Vec2 getWorldPosition() const;

    // Look
    // -----------------------------------------------------------------------------------------
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return opacity_; }
    std::uint8_t getDisplayedOpacity() const;
    virtual void setColor(Color3B color);
    Color3B getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    // Whether the children's shown color (opacity) is multiplied with this node's shown one.
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // Visible, and every ancestor visible.
    bool isVisibleInTree() const;

    // Lifecycle: each hook reaches the whole subtree
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops the actions and timed calls of the subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // Actions
    // -------------------------------------------------------------------------------------- Starts
    // the action now (at the exact time of the callback that calls this); returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    int getNumberOfRunningActions() const;

    // Calls `call` delay seconds of game time from now, exactly; paused with the node's actions.
    TimerId scheduleOnce(std::function<void()> call, double delay);
    void unschedule(TimerId id);
    void unscheduleAllCallbacks();

    // Drawing
    // -------------------------------------------------------------------------------------- Draws
    // the subtree: negative-z children, the node, then the other children.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld,
                       Color4B parentDisplayed);
    // Draws this node alone, with its node-to-world transform and shown color and opacity.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld, Color4B displayed);

    // Scene dump: the fields beyond the common ones ("file", "text").
    virtual void writeDumpFields(JsonWriter& json) const;

protected:
    Node() = default;
    // Shown color and opacity given what the parent passes down.
    Color4B displayedFrom(Color4B parentDisplayed) const;
    // What this node, shown as `displayed`, passes down to its children.
    Color4B passedToChildren(Color4B displayed) const;
    void visitChildren(Renderer& renderer, const AffineTransform& nodeToWorld, Color4B passed,
                       bool negative);

    Size contentSize_;
    Vec2 anchorPoint_;

private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(std::size_t index, bool cleanup);
    std::vector<RefPtr<Node>> childrenSnapshot() const { return children_; }
    ActionManager& actionManager() const;

    std::vector<RefPtr<Node>> children_;
    Node* parent_ = nullptr;
    std::uint64_t orderOfArrival_ = 0;
    std::uint64_t nextArrival_ = 1;
    int localZOrder_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
    Vec2 position_;
    double preciseX_ = 0.0; // the position in double precision while only translations move it
    double preciseY_ = 0.0;
    bool ignoreAnchorPointForPosition_ = false;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    std::uint8_t opacity_ = 255;
    Color3B color_ = Color3B::white();
    bool visible_ = true;
    bool cascadeColor_ = true;
    bool cascadeOpacity_ = true;
    bool running_ = false;
    bool transitionFinished_ = false;
};

} // namespace engine
