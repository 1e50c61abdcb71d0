/*
 * Delivers input events to the handlers of running nodes, front to back. Key and wheel events walk
 * a fresh, sorted snapshot of the listeners until a handler returns true. A touch uses such a
 * snapshot only when it begins: the listeners that claim it are stored by id under the touch id,
 * and later moves and the end go straight to them. Handlers may add or remove listeners and nodes,
 * so the loops work on copies, look the listener up again before calling it, and hold its owner
 * during the call.
 */
#include "engine/scene/EventDispatcher.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

namespace {

// Draw order of the running nodes of a tree: negative-z children, the node, the other children.
void collectDrawOrder(Node* node, std::unordered_map<const Node*, std::size_t>& order) {
    // A node that is not running leaves its whole subtree out of the map, and frontToBack() skips
    // listeners whose owner has no entry.
    if (!node->isRunning()) {
        return;
    }
    const auto& children = node->getChildren();
    for (const auto& child : children) {
        if (child->getLocalZOrder() < 0) {
            collectDrawOrder(child.get(), order);
        }
    }
    // The map's size before the insertion is the node's position. For a node with children at z
    // -1, 0 and 2 the positions are 0 for the first child, 1 for the node, then 2 and 3, so the
    // child at z 2 hears an event first.
    order.emplace(node, order.size());
    for (const auto& child : children) {
        if (child->getLocalZOrder() >= 0) {
            collectDrawOrder(child.get(), order);
        }
    }
}

} // namespace

ListenerId EventDispatcher::add(Listener listener) {
    listener.id = nextId_++;
    const ListenerId id = listener.id;
    // Shared ownership lets a snapshot keep a listener, and the handler being run from it, alive
    // after removeListener() erases the map entry.
    listeners_.emplace(id, std::make_shared<Listener>(std::move(listener)));
    return id;
}

ListenerId EventDispatcher::addTouchListener(Node* owner, TouchHandlers handlers) {
    Listener listener;
    listener.kind = Kind::Touch;
    listener.owner = owner;
    listener.touch = std::move(handlers);
    return add(std::move(listener));
}

ListenerId EventDispatcher::addKeyListener(Node* owner, KeyHandlers handlers) {
    Listener listener;
    listener.kind = Kind::Key;
    listener.owner = owner;
    listener.key = std::move(handlers);
    return add(std::move(listener));
}

ListenerId EventDispatcher::addWheelListener(Node* owner, WheelHandler handler) {
    Listener listener;
    listener.kind = Kind::Wheel;
    listener.owner = owner;
    listener.wheel = std::move(handler);
    return add(std::move(listener));
}

// An unknown id is ignored. Claims on open touches are not searched; dispatchTouch() skips
// claimants it can no longer find.
void EventDispatcher::removeListener(ListenerId id) {
    listeners_.erase(id);
}

// A listener holds its owner as a plain pointer, so listeners must be removed before the node is
// destroyed.
void EventDispatcher::removeListenersForNode(const Node* owner) {
    std::erase_if(listeners_, [owner](const auto& item) { return item.second->owner == owner; });
}

bool EventDispatcher::isRegistered(ListenerId id) const {
    return listeners_.contains(id);
}

std::vector<EventDispatcher::ListenerPtr> EventDispatcher::frontToBack(Kind kind,
                                                                       Node* root) const {
    std::vector<ListenerPtr> result;
    if (root == nullptr) {
        return result;
    }
    std::unordered_map<const Node*, std::size_t> order;
    collectDrawOrder(root, order);
    // The map iterates by rising id, which is the order of adding; the stable sort below relies on
    // that for listeners of one node.
    for (const auto& [id, listener] : listeners_) {
        if (listener->kind == kind && order.contains(listener->owner)) {
            result.push_back(listener);
        }
    }
    // Front first; one node's listeners in the order they were added.
    std::stable_sort(result.begin(), result.end(), [&order](const auto& a, const auto& b) {
        return order.at(a->owner) > order.at(b->owner);
    });
    return result;
}

void EventDispatcher::dispatch(const InputEvent& event, Node* root) {
    switch (event.type) {
    case InputEventType::TouchBegan:
    case InputEventType::TouchMoved:
    case InputEventType::TouchEnded:
    case InputEventType::TouchCancelled:
        dispatchTouch(event, root);
        return;
    case InputEventType::KeyDown:
    case InputEventType::KeyUp:
        for (const auto& listener : frontToBack(Kind::Key, root)) {
            // A handler called earlier in this loop may have removed this listener; the snapshot
            // still contains it.
            if (!isRegistered(listener->id)) {
                continue;
            }
            // Holds the owner until the handler has returned, since the handler may drop the last
            // other reference to the node.
            const RefPtr<Node> keep(listener->owner);
            const auto& handler = event.type == InputEventType::KeyDown ? listener->key.pressed
                                                                        : listener->key.released;
            if (handler && handler(event.key)) {
                return;
            }
        }
        return;
    case InputEventType::Wheel:
        for (const auto& listener : frontToBack(Kind::Wheel, root)) {
            if (!isRegistered(listener->id)) {
                continue;
            }
            const RefPtr<Node> keep(listener->owner);
            if (listener->wheel && listener->wheel(event.location, event.delta)) {
                return;
            }
        }
        return;
    case InputEventType::Background:
    case InputEventType::Foreground:
    case InputEventType::Quit:
        return;
    }
}

void EventDispatcher::dispatchTouch(const InputEvent& event, Node* root) {
    const int id = event.touchId;
    if (event.type == InputEventType::TouchBegan) {
        if (touches_.contains(id)) {
            // A begin without an end: finish the old touch first.
            InputEvent cancel = event;
            cancel.type = InputEventType::TouchCancelled;
            // The cancel reports the last known position of the old touch, not the place where the
            // new one begins.
            cancel.location = touches_[id].location;
            dispatchTouch(cancel, root);
        }
        Touch touch{id, event.location, event.location, event.location};
        touches_[id] = touch;
        claims_[id].clear();
        for (const auto& listener : frontToBack(Kind::Touch, root)) {
            // A listener without a began handler can never claim a touch, so its other touch
            // handlers would not be called.
            if (!isRegistered(listener->id) || !listener->touch.began) {
                continue;
            }
            const RefPtr<Node> keep(listener->owner);
            if (listener->touch.began(touch)) {
                // Only claimants are recorded. A listener that returns false gets no moves or end,
                // and its swallowTouches flag has no effect.
                claims_[id].push_back(listener->id);
                if (listener->touch.swallowTouches) {
                    break;
                }
            }
        }
        return;
    }
    const auto found = touches_.find(id);
    if (found == touches_.end()) {
        return; // a move or end of a touch that never began here
    }
    Touch& touch = found->second;
    // Shift the old position before storing the new one. A touch that begins at (10, 10) and moves
    // to (12, 10) and then (15, 10) reports previous (12, 10) and start (10, 10) on the second
    // move.
    touch.previousLocation = touch.location;
    touch.location = event.location;
    // Copy the touch and its claimants before the erase below, which would leave the reference
    // dangling; handlers may also change both maps.
    const Touch snapshot = touch;
    const std::vector<ListenerId> claimants = claims_[id];
    const bool finished = event.type != InputEventType::TouchMoved;
    // A finished touch is forgotten before its handlers run, so a handler that calls
    // cancelAllTouches() does not end it a second time.
    if (finished) {
        touches_.erase(id);
        claims_.erase(id);
    }
    for (const ListenerId listenerId : claimants) {
        // The lookup is by id alone and ignores root: a claimant that is still registered gets the
        // end of its touch even if its node has left the tree.
        const auto listener = listeners_.find(listenerId);
        if (listener == listeners_.end()) {
            continue;
        }
        const ListenerPtr held = listener->second;
        const RefPtr<Node> keep(held->owner);
        const auto& handler = event.type == InputEventType::TouchMoved   ? held->touch.moved
                              : event.type == InputEventType::TouchEnded ? held->touch.ended
                                                                         : held->touch.cancelled;
        if (handler) {
            handler(snapshot);
        }
    }
}

void EventDispatcher::cancelAllTouches(Node* root) {
    // Collected first because dispatchTouch() erases from touches_. A touch that a handler ends in
    // the meantime is simply not found.
    std::vector<std::pair<int, Vec2>> open;
    for (const auto& [id, touch] : touches_) {
        open.emplace_back(id, touch.location);
    }
    for (const auto& [id, location] : open) {
        InputEvent cancel;
        cancel.type = InputEventType::TouchCancelled;
        cancel.touchId = id;
        cancel.location = location;
        dispatchTouch(cancel, root);
    }
}

// Drops open touches without calling their cancelled handlers. nextId_ keeps counting, so an id
// from before the reset cannot match a later listener.
void EventDispatcher::reset() {
    listeners_.clear();
    touches_.clear();
    claims_.clear();
}

} // namespace engine
