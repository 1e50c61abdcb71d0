// The life of a run: the start, the spawn loop of 30 platforms, the level check that shortens the
// beat every five points, the end of the run with its result and best score, and retry.
#include "audio/SoundManager.h"
#include "data/DataManager.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Sequence.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/TransitionFade.h"
#include "gameplay/ColorSymbols.h"
#include "gameplay/Game.h"
#include "gameplay/NumberText.h"
#include "gameplay/PaletteColor.h"
#include "gameplay/PaletteCycle.h"
#include "gameplay/TrackRules.h"
#include "services/ServicesBridge.h"

#include <string>

namespace {

// Drives a run from the start button to the result screen. startGame sets the state and sets off
// three chains that then feed themselves: hops through landingCheck, platforms through loopCall
// and claps. Each matching landing calls levelUpCheck, whose tempo the chains read at their next
// step. gameOver closes the run once, and retry builds a new scene instead of resetting this one.
constexpr int kBackgroundStarsLevel = 1;
constexpr int kForegroundStarsLevel = 4;
constexpr double kSceneFade = 0.5;
constexpr double kInterstitialDelay = 0.5;

} // namespace

void Game::startGame() {
    // The start button and its keys may be pressed again while it slides away; one run per scene.
    if (started) {
        return;
    }
    // The generator's state is taken before the run makes its first draw, so a replay that starts
    // from it sees the same sequence.
    runRecorder.begin(engine::Random::state(), DataManager::getInstance()->bestScore,
                      engine::Director::getInstance()->getActionManager().now());
    startStarBob();
    DataManager::getInstance()->gamesPlayed += 1;
    spawnTutorialText();
    if (engine::Node* ramp = soundManager->softenBGM()) {
        addChild(ramp);
    }
    soundManager->playSFXFor(SFX_BUTTON, 0);
    runAction(engine::Sequence::create(engine::DelayTime::create(beatInterval * 0.5),
                                       engine::CallFunc::create([this] { playClapSFX(); })));
    newBestShown = false;
    animateStartUI();
    // playerHop and playerHighHop refuse to run while this is false, so it is set before the first
    // hop is under way.
    started = true;
    playerFirstHop();
    loopCall();
    // Tag, tint and badge must name the same color, as landingCheck compares the tag while the
    // player sees the other two. They are set directly, since swapColor would record a press.
    player->setTag(1);
    playerSkin()->setColor(paletteColor(1));
    showColorBadge(player, 1);
    playerSwapColorEFX(1);
    titleLabel->setString("00");
    bestScoreLabel->setString("");
}

void Game::loopCall() {
    // Counted before the test: with a length of 30, calls 1 to 29 queue another and call 30 ends
    // the chain.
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
    // Each star field starts once, on the landing where the level changes. A landing adds at most
    // 3 points and a level takes five, so no level is skipped and testing for equality is enough.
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
    // Comes first, because hiscoreCheck below encodes the finished replay.
    runRecorder.finish(engine::Director::getInstance()->getActionManager().now());
    runAction(
        engine::Sequence::create(engine::DelayTime::create(kInterstitialDelay),
                                 engine::CallFunc::create(&ServicesBridge::showAdmobInterstitial)));
    ServicesBridge::flurryLogEvent("GAMEOVER_LEVEL", std::to_string(level));
    if (engine::Node* ramp = soundManager->louderBGM()) {
        addChild(ramp);
    }
    checkAndAnimateHAsAffordableUnlock();
    hiscoreCheck();
    animateGameOverUI();
    gameIsOver = true;
    titleLabel->setString(twoDigitText("ZUNDRA\nscore\n", score));
    player->setVisible(false);
    // Also cancels whatever jump or flourish the character still has, so no further landing is
    // judged.
    player->stopAllActions();
    DataManager* data = DataManager::getInstance();
    // Saved after hiscoreCheck, so a new best run is stored along with the rest.
    data->saveData();
    starCountLabel->setString(twoDigitText("", data->starBalance));
    starCountLabel->setVisible(true);
    starIcon->setVisible(true);
}

void Game::hiscoreCheck() {
    DataManager* data = DataManager::getInstance();
    if (!data->hiscoreCheck(score)) {
        bestScoreLabel->setString(twoDigitText("best score\n", data->bestScore));
        return;
    }
    data->keepBestRun(runRecorder.replay().encode());
    ServicesBridge::submitScore(score);
    bestScoreLabel->setString(twoDigitText("NEW BEST SCORE\n", data->bestScore));
    bestScoreLabel->runAction(paletteColorCycle());
}

void Game::retry() {
    soundManager->playSFXFor(SFX_BUTTON, 0);
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(kSceneFade, Game::createScene()));
}
