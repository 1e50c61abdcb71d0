// Unlockables: the skin gallery. A fixed top bar (title, star balance with its star, owned count,
// home button) over a vertically scrolling 13 x 3 grid of the 39 skins. A locked cell shows its
// price and buys the skin when the balance covers it; an owned cell shows its skin hopping in
// place and wears it when tapped. Every change goes through DataManager and is saved at once; the
// screen is updated in place. The gallery keeps no state beyond its nodes and always leaves for a
// new Game scene.
//
// A drag that starts on a cell scrolls the grid and never buys or selects (the grid's menu drops a
// touch as soon as it moves). A touch that starts on the home button belongs to the top bar alone,
// so a cell scrolled under it is never pressed with it. Escape presses the home button.
// Depends on the engine scene graph, DataManager, SoundManager, AchievementManager, ServicesBridge.
#pragma once

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"

class Unlockables : public engine::Layer {
public:
    static constexpr int kRows = 13;
    static constexpr int kColumns = 3;
    static constexpr float kCellSpacing = 180.0f;
    // How far the grid's content reaches above the visible height.
    static constexpr float kExtraContentHeight = 2080.0f;
    static constexpr int kLockedTag = -1;

    static engine::Scene* createScene();
    static Unlockables* create();

    ~Unlockables() override;

    bool init() override;
    void onEnter() override;

    void initUnlockers();
    void unlockIndex(engine::MenuItem* sender, int index);
    void selectIndex(engine::MenuItem* sender, int index);
    void playerRandomJumpAnim(engine::Node* skinPicture);
    void promptNotEnoughCoins();
    void updateCurrencyLabel();
    void updateUnlockProgressLabel();
    void goToGame();

    // The centre of cell `index` in the grid's content, from its row and column.
    static engine::Vec2 cellPosition(int index);

    // Read-only views for tests and tools.
    engine::Label* getStarCountLabel() const { return starCountLabel; }
    engine::Label* getProgressLabel() const { return progressLabel; }
    engine::Sprite* getStarIcon() const { return starIcon; }
    engine::MenuItemImage* getHomeButton() const { return homeButton; }
    engine::Menu* getGridMenu() const { return gridMenu; }
    engine::Layer* getGridLayer() const { return gridLayer; }
    engine::ScrollView* getScrollView() const { return scrollView; }

private:
    Unlockables() = default;

    void buildFixedPart();
    void shieldHomeButton(engine::Node* owner);
    void addLockedCell(int index);
    engine::MenuItemImage* addOwnedCell(int index);
    void addSkinPicture(int index);

    engine::Label* titleLabel = nullptr;
    engine::Label* starCountLabel = nullptr;
    engine::Sprite* starIcon = nullptr;
    engine::Label* progressLabel = nullptr;
    engine::Menu* menu = nullptr;
    engine::MenuItemImage* homeButton = nullptr;
    engine::Menu* gridMenu = nullptr;
    engine::Sprite* background = nullptr;
    engine::Sprite* backgroundOverlay = nullptr;
    engine::Layer* gridLayer = nullptr;
    engine::ScrollView* scrollView = nullptr;
    engine::ListenerId homeShield = 0;
};
