// EventDispatcher: delivers touches, keys and wheel turns to listeners that belong to nodes of the
// running scene, front to back (the reverse of draw order). Nothing is swallowed unless a listener
// says so: a touch listener that claims a touch (began returns true) and asks to swallow stops the
// touch there; key and wheel handlers swallow by returning true. A touch claimed at its beginning
// gets its moves and its end. Listeners may be added or removed from inside handlers.
// Frame thread only. Depends on platform/InputEvent.
#pragma once

#include "engine/base/Vec2.h"
#include "engine/input/InputEvent.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace engine {

class Node;

struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;
};

struct TouchHandlers {
    std::function<bool(const Touch&)> began; // true: follow this touch
    std::function<void(const Touch&)> moved;
    std::function<void(const Touch&)> ended;
    std::function<void(const Touch&)> cancelled;
    bool swallowTouches = false;
};

struct KeyHandlers {
    std::function<bool(KeyCode)> pressed; // true: swallow
    std::function<bool(KeyCode)> released;
};

// Location of the pointer and the scroll amount (positive y: content moves up). True: swallow.
using WheelHandler = std::function<bool(Vec2 location, Vec2 delta)>;

using ListenerId = std::uint64_t;

class EventDispatcher {
public:
    ListenerId addTouchListener(Node* owner, TouchHandlers handlers);
    ListenerId addKeyListener(Node* owner, KeyHandlers handlers);
    ListenerId addWheelListener(Node* owner, WheelHandler handler);
    void removeListener(ListenerId id);
    void removeListenersForNode(const Node* owner);
    std::size_t listenerCount() const { return listeners_.size(); }

    // Delivers one input event to the listeners of nodes in `root`'s tree that are running.
    // Background, foreground and quit events are not for listeners and are ignored here.
    void dispatch(const InputEvent& event, Node* root);
    // Ends every touch in progress (scene changes, background).
    void cancelAllTouches(Node* root);
    void reset();

private:
    enum class Kind { Touch, Key, Wheel };
    struct Listener {
        ListenerId id = 0;
        Kind kind = Kind::Touch;
        Node* owner = nullptr;
        TouchHandlers touch;
        KeyHandlers key;
        WheelHandler wheel;
    };
    using ListenerPtr = std::shared_ptr<Listener>;

    std::vector<ListenerPtr> frontToBack(Kind kind, Node* root) const;
    bool isRegistered(ListenerId id) const;
    void dispatchTouch(const InputEvent& event, Node* root);
    ListenerId add(Listener listener);

    std::map<ListenerId, ListenerPtr> listeners_;
    std::map<int, Touch> touches_;
    std::map<int, std::vector<ListenerId>> claims_;
    ListenerId nextId_ = 1;
};

} // namespace engine
