/*
 * Turns touch and key events into selected(), unselected() and activate() calls on child items.
 * onEnter() registers the handlers and onExit() removes them, so presses arrive between the two.
 * Three kinds of hold are kept apart: the tracked touch with selectedItem_, further fingers in
 * extraTouches_, and keys in heldKeys_. A release takes its own hold out of that state first, then
 * calls letGo(), which unselects the item unless another hold remains, and activates last.
 */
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

// Covers ids still registered at destruction; after onExit() the list is empty and the loop does
// nothing.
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
    // The handlers capture a bare this, so they must be unregistered before the menu is gone;
    // listeners_ keeps the ids for that.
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
    // Comes after the listeners are gone, so no new press can arrive through them, and lets go of
    // held items without activating them.
    releaseEverything();
    Node::onExit();
}

// Disabling drops the presses in progress; enabling again does not bring them back.
void Menu::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        releaseEverything();
    }
}

void Menu::bindKey(KeyCode key, MenuItem* item) {
    if (item != nullptr) {
        // Appended in call order, which is the order onKeyPressed() searches. The RefPtr keeps the
        // item alive until unbindKey() or the menu's end.
        keyBindings_.emplace_back(key, RefPtr<MenuItem>(item));
    }
}

// Removes every binding of the key. A press already in heldKeys_ is untouched, so its release can
// still activate the item.
void Menu::unbindKey(KeyCode key) {
    std::erase_if(keyBindings_, [key](const auto& binding) { return binding.first == key; });
}

bool Menu::canReceive() const {
    return enabled_ && isRunning() && isVisibleInTree();
}

// The parent test matters because a hold keeps an item alive even after it was taken out of the
// menu; such an item must not be activated.
bool Menu::reachable(const MenuItem* item) const {
    return item != nullptr && item->getParent() == this && item->isEnabled() &&
           item->isVisibleInTree();
}

bool Menu::onScreen(const MenuItem* item) const {
    const Director* director = Director::getInstance();
    const Rect visible(director->getVisibleOrigin(), director->getVisibleSize());
    // Overlap is enough: an item partly outside the visible area can still be pressed by key.
    return item->getWorldBoundingBox().intersectsRect(visible);
}

bool Menu::onScreen(Vec2 worldPoint) {
    const Director* director = Director::getInstance();
    return Rect(director->getVisibleOrigin(), director->getVisibleSize()).containsPoint(worldPoint);
}

MenuItem* Menu::itemUnderTouch(Vec2 worldPoint) const {
    return onScreen(worldPoint) ? itemAt(worldPoint) : nullptr;
}

MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    const auto& children = getChildren();
    // Front-most first: the reverse of draw order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        // hitTest() fails for a disabled or hidden item, so one lying in front does not cover an
        // enabled item behind it.
        if (item != nullptr && item->hitTest(worldPoint)) {
            return item;
        }
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    // unselected() and selected() are virtual and may drop the last outside reference to this
    // menu; keep holds it until the method returns.
    const RefPtr<Menu> keep(this);
    if (selectedItem_.get() == item) {
        return;
    }
    if (selectedItem_) {
        const RefPtr<MenuItem> previous = std::move(selectedItem_);
        // Must be empty before letGo(), which would otherwise count this very hold and leave the
        // item selected.
        selectedItem_.reset();
        letGo(previous.get());
    }
    selectedItem_ = item;
    if (item != nullptr) {
        item->selected();
    }
}

// The caller removes its own hold first. Example: keys A and B both hold one item; when A is
// released, B's entry is still found and unselected() is not called.
void Menu::letGo(MenuItem* item) {
    const bool held =
        selectedItem_.get() == item ||
        std::any_of(heldKeys_.begin(), heldKeys_.end(),
                    [item](const HeldKey& key) { return key.item.get() == item; }) ||
        std::any_of(extraTouches_.begin(), extraTouches_.end(),
                    [item](const ExtraTouch& extra) { return extra.item.get() == item; });
    if (!held) {
        item->unselected();
    }
}

void Menu::endTouch() {
    // Cleared even with no item selected, since a tracked finger may have slid off every item.
    touchTracked_ = false;
    if (selectedItem_) {
        const RefPtr<MenuItem> previous = std::move(selectedItem_);
        selectedItem_.reset();
        letGo(previous.get());
    }
}

void Menu::releaseEverything() {
    const RefPtr<Menu> keep(this);
    // Both lists are emptied before any item is called, so these holds no longer count in letGo().
    // An item the tracked touch also holds stays selected until endTouch().
    std::vector<HeldKey> keys = std::move(heldKeys_);
    heldKeys_.clear();
    std::vector<ExtraTouch> extras = std::move(extraTouches_);
    extraTouches_.clear();
    for (const HeldKey& held : keys) {
        letGo(held.item.get());
    }
    for (const ExtraTouch& extra : extras) {
        if (extra.item) {
            letGo(extra.item.get());
        }
    }
    endTouch();
}

std::vector<Menu::ExtraTouch>::iterator Menu::extraTouch(int id) {
    return std::find_if(extraTouches_.begin(), extraTouches_.end(),
                        [id](const ExtraTouch& extra) { return extra.id == id; });
}

void Menu::moveExtraTouch(ExtraTouch& extra, const Touch& touch) {
    MenuItem* under = itemUnderTouch(touch.location);
    if (under != nullptr && !under->isMultiTouch()) {
        under = nullptr; // a further finger presses only what takes several
    }
    if (extra.item.get() == under) {
        return;
    }
    const RefPtr<Menu> keep(this);
    const RefPtr<MenuItem> previous = std::move(extra.item);
    // Stored before the item calls: extra refers into extraTouches_, which those calls could
    // change, so it is not used after them.
    extra.item = under;
    if (previous) {
        letGo(previous.get());
    }
    if (under != nullptr) {
        under->selected();
    }
}

bool Menu::onTouchBegan(const Touch& touch) {
    if (!canReceive()) {
        return false;
    }
    MenuItem* item = itemUnderTouch(touch.location);
    if (item == nullptr) {
        return false;
    }
    // The first finger is tracked even on a multi-touch item. Example: finger 1 is tracked, finger
    // 2 on a multi-touch item becomes an extra touch, finger 3 on a plain item is refused.
    if (touchTracked_) {
        if (!item->isMultiTouch()) {
            return false; // one touch at a time
        }
        const RefPtr<Menu> keep(this);
        extraTouches_.push_back({touch.id, RefPtr<MenuItem>(item)});
        item->selected();
        return true;
    }
    touchTracked_ = true;
    trackedTouch_ = touch.id;
    select(item);
    return true;
}

void Menu::onTouchMoved(const Touch& touch) {
    if (const auto extra = extraTouch(touch.id); extra != extraTouches_.end()) {
        if (cancelOnMove_ && !(touch.location == touch.previousLocation)) {
            onTouchCancelled(touch);
        } else {
            moveExtraTouch(*extra, touch);
        }
        return;
    }
    if (!touchTracked_ || touch.id != trackedTouch_) {
        return;
    }
    if (cancelOnMove_) {
        if (!(touch.location == touch.previousLocation)) {
            // The comparison is exact, so a move from (100, 200) to (101, 200) ends the touch. Its
            // later moves and its end are then ignored.
            endTouch();
        }
        return;
    }
    // Off every item this selects null, but the touch stays tracked and can slide back onto an
    // item.
    select(itemUnderTouch(touch.location));
}

void Menu::onTouchEnded(const Touch& touch) {
    if (const auto extra = extraTouch(touch.id); extra != extraTouches_.end()) {
        const RefPtr<Menu> keep(this);
        const RefPtr<MenuItem> item = std::move(extra->item);
        extraTouches_.erase(extra);
        if (item) {
            letGo(item.get());
            // Tested again at the end point, which may differ from the last move; a release
            // elsewhere just unselects.
            if (reachable(item.get()) && onScreen(touch.location) &&
                item->hitTest(touch.location)) {
                item->activate();
            }
        }
        return;
    }
    if (!touchTracked_ || touch.id != trackedTouch_) {
        return;
    }
    const RefPtr<Menu> keep(this);
    // Copied because endTouch() clears selectedItem_.
    RefPtr<MenuItem> item = selectedItem_;
    endTouch();
    if (item && reachable(item.get()) && onScreen(touch.location) &&
        item->hitTest(touch.location)) {
        item->activate();
    }
}

// Lets go like onTouchEnded(), but without activating.
void Menu::onTouchCancelled(const Touch& touch) {
    if (const auto extra = extraTouch(touch.id); extra != extraTouches_.end()) {
        const RefPtr<Menu> keep(this);
        const RefPtr<MenuItem> item = std::move(extra->item);
        extraTouches_.erase(extra);
        if (item) {
            letGo(item.get());
        }
        return;
    }
    if (touchTracked_ && touch.id == trackedTouch_) {
        endTouch();
    }
}

bool Menu::onKeyPressed(KeyCode key) {
    const bool alreadyHeld = std::any_of(heldKeys_.begin(), heldKeys_.end(),
                                         [key](const HeldKey& held) { return held.key == key; });
    if (alreadyHeld || !canReceive()) {
        return false; // a key held down repeats; that is no new press
    }
    for (const auto& [boundKey, item] : keyBindings_) {
        // An unreachable or off-screen item is passed over for the next binding of the key. If
        // none fits, nothing is recorded, and a later repeat may still press.
        if (boundKey == key && reachable(item.get()) && onScreen(item.get())) {
            const RefPtr<Menu> keep(this);
            const RefPtr<MenuItem> pressed = item;
            heldKeys_.push_back({key, pressed});
            pressed->selected();
            return false; // keys pass on like touches do
        }
    }
    return false;
}

bool Menu::onKeyReleased(KeyCode key) {
    const auto held = std::find_if(heldKeys_.begin(), heldKeys_.end(),
                                   [key](const HeldKey& h) { return h.key == key; });
    if (held == heldKeys_.end()) {
        return false;
    }
    const RefPtr<Menu> keep(this);
    const RefPtr<MenuItem> item = held->item;
    heldKeys_.erase(held);
    letGo(item.get());
    // Unlike the press, this does not ask onScreen(): an item that left the visible area while
    // held is still activated, but a disabled or hidden one is not.
    if (reachable(item.get())) {
        item->activate();
    }
    return false;
}

} // namespace engine
