// The skin gallery: its fixed top bar, the scrolling grid, buying and wearing skins.
#include "screens/Unlockables.h"

#include "audio/SoundManager.h"
#include "data/AchievementManager.h"
#include "data/DataManager.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ColorActions.h"
#include "engine/action/MoveActions.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/action/TransformActions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/TransitionFade.h"
#include "gameplay/Game.h"
#include "services/ServicesBridge.h"

#include <cstdio>
#include <string>

namespace {

const engine::Color3B kBackgroundTint{55, 9, 47};
const engine::Color3B kPaleTint{208, 200, 177};
const engine::Color3B kTitleTint{150, 175, 31};
const engine::Color3B kGoldTint{230, 166, 42};
constexpr std::uint8_t kPressedOpacity = 155;
constexpr float kLabelSize = 72.0f;
constexpr double kHopSeconds = 0.8;
// A flourish has at most two steps of 0.4 s, so it is over when the hop that started it lands,
// before the next one begins.
constexpr double kFlourishStepSeconds = kHopSeconds / 2;
constexpr char kLogTag[] = "Unlockables";

engine::Vec2 visibleOrigin() {
    return engine::Director::getInstance()->getVisibleOrigin();
}

engine::Size visibleSize() {
    return engine::Director::getInstance()->getVisibleSize();
}

engine::Label* makeLabel(const std::string& text) {
    return engine::Label::createWithTTF(text, "eurof35.ttf", kLabelSize, engine::Size(),
                                        engine::TextAlignment::Left,
                                        engine::VerticalTextAlignment::Top);
}

engine::MenuItemImage* makeButton(const std::string& picture) {
    // Both states use the same picture, so the lower opacity of the selected image is what shows a
    // press.
    auto* button = engine::MenuItemImage::create(picture, picture);
    button->getSelectedImage()->setOpacity(kPressedOpacity);
    return button;
}

std::string twoDigits(int value) {
    char text[16];
    // 7 becomes "07"; a number of three digits or more is written in full, since the width is only
    // a minimum.
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

std::string skinPictureName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "player-%d.png", index);
    return name;
}

void playButtonSound() {
    SoundManager::getInstance()->playSFXFor(SFX_BUTTON, 0);
}

} // namespace

engine::Scene* Unlockables::createScene() {
    auto* scene = engine::Scene::create();
    // When no layer could be made, the caller still gets a scene, an empty one.
    if (Unlockables* layer = Unlockables::create()) {
        scene->addChild(layer);
    }
    // The ads are requested here, ahead of onEnter, which asks to show one 1.5 s after the gallery
    // is entered.
    ServicesBridge::cacheHouseAds();
    return scene;
}

Unlockables* Unlockables::create() {
    auto* layer = new Unlockables();
    return engine::finishCreate(layer, layer->init());
}

Unlockables::~Unlockables() {
    // The shield's handler captures this, so it must not outlive the gallery. An id of 0 means no
    // listener was added, as when init stopped early.
    if (homeShield != 0) {
        engine::Director::getInstance()->getEventDispatcher().removeListener(homeShield);
    }
}

engine::Vec2 Unlockables::cellPosition(int index) {
    const engine::Vec2 o = visibleOrigin();
    const engine::Size s = visibleSize();
    // Cells fill row by row: index 7 is column 1, row 2. Row 0 lies 2080 + 180 above the middle of
    // the visible area, and each further row 180 lower. With the grid's starting offset of -2080,
    // row 0 therefore shows 180 above the middle and row 1 on it.
    const int column = index % kColumns;
    const int row = index / kColumns;
    return {o.x + s.width / 2 - kCellSpacing + kCellSpacing * static_cast<float>(column),
            o.y + s.height / 2 - kCellSpacing * static_cast<float>(row) + kExtraContentHeight +
                kCellSpacing};
}

bool Unlockables::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    // The order matters: the labels and the grid read the loaded data, and the two update calls
    // write to labels that buildFixedPart creates.
    DataManager::getInstance()->loadData();
    buildFixedPart();
    updateCurrencyLabel();
    updateUnlockProgressLabel();
    initUnlockers();
    return true;
}

void Unlockables::buildFixedPart() {
    const engine::Vec2 o = visibleOrigin();
    const engine::Size s = visibleSize();
    const engine::Vec2 center = o + engine::Vec2(s.width / 2, s.height / 2);
    // The bar's parts are placed down from this edge, so they keep their distance to the top on
    // screens of different heights.
    const float top = o.y + s.height;

    background = engine::Sprite::create("whitepixel.png");
    // The scale is the visible size itself, so the picture has to be 1 x 1 to cover the screen
    // exactly.
    background->setScale(s.width, s.height);
    background->setPosition(center);
    background->setColor(kBackgroundTint);
    addChild(background, 0);

    backgroundOverlay = engine::Sprite::create("bg-overlay-0.png");
    backgroundOverlay->setPosition(center);
    backgroundOverlay->setColor(engine::Color3B::black());
    addChild(backgroundOverlay, 0);

    auto* topShade = engine::Sprite::create("top-shade.png");
    topShade->setAnchorPoint({0.5f, 1.0f});
    topShade->setPosition(o.x + s.width / 2, top);
    // The z orders make the layers of the screen: backgrounds at 0, the grid at 1, this shade at 3
    // and the bar's controls at 4 and 5. Scrolled cells therefore pass behind the bar.
    addChild(topShade, 3);

    menu = engine::Menu::create();
    menu->setPosition(o);
    addChild(menu, 5);

    homeButton = makeButton("btn-home.png");
    homeButton->setPosition(75, top - 75);
    homeButton->setColor(kPaleTint);
    homeButton->setCallback([this](engine::MenuItem*) { goToGame(); });
    menu->addChild(homeButton);
    menu->bindKey(engine::KeyCode::Escape, homeButton);
    // The shade owns the shield because its z of 3 lies between the grid's 1 and the menu's 5.
    shieldHomeButton(topShade);

    titleLabel = makeLabel("UNLOCKABLES");
    titleLabel->setAnchorPoint({1.0f, 0.5f});
    titleLabel->setPosition(o.x + s.width - 50, top - 75);
    titleLabel->setColor(kTitleTint);
    addChild(titleLabel, 5);

    // The text only gives the label a first width; init replaces it with the real balance through
    // updateCurrencyLabel, which also moves the star beside it.
    starCountLabel = makeLabel("999");
    starCountLabel->setAnchorPoint({0.0f, 0.5f});
    starCountLabel->setPosition(50, top - 185);
    starCountLabel->setColor(kPaleTint);
    addChild(starCountLabel, 5);

    starIcon = engine::Sprite::create("icon-star.png");
    starIcon->setPosition(starCountLabel->getContentSize().width + 50, top - 215);
    addChild(starIcon, 4);

    // This text too is replaced before init returns, by updateUnlockProgressLabel.
    progressLabel = makeLabel("80 / 80");
    progressLabel->setAnchorPoint({1.0f, 0.5f});
    progressLabel->setPosition(o.x + s.width - 50, top - 185);
    progressLabel->setColor(kPaleTint);
    addChild(progressLabel, 5);
}

// Menus never swallow touches, so a press on the home button would also reach a cell scrolled
// under it and could buy a skin on the way out. A listener that sits between the top bar's menu
// and the grid takes such a touch for the top bar alone.
void Unlockables::shieldHomeButton(engine::Node* owner) {
    engine::TouchHandlers handlers;
    handlers.began = [this](const engine::Touch& touch) {
        // Only a touch that begins on the button is claimed; others are declined here and go on to
        // the grid.
        return homeButton->hitTest(touch.location);
    };
    // The menu does the button's work. This listener claims the touch just to keep it from the
    // cells, so the remaining handlers have nothing to do.
    handlers.moved = [](const engine::Touch&) {};
    handlers.ended = [](const engine::Touch&) {};
    handlers.cancelled = [](const engine::Touch&) {};
    handlers.swallowTouches = true;
    // The id is kept so that the destructor can remove the listener.
    homeShield = engine::Director::getInstance()->getEventDispatcher().addTouchListener(
        owner, std::move(handlers));
}

void Unlockables::initUnlockers() {
    const engine::Vec2 o = visibleOrigin();
    const engine::Size s = visibleSize();

    gridLayer = engine::Layer::create();
    scrollView = engine::ScrollView::create(s);
    scrollView->setContainer(gridLayer);
    // The content is 2080 taller than the view. An offset of -2080 pulls it down by just that
    // much, so the gallery opens on the first rows, while offset 0 shows the last ones.
    scrollView->setContentSize(engine::Size(s.width, s.height + kExtraContentHeight));
    scrollView->setViewSize(s);
    scrollView->setPosition(0, 0);
    scrollView->setDirection(engine::ScrollDirection::Vertical);
    scrollView->setContentOffset({0.0f, -kExtraContentHeight}, false);
    scrollView->setBounceable(false);
    scrollView->updateInset();
    addChild(scrollView, 1);

    gridMenu = engine::Menu::create();
    gridMenu->setCancelOnMove(true);
    gridLayer->addChild(gridMenu, 2);
    gridMenu->setPosition(o);

    // The list needs an entry for each of the 13 * 3 = 39 cells, as the loops index it without a
    // check.
    const auto& states = DataManager::getInstance()->skinStates;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int index = kColumns * row + column;
            // A state of -1 is a locked skin, 0 an owned one and 1 the one being worn, which alone
            // gets the gold tint. Any other value leaves its place in the grid empty.
            switch (states[static_cast<std::size_t>(index)]) {
            case -1:
                addLockedCell(index);
                break;
            case 0:
                addOwnedCell(index);
                addSkinPicture(index);
                break;
            case 1:
                addOwnedCell(index)->setColor(kGoldTint);
                addSkinPicture(index);
                break;
            default:
                break;
            }
        }
    }
}

void Unlockables::addLockedCell(int index) {
    auto* button = makeButton("btn-unlocker.png");
    button->setCallback([this, index](engine::MenuItem* sender) { unlockIndex(sender, index); });
    gridMenu->addChild(button);
    // All locked cells share the tag -1, which keeps them out of the recoloring in selectIndex.
    button->setTag(kLockedTag);
    button->setPosition(cellPosition(index));

    auto* price = makeLabel(twoDigits(DataManager::getUnlockCost(index)));
    // As a child of the button, the price moves with it and leaves the grid with it after a
    // purchase.
    button->addChild(price);
    price->setColor(kGoldTint);
    price->setPosition(50, 75);
}

engine::MenuItemImage* Unlockables::addOwnedCell(int index) {
    auto* button = makeButton("selector.png");
    button->setCallback([this, index](engine::MenuItem* sender) { selectIndex(sender, index); });
    gridMenu->addChild(button);
    // The tag is the skin's index: selectIndex finds the cell to color by it.
    button->setTag(index);
    button->setPosition(cellPosition(index));
    return button;
}

// The skin hops in place every beat and starts one random flourish with each hop.
void Unlockables::addSkinPicture(int index) {
    using namespace engine;
    auto* picture = Sprite::create(skinPictureName(index));
    picture->setPosition(cellPosition(index));
    // The picture is a child of the scrolling layer, not of the button, so tinting a cell leaves
    // the skin's own colors alone. Its z of 1 puts it behind the grid's menu at 2.
    gridLayer->addChild(picture, 1);
    // The jump has no offset, so the skin comes down where it started and does not drift over many
    // repeats. The spawn lasts as long as the jump, which makes the flourish call come once every
    // 0.8 s.
    picture->runAction(RepeatForever::create(
        Spawn::create(CallFunc::create([this, picture] { playerRandomJumpAnim(picture); }),
                      JumpBy::create(kHopSeconds, Vec2(0, 0), 25, 1))));
}

void Unlockables::unlockIndex(engine::MenuItem* sender, int index) {
    char line[40];
    std::snprintf(line, sizeof line, "unlocking index %d", index);
    engine::Log::debug(kLogTag, line);
    playButtonSound();

    DataManager* data = DataManager::getInstance();
    // DataManager decides whether the skin can be bought. On a refusal the cell stays locked and
    // the player gets the arrow; everything below runs for a completed purchase only.
    if (!data->unlockItem(index)) {
        promptNotEnoughCoins();
        return;
    }
    SoundManager::getInstance()->playSFXFor(SFX_STAR, 0);

    // The locked button is inside its own press handling: it leaves the grid once that returns.
    if (sender != nullptr) {
        // Hiding takes effect at once, so the old button does not show over the new cell while its
        // removal waits.
        sender->setVisible(false);
        // The captured reference keeps the button alive until the delayed call has run.
        engine::RefPtr<engine::MenuItem> pressed(sender);
        gridMenu->scheduleOnce([pressed] { pressed->removeFromParent(); }, 0.0);
    }
    // The owned cell has to be in the grid before selectIndex runs, because that goes through the
    // grid's children to color them. The new skin is put on right away.
    addOwnedCell(index)->setColor(kGoldTint);
    addSkinPicture(index);
    selectIndex(sender, index);
    // Both labels read DataManager again, so they are refreshed after the purchase and show the
    // new balance and count.
    updateCurrencyLabel();
    updateUnlockProgressLabel();
    ServicesBridge::flurryLogEvent("UNLOCK_COUNTS",
                                   std::to_string(data->getCurrentUnlockedCount()));
    // selectIndex saves only when the skin is accepted; this save stores the purchase in either
    // case.
    data->saveData();
    AchievementManager::getInstance()->achievementUnlockCheck(data->getCurrentUnlockedCount());
    AchievementManager::getInstance()->achievementShenLongCheck();
}

void Unlockables::selectIndex(engine::MenuItem*, int index) {
    DataManager* data = DataManager::getInstance();
    // A refused skin changes neither the colors nor the saved data.
    if (!data->selectSkin(index)) {
        return;
    }
    // One pass moves the gold tint: after choosing skin 7, the cell tagged 7 turns gold and the
    // other owned cells pale. Locked cells, tagged -1, match neither test and keep their look.
    for (const auto& cell : gridMenu->getChildren()) {
        if (cell->getTag() == index) {
            cell->setColor(kGoldTint);
        } else if (cell->getTag() >= 0) {
            cell->setColor(kPaleTint);
        }
    }
    data->saveData();
}

void Unlockables::playerRandomJumpAnim(engine::Node* skinPicture) {
    using namespace engine;
    const double step = kFlourishStepSeconds;
    // The remainder picks one of four flourishes with equal weight; the last of them is the
    // default branch.
    switch (Random::shared().next() % 4) {
    case 0:
        // The stretch is relative but the way back is absolute, so the skin ends at scale 1 and
        // rounding cannot build up over many hops.
        skinPicture->runAction(
            Sequence::create(EaseSineOut::create(ScaleBy::create(step, 0.95f, 1.2f)),
                             EaseSineIn::create(ScaleTo::create(step, 1.0f, 1.0f))));
        break;
    case 1:
        // The skin stays upside down until a later flourish turns it back.
        skinPicture->runAction(Sequence::create(EaseSineOut::create(RotateBy::create(step, 180))));
        break;
    case 2:
        // These turns go to absolute angles. A skin left upside down by the half turn therefore
        // ends upright at 0 here, as it does in the next case.
        skinPicture->runAction(Sequence::create(EaseSineOut::create(RotateTo::create(step, -15)),
                                                EaseSineIn::create(RotateTo::create(step, 0))));
        break;
    default:
        skinPicture->runAction(Sequence::create(EaseSineOut::create(RotateTo::create(step, 30)),
                                                EaseSineIn::create(RotateTo::create(step, 0))));
        break;
    }
}

// Each refusal adds its own arrow beside the balance; it nudges twice and is gone after 1.4 s.
void Unlockables::promptNotEnoughCoins() {
    using namespace engine;
    const float top = visibleOrigin().y + visibleSize().height;
    auto* arrow = Sprite::create("arrow90x90.png");
    // The z of 99 draws the arrow over the bar and the grid.
    addChild(arrow, 99);
    // The x follows the width of the balance text, so the arrow stays beside the number however
    // many digits it has.
    arrow->setPosition(starCountLabel->getContentSize().width + 50, top - 185);
    arrow->setRotation(-90);
    arrow->setAnchorPoint({0.5f, 1.0f});
    // The moves of +25 and -25 cancel out in pairs, so each nudge starts from the same place.
    arrow->runAction(Sequence::create(EaseSineOut::create(MoveBy::create(0.35, {25, 0})),
                                      EaseSineIn::create(MoveBy::create(0.35, {-25, 0})),
                                      EaseSineOut::create(MoveBy::create(0.35, {25, 0})),
                                      EaseSineIn::create(MoveBy::create(0.35, {-25, 0})),
                                      RemoveSelf::create()));
    // The red and white blinking has no end of its own; it stops when the sequence above removes
    // the arrow.
    arrow->runAction(RepeatForever::create(
        Sequence::create(TintTo::create(0.15, 255, 0, 0), TintTo::create(0.15, 255, 255, 255))));
}

void Unlockables::updateCurrencyLabel() {
    const float top = visibleOrigin().y + visibleSize().height;
    // The text is set first because the star's place comes from the label's new width; a balance
    // going from 100 to 95 draws the star closer.
    starCountLabel->setString(twoDigits(DataManager::getInstance()->starBalance));
    starIcon->setPosition(starCountLabel->getContentSize().width + 50, top - 215);
}

void Unlockables::updateUnlockProgressLabel() {
    char text[32];
    // Seven owned skins show as "07" before the slash, followed by the total.
    std::snprintf(text, sizeof text, "%02d / %02d",
                  DataManager::getInstance()->getCurrentUnlockedCount(), DataManager::kSkinCount);
    progressLabel->setString(text);
}

void Unlockables::onEnter() {
    engine::Layer::onEnter();
    // The wait starts anew each time the gallery is entered, so the ad does not come up together
    // with the screen.
    runAction(engine::Sequence::create(engine::DelayTime::create(1.5),
                                       engine::CallFunc::create(&ServicesBridge::showHouseAd)));
}

void Unlockables::goToGame() {
    playButtonSound();
    // Nothing is handed to the new Game scene: the chosen skin is already in DataManager, saved
    // when it was selected.
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(0.5, Game::createScene()));
}
