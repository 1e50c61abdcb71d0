// The scenes whose run is not the usual one: today's run on the daily track (the day and the time
// to the next day's track above the title), a past day's track played for practice, and a run
// watched from its replay. A watched run starts from the replay's generator state a moment after
// the screen shows, or at the replay's own start time when that comes a little later (a run
// opened at launch then plays exactly as it was played; one started later in its game is not
// waited for); every press is then applied at its microsecond from the start through the game's
// own timed calls, so it plays at normal speed and the same at any frame rate. The watcher's
// presses reach none of its buttons but the way out.
#include "audio/SoundManager.h"
#include "data/DataManager.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/Clipboard.h"
#include "engine/scene/Director.h"
#include "engine/scene/MenuItemLabel.h"
#include "engine/scene/TransitionFade.h"
#include "gameplay/Game.h"
#include "gameplay/NumberText.h"
#include "gameplay/PaletteCycle.h"
#include "gameplay/run/DailyTrack.h"
#include "gameplay/run/ShareText.h"
#include "services/ServicesBridge.h"

#include <algorithm>

namespace {

// A watched run begins this long after its screen shows, or at its own start time when that
// comes within kLongestWatchWait.
constexpr double kWatchLead = 1.0;
constexpr double kLongestWatchWait = 4.0;
// A watched press holds its color button down this long, so the eye catches it.
constexpr double kPressShown = 0.15;
constexpr double kSceneFade = 0.5;
const engine::Color3B kLineColor{150, 175, 31};

std::int32_t today() {
    return static_cast<std::int32_t>(daily::dayAt(engine::Clock::nowSeconds()));
}

void fadeTo(engine::Scene* scene) {
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(kSceneFade, scene));
}

// A replay's bytes to watch: on its way, or why this game cannot play it (another version's rules
// may play the same presses otherwise).
std::string watchReplay(const std::string& bytes, const std::string& title) {
    Replay::Decoded decoded = Replay::decode(bytes);
    const std::string why = !decoded.replay ? decoded.error
                            : decoded.replay->version != ZUNDRA_VERSION
                                ? "another version of the game played it"
                                : std::string();
    if (!why.empty()) {
        engine::Log::info("Game", "the run of " + title + " cannot be watched (" + why + ")");
        return why;
    }
    Game::WatchedRun run{std::move(*decoded.replay), title};
    fadeTo(Game::createWatchScene(std::move(run)));
    return {};
}

engine::Scene* sceneWith(Game* game) {
    auto* scene = engine::Scene::create();
    if (game != nullptr) {
        scene->addChild(game);
    }
    return scene;
}

} // namespace

engine::Scene* Game::createDailyScene(std::optional<std::int32_t> pastDay) {
    auto* game = new Game();
    game->purpose = pastDay ? Purpose::Practice : Purpose::Today;
    game->trackDay = pastDay.value_or(today());
    return sceneWith(engine::finishCreate(game, game->init()));
}

engine::Scene* Game::createWatchScene(WatchedRun run) {
    auto* game = new Game();
    game->purpose = Purpose::Watch;
    game->trackDay = run.replay.day;
    game->watched = std::move(run);
    return sceneWith(engine::finishCreate(game, game->init()));
}

void Game::buildModeLine() {
    if (purpose == Purpose::Play) {
        return;
    }
    const engine::Vec2 center = visibleCenter();
    const float top = visibleOrigin().y + visibleSize().height;
    // One line above the title, which the run's score and the result take over.
    modeLine = engine::Label::createWithTTF("", "eurof35.ttf", 26, engine::Size(),
                                            engine::TextAlignment::Center);
    modeLine->setName("game.mode");
    modeLine->setAnchorPoint({0.5f, 1.0f});
    modeLine->setPosition({center.x, top - 14});
    modeLine->setColor(kLineColor);
    addChild(modeLine, 99);
    updateModeLine();
    if (purpose == Purpose::Today) {
        // The countdown to the next day's track, once a second.
        modeLine->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::DelayTime::create(1.0),
                                     engine::CallFunc::create([this] { updateModeLine(); }))));
    }
}

void Game::updateModeLine() {
    switch (purpose) {
    case Purpose::Today:
        modeLine->setString(
            "TODAY " + daily::dateText(*trackDay) + "  -  next track in " +
            daily::countdownText(daily::secondsToNextDay(engine::Clock::nowSeconds())));
        break;
    case Purpose::Practice:
        modeLine->setString("PRACTICE " + daily::dateText(*trackDay) + "  -  on no board");
        break;
    case Purpose::Watch:
        modeLine->setString("WATCHING " + watched.title);
        break;
    case Purpose::Play:
        break;
    }
}

void Game::buildWatchControls() {
    // Only the way out takes presses: the run plays itself.
    menu->setEnabled(false);
    for (eMenuItemImage* button : colorButtons) {
        button->setOnDownCallback({});
    }
    auto* label = engine::Label::createWithTTF("BACK", "eurof35.ttf", 30);
    label->setColor(kLineColor);
    auto* back = engine::MenuItemLabel::create(label, [this](engine::MenuItem*) {
        // Left after the menu's own press has finished.
        scheduleOnce([this] { leaveWatching(); }, 0.0);
    });
    back->setName("game.watch.back");
    const float top = visibleOrigin().y + visibleSize().height;
    back->setPosition({visibleOrigin().x + 50, top - 28});
    auto* controls = engine::Menu::create(back);
    controls->setName("game.watch");
    controls->setPosition({0, 0});
    controls->bindKey(engine::KeyCode::Escape, back);
    addChild(controls, 100);
}

void Game::scheduleWatchedStart() {
    const double now = engine::Director::getInstance()->getActionManager().now();
    const double own = watched.replay.startTime;
    const double start =
        own > now + kWatchLead && own <= now + kLongestWatchWait ? own : now + kWatchLead;
    scheduleOnce([this] { startWatchedRun(); }, start - now);
}

void Game::startWatchedRun() {
    if (run.isStarted()) {
        return;
    }
    startGame();
    // Each press at its microsecond from the start, as the run recorded it.
    for (const ReplayPress& press : watched.replay.presses) {
        const int color = press.color;
        scheduleOnce([this, color] { showWatchedPress(color); },
                     static_cast<double>(press.tick) / Replay::kTicksPerSecond);
    }
}

void Game::showWatchedPress(int colorIndex) {
    if (!run.isStarted() || run.isGameOver()) {
        return;
    }
    swapColor(colorIndex);
    eMenuItemImage* button = getColorButton(colorIndex);
    button->selected();
    button->scheduleOnce([button] { button->unselected(); }, kPressShown);
}

void Game::leaveWatching() {
    soundManager->playSFXFor(SFX_BUTTON, 0);
    fadeTo(Game::createScene());
}

kit::LeaderboardActions Game::leaderboardActions() const {
    DataManager* data = DataManager::getInstance();
    kit::LeaderboardActions actions;
    actions.openOnToday = purpose == Purpose::Today || purpose == Purpose::Practice;
    actions.todayBest = data->dailyBest.bestOn(today());
    actions.playDay = [](std::int32_t day) {
        fadeTo(day == today() ? Game::createDailyScene() : Game::createDailyScene(day));
    };
    if (!data->bestReplay.empty()) {
        actions.watchOwnBest = [] {
            return watchReplay(DataManager::getInstance()->bestReplay, "your best run");
        };
    }
    actions.watchRun = [](const std::string& replay, const std::string& title) {
        return watchReplay(replay, title);
    };
    return actions;
}

void Game::shareDailyRun() {
    const std::string text = share::textOf(
        {*trackDay, run.score(), run.runStarsTaken(), run.runEnd(), purpose == Purpose::Practice});
    const bool copied = engine::Clipboard::setText(text);
    std::string oneLine = text;
    std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
    engine::Log::info("Game", (copied ? "copied to the clipboard: " : "no clipboard to copy to: ") +
                                  oneLine);
    popText(shareButton->getWorldPosition(), copied ? "COPIED" : "NOT COPIED");
}

void Game::dailyBestCheck(bool submitted) {
    if (purpose != Purpose::Today) {
        return;
    }
    DataManager* data = DataManager::getInstance();
    const int score = run.score();
    if (!data->dailyBest.record(*trackDay, score, run.recorder().replay().encode())) {
        if (!submitted) {
            bestScoreLabel->setString(twoDigitText("today's best\n", data->dailyBest.score));
        }
        return;
    }
    // A new best of all time has gone to the boards already, the day's among them.
    if (submitted) {
        return;
    }
    ServicesBridge::submitDailyScore(score, data->dailyBest.replay);
    bestScoreLabel->setString(twoDigitText("BEST TODAY\n", score));
    bestScoreLabel->runAction(paletteColorCycle());
}
