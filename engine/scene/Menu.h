// Menu: holds MenuItems and turns touches and keys into their selected / unselected / activate
// calls. Rules: one press at a time (other touches are refused until the tracked one lifts); the
// visible, enabled item under a touch is selected when the touch begins, sliding onto another item
// selects that one, leaving an item unselects it, and the release over the selected item
// activates it. A menu never swallows a touch: other menus and scroll views see it too.
// With cancel-on-move, any movement of the tracked touch unselects the item and drops the touch.
// Keys bound with bindKey press and release an item like a touch would (only an item on screen).
// Anchor (0,0), content size = design size. Depends on MenuItem and EventDispatcher.
#pragma once

#include "engine/platform/InputEvent.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/MenuItem.h"

#include <utility>
#include <vector>

namespace engine {

class Menu : public Node {
public:
    static Menu* create();
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    template <typename... Items> static Menu* create(MenuItem* first, Items*... rest) {
        return createWithItems(std::vector<MenuItem*>{first, rest...});
    }
    bool init() override;
    ~Menu() override;
    std::string_view getKind() const override { return "Menu"; }

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setCancelOnMove(bool cancel) { cancelOnMove_ = cancel; }
    bool isCancelOnMove() const { return cancelOnMove_; }

    // Several items may share a key; the first one a press can reach is pressed.
    void bindKey(KeyCode key, MenuItem* item);
    void unbindKey(KeyCode key);

    // The item a press at this world point would reach (front-most first), or null.
    MenuItem* itemAt(Vec2 worldPoint) const;
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }
    bool isTracking() const { return tracking_ != Tracking::None; }

    void onEnter() override;
    void onExit() override;

protected:
    Menu() = default;

private:
    enum class Tracking { None, Touch, Key };

    bool onTouchBegan(const Touch& touch);
    void onTouchMoved(const Touch& touch);
    void onTouchEnded(const Touch& touch);
    void onTouchCancelled(const Touch& touch);
    bool onKeyPressed(KeyCode key);
    bool onKeyReleased(KeyCode key);
    bool canReceive() const;
    bool reachable(const MenuItem* item) const;
    // A key reaches only a button the player can see.
    bool onScreen(const MenuItem* item) const;
    void select(MenuItem* item);
    void endPress();

    bool enabled_ = true;
    bool cancelOnMove_ = false;
    Tracking tracking_ = Tracking::None;
    int trackedTouch_ = 0;
    KeyCode trackedKey_ = KeyCode::Unknown;
    RefPtr<MenuItem> selectedItem_;
    std::vector<std::pair<KeyCode, RefPtr<MenuItem>>> keyBindings_;
    std::vector<ListenerId> listeners_;
};

} // namespace engine
