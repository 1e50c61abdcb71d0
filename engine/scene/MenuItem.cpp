#include "engine/scene/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create(MenuCallback callback) {
    auto* item = new MenuItem();
    return finishCreate(item, item->initWithCallback(std::move(callback)));
}

bool MenuItem::init() {
    return initWithCallback({});
}

bool MenuItem::initWithCallback(MenuCallback callback) {
    if (!Node::init()) {
        return false;
    }
    anchorPoint_ = Vec2(0.5f, 0.5f);
    callback_ = std::move(callback);
    return true;
}

void MenuItem::activate() {
    if (enabled_ && callback_) {
        // The callback may remove this item or replace its callback while it runs.
        const RefPtr<MenuItem> keep(this);
        const MenuCallback callback = callback_;
        callback(this);
    }
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

// A box without area (an item scaled to nothing, as one that grows in later) holds no point; the
// closed test alone would still take a touch at its very centre.
bool MenuItem::hitTest(Vec2 worldPoint) const {
    const Rect box = getWorldBoundingBox();
    return enabled_ && isVisibleInTree() && box.size.width > 0.0f && box.size.height > 0.0f &&
           box.containsPoint(worldPoint);
}

} // namespace engine
