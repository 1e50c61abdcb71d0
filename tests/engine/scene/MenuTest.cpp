#include "engine/scene/Menu.h"

#include "SceneFixture.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/MenuItemLabel.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

// An image button that acts the moment it is pressed, as the game's color buttons do.
class PressDownItem : public MenuItemImage {
public:
    static PressDownItem* create(std::vector<std::string>* log, std::string name) {
        auto* item = new PressDownItem(log, std::move(name));
        return finishCreate(item, item->initWithFiles("btn.png", "btn.png", {}, {}));
    }
    void selected() override {
        MenuItemImage::selected();
        if (isEnabled()) {
            log_->push_back("down:" + name_);
        }
    }

private:
    PressDownItem(std::vector<std::string>* log, std::string name)
        : log_(log), name_(std::move(name)) {}
    std::vector<std::string>* log_;
    std::string name_;
};

class MenuTest : public testing::SceneFixture {
protected:
    // A 64 x 64 button centred at `at` that logs its release.
    MenuItemImage* button(Menu* menu, const std::string& name, Vec2 at) {
        MenuItemImage* item = MenuItemImage::create(
            "btn.png", "btn-pressed.png", [this, name](MenuItem*) { log.push_back("up:" + name); });
        item->setPosition(at);
        menu->addChild(item);
        return item;
    }
    Menu* addMenu(int z = 0) {
        Menu* menu = Menu::create();
        scene->addChild(menu, z);
        return menu;
    }
    std::vector<std::string> log;
};

TEST_F(MenuTest, PressSlideLeaveAndRelease) {
    Menu* menu = addMenu();
    MenuItemImage* a = button(menu, "a", {100, 100});
    MenuItemImage* b = button(menu, "b", {300, 100});
    down({100, 100});
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(a->getSelectedImage()->isVisible());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    move({300, 110}); // onto b
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    move({500, 500}); // off every button
    EXPECT_FALSE(b->isSelected());
    up({500, 500});
    EXPECT_TRUE(log.empty());
    down({300, 100});
    up({310, 90});
    EXPECT_EQ(log, (std::vector<std::string>{"up:b"}));
    EXPECT_FALSE(b->isSelected());
}

TEST_F(MenuTest, PressDownItemFiresOnEverySelectionAndNothingOnRelease) {
    Menu* menu = addMenu();
    PressDownItem* red = PressDownItem::create(&log, "red");
    red->setPosition(100, 100);
    menu->addChild(red);
    PressDownItem* blue = PressDownItem::create(&log, "blue");
    blue->setPosition(300, 100);
    menu->addChild(blue);
    down({100, 100});
    move({300, 100});
    up({300, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"down:red", "down:blue"}));
}

TEST_F(MenuTest, ASecondFingerIsRefusedUntilTheFirstLifts) {
    Menu* menu = addMenu();
    PressDownItem* red = PressDownItem::create(&log, "red");
    red->setPosition(100, 100);
    menu->addChild(red);
    PressDownItem* blue = PressDownItem::create(&log, "blue");
    blue->setPosition(300, 100);
    menu->addChild(blue);
    down({100, 100}, 0);
    down({300, 100}, 1);
    up({300, 100}, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"down:red"}));
    EXPECT_FALSE(blue->isSelected());
    up({100, 100}, 0);
    down({300, 100}, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"down:red", "down:blue"}));
}

// Two thumbs on the color buttons: every finger's press counts there, as every key's does; any
// other button still takes one touch at a time.
TEST_F(MenuTest, FurtherFingersPressOnlyMultiTouchItemsEachOnItsOwn) {
    Menu* menu = addMenu();
    std::vector<PressDownItem*> colors;
    const std::pair<const char*, float> places[] = {{"red", 100}, {"blue", 300}, {"green", 500}};
    for (const auto& [name, x] : places) {
        PressDownItem* item = PressDownItem::create(&log, name);
        item->setPosition(x, 100);
        item->setMultiTouch(true);
        menu->addChild(item);
        colors.push_back(item);
    }
    MenuItemImage* start = button(menu, "start", {300, 400});

    down({100, 100}, 1);
    down({300, 100}, 2); // while the first thumb still rests on red
    EXPECT_TRUE(colors[0]->isSelected());
    EXPECT_TRUE(colors[1]->isSelected());
    move({500, 110}, 2); // the second thumb slides on to green
    EXPECT_FALSE(colors[1]->isSelected());
    EXPECT_TRUE(colors[2]->isSelected());
    down({300, 400}, 3); // a third finger on an ordinary button is refused
    up({300, 400}, 3);
    move({300, 400}, 2); // and so is a further finger that slides onto one
    EXPECT_FALSE(start->isSelected());
    down({100, 100}, 3); // a press on a button another finger holds counts again
    up({100, 100}, 1);
    EXPECT_TRUE(colors[0]->isSelected()) << "still held by the third finger";
    up({100, 100}, 3);
    up({300, 400}, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"down:red", "down:blue", "down:green", "down:red"}));
    for (const PressDownItem* item : colors) {
        EXPECT_FALSE(item->isSelected());
    }
    EXPECT_FALSE(menu->isTracking());

    // A finger on an ordinary button keeps it to itself, and a color still takes a thumb.
    log.clear();
    down({300, 400}, 1);
    down({100, 100}, 2);
    up({100, 100}, 2);
    up({300, 400}, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"down:red", "up:start"}));
}

TEST_F(MenuTest, HiddenDisabledAndHiddenParentItemsAreNotHit) {
    Menu* menu = addMenu();
    MenuItemImage* hidden = button(menu, "hidden", {100, 100});
    hidden->setVisible(false);
    MenuItemImage* disabled = button(menu, "disabled", {300, 100});
    disabled->setEnabled(false);
    EXPECT_TRUE(disabled->getDisabledImage()->isVisible());
    Menu* hiddenMenu = addMenu();
    button(hiddenMenu, "inHiddenMenu", {500, 100});
    hiddenMenu->setVisible(false);
    for (const Vec2 at : {Vec2(100, 100), Vec2(300, 100), Vec2(500, 100)}) {
        down(at);
        up(at);
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(MenuTest, HitTestUsesTheWorldBoundingBox) {
    Menu* menu = addMenu();
    menu->setPosition(0, 50); // as a lifted menu
    MenuItemImage* item = button(menu, "a", {100, 100});
    item->setScale(2.0f);
    down({100 + 60, 150 + 60}); // inside the scaled box, outside the unscaled one
    up({100 + 60, 150 + 60});
    down({100, 100 - 40}); // below it once the menu is lifted
    up({100, 100 - 40});
    EXPECT_EQ(log, (std::vector<std::string>{"up:a"}));
}

// A button scaled to nothing (one that grows in later) covers no point, not even its centre.
TEST_F(MenuTest, AnItemScaledToNothingIsNotHitAtItsCentre) {
    Menu* menu = addMenu();
    MenuItemImage* item = button(menu, "grows", {100, 100});
    item->setScale(0.0f);
    down({100, 100});
    up({100, 100});
    item->setScale(0.0f, 1.0f); // a line is no target either
    down({100, 100});
    up({100, 100});
    EXPECT_TRUE(log.empty());
    item->setScale(0.5f);
    down({100, 100});
    up({100, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"up:grows"}));
}

TEST_F(MenuTest, MenusNeverSwallowTouches) {
    Menu* back = addMenu(1);
    Menu* front = addMenu(2);
    button(back, "back", {100, 100});
    button(front, "front", {100, 100});
    down({100, 100});
    up({100, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"up:front", "up:back"}));
}

TEST_F(MenuTest, CancelOnMoveDropsTheTouchAtAnyMovement) {
    Menu* grid = addMenu();
    grid->setCancelOnMove(true);
    MenuItemImage* cell = button(grid, "cell", {100, 100});
    down({100, 100});
    EXPECT_TRUE(cell->isSelected());
    move({100, 101});
    EXPECT_FALSE(cell->isSelected());
    EXPECT_FALSE(grid->isTracking());
    move({100, 100});
    up({100, 100});
    EXPECT_TRUE(log.empty());
    down({100, 100}); // a still tap still works
    up({100, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"up:cell"}));
}

TEST_F(MenuTest, KeysPressAndReleaseLikeATouch) {
    Menu* menu = addMenu();
    PressDownItem* red = PressDownItem::create(&log, "red");
    red->setPosition(100, 100);
    menu->addChild(red);
    MenuItemImage* start = button(menu, "start", {300, 100});
    MenuItemImage* retry = button(menu, "retry", {300, -1000}); // off screen
    menu->bindKey(KeyCode::D, red);
    menu->bindKey(KeyCode::Space, retry);
    menu->bindKey(KeyCode::Space, start);
    key(InputEventType::KeyDown, KeyCode::D);
    EXPECT_EQ(log, (std::vector<std::string>{"down:red"}));
    key(InputEventType::KeyUp, KeyCode::D);
    key(InputEventType::KeyDown, KeyCode::Space); // the start button, the one on screen
    EXPECT_TRUE(start->isSelected());
    start->setEnabled(false); // disabled before the release: nothing fires
    key(InputEventType::KeyUp, KeyCode::Space);
    start->setEnabled(true);
    key(InputEventType::KeyDown, KeyCode::Space);
    key(InputEventType::KeyUp, KeyCode::Space);
    EXPECT_EQ(log, (std::vector<std::string>{"down:red", "up:start"}));
}

// Keyboard players press the next key before they let go of the last: every key is a press of
// its own, and neither a held key nor a click waits for another press to end.
TEST_F(MenuTest, AHeldKeyNeverBlocksAnotherKeyOrAClick) {
    Menu* menu = addMenu();
    std::vector<PressDownItem*> colors;
    for (const auto& [name, x] : {std::pair{"1", 100}, {"2", 300}, {"3", 500}}) {
        colors.push_back(PressDownItem::create(&log, name));
        colors.back()->setPosition(static_cast<float>(x), 100);
        menu->addChild(colors.back());
    }
    menu->bindKey(KeyCode::J, colors[0]);
    menu->bindKey(KeyCode::K, colors[1]);
    key(InputEventType::KeyDown, KeyCode::J);
    key(InputEventType::KeyDown, KeyCode::K);
    key(InputEventType::KeyDown, KeyCode::K); // the key repeating while held: no new press
    key(InputEventType::KeyUp, KeyCode::J);
    EXPECT_EQ(log, (std::vector<std::string>{"down:1", "down:2"}));
    EXPECT_FALSE(colors[0]->isSelected());
    EXPECT_TRUE(colors[1]->isSelected());
    down({500, 100}); // a click while K is down
    EXPECT_EQ(log.back(), "down:3");
    key(InputEventType::KeyDown, KeyCode::J); // and a key while the mouse is down
    EXPECT_EQ(log.back(), "down:1");
    up({500, 100});
    key(InputEventType::KeyUp, KeyCode::J);
    key(InputEventType::KeyUp, KeyCode::K);
    EXPECT_EQ(log, (std::vector<std::string>{"down:1", "down:2", "down:3", "down:1"}));
    for (const PressDownItem* item : colors) {
        EXPECT_FALSE(item->isSelected());
    }
}

// A key and a touch on the same button: it shows pressed until the last of them lets go.
TEST_F(MenuTest, AButtonHeldByAKeyAndATouchStaysPressedUntilBothLetGo) {
    Menu* menu = addMenu();
    MenuItemImage* start = button(menu, "start", {300, 100});
    menu->bindKey(KeyCode::Space, start);
    key(InputEventType::KeyDown, KeyCode::Space);
    down({300, 100});
    key(InputEventType::KeyUp, KeyCode::Space);
    EXPECT_TRUE(start->isSelected());
    up({300, 100});
    EXPECT_FALSE(start->isSelected());
    EXPECT_EQ(log, (std::vector<std::string>{"up:start", "up:start"}));
}

// Where the window is taller (or wider) than the design area, the bands beside it still turn
// into design points; a button that has slid out there is off screen and cannot be pressed.
TEST_F(MenuTest, OnlyTouchesInsideTheVisibleAreaReachAButton) {
    Menu* menu = addMenu();
    MenuItemImage* below = button(menu, "below", {235, -320});
    MenuItemImage* edge = button(menu, "edge", {320, 10}); // half on screen
    for (const Vec2 at : {Vec2(235, -320), Vec2(320, -10)}) {
        EXPECT_NE(menu->itemAt(at), nullptr); // there, but not on screen
        down(at);
        EXPECT_EQ(menu->getSelectedItem(), nullptr);
        up(at);
    }
    down({320, 20});
    move({320, -10}); // slides off the visible area: lets go
    EXPECT_FALSE(edge->isSelected());
    up({320, -10});
    EXPECT_TRUE(log.empty());
    view.visibleOrigin = {0, -400}; // a taller window shows more: now it is there
    view.visibleSize = {640, 1936};
    down({235, -320});
    up({235, -320});
    EXPECT_EQ(log, (std::vector<std::string>{"up:below"}));
    EXPECT_FALSE(below->isSelected());
}

TEST_F(MenuTest, AReleaseCallbackMayRemoveItsOwnItemOrMenu) {
    Menu* menu = addMenu();
    MenuItemImage* item = MenuItemImage::create("btn.png", "btn.png", [menu](MenuItem* sender) {
        sender->removeFromParent();
        menu->removeFromParent();
    });
    item->setPosition(100, 100);
    menu->addChild(item);
    down({100, 100});
    up({100, 100});
    frame(0.1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    down({100, 100}); // no listener left behind
    up({100, 100});
}

TEST_F(MenuTest, LabelItemsGrowWhilePressed) {
    Menu* menu = addMenu();
    MenuItemLabel* item = MenuItemLabel::create(Label::createWithTTF("PLAY", "arial.ttf", 20),
                                                [this](MenuItem*) { log.push_back("play"); });
    item->setPosition(200, 200);
    menu->addChild(item);
    EXPECT_EQ(item->getContentSize(), Size(40, 20));
    down({200, 200});
    EXPECT_FLOAT_EQ(item->getLabel()->getScale(), MenuItemLabel::kPressedScale);
    up({200, 200});
    EXPECT_FLOAT_EQ(item->getLabel()->getScale(), 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"play"}));
}

TEST_F(MenuTest, PressedPictureKeepsItsOwnOpacityUnderTheItemTint) {
    Menu* menu = addMenu();
    MenuItemImage* item = button(menu, "a", {100, 100});
    item->getSelectedImage()->setOpacity(125);
    item->setColor(Color3B(208, 200, 177));
    down({100, 100});
    frame(0.0, true);
    ASSERT_EQ(view.renderer.calls.size(), 1u);
    EXPECT_EQ(view.renderer.calls[0].what, "btn-pressed.png");
    EXPECT_EQ(view.renderer.calls[0].color, Color4B(208, 200, 177, 125));
    up({100, 100});
}

} // namespace
} // namespace engine
