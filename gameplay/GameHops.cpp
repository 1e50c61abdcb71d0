// Hops and the landing judgement as the run model decides them. The character jumps in place at
// one x while the track scrolls under it: the opening hop (six beats, with a spin and trail
// ghosts), the normal hop (one beat, to the other row) and the high hop (two beats, over one
// platform to the same row), each with the flourish the model drew. Each hop's jump ends in
// landingCheck, where the model finds the platform under the character, scores a match, starts
// the next hop, and ends the run on a wrong color or a miss.
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ColorActions.h"
#include "engine/action/MoveActions.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/action/TransformActions.h"
#include "engine/base/Log.h"
#include "gameplay/Game.h"

namespace {

constexpr float kOpeningHopHeight = 340.0f;
constexpr float kNormalHopHeight = 100.0f;
constexpr float kHighHopHeight = 250.0f;
constexpr int kTrailGhosts = 6;
constexpr double kGhostDelayStep = 0.075;
constexpr double kGhostDriftTimeStep = 0.15;
constexpr float kGhostDriftStep = 15.0f;
// Six ghosts peak at opacities from 255 down to 80. The value is cast to an unsigned byte, so a
// ninth ghost, at 255 - 280, would wrap round instead of being fainter.
constexpr int kGhostOpacityStep = 35;
constexpr double kDipDuration = 0.15;
constexpr float kDipHeight = -25.0f;
constexpr double kLandedFadeDuration = 0.135;

} // namespace

// Finds the child that buildPlayer adds under this name. Callers use the result without a test, so
// the name must stay the same in both places.
engine::Node* Game::playerSkin() const {
    return player->getChildByName("skin");
}

void Game::runHop(const HopStarted& hop, float height) {
    player->runAction(engine::Sequence::create(
        engine::JumpTo::create(hop.duration, hop.target, height, 1),
        engine::CallFunc::create([this, timer = hop.landing] { fireTimer(timer); })));
}

void Game::playerFirstHop() {
    RunEvents events;
    run.playerFirstHop(now(), events);
    show(events);
}

void Game::askHop(bool (RunModel::*hop)(double, RunEvents&), const char* refused) {
    RunEvents events;
    if (!(run.*hop)(now(), events)) {
        engine::Log::info("Game", refused);
        return;
    }
    show(events);
}

void Game::playerHop() {
    askHop(&RunModel::playerHop, "GATE 3");
}

void Game::playerHighHop() {
    askHop(&RunModel::playerHighHop, "GATE 2");
}

void Game::showHop(const HopStarted& hop) {
    using namespace engine;
    if (hop.hop == Hop::Normal || hop.hop == Hop::High) {
        playerRandomJumpAnim(hop.flourish, hop.beatInterval);
        runHop(hop, hop.hop == Hop::Normal ? kNormalHopHeight : kHighHopHeight);
        return;
    }
    player->runAction(
        EaseSineOut::create(RotateBy::create(hop.duration, track::kOpeningSpinDegrees)));
    runHop(hop, kOpeningHopHeight);

    const Color3B skinColor = playerSkin()->getColor();
    for (int i = 0; i < kTrailGhosts; ++i) {
        auto* ghost = Sprite::create(skinImageName);
        addChild(ghost, 0);
        ghost->setColor(skinColor);
        ghost->setPosition(player->getPosition());
        ghost->setOpacity(0);
        const double delay = (i + 1) * kGhostDelayStep;
        const auto peakOpacity = static_cast<std::uint8_t>(255 - kGhostOpacityStep * i);
        const double half = hop.duration * 0.5;
        ghost->runAction(Sequence::create(
            DelayTime::create(delay),
            Spawn::create(
                EaseSineOut::create(RotateBy::create(hop.duration, track::kOpeningSpinDegrees)),
                MoveBy::create(i * kGhostDriftTimeStep,
                               {-static_cast<float>(i + 1) * kGhostDriftStep, 0}),
                Sequence::create(EaseExponentialOut::create(FadeTo::create(half, peakOpacity)),
                                 EaseExponentialIn::create(FadeOut::create(half))))));
        ghost->runAction(Sequence::create(
            DelayTime::create(delay),
            JumpTo::create(hop.duration, hop.target, kOpeningHopHeight, 1), RemoveSelf::create()));
    }
}

void Game::playerRandomJumpAnim(int flourish, float beatInterval) {
    using namespace engine;
    const double half = beatInterval * 0.5;
    switch (flourish) {
    case 0:
        player->runAction(Sequence::create(EaseSineOut::create(ScaleBy::create(half, 0.95f, 1.2f)),
                                           EaseSineIn::create(ScaleTo::create(half, 1.0f, 1.0f))));
        break;
    case 1:
        player->runAction(EaseSineOut::create(RotateBy::create(half, track::kFlourishTurnDegrees)));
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

void Game::landingCheck() {
    RunEvents events;
    run.landingCheck(now(), events);
    show(events);
}

void Game::showLanding(const PlatformLanded& landed) {
    using namespace engine;
    Sprite* platform = platformSprite(landed.id);
    if (platform == nullptr) {
        return;
    }
    if (landed.burst) {
        engine::Random draws = *landed.burst;
        platformBurstEFX(platform->getPosition(), landed.color, draws);
    }
    platform->runAction(Spawn::create(JumpBy::create(kDipDuration, {0, 0}, kDipHeight, 1),
                                      FadeOut::create(kLandedFadeDuration)));
    clearPlatformDecorations(platform);
}
