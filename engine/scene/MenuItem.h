// MenuItem: a button inside a Menu. The menu calls selected() when a touch or key presses it,
// unselected() when the press leaves it, and activate() on release over it; activate() runs the
// release callback if the item is enabled. selected() is virtual so an item can act on press.
// Anchor (0.5, 0.5). Depends on Node.
#pragma once

#include "engine/scene/Node.h"

#include <functional>

namespace engine {

class MenuItem;
using MenuCallback = std::function<void(MenuItem* sender)>;

class MenuItem : public Node {
public:
    static MenuItem* create(MenuCallback callback = {});
    bool init() override;
    std::string_view getKind() const override { return "MenuItem"; }

    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }
    // An item that any finger may press while other fingers are down, each press its own (as
    // keys press it); every other item follows its menu's one touch at a time.
    void setMultiTouch(bool multiTouch) { multiTouch_ = multiTouch; }
    bool isMultiTouch() const { return multiTouch_; }

    // Whether a press at this world point reaches the item: visible in the tree, enabled, and the
    // point inside its world bounding box.
    bool hitTest(Vec2 worldPoint) const;

protected:
    MenuItem() = default;
    bool initWithCallback(MenuCallback callback);

private:
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
    bool multiTouch_ = false;
};

} // namespace engine
