// Settings: the sound, music and colour-symbol switches (their state shown by tint), the
// privacy-policy page, the credits with the version text, and the erasing of all progress behind
// a question that can be withdrawn. The switches live in SoundManager and DataManager; the scene
// keeps no data and always leaves for a new Game scene. No button of this scene plays a sound.
// Escape presses the home button, C the colour-symbol switch. Depends on the engine scene graph
// and UrlOpener, DataManager, SoundManager.
#pragma once

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <string>

class Settings : public engine::Layer {
public:
    static constexpr char kResetQuestion[] = "!!! RESET ALL DATA ? !!!";

    static engine::Scene* createScene();
    static Settings* create();

    ~Settings() override;

    bool init() override;

    void toggleSound();
    void toggleMusic();
    // The colour-blind assist: a symbol with every colour of the game (gameplay/ColorSymbols).
    void toggleSymbols();
    void showResetDataConfirmation();
    void hideResetDataConfirmation();
    void resetData();
    void goToGame();

    // The seven lines of the credits, the last one the version text.
    static std::string creditsText();

    // Read-only views for tests and tools.
    engine::Label* getCreditsLabel() const { return creditsLabel; }
    engine::MenuItemImage* getSoundButton() const { return soundButton; }
    engine::MenuItemImage* getMusicButton() const { return musicButton; }
    engine::MenuItemImage* getSymbolsButton() const { return symbolsButton; }
    engine::MenuItemImage* getHomeButton() const { return homeButton; }
    engine::MenuItemImage* getResetButton() const { return resetButton; }
    engine::MenuItemImage* getConfirmButton() const { return confirmButton; }
    engine::MenuItemImage* getCancelButton() const { return cancelButton; }
    engine::Menu* getMenu() const { return menu; }

private:
    Settings() = default;

    engine::MenuItemImage* addButton(const std::string& picture, engine::Vec2 position);
    void buildButtons();

    engine::Sprite* background = nullptr;
    engine::Sprite* backgroundOverlay = nullptr;
    engine::Label* titleLabel = nullptr;
    engine::Label* creditsLabel = nullptr;
    engine::Menu* menu = nullptr;
    engine::MenuItemImage* soundButton = nullptr;
    engine::MenuItemImage* musicButton = nullptr;
    engine::MenuItemImage* symbolsButton = nullptr;
    engine::MenuItemImage* homeButton = nullptr;
    engine::MenuItemImage* resetButton = nullptr;
    engine::MenuItemImage* confirmButton = nullptr;
    engine::MenuItemImage* cancelButton = nullptr;
};
