// The Settings scene: switches, privacy page, credits and the guarded reset.
#include "screens/Settings.h"

#include "audio/SoundManager.h"
#include "data/DataManager.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Director.h"
#include "engine/scene/MenuItemLabel.h"
#include "engine/scene/TransitionFade.h"
#include "gameplay/Game.h"
#include "screens/StudioSettings.h"

#include <cstdio>

namespace {

const engine::Color3B kBackgroundTint{55, 9, 47};
const engine::Color3B kTitleTint{150, 175, 31};
const engine::Color3B kPaleTint{208, 200, 177};
const engine::Color3B kSwitchOffTint{100, 100, 100};
const engine::Color3B kWarningTint{230, 65, 64};
// Out of 255, so a held button shows at about 61 percent; addButton() puts it on the pressed
// image.
constexpr std::uint8_t kPressedOpacity = 155;
constexpr char kFont[] = "eurof35.ttf";

engine::Vec2 visibleOrigin() {
    return engine::Director::getInstance()->getVisibleOrigin();
}

engine::Size visibleSize() {
    return engine::Director::getInstance()->getVisibleSize();
}

engine::Color3B switchTint(bool on) {
    return on ? kPaleTint : kSwitchOffTint;
}

} // namespace

// The scene is returned even when the layer could not be made; it is then empty.
engine::Scene* Settings::createScene() {
    auto* scene = engine::Scene::create();
    if (Settings* layer = Settings::create()) {
        scene->addChild(layer);
    }
    return scene;
}

Settings* Settings::create() {
    auto* layer = new Settings();
    return engine::finishCreate(layer, layer->init());
}

Settings::~Settings() = default;

std::string Settings::creditsText() {
    const std::string format = "Developed by\n\n%s\n%s\n%s\n%s\n%s";
    const std::string developer(studio::kDeveloperName);
    const std::string studioName(studio::kStudioName);
    const std::string web(studio::kStudioWebAddress);
    const std::string email(studio::kSupportEmail);
    const std::string& version = DataManager::getInstance()->appVersion;
    // The first call only measures: with a null buffer snprintf writes nothing and returns the
    // length without the ending zero. The string gets one char more for that zero, which the
    // second call writes and pop_back() drops, so size() matches the visible text.
    const int length =
        std::snprintf(nullptr, 0, format.c_str(), developer.c_str(), studioName.c_str(),
                      web.c_str(), email.c_str(), version.c_str());
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format.c_str(), developer.c_str(), studioName.c_str(),
                  web.c_str(), email.c_str(), version.c_str());
    text.pop_back();
    return text;
}

bool Settings::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    // Loaded before buildButtons(), which takes the starting tints from the stored switches.
    DataManager::getInstance()->loadData();
    const engine::Vec2 o = visibleOrigin();
    const engine::Size s = visibleSize();
    const engine::Vec2 c = o + engine::Vec2(s.width / 2, s.height / 2);

    background = engine::Sprite::create("whitepixel.png");
    // The scale factors are the visible width and height themselves, which suits a picture one
    // unit wide and high.
    background->setScale(s.width, s.height);
    background->setPosition(c);
    background->setColor(kBackgroundTint);
    addChild(background, 0);

    backgroundOverlay = engine::Sprite::create("bg-overlay-0.png");
    backgroundOverlay->setPosition(c);
    backgroundOverlay->setColor(engine::Color3B::black());
    addChild(backgroundOverlay, 0);

    titleLabel = engine::Label::createWithTTF("SETTINGS", kFont, 72);
    titleLabel->setPosition(c.x, o.y + s.height - 75);
    titleLabel->setColor(kTitleTint);
    addChild(titleLabel, 5);

    menu = engine::Menu::create();
    menu->setPosition(o);
    addChild(menu, 0);

    // Last, because addButton() puts each button into the menu made just above.
    buildButtons();
    return true;
}

// Makes a button with one picture for both states, so a press shows only through the lower opacity
// of the selected image. The menu receives the button; the returned pointer is for the caller to
// tint it, move its anchor and set its callback.
engine::MenuItemImage* Settings::addButton(const std::string& picture, engine::Vec2 position) {
    auto* button = engine::MenuItemImage::create(picture, picture);
    button->getSelectedImage()->setOpacity(kPressedOpacity);
    button->setPosition(position);
    menu->addChild(button);
    return button;
}

void Settings::buildButtons() {
    const engine::Vec2 o = visibleOrigin();
    const engine::Size s = visibleSize();
    const engine::Vec2 c = o + engine::Vec2(s.width / 2, s.height / 2);

    homeButton = addButton("btn-home.png", {75, o.y + s.height - 75});
    homeButton->setColor(kPaleTint);
    homeButton->setCallback([this](engine::MenuItem*) { goToGame(); });
    menu->bindKey(engine::KeyCode::Escape, homeButton);

    auto* privacyLabel = engine::Label::createWithTTF("Privacy Policy", kFont, 32);
    privacyLabel->setColor(kTitleTint);
    auto* privacyButton = engine::MenuItemLabel::create(privacyLabel, [](engine::MenuItem*) {
        engine::UrlOpener::openUrl(studio::kPrivacyPolicyUrl);
    });
    privacyButton->setPosition(c.x, c.y + 275);
    menu->addChild(privacyButton, 8);

    soundButton = addButton("btn-sound.png", {c.x - 100, c.y + 150});
    soundButton->setColor(kPaleTint);
    soundButton->setCallback([this](engine::MenuItem*) { toggleSound(); });

    musicButton = addButton("btn-music.png", {c.x + 100, c.y + 150});
    musicButton->setColor(kPaleTint);
    musicButton->setCallback([this](engine::MenuItem*) { toggleMusic(); });

    // The top right corner, across the title from the home button: the one free place of the
    // screen where a switch is clear of every other button, the credits and the ad banner.
    symbolsButton = addButton("btn-symbols.png", {o.x + s.width - 75, o.y + s.height - 75});
    symbolsButton->setCallback([this](engine::MenuItem*) { toggleSymbols(); });
    menu->bindKey(engine::KeyCode::C, symbolsButton);

    const DataManager* data = DataManager::getInstance();
    // Both buttons were painted as on above, so only a stored 0 needs a repaint. Later changes
    // repaint through the toggle methods.
    if (data->soundOn == 0) {
        soundButton->setColor(kSwitchOffTint);
    }
    if (data->musicOn == 0) {
        musicButton->setColor(kSwitchOffTint);
    }
    symbolsButton->setColor(switchTint(data->symbolsOn != 0));

    creditsLabel = engine::Label::createWithTTF(creditsText(), kFont, 48, engine::Size(),
                                                engine::TextAlignment::Center);
    creditsLabel->setPosition(c.x, c.y - 250);
    creditsLabel->setColor(kTitleTint);
    addChild(creditsLabel, 5);

    resetButton = addButton("btn-cancel-small.png", {o.x + s.width - 25, o.y + 25});
    // With the anchor at its lower right corner the button sits 25 units in from the right and
    // bottom edges, whatever its picture's size.
    resetButton->setAnchorPoint({1.0f, 0.0f});
    resetButton->setColor(kWarningTint);
    resetButton->setCallback([this](engine::MenuItem*) { showResetDataConfirmation(); });

    cancelButton = addButton("btn-cancel-small.png", {c.x + 90, o.y + 25});
    cancelButton->setAnchorPoint({0.5f, 0.0f});
    cancelButton->setColor(kWarningTint);
    cancelButton->setCallback([this](engine::MenuItem*) { hideResetDataConfirmation(); });

    confirmButton = addButton("btn-ok-small.png", {c.x - 90, o.y + 25});
    confirmButton->setAnchorPoint({0.5f, 0.0f});
    confirmButton->setColor(kPaleTint);
    confirmButton->setCallback([this](engine::MenuItem*) { resetData(); });

    // The two answers wait hidden in the bottom row, 90 units to either side of the center, until
    // showResetDataConfirmation() swaps them in for the reset button.
    cancelButton->setVisible(false);
    confirmButton->setVisible(false);
}

// The tint follows what the toggle returns, so that must be the new state, true for on;
// toggleMusic() works the same way.
void Settings::toggleSound() {
    soundButton->setColor(switchTint(SoundManager::getInstance()->toggleSFXVol()));
}

void Settings::toggleMusic() {
    musicButton->setColor(switchTint(SoundManager::getInstance()->toggleBGMVol()));
}

void Settings::toggleSymbols() {
    DataManager* data = DataManager::getInstance();
    // Any nonzero value counts as on: 0 becomes 1, and 1 or any other value becomes 0. The change
    // is saved at once, since goToGame() saves nothing.
    data->symbolsOn = data->symbolsOn != 0 ? 0 : 1;
    data->saveSettings();
    symbolsButton->setColor(switchTint(data->symbolsOn != 0));
}

// Borrows the credits label for the question and erases nothing itself; that waits for the confirm
// button and resetData().
void Settings::showResetDataConfirmation() {
    creditsLabel->setString(kResetQuestion);
    creditsLabel->setColor(kWarningTint);
    confirmButton->setVisible(true);
    cancelButton->setVisible(true);
    resetButton->setVisible(false);
}

void Settings::hideResetDataConfirmation() {
    // The question overwrote the label's text, so the credits are put together again. Each change
    // made by showResetDataConfirmation() has to be undone here.
    creditsLabel->setString(creditsText());
    creditsLabel->setColor(kTitleTint);
    confirmButton->setVisible(false);
    cancelButton->setVisible(false);
    resetButton->setVisible(true);
}

void Settings::resetData() {
    // The data is erased before goToGame() creates the Game scene, so that scene is not built on
    // the old progress.
    DataManager::getInstance()->resetData();
    goToGame();
}

void Settings::goToGame() {
    // The Game scene is created right here, as an argument, before the half-second fade is handed
    // to the Director.
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(0.5, Game::createScene()));
}
