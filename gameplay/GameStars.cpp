// Stars within a run: the pick-up star the run model finds taken at a landing, the rewarded video
// offered on the game-over screen with its thirty stars flying into the counter, and the hint
// that bobs the gallery button when a skin has become affordable.
#include "audio/SoundManager.h"
#include "data/DataManager.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ColorActions.h"
#include "engine/action/MoveActions.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/action/TransformActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "gameplay/Game.h"
#include "gameplay/NumberText.h"
#include "services/ServicesBridge.h"

#include <string>

namespace {

constexpr int kVideoStars = 30;
// Star k leaves after k * 0.05 s, so the last of the 30 sets off 29 * 0.05 = 1.45 s after the
// first.
constexpr double kStarPopSpacing = 0.05;

} // namespace

// Watching a run shows the same effect but leaves the viewer's balance alone.
void Game::showStarTaken(const StarTaken& taken) {
    if (!isWatching()) {
        DataManager* data = DataManager::getInstance();
        data->starBalance += 1;
        data->saveCoin();
    }
    // The event is const, while animateGetStar advances the generator it is given, so the draws
    // are made on a local one. The shared generator, and with it the rest of the run, is not
    // disturbed.
    engine::Random beam = taken.beam;
    animateGetStar(1, beam);
}

void Game::animateGetStar(int amount, engine::Random& beamDraws) {
    using namespace engine;
    soundManager->playSFXFor(SFX_STAR, run.level());
    std::string gained = "+";
    gained += std::to_string(amount);
    popText(pickupStar->getPosition(), gained);
    // Left running, the scroll would drag the taken star sideways as it rises and hide it when it
    // ends.
    pickupStar->stopActionByTag(kStarScrollTag);
    pickupStar->runAction(EaseExponentialIn::create(
        MoveBy::create(track::kTakenStarRiseTime, {0, track::kTakenStarRise})));
    platformHighBeamEFX(pickupStar->getPosition(), beamDraws);
}

void Game::offerVideo() {
    using namespace engine;
    // A watched run offers nothing; its run made the offer's draw all the same.
    if (isWatching()) {
        return;
    }
    // The provider is kept because watchVideoForFreeStar asks that same one for the video. Zero or
    // less means that none is ready, and the button then stays at scale zero.
    videoProvider = ServicesBridge::isAnyVideoReady(videoRotationDraw);
    if (videoProvider <= 0) {
        return;
    }
    videoButton->runAction(Spawn::create(EaseSineOut::create(ScaleTo::create(0.85, 0.8f)),
                                         EaseSineOut::create(RotateBy::create(0.85, 720.0f))));
    // Runs beside the entrance above. Its first wait of 1.0 s outlasts the 0.85 s spin, whose 720
    // degrees are two full turns, so the wobble starts from upright; RotateTo brings each tilt of
    // -15 back to exactly 0.
    videoButton->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(1.0), RotateBy::create(0.35, -15.0f),
                         EaseElasticOut::create(RotateTo::create(0.5, 0.0f)))));
}

// The music paused here is resumed by getVideoFreeStars, which the video handlers call. Disabling
// the button keeps a second press from asking for another video.
void Game::watchVideoForFreeStar() {
    engine::AudioEngine::getInstance().pauseBackgroundMusic();
    soundManager->playSFXFor(SFX_BUTTON, 0);
    videoButton->setEnabled(false);
    ServicesBridge::showRewardedVideo(videoProvider);
}

void Game::videoCompleted() {
    videoWatched = true;
}

// Called whether or not the video earned its reward, so the music and the button are dealt with
// before the early return.
void Game::getVideoFreeStars() {
    using namespace engine;
    AudioEngine::getInstance().resumeBackgroundMusic();
    videoButton->setVisible(false);
    if (!videoWatched) {
        return;
    }
    DataManager* data = DataManager::getInstance();
    // The whole amount is saved before the first star flies. The animation changes just the label,
    // so leaving the scene halfway loses no stars.
    data->starBalance += kVideoStars;
    data->saveCoin();
    checkAndAnimateHAsAffordableUnlock();
    for (int k = 0; k < kVideoStars; ++k) {
        runAction(Sequence::create(DelayTime::create(k * kStarPopSpacing), CallFunc::create([this] {
                                       animateStarPop(videoButton->getPosition());
                                   })));
    }
}

void Game::animateStarPop(engine::Vec2 position) {
    using namespace engine;
    auto* star = Sprite::create("ingame-star.png");
    addChild(star, 99);
    star->setPosition(position);
    star->setOpacity(0);
    // After the run, from the generator the run drew from.
    const auto dx = static_cast<float>(Random::shared().next() % 150 - 75);
    // A draw of 130 gives 130 % 100 - 50 = -20. Non-negative draws scatter the stars from -50 to
    // 49 upward and, in the line above, from -75 to 74 sideways.
    const auto dy = static_cast<float>(Random::shared().next() % 100 - 50);
    // The fade takes 0.515 s and the flight 0.35, so a star reaches the counter still partly
    // visible. The count goes up once both are done, 0.65 + 0.515 = 1.165 s after the star starts.
    star->runAction(Sequence::create(
        DelayTime::create(0.0), FadeIn::create(0.0),
        EaseBackOut::create(MoveBy::create(0.65, {dx, dy})),
        Spawn::create(EaseSineIn::create(MoveTo::create(0.35, starCountLabel->getPosition())),
                      EaseSineIn::create(FadeOut::create(0.515))),
        CallFunc::create([this] { updateStarByOne(); }), RemoveSelf::create()));
}

// The label itself holds the running count: "07" becomes "08" and "99" becomes "100". A text that
// does not begin with a digit counts as 0 and becomes "01".
void Game::updateStarByOne() {
    starCountLabel->setString(twoDigitText("", leadingNumber(starCountLabel->getString()) + 1));
    SoundManager::getInstance()->playSFXFor(SFX_STAR, 0);
}

// A button that already has an action running is left alone, so repeated calls do not stack hints.
// Up 15 and down 15 cancel out, and the button keeps its place.
void Game::checkAndAnimateHAsAffordableUnlock() {
    using namespace engine;
    if (!DataManager::getInstance()->hasAffordableUnlock() ||
        unlockablesButton->getNumberOfRunningActions() > 0) {
        return;
    }
    unlockablesButton->runAction(RepeatForever::create(
        Sequence::create(EaseSineOut::create(MoveBy::create(0.35, {0, 15})),
                         EaseSineIn::create(MoveBy::create(0.15, {0, -15})))));
}
