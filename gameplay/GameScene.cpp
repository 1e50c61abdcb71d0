// Construction and layout of the Game scene: the start screen as it first appears.
#include "audio/SoundManager.h"
#include "data/DataManager.h"
#include "engine/action/Action.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/MoveActions.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/action/TransformActions.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/base/WeakRef.h"
#include "engine/scene/Director.h"
#include "gameplay/ColorSymbols.h"
#include "gameplay/Game.h"
#include "gameplay/PaletteColor.h"
#include "gameplay/run/TrackRules.h"
#include "services/AdColonyEventHandler.h"
#include "services/ChartboostEventHandler.h"
#include "services/ServicesBridge.h"
#include "services/VungleEventHandler.h"

#include <cstdio>

// The model's instants are the engine's.
static_assert(RunTimeline::kInstant == engine::Action::kTimeEpsilon);

namespace {

// Added to the title, the best score, the menu and the star counter, so those move up together;
// the background and the player are placed without it.
const engine::Vec2 kUiLift{0.0f, 50.0f};
const engine::Color3B kTitleColor{150, 175, 31};
const engine::Color3B kBackgroundColor{55, 9, 47};
const engine::Color3B kShareTint{109, 124, 234};
constexpr std::uint8_t kPressedOpacity = 125;
// The character's badge sits by its top right, clear of the face of every skin.
const engine::Vec2 kPlayerBadgePlace{54.0f, 54.0f};
// A color button's face sits 4 points above its centre, over the lip below it.
constexpr float kButtonFaceLift = 4.0f;

// Scale to 1.05 and back, forever: the start and retry buttons breathe.
engine::Action* pulsing() {
    using namespace engine;
    // ScaleTo names absolute sizes, so a cycle ends at 1.0, where the next one begins, and the
    // pulse cannot drift. One breath takes 0.85 + 1.15 = 2 seconds. Each call makes a new action
    // because start and retry run one apiece.
    return RepeatForever::create(Sequence::create(EaseSineOut::create(ScaleTo::create(0.85, 1.05f)),
                                                  EaseSineIn::create(ScaleTo::create(1.15, 1.0f))));
}

// The anchor is the middle of the top edge, so position says where the text begins and further
// lines grow downward from there. That lets the two-line best score be placed by its top, as the
// one-line title is.
engine::Label* makeTitleLabel(const std::string& text, float size, engine::Vec2 position) {
    auto* label = engine::Label::createWithTTF(text, "eurof35.ttf", size, engine::Size(),
                                               engine::TextAlignment::Left,
                                               engine::VerticalTextAlignment::Top);
    label->setHorizontalAlignment(engine::TextAlignment::Center);
    label->setAnchorPoint({0.5f, 1.0f});
    label->setPosition(position);
    label->setColor(kTitleColor);
    return label;
}

// The symbol on both looks of a color button, so the pressed look dims it with the face.
void addButtonSymbol(eMenuItemImage* button, int colorIndex) {
    // A node has one parent, so the normal and the pressed look each need a symbol of their own.
    for (engine::Sprite* look : {button->getNormalImage(), button->getSelectedImage()}) {
        const engine::Size size = look->getContentSize();
        // Measured from the look's own corner: on a face of 100 by 100 points the symbol goes to
        // (50, 54).
        addColorSymbol(look, colorIndex, SymbolSize::Large,
                       {size.width * 0.5f, size.height * 0.5f + kButtonFaceLift});
    }
}

} // namespace

// The scene is returned even when no Game could be made; it is then empty, and a search of its
// children, as in running(), gives null.
engine::Scene* Game::createScene() {
    auto* scene = engine::Scene::create();
    if (Game* game = Game::create()) {
        scene->addChild(game);
    }
    return scene;
}

Game* Game::create() {
    auto* game = new Game();
    return engine::finishCreate(game, game->init());
}

// The run is given the shared generator, the same one that init seeds and animateStarPop draws
// from. A new draw from it while a run is going would change what the run draws next.
Game::Game() : run(engine::Random::shared()) {}

// Looks through the direct children of the running scene and returns the first Game. The result is
// null when no scene is running or when the running one holds no Game, so callers have to check
// it.
Game* Game::running() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        return nullptr;
    }
    for (const auto& child : scene->getChildren()) {
        if (auto* game = dynamic_cast<Game*>(child.get())) {
            return game;
        }
    }
    return nullptr;
}

Game::~Game() = default;

engine::Vec2 Game::visibleOrigin() {
    return engine::Director::getInstance()->getVisibleOrigin();
}

engine::Size Game::visibleSize() {
    return engine::Director::getInstance()->getVisibleSize();
}

// The origin has to be added because the visible area need not start at zero: an origin of (0, 20)
// with a size of 1000 by 600 gives (500, 320).
engine::Vec2 Game::visibleCenter() {
    return visibleOrigin() + visibleSize().toVec2() * 0.5f;
}

// Time as the action manager counts it, not the wall clock. Platforms are spawned at this time and
// scrolled by actions, so both follow one time line, which a replay can move forward at will.
double Game::now() {
    return engine::Director::getInstance()->getActionManager().now();
}

// The order matters. The saved data is loaded before the labels and the player, which read the
// best score and the chosen skin from it; the menu exists before buildButtons adds to it; and the
// buttons exist before bindKeys ties keys to them.
bool Game::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    // Seeds from whole seconds, so two scenes opened within the same second start from the same
    // seed. It also overwrites any state set earlier, so code that needs a particular state must
    // set it after the scene is made.
    engine::Random::shared().seed(static_cast<long>(engine::Clock::nowSeconds()));
    DataManager::getInstance()->loadData();
    soundManager = SoundManager::getInstance();
    soundManager->playBGM();
    installRewardHooks();

    buildLabels();
    buildBackground();
    buildPlayer();
    menu = engine::Menu::create();
    menu->setPosition(visibleOrigin() + kUiLift);
    addChild(menu, 100);
    buildButtons();
    bindKeys();
    buildStarCounter();
    buildModeLine();
    if (isWatching()) {
        buildWatchControls();
    }
    return true;
}

void Game::buildLabels() {
    const engine::Vec2 center = visibleCenter();
    const float top = visibleOrigin().y + visibleSize().height;
    titleLabel = makeTitleLabel("ZUNDRA", 108, engine::Vec2(center.x, top - 100) + kUiLift);
    addChild(titleLabel, 99);

    // A score of 7 reads "07" on the second line. The fixed text takes 8 characters and a 32-bit
    // number at most 11, so 32 leaves room to spare.
    char best[32];
    std::snprintf(best, sizeof best, "hiscore\n%02d", DataManager::getInstance()->bestScore);
    bestScoreLabel = makeTitleLabel(best, 72, engine::Vec2(center.x, top - 550) + kUiLift);
    addChild(bestScoreLabel, 99);
}

void Game::buildBackground() {
    const engine::Vec2 center = visibleCenter();
    const engine::Size size = visibleSize();
    // The picture is scaled by the visible size itself, which covers the screen exactly only while
    // the picture is one point wide and high. Being white, it takes on the tint unchanged.
    background = engine::Sprite::create("whitepixel.png");
    background->setPosition(center);
    background->setScale(size.width, size.height);
    background->setColor(kBackgroundColor);
    addChild(background, 0);

    backgroundOverlay = engine::Sprite::create("bg-overlay-0.png");
    backgroundOverlay->setPosition(center);
    backgroundOverlay->setColor(engine::Color3B::black());
    addChild(backgroundOverlay, 0);
}

// The player is a base sprite with the chosen skin as its child, so whatever moves the base
// carries the skin and the badge along. The tint goes on the skin, not on the base, and the badge
// is given the same color index; the two have to change together.
void Game::buildPlayer() {
    char skinFile[32];
    std::snprintf(skinFile, sizeof skinFile, "player-%d.png",
                  DataManager::getInstance()->selectedSkin);
    skinImageName = skinFile;

    player = engine::Sprite::create("player.png");
    player->setPosition(visibleCenter() + engine::Vec2(0, track::kPlayerStartY));
    player->setName("player");
    addChild(player, 5);

    auto* skin = engine::Sprite::create(skinImageName);
    skin->setPosition(24, 24);
    skin->setColor(paletteColor(1));
    player->addChild(skin, 5, "skin");
    addColorBadge(player, 1, kPlayerBadgePlace);
}

// Both looks use one picture, and the pressed one is told apart by its opacity, 125 of 255 or
// about half. The position is in the menu's space, so the menu's own offset, kUiLift included,
// comes on top. The menu must already exist.
engine::MenuItemImage* Game::addButton(const std::string& picture, engine::Vec2 position) {
    auto* button = engine::MenuItemImage::create(picture, picture);
    button->getSelectedImage()->setOpacity(kPressedOpacity);
    button->setPosition(position);
    menu->addChild(button);
    return button;
}

void Game::buildButtons() {
    const engine::Vec2 c = visibleCenter();
    const float bottomRow = visibleOrigin().y + 130;

    // In color order: 1 upper left, 2 upper right, 3 lower left, 4 lower right. The loop below
    // pairs place i with color i + 1, so reordering the places moves the colors.
    const engine::Vec2 colorButtonPlaces[4] = {
        c + engine::Vec2(-880, -200), c + engine::Vec2(880, -200), c + engine::Vec2(-880, -360),
        c + engine::Vec2(880, -360)};
    for (int i = 0; i < 4; ++i) {
        auto* button = eMenuItemImage::create("btn-main.png", "btn-main.png");
        // Two thumbs overlap for a moment: the second one's press counts, as a second key's does.
        button->setMultiTouch(true);
        button->getSelectedImage()->setOpacity(kPressedOpacity);
        button->setColor(paletteColor(i + 1));
        button->setPosition(colorButtonPlaces[i]);
        addButtonSymbol(button, i + 1);
        menu->addChild(button);
        colorButtons[static_cast<std::size_t>(i)] = button;
    }

    startButton = addButton("btn-start.png", c + engine::Vec2(0, -280));
    startButton->setColor(paletteColor(1));
    // Made 800 points below the start button. In a view 1080 points high with its origin at zero,
    // the centre is at 540, so retry sits at 540 - 1080 = -540, or -490 with the lift, under the
    // bottom edge.
    retryButton = addButton("btn-retry.png", c + engine::Vec2(0, -1080));
    retryButton->setColor(paletteColor(1));
    videoButton = addButton("btn-video.png", c + engine::Vec2(200, -280));
    rankingButton = addButton("btn-rank.png", {c.x, bottomRow});
    rankingButton->setColor(paletteColor(1));
    unlockablesButton = addButton("btn-shop.png", {c.x - 85, bottomRow});
    unlockablesButton->setColor(paletteColor(2));
    likeButton = addButton("btn-like.png", {c.x - 170, bottomRow});
    settingsButton = addButton("btn-settings.png", {c.x + 85, bottomRow});
    settingsButton->setColor(paletteColor(3));
    moreGamesButton = addButton("btn-moregames.png", {c.x + 170, bottomRow});
    moreGamesButton->setColor(paletteColor(4));
    // Shares the like button's column but starts 500 points lower, at 130 - 500 = -370 above the
    // visible origin, before the lift.
    shareButton = addButton("btn-share.png", {c.x - 170, bottomRow - 500});
    shareButton->setColor(kShareTint);

    // Scale zero keeps the button out of sight until offerVideo finds a video ready and grows it
    // to 0.8.
    videoButton->setScale(0.0f);
    startButton->runAction(pulsing());
    retryButton->runAction(pulsing());

    startButton->setCallback([this](engine::MenuItem*) { startGame(); });
    retryButton->setCallback([this](engine::MenuItem*) { retry(); });
    videoButton->setCallback([this](engine::MenuItem*) { watchVideoForFreeStar(); });
    rankingButton->setCallback([this](engine::MenuItem*) { openRanking(); });
    unlockablesButton->setCallback([this](engine::MenuItem*) { gotoUnlockables(); });
    likeButton->setCallback([this](engine::MenuItem*) { openFBPage(); });
    settingsButton->setCallback([this](engine::MenuItem*) { gotoSettings(); });
    moreGamesButton->setCallback([this](engine::MenuItem*) { openMoreGames(); });
    shareButton->setCallback([this](engine::MenuItem*) { shareResult(); });
    for (int i = 0; i < 4; ++i) {
        // Color buttons act as soon as they are pressed down, unlike the buttons above with their
        // ordinary callbacks, because the moment of a color change counts in a run. The index is
        // captured by value, since i changes with each turn of the loop.
        colorButtons[static_cast<std::size_t>(i)]->setOnDownCallback(
            [this, i](eMenuItemImage*) { swapColor(i + 1); });
    }
}

// A desktop player presses the buttons with keys: colors 1 and 3 sit on the left, 2 and 4 on the
// right, as on screen; Space and Enter press whichever of start and retry is showing.
void Game::bindKeys() {
    using engine::KeyCode;
    // Both arrays are in color order, so D and 1 press color 1, J and 2 color 2, F and 3 color 3,
    // K and 4 color 4.
    const KeyCode letterKeys[4] = {KeyCode::D, KeyCode::J, KeyCode::F, KeyCode::K};
    const KeyCode digitKeys[4] = {KeyCode::Num1, KeyCode::Num2, KeyCode::Num3, KeyCode::Num4};
    for (std::size_t i = 0; i < 4; ++i) {
        menu->bindKey(letterKeys[i], colorButtons[i]);
        menu->bindKey(digitKeys[i], colorButtons[i]);
    }
    for (KeyCode key : {KeyCode::Space, KeyCode::Enter}) {
        menu->bindKey(key, startButton);
        menu->bindKey(key, retryButton);
    }
}

void Game::buildStarCounter() {
    const engine::Vec2 c = visibleCenter();
    // One star sprite serves the whole scene. It stays hidden until showPlatform moves it above a
    // platform that carries a star, and it is hidden again when its scroll ends.
    pickupStar = engine::Sprite::create("ingame-star.png");
    addChild(pickupStar, 5);
    pickupStar->setVisible(false);
    startStarBob();

    // The text doubles as the count: updateStarByOne reads the number back from it, so whatever is
    // put here has to begin with digits.
    starCountLabel = engine::Label::createWithTTF("99", "eurof35.ttf", 96);
    starCountLabel->setPosition(c + engine::Vec2(-200, -280) + kUiLift);
    starCountLabel->setVisible(false);
    addChild(starCountLabel, 9);

    starIcon = engine::Sprite::create("icon-star.png");
    starIcon->setPosition(c + engine::Vec2(-150, -325) + kUiLift);
    starIcon->setVisible(false);
    addChild(starIcon, 8);
}

// The old bob is stopped first, so a second call does not stack two bobs on the star. The moves
// are relative and cancel out, which lets the bob run together with the scroll across the screen;
// its own tag lets either be stopped without the other.
void Game::startStarBob() {
    pickupStar->stopActionByTag(kStarBobTag);
    auto* bob = engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveBy::create(track::kStarBobSeconds, {0, track::kStarBobHeight}),
        engine::MoveBy::create(track::kStarBobSeconds, {0, -track::kStarBobHeight})));
    bob->setTag(kStarBobTag);
    pickupStar->runAction(bob);
}

// The video handlers reach the newest Game scene only, and never one that has been destroyed.
void Game::installRewardHooks() {
    engine::WeakRef<Game> self(this);
    // videoCompleted has to come first: getVideoFreeStars grants nothing unless the video is
    // already marked as watched.
    auto completedThenGrant = [self] {
        if (Game* game = self.get()) {
            game->videoCompleted();
            game->getVideoFreeStars();
        }
    };
    // A video that ends without its reward still brings the music back and hides the button.
    auto grantWhatWasEarned = [self] {
        if (Game* game = self.get()) {
            game->getVideoFreeStars();
        }
    };
    DataManager* data = DataManager::getInstance();
    data->vungleHandler().rewardCallback = completedThenGrant;
    data->vungleHandler().noRewardCallback = grantWhatWasEarned;
    data->adColonyHandler().rewardCallback = completedThenGrant;
    data->adColonyHandler().noRewardCallback = grantWhatWasEarned;
    // Here the reward and the closing arrive as two calls. The reward just marks the video as
    // watched; the stars follow on closing, and a video closed without a reward grants none.
    data->chartboostHandler().rewardCallback = [self] {
        if (Game* game = self.get()) {
            game->videoCompleted();
        }
    };
    data->chartboostHandler().closeCallback = grantWhatWasEarned;
}

// The banner's delay is an action of this layer, counted in action time. A watched run is
// scheduled only if it has not started, so entering the scene again does not start it twice.
void Game::onEnter() {
    engine::Layer::onEnter();
    runAction(engine::Sequence::create(engine::DelayTime::create(1.5),
                                       engine::CallFunc::create(&ServicesBridge::showAdmobBanner)));
    if (isWatching() && !run.isStarted()) {
        scheduleWatchedStart();
    }
}

void Game::onExit() {
    engine::Layer::onExit();
}

// Color indices start at 1 and the array at 0: color 3 is in slot 2. Anything outside 1 to 4 gives
// null.
eMenuItemImage* Game::getColorButton(int colorIndex) const {
    if (colorIndex < 1 || colorIndex > 4) {
        return nullptr;
    }
    return colorButtons[static_cast<std::size_t>(colorIndex - 1)];
}
