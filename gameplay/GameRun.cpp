// The life of a run: the start, the spawn loop of 30 platforms, the level check that shortens the
// beat every five points, the end of the run with its result and best score, and retry.
#include "audio/SoundManager.h"
#include "data/DataManager.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Sequence.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/TransitionFade.h"
#include "gameplay/ColorSymbols.h"
#include "gameplay/Game.h"
#include "gameplay/NumberText.h"
#include "gameplay/PaletteColor.h"
#include "gameplay/PaletteCycle.h"
#include "gameplay/TrackRules.h"
#include "gameplay/run/DailyTrack.h"
#include "services/ServicesBridge.h"

#include <string>

namespace {

constexpr int kBackgroundStarsLevel = 1;
constexpr int kForegroundStarsLevel = 4;
constexpr double kSceneFade = 0.5;
constexpr double kInterstitialDelay = 0.5;
// Mixed into the day's state for the fireworks' own generator.
constexpr std::uint64_t kFireworksMix = 0xF17E3C0A5B29ull;

} // namespace

void Game::startGame() {
    // The start button and its keys may be pressed again while it slides away; one run per scene.
    if (started) {
        return;
    }
    if (purpose == Purpose::Today) {
        // The track is the one of the day the run starts on.
        trackDay = static_cast<std::int32_t>(daily::dayAt(engine::Clock::nowSeconds()));
    }
    if (isWatching()) {
        engine::Random::setState(watched.replay.generatorState);
        runBest = watched.replay.bestScoreAtStart;
    } else {
        if (trackDay) {
            engine::Random::setState(daily::generatorState(*trackDay));
        }
        runBest = DataManager::getInstance()->bestScore;
        DataManager::getInstance()->gamesPlayed += 1;
    }
    if (trackDay) {
        fireworksState = daily::generatorState(*trackDay) ^ kFireworksMix;
        if (!isWatching()) {
            engine::Log::info("Game", "the daily track of " + daily::dateText(*trackDay) +
                                          " (track " + daily::trackText(*trackDay) + ")");
        }
    }
    runRecorder.begin(engine::Random::state(), runBest,
                      engine::Director::getInstance()->getActionManager().now(), trackDay);
    startStarBob();
    spawnTutorialText();
    if (engine::Node* ramp = soundManager->softenBGM()) {
        addChild(ramp);
    }
    soundManager->playSFXFor(SFX_BUTTON, 0);
    runAction(engine::Sequence::create(engine::DelayTime::create(beatInterval * 0.5),
                                       engine::CallFunc::create([this] { playClapSFX(); })));
    newBestShown = false;
    animateStartUI();
    started = true;
    playerFirstHop();
    loopCall();
    player->setTag(1);
    playerSkin()->setColor(paletteColor(1));
    showColorBadge(player, 1);
    playerSwapColorEFX(1);
    titleLabel->setString("00");
    bestScoreLabel->setString("");
    if (modeLine != nullptr) {
        updateModeLine();
    }
}

void Game::loopCall() {
    loopPlatformCount += 1;
    spawnPlatform();
    if (loopPlatformCount < track::kLoopLength) {
        runAction(engine::Sequence::create(engine::DelayTime::create(beatInterval),
                                           engine::CallFunc::create([this] { loopCall(); })));
    }
}

void Game::levelUpCheck() {
    level = track::levelForScore(score);
    const track::Tempo tempo = track::tempoForLevel(level);
    travelTime = tempo.travelTime;
    beatInterval = tempo.beatInterval;
    if (previousLevel != level) {
        if (level == kBackgroundStarsLevel) {
            spawnBGStar();
        } else if (level == kForegroundStarsLevel) {
            spawnFGStar();
        }
    }
    previousLevel = level;
}

void Game::gameOver() {
    runRecorder.finish(engine::Director::getInstance()->getActionManager().now());
    if (!isWatching()) {
        runAction(engine::Sequence::create(
            engine::DelayTime::create(kInterstitialDelay),
            engine::CallFunc::create(&ServicesBridge::showAdmobInterstitial)));
        ServicesBridge::flurryLogEvent("GAMEOVER_LEVEL", std::to_string(level));
    }
    if (engine::Node* ramp = soundManager->louderBGM()) {
        addChild(ramp);
    }
    if (!isWatching()) {
        checkAndAnimateHAsAffordableUnlock();
    }
    hiscoreCheck();
    animateGameOverUI();
    gameIsOver = true;
    titleLabel->setString(twoDigitText("ZUNDRA\nscore\n", score));
    player->setVisible(false);
    player->stopAllActions();
    if (isWatching()) {
        // Watch it again, or go: the buttons of the game-over screen take presses again.
        menu->setEnabled(true);
        return;
    }
    DataManager* data = DataManager::getInstance();
    data->saveData();
    starCountLabel->setString(twoDigitText("", data->starBalance));
    starCountLabel->setVisible(true);
    starIcon->setVisible(true);
}

void Game::hiscoreCheck() {
    if (isWatching()) {
        return;
    }
    DataManager* data = DataManager::getInstance();
    // A practice run enters no board, so it never makes the best score the board would not have.
    if (purpose == Purpose::Practice || !data->hiscoreCheck(score)) {
        bestScoreLabel->setString(twoDigitText("best score\n", data->bestScore));
        dailyBestCheck(false);
        return;
    }
    data->keepBestRun(runRecorder.replay().encode());
    ServicesBridge::submitScore(score);
    bestScoreLabel->setString(twoDigitText("NEW BEST SCORE\n", data->bestScore));
    bestScoreLabel->runAction(paletteColorCycle());
    dailyBestCheck(true);
}

void Game::retry() {
    soundManager->playSFXFor(SFX_BUTTON, 0);
    engine::Scene* next = nullptr;
    switch (purpose) {
    case Purpose::Play:
        next = Game::createScene();
        break;
    case Purpose::Today:
        next = Game::createDailyScene();
        break;
    case Purpose::Practice:
        next = Game::createDailyScene(trackDay);
        break;
    case Purpose::Watch:
        next = Game::createWatchScene(watched);
        break;
    }
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kSceneFade, next));
}
