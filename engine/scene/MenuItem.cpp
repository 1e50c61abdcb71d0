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

bool MenuItem::hitTest(Vec2 worldPoint) const {
    return enabled_ && isVisibleInTree() && getWorldBoundingBox().containsPoint(worldPoint);
}

} // namespace engine
