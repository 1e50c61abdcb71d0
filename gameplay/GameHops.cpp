// Hops and the landing judgement. The character jumps in place at one x while the track scrolls
// under it: the opening hop (six beats, with a spin and trail ghosts), the normal hop (one beat,
// to the other row) and the high hop (two beats, over one platform to the same row). Each hop
// ends in landingCheck, which finds the platform under the character, scores a match, starts the
// next hop, and ends the run on a wrong color or a miss.
#include "data/AchievementManager.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ColorActions.h"
#include "engine/action/MoveActions.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/action/TransformActions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "gameplay/Game.h"
#include "gameplay/NumberText.h"
#include "gameplay/TrackRules.h"

namespace {

// Above the low row: a landing on a low platform, and on a high one.
constexpr float kLowLift = track::kLandingLift;
constexpr float kHighLift = track::kHighRowY - track::kLowRowY + track::kLandingLift;
constexpr float kOpeningHopHeight = 340.0f;
constexpr float kNormalHopHeight = 100.0f;
constexpr float kHighHopHeight = 250.0f;
constexpr float kSpinDegrees = 720.0f;
constexpr int kTrailGhosts = 6;
constexpr double kGhostDelayStep = 0.075;
constexpr double kGhostDriftTimeStep = 0.15;
constexpr float kGhostDriftStep = 15.0f;
constexpr int kGhostOpacityStep = 35;
constexpr double kDipDuration = 0.15;
constexpr float kDipHeight = -25.0f;
constexpr double kLandedFadeDuration = 0.135;

} // namespace

engine::Node* Game::playerSkin() const {
    return player->getChildByName("skin");
}

engine::Vec2 Game::landingSpot(float lift) const {
    const engine::Vec2 center = visibleCenter();
    return {center.x + track::kPlayerX, center.y + track::kLowRowY + lift};
}

void Game::runHop(double duration, float lift, float height) {
    hopStartTime = engine::Director::getInstance()->getActionManager().now();
    hopLandingTime = hopStartTime + duration;
    player->runAction(
        engine::Sequence::create(engine::JumpTo::create(duration, landingSpot(lift), height, 1),
                                 engine::CallFunc::create([this] { landingCheck(); })));
}

void Game::playerFirstHop() {
    using namespace engine;
    player->runAction(EaseSineOut::create(RotateBy::create(travelTime, kSpinDegrees)));
    runHop(travelTime, kLowLift, kOpeningHopHeight);

    const Vec2 target = landingSpot(kLowLift);
    const Color3B skinColor = playerSkin()->getColor();
    for (int i = 0; i < kTrailGhosts; ++i) {
        auto* ghost = Sprite::create(skinImageName);
        addChild(ghost, 0);
        ghost->setColor(skinColor);
        ghost->setPosition(player->getPosition());
        ghost->setOpacity(0);
        const double delay = (i + 1) * kGhostDelayStep;
        const auto peakOpacity = static_cast<std::uint8_t>(255 - kGhostOpacityStep * i);
        const double half = travelTime * 0.5;
        ghost->runAction(Sequence::create(
            DelayTime::create(delay),
            Spawn::create(
                EaseSineOut::create(RotateBy::create(travelTime, kSpinDegrees)),
                MoveBy::create(i * kGhostDriftTimeStep,
                               {-static_cast<float>(i + 1) * kGhostDriftStep, 0}),
                Sequence::create(EaseExponentialOut::create(FadeTo::create(half, peakOpacity)),
                                 EaseExponentialIn::create(FadeOut::create(half))))));
        ghost->runAction(Sequence::create(DelayTime::create(delay),
                                          JumpTo::create(travelTime, target, kOpeningHopHeight, 1),
                                          RemoveSelf::create()));
    }
}

void Game::playerHop() {
    if (gameIsOver || !started) {
        engine::Log::info("Game", "GATE 3");
        return;
    }
    float lift = kHighLift;
    if (hopSideToggle == 0) {
        hopSideToggle = 1;
    } else {
        lift = kLowLift;
        hopSideToggle = 0;
    }
    playerRandomJumpAnim();
    runHop(beatInterval, lift, kNormalHopHeight);
}

void Game::playerHighHop() {
    if (gameIsOver || !started) {
        engine::Log::info("Game", "GATE 2");
        return;
    }
    const float lift = hopSideToggle == 0 ? kLowLift : kHighLift;
    playerRandomJumpAnim();
    runHop(static_cast<double>(beatInterval) * 2, lift, kHighHopHeight);
}

void Game::playerRandomJumpAnim() {
    using namespace engine;
    const long flourish = Random::next() % 4;
    const double half = beatInterval * 0.5;
    switch (flourish) {
    case 0:
        player->runAction(Sequence::create(EaseSineOut::create(ScaleBy::create(half, 0.95f, 1.2f)),
                                           EaseSineIn::create(ScaleTo::create(half, 1.0f, 1.0f))));
        break;
    case 1:
        player->runAction(EaseSineOut::create(RotateBy::create(half, 180.0f)));
        break;
    case 2:
        player->runAction(Sequence::create(EaseSineOut::create(RotateTo::create(half, -15.0f)),
                                           EaseSineIn::create(RotateTo::create(half, 0.0f))));
        break;
    default:
        player->runAction(Sequence::create(EaseSineOut::create(RotateTo::create(half, 30.0f)),
                                           EaseSineIn::create(RotateTo::create(half, 0.0f))));
        break;
    }
}

void Game::endRun(RunEnd end) {
    runEnd = end;
    gameOver();
    animateGameOverBurst();
}

void Game::landingCheck() {
    using namespace engine;
    const float px = player->getPositionX();
    bool done = false;
    // By index: a loop-end landing spawns a platform onto the list during the walk.
    for (std::size_t i = 0; i < platforms.size() && !done; ++i) {
        const RefPtr<Sprite> platform = platforms[i];
        const Rect box = platform->getBoundingBox();
        const float left = box.getMinX();
        if (!track::landsOn(left, left + box.size.width, px)) {
            if (i + 1 >= track::kPlatformsLookedAt) {
                done = true;
                endRun(RunEnd::Miss);
            }
            continue;
        }

        const int colorIndex = track::tagColor(platform->getTag());
        const track::PlatformKind kind = track::tagKind(platform->getTag());
        platformBurstEFX(platform->getPosition(), colorIndex);
        platform->runAction(Spawn::create(JumpBy::create(kDipDuration, {0, 0}, kDipHeight, 1),
                                          FadeOut::create(kLandedFadeDuration)));
        clearPlatformDecorations(platform.get());
        done = true;
        if (player->getTag() != colorIndex) {
            endRun(RunEnd::WrongColor);
            break;
        }

        animateStarPulse();
        titleLabel->setString(twoDigitText("", score));
        levelUpCheck();
        if (kind == track::PlatformKind::HighHop) {
            score += 2;
            playerHighHop();
            platformHighBeamEFX(platform->getPosition());
        } else if (kind == track::PlatformKind::LoopEnd) {
            platformRowToggle = 0;
            hopSideToggle = 0;
            playerFirstHop();
            loopPlatformCount = 0;
            loopCall();
            score += 3;
        } else {
            playerHop();
            score += 1;
        }
        if (!isWatching()) {
            AchievementManager::getInstance()->achievementScoreCheck(score);
        }
    }
    // Fewer than six platforms and none under the character: a miss, or no hop would follow and
    // the run would hang.
    if (!done) {
        endRun(RunEnd::Miss);
    }

    if (score > runBest && !newBestShown) {
        animateNewHiscoreNotif();
    }
    starPickupTest();
}
