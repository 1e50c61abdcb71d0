#include "engine/scene/Menu.h"

#include "engine/scene/Director.h"

#include <algorithm>

namespace engine {

Menu* Menu::create() {
    return createWithItems({});
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    const bool ok = menu->init();
    if (ok) {
        for (MenuItem* item : items) {
            menu->addChild(item);
        }
    }
    return finishCreate(menu, ok);
}

bool Menu::init() {
    if (!Node::init()) {
        return false;
    }
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Menu::~Menu() {
    EventDispatcher& dispatcher = Director::getInstance()->getEventDispatcher();
    for (const ListenerId id : listeners_) {
        dispatcher.removeListener(id);
    }
}

void Menu::onEnter() {
    Node::onEnter();
    EventDispatcher& dispatcher = Director::getInstance()->getEventDispatcher();
    TouchHandlers touch;
    touch.began = [this](const Touch& t) { return onTouchBegan(t); };
    touch.moved = [this](const Touch& t) { onTouchMoved(t); };
    touch.ended = [this](const Touch& t) { onTouchEnded(t); };
    touch.cancelled = [this](const Touch& t) { onTouchCancelled(t); };
    touch.swallowTouches = false; // other menus and scroll views see every touch too
    listeners_.push_back(dispatcher.addTouchListener(this, std::move(touch)));
    KeyHandlers keys;
    keys.pressed = [this](KeyCode key) { return onKeyPressed(key); };
    keys.released = [this](KeyCode key) { return onKeyReleased(key); };
    listeners_.push_back(dispatcher.addKeyListener(this, std::move(keys)));
}

void Menu::onExit() {
    EventDispatcher& dispatcher = Director::getInstance()->getEventDispatcher();
    for (const ListenerId id : listeners_) {
        dispatcher.removeListener(id);
    }
    listeners_.clear();
    if (selectedItem_) {
        selectedItem_->unselected();
    }
    selectedItem_.reset();
    tracking_ = Tracking::None;
    Node::onExit();
}

void Menu::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled && tracking_ != Tracking::None) {
        endPress();
    }
}

void Menu::bindKey(KeyCode key, MenuItem* item) {
    if (item != nullptr) {
        keyBindings_.emplace_back(key, RefPtr<MenuItem>(item));
    }
}

void Menu::unbindKey(KeyCode key) {
    std::erase_if(keyBindings_, [key](const auto& binding) { return binding.first == key; });
}

bool Menu::canReceive() const {
    return enabled_ && isRunning() && isVisibleInTree();
}

bool Menu::reachable(const MenuItem* item) const {
    return item != nullptr && item->getParent() == this && item->isEnabled() &&
           item->isVisibleInTree();
}

bool Menu::onScreen(const MenuItem* item) const {
    const Director* director = Director::getInstance();
    const Rect visible(director->getVisibleOrigin(), director->getVisibleSize());
    return item->getWorldBoundingBox().intersectsRect(visible);
}

MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    const auto& children = getChildren();
    // Front-most first: the reverse of draw order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item != nullptr && item->hitTest(worldPoint)) {
            return item;
        }
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    const RefPtr<Menu> keep(this);
    if (selectedItem_.get() == item) {
        return;
    }
    if (selectedItem_) {
        const RefPtr<MenuItem> previous = std::move(selectedItem_);
        selectedItem_.reset();
        previous->unselected();
    }
    selectedItem_ = item;
    if (item != nullptr) {
        item->selected();
    }
}

void Menu::endPress() {
    if (selectedItem_) {
        const RefPtr<MenuItem> previous = std::move(selectedItem_);
        selectedItem_.reset();
        previous->unselected();
    }
    tracking_ = Tracking::None;
}

bool Menu::onTouchBegan(const Touch& touch) {
    if (tracking_ != Tracking::None || !canReceive()) {
        return false; // one press at a time
    }
    MenuItem* item = itemAt(touch.location);
    if (item == nullptr) {
        return false;
    }
    tracking_ = Tracking::Touch;
    trackedTouch_ = touch.id;
    select(item);
    return true;
}

void Menu::onTouchMoved(const Touch& touch) {
    if (tracking_ != Tracking::Touch || touch.id != trackedTouch_) {
        return;
    }
    if (cancelOnMove_) {
        if (!(touch.location == touch.previousLocation)) {
            endPress();
        }
        return;
    }
    select(itemAt(touch.location));
}

void Menu::onTouchEnded(const Touch& touch) {
    if (tracking_ != Tracking::Touch || touch.id != trackedTouch_) {
        return;
    }
    const RefPtr<Menu> keep(this);
    RefPtr<MenuItem> item = selectedItem_;
    endPress();
    if (item && reachable(item.get()) && item->hitTest(touch.location)) {
        item->activate();
    }
}

void Menu::onTouchCancelled(const Touch& touch) {
    if (tracking_ == Tracking::Touch && touch.id == trackedTouch_) {
        endPress();
    }
}

bool Menu::onKeyPressed(KeyCode key) {
    if (tracking_ != Tracking::None || !canReceive()) {
        return false;
    }
    for (const auto& [boundKey, item] : keyBindings_) {
        if (boundKey == key && reachable(item.get()) && onScreen(item.get())) {
            tracking_ = Tracking::Key;
            trackedKey_ = key;
            select(item.get());
            return false; // keys pass on like touches do
        }
    }
    return false;
}

bool Menu::onKeyReleased(KeyCode key) {
    if (tracking_ != Tracking::Key || key != trackedKey_) {
        return false;
    }
    const RefPtr<Menu> keep(this);
    RefPtr<MenuItem> item = selectedItem_;
    endPress();
    if (item && reachable(item.get())) {
        item->activate();
    }
    return false;
}

} // namespace engine
