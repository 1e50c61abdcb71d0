// Menu: holds MenuItems and turns touches and keys into their selected / unselected / activate
// calls. Rules: one touch at a time (other touches are refused until the tracked one lifts, except
// on a multi-touch item, which each further finger presses on its own and may slide from one
// multi-touch item to another, as a key would press it); the
// visible, enabled item under a touch is selected when the touch begins, sliding onto another item
// selects that one, leaving an item unselects it, and the release over the selected item
// activates it. Only a touch inside the visible area reaches an item: a button slid off screen
// is not there to press, even where the window shows the bands around the design area.
// A menu never swallows a touch: other menus and scroll views see it too.
// With cancel-on-move, any movement of the tracked touch unselects the item and drops the touch.
// Keys bound with bindKey press and release an item like a touch would (only an item on screen),
// but each key is a press of its own: a held key never blocks another key or a touch, as
// keyboard players press the next key before they let go of the last.
// Anchor (0,0), content size = design size. Depends on MenuItem and EventDispatcher.
#pragma once

#include "engine/input/InputEvent.h"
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
    // The item the tracked touch holds, and whether a touch is tracked.
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }
    bool isTracking() const { return touchTracked_; }

    void onEnter() override;
    void onExit() override;

protected:
    Menu() = default;

private:
    struct HeldKey {
        KeyCode key = KeyCode::Unknown;
        RefPtr<MenuItem> item;
    };
    // A finger on a multi-touch item beside the tracked touch.
    struct ExtraTouch {
        int id = 0;
        RefPtr<MenuItem> item;
    };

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
    static bool onScreen(Vec2 worldPoint);
    // itemAt, for a touch: nothing outside the visible area.
    MenuItem* itemUnderTouch(Vec2 worldPoint) const;
    // The touch's item becomes `item` (or none).
    void select(MenuItem* item);
    // Unselects an item that no touch or key holds any more.
    void letGo(MenuItem* item);
    void endTouch();
    void releaseEverything();
    std::vector<ExtraTouch>::iterator extraTouch(int id);
    void moveExtraTouch(ExtraTouch& extra, const Touch& touch);

    bool enabled_ = true;
    bool cancelOnMove_ = false;
    bool touchTracked_ = false;
    int trackedTouch_ = 0;
    RefPtr<MenuItem> selectedItem_;
    std::vector<HeldKey> heldKeys_;
    std::vector<ExtraTouch> extraTouches_;
    std::vector<std::pair<KeyCode, RefPtr<MenuItem>>> keyBindings_;
    std::vector<ListenerId> listeners_;
};

} // namespace engine
