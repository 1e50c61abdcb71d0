// The life of a run: the start, the spawn loop of 30 platforms, the end of the run with its
// result and best score, and retry; and where the run model's events are shown, each by the
// method that shows that part of the game.
#include "audio/SoundManager.h"
#include "data/AchievementManager.h"
#include "data/DataManager.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Sequence.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/TransitionFade.h"
#include "gameplay/ColorSymbols.h"
#include "gameplay/Game.h"
#include "gameplay/NumberText.h"
#include "gameplay/PaletteColor.h"
#include "gameplay/PaletteCycle.h"
#include "gameplay/run/DailyTrack.h"
#include "services/ServicesBridge.h"

#include <string>
#include <type_traits>

namespace {

constexpr double kSceneFade = 0.5;
constexpr double kInterstitialDelay = 0.5;

} // namespace

// The generator's state and the best score must be settled before run.startGame, which gets that
// best score and starts the model's draws.
void Game::startGame() {
    // The start button and its keys may be pressed again while it slides away; one run per scene.
    if (run.isStarted()) {
        // Returning before anything changes keeps a second press from resetting the generator or
        // counting another game.
        return;
    }
    // A scene opened before the day changes and started after it therefore plays the new day; a
    // practice run keeps the day it was opened with.
    if (purpose == Purpose::Today) {
        // The track is the one of the day the run starts on.
        trackDay = static_cast<std::int32_t>(daily::dayAt(engine::Clock::nowSeconds()));
    }
    // The run draws from the process-wide generator, from the state its track starts at.
    engine::Random& random = engine::Random::shared();
    std::int32_t best = DataManager::getInstance()->bestScore;
    if (isWatching()) {
        random.setState(watched.replay.generatorState);
        // The model compares with the best score of the time the run was played, not with the
        // watcher's own.
        best = watched.replay.bestScoreAtStart;
    } else {
        // Without a day, in usual play, the generator simply goes on from its present state.
        if (trackDay) {
            random.setState(daily::generatorState(*trackDay));
            engine::Log::info("Game", "the daily track of " + daily::dateText(*trackDay) +
                                          " (track " + daily::trackText(*trackDay) + ")");
        }
        DataManager::getInstance()->gamesPlayed += 1;
    }
    startStarBob();
    spawnTutorialText();
    // The ramp node may be null; otherwise it has to be in the scene to run.
    if (engine::Node* ramp = soundManager->softenBGM()) {
        addChild(ramp);
    }
    soundManager->playSFXFor(SFX_BUTTON, 0);
    // Half a beat after the press: a beat of 0.5 seconds gives 0.25.
    runAction(engine::Sequence::create(engine::DelayTime::create(run.beatInterval() * 0.5),
                                       engine::CallFunc::create([this] { playClapSFX(); })));
    animateStartUI();
    RunEvents events;
    run.startGame(now(), best, trackDay, events);
    show(events);
    // The first color goes straight onto the sprites with the steps of showColorSwap, leaving out
    // the swap sound.
    player->setTag(1);
    playerSkin()->setColor(paletteColor(1));
    showColorBadge(player, 1);
    playerSwapColorEFX(1);
    titleLabel->setString("00");
    bestScoreLabel->setString("");
    // Null in usual play, where buildModeLine makes no line. Updated here because the day may just
    // have changed.
    if (modeLine != nullptr) {
        updateModeLine();
    }
}

void Game::loopCall() {
    RunEvents events;
    run.loopCall(now(), events);
    show(events);
}

// The model gives only a delay and an id; the scene does the waiting and hands the id back through
// fireTimer.
void Game::armBeat(const BeatArmed& beat) {
    runAction(engine::Sequence::create(
        engine::DelayTime::create(beat.delay),
        engine::CallFunc::create([this, timer = beat.timer] { fireTimer(timer); })));
}

// The way back into the model for hop landings, beats and field stars alike. The events it returns
// may arm further timers, which is what keeps the run going.
void Game::fireTimer(RunTimerId timer) {
    RunEvents events;
    run.fire(timer, now(), events);
    show(events);
}

// Shows the events in the order the model listed them. An event type without a branch here is
// silently passed over, so a new one needs its own.
void Game::show(const RunEvents& events) {
    for (const RunEvent& event : events) {
        std::visit(
            [this](const auto& e) {
                using E = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<E, HopStarted>) {
                    showHop(e);
                } else if constexpr (std::is_same_v<E, PlatformMade>) {
                    showPlatform(e);
                } else if constexpr (std::is_same_v<E, BeatArmed>) {
                    armBeat(e);
                } else if constexpr (std::is_same_v<E, PlatformLanded>) {
                    showLanding(e);
                } else if constexpr (std::is_same_v<E, Matched>) {
                    animateStarPulse(e.scoreBefore);
                    titleLabel->setString(twoDigitText("", e.scoreBefore));
                } else if constexpr (std::is_same_v<E, Scored>) {
                    if (!isWatching()) {
                        AchievementManager::getInstance()->achievementScoreCheck(e.score);
                    }
                } else if constexpr (std::is_same_v<E, FieldStarMade>) {
                    // The event is const and drawing advances a generator, so the effect works on
                    // a copy.
                    engine::Random draws = e.draws;
                    showFieldStar(e, draws);
                } else if constexpr (std::is_same_v<E, HighBeam>) {
                    // The sprite may be gone by now; the beams are then skipped, which costs the
                    // run nothing as the draws are a copy.
                    if (engine::Sprite* platform = platformSprite(e.platformId)) {
                        engine::Random draws = e.draws;
                        platformHighBeamEFX(platform->getPosition(), draws);
                    }
                } else if constexpr (std::is_same_v<E, RunEnded>) {
                    // Stored first, so that the value is in place when gameOver runs.
                    videoRotationDraw = e.videoRotationDraw;
                    gameOver();
                } else if constexpr (std::is_same_v<E, GameOverBurst>) {
                    engine::Random draws = e.draws;
                    animateGameOverBurst(draws);
                } else if constexpr (std::is_same_v<E, NewBest>) {
                    engine::Random draws = e.draws;
                    animateNewHiscoreNotif(draws, e.travelTime);
                } else if constexpr (std::is_same_v<E, StarTaken>) {
                    showStarTaken(e);
                } else if constexpr (std::is_same_v<E, ColorSwapped>) {
                    showColorSwap(e);
                }
            },
            event);
    }
}

// What the end of the run shows and keeps; the model has ended it already.
void Game::gameOver() {
    if (!isWatching()) {
        runAction(engine::Sequence::create(
            engine::DelayTime::create(kInterstitialDelay),
            engine::CallFunc::create(&ServicesBridge::showAdmobInterstitial)));
        ServicesBridge::flurryLogEvent("GAMEOVER_LEVEL", std::to_string(run.level()));
    }
    if (engine::Node* ramp = soundManager->louderBGM()) {
        addChild(ramp);
    }
    if (!isWatching()) {
        checkAndAnimateHAsAffordableUnlock();
    }
    // Must come before saveData below, so that a new best score and its replay are part of what is
    // saved.
    hiscoreCheck();
    animateGameOverUI();
    titleLabel->setString(twoDigitText("ZUNDRA\nscore\n", run.score()));
    player->setVisible(false);
    // Also cancels a hop still under way, whose last action would fire a landing timer after the
    // run has ended.
    player->stopAllActions();
    if (isWatching()) {
        // Watch it again, or go: the buttons of the game-over screen take presses again.
        menu->setEnabled(true);
        // Leaves before the save and the star balance, so a watched run changes neither.
        return;
    }
    DataManager* data = DataManager::getInstance();
    data->saveData();
    starCountLabel->setString(twoDigitText("", data->starBalance));
    starCountLabel->setVisible(true);
    starIcon->setVisible(true);
}

// Sets the result line and keeps the records. A practice run stops at the first half of the
// condition below, so its score is not even offered to the data manager.
void Game::hiscoreCheck() {
    if (isWatching()) {
        return;
    }
    DataManager* data = DataManager::getInstance();
    // A practice run enters no board, so it never makes the best score the board would not have.
    if (purpose == Purpose::Practice || !data->hiscoreCheck(run.score())) {
        bestScoreLabel->setString(twoDigitText("best score\n", data->bestScore));
        // Called after the label is set because it may replace the text with the day's best. False
        // says that no board has this score yet.
        dailyBestCheck(false);
        return;
    }
    data->keepBestRun(run.recorder().replay().encode());
    ServicesBridge::submitScore(run.score());
    bestScoreLabel->setString(twoDigitText("NEW BEST SCORE\n", data->bestScore));
    bestScoreLabel->runAction(paletteColorCycle());
    // True still lets the day's record be kept, but prevents a second submission and leaves the
    // new best text standing.
    dailyBestCheck(true);
}

// Builds a fresh scene for the same purpose, since startGame refuses to start a run twice in one
// scene.
void Game::retry() {
    soundManager->playSFXFor(SFX_BUTTON, 0);
    engine::Scene* next = nullptr;
    switch (purpose) {
    case Purpose::Play:
        next = Game::createScene();
        break;
    case Purpose::Today:
        // No day is passed, so the day is worked out anew; practice below passes its own and stays
        // on it.
        next = Game::createDailyScene();
        break;
    case Purpose::Practice:
        next = Game::createDailyScene(trackDay);
        break;
    case Purpose::Watch:
        // Passes a copy of the replay, as this scene still exists while it fades out.
        next = Game::createWatchScene(watched);
        break;
    }
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kSceneFade, next));
}
