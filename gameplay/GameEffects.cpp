// The run's sprite effects: sparks from a judged platform, beams over a high hop or a taken star,
// the pulse of glows and stars on a landing, the two endless star fields, the game-over burst,
// the new-best fireworks and floating texts. Every effect sprite removes itself at the end of its
// own actions. An effect's random numbers come from the copy of the generator the run set aside
// for it, one draw per statement in the order the effect lists them, as many as TrackRules counts
// for it: the run has already moved past them, so the effects change nothing of the run.
#include "audio/SoundManager.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ColorActions.h"
#include "engine/action/MoveActions.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/action/TransformActions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "gameplay/Game.h"
#include "gameplay/PaletteColor.h"
#include "gameplay/PaletteCycle.h"

#include <algorithm>

namespace {

// A draw in 0 .. n - 1, as a float for positions.
float drawBelow(engine::Random& draws, long n) {
    // n must be at least 1, because a remainder by zero is undefined.
    return static_cast<float>(draws.next() % n);
}

// The same draw kept whole, so that durations and heights can be scaled from it in double.
long drawIndex(engine::Random& draws, long n) {
    return draws.next() % n;
}

constexpr float kPulseGrowth = 1.25f;
constexpr double kPulseDuration = 0.15;
constexpr float kStarFieldOffsetX = 100.0f;
constexpr double kFireworkSpacing = 0.35;

// How the stars of a field look and how long they take to cross.
struct StarFieldLook {
    // A spark's scale is a draw of 0, 1 or 2 times scaleStep, plus scaleBase: 0.5, 1.0 or 1.5 in
    // the background and 3.0, 3.75 or 4.5 in the foreground.
    std::uint8_t opacity;
    float scaleStep;
    float scaleBase;
    int zOrder;
    // Multiplies the travel time the run gives, so a larger factor means a slower star.
    float travelFactor;
};

constexpr StarFieldLook kBackgroundField{175, 0.5f, 0.5f, 1, 1.75f};
constexpr StarFieldLook kForegroundField{105, 0.75f, 3.0f, 100, 0.7f};

} // namespace

// Takes seven draws per spark. The statements must keep their order and number, or the later
// sparks get other values from the same generator state.
void Game::platformBurstEFX(engine::Vec2 position, int colorIndex, engine::Random& draws) {
    using namespace engine;
    for (int i = 0; i < track::kBurstSparks; ++i) {
        const float sx = position.x + drawBelow(draws, 120) - 60;
        const float sy = position.y + drawBelow(draws, 30) - 15;
        // The target lies 101 to 200 to the left of the spark's start, and 100 to 199 above it.
        const float tx = sx + drawBelow(draws, 100) - 200;
        const float ty = sy + drawBelow(draws, 100) + 100;
        // A draw of 0 to 149 becomes a jump height of -50 to -199.
        const double height = -(static_cast<double>(drawIndex(draws, 150)) + 50);
        // From 0.15 to 1.5 seconds in ten steps.
        const double duration = static_cast<double>(drawIndex(draws, 10)) * 0.15 + 0.15;
        const float scale = drawBelow(draws, 10) * 0.1f + 0.5f;
        auto* spark = Sprite::create("spark.png");
        spark->setColor(paletteColor(colorIndex));
        spark->setPosition(sx, sy);
        spark->setScale(scale);
        addChild(spark, 3);
        // Jump and fade share one duration, so the spark is fully faded when RemoveSelf takes it
        // out.
        spark->runAction(
            Sequence::create(Spawn::create(JumpTo::create(duration, {tx, ty}, height, 1),
                                           EaseSineIn::create(FadeOut::create(duration))),
                             RemoveSelf::create()));
    }
}

// Takes three draws per beam: duration, rise and sideways offset.
void Game::platformHighBeamEFX(engine::Vec2 position, engine::Random& draws) {
    using namespace engine;
    for (int i = 0; i < track::kHighBeams; ++i) {
        // From 0.25 to 2.05 seconds; the rise below is 100 to 190, so beams climb at different
        // speeds.
        const double duration = static_cast<double>(drawIndex(draws, 10)) * 0.2 + 0.25;
        const float rise = drawBelow(draws, 10) * 10 + 100;
        const float dx = drawBelow(draws, 80) - 40;
        auto* beam = Sprite::create("whitepixel.png");
        addChild(beam, 5);
        beam->setScale(4.0f, 8.0f);
        beam->setOpacity(255);
        beam->runAction(EaseSineOut::create(FadeOut::create(duration)));
        // The fade runs beside this sequence for the same duration, so the removal comes when the
        // beam has faded out.
        beam->runAction(
            Sequence::create(MoveBy::create(duration, {0, rise}), RemoveSelf::create()));
        beam->setPosition(position + Vec2(dx, 15));
    }
}

// The score's parity alternates the two sounds: 0 gives the thump, 1 the clap, 2 the thump again.
void Game::animateStarPulse(int score) {
    using namespace engine;
    soundManager->playSFXFor(score % 2 == 0 ? SFX_THUMP : SFX_CLAP, 0);
    // The growth is immediate and only the way back is animated: a star at scale 3.0 jumps to 3.75
    // and returns to 3.0 in 0.15 seconds.
    const auto pulse = [](Sprite* sprite) {
        const float scale = sprite->getScale();
        sprite->setScale(scale * kPulseGrowth);
        sprite->runAction(ScaleTo::create(kPulseDuration, scale));
    };
    // Despite its name the list holds the stars of both fields, since showFieldStar adds
    // foreground stars to it too.
    for (const RefPtr<Sprite>& star : backgroundStars) {
        pulse(star.get());
    }
    for (const RefPtr<Sprite>& glow : platformGlows) {
        pulse(glow.get());
    }
}

// The run answers with events, and show passes a made star to showFieldStar, which also arms the
// timer for the star after it.
void Game::spawnBGStar() {
    RunEvents events;
    run.spawnFieldStar(StarField::Background, now(), events);
    show(events);
}

void Game::spawnFGStar() {
    RunEvents events;
    run.spawnFieldStar(StarField::Foreground, now(), events);
    show(events);
}

// One star of a field, and the action that asks the run for the next one.
void Game::showFieldStar(const FieldStarMade& made, engine::Random& draws) {
    using namespace engine;
    const StarFieldLook& look =
        made.field == StarField::Background ? kBackgroundField : kForegroundField;
    const Size visible = visibleSize();
    // The scale is drawn before the height; swapping the two would change how the field looks for
    // the same generator state.
    const float scale = drawBelow(draws, 3) * look.scaleStep + look.scaleBase;
    // The height is cut to a whole number, so 640 gives positions 0 to 639.
    const float y = drawBelow(draws, static_cast<long>(visible.height));
    auto* star = Sprite::create("spark.png");
    star->setOpacity(look.opacity);
    star->setScale(scale);
    addChild(star, look.zOrder);
    star->setPosition(visible.width + kStarFieldOffsetX, y);
    backgroundStars.emplace_back(star);
    // Both fields cover the same distance in different times: a travel time of 4 seconds becomes 7
    // in the background and 2.8 in the foreground, which gives the depth.
    star->runAction(Sequence::create(
        MoveBy::create(made.travelTime * look.travelFactor, {track::kScrollDistance, 0}),
        CallFunc::create([this, star] {
            // Holds the star until the callback returns, since the list and the parent both let go
            // of it below.
            const RefPtr<Sprite> keep(star);
            // The list entry has to go too, or animateStarPulse would keep pulsing a star that has
            // left the scene.
            std::erase_if(backgroundStars,
                          [star](const RefPtr<Sprite>& entry) { return entry == star; });
            star->stopAllActions();
            star->removeFromParentAndCleanup(true);
        })));
    // The timer runs on the scene and not on the star, so the next star does not wait for this one
    // to cross. The id is captured by value because the event does not outlive show.
    runAction(Sequence::create(DelayTime::create(made.delay),
                               CallFunc::create([this, timer = made.timer] { fireTimer(timer); })));
}

// Takes four draws per spark: target x, target y, duration and scale.
void Game::animateGameOverBurst(engine::Random& draws) {
    using namespace engine;
    soundManager->playSFXFor(SFX_CRASH, 0);
    // The watcher's hand has lost nothing.
    if (!isWatching()) {
        soundManager->vibrateFor(Haptic::RunLost);
    }
    for (int i = 0; i < track::kGameOverSparks; ++i) {
        const Vec2 from = player->getPosition();
        const Color3B color = playerSkin()->getColor();
        // Targets reach from 300 left to 699 right of the character, and from 500 below to 499
        // above.
        const float tx = from.x + drawBelow(draws, 1000) - 300;
        const float ty = from.y + drawBelow(draws, 1000) - 500;
        const double duration = static_cast<double>(drawIndex(draws, 10)) * 0.175 + 0.15;
        const float scale = drawBelow(draws, 25) * 0.1f + 1.0f;
        auto* spark = Sprite::create("spark.png");
        spark->setColor(color);
        spark->setPosition(from);
        spark->setScale(scale);
        addChild(spark, 3);
        spark->runAction(paletteColorCycle());
        // The exponential ease throws the spark out fast and slows it, while the sine ease keeps
        // it bright early on.
        spark->runAction(Sequence::create(
            Spawn::create(EaseExponentialOut::create(MoveTo::create(duration, {tx, ty})),
                          EaseSineIn::create(FadeOut::create(duration))),
            RemoveSelf::create()));
    }
}

// Takes two draws per burst for its place, then four for each of its sparks.
void Game::animateNewHiscoreNotif(engine::Random& draws, float travelTime) {
    using namespace engine;
    if (!isWatching()) {
        soundManager->vibrateFor(Haptic::NewBest);
    }
    const Size visible = visibleSize();
    const Vec2 center = visibleCenter();
    auto* fireworks = Layer::create();
    addChild(fireworks, 2);
    // The layer carries all the bursts left by one screen width per travelTime: with a width of
    // 1000 and 4 seconds, 2000 units in 8 seconds.
    fireworks->runAction(
        MoveBy::create(2.0 * static_cast<double>(travelTime), {-2 * visible.width, 0}));
    for (int i = 0; i < track::kFireworkBursts; ++i) {
        // Bursts start in the right half of the screen, between 20 and 45 percent of its height
        // above the center.
        const float bx = center.x + drawBelow(draws, static_cast<long>(visible.width * 0.5f));
        const float by = center.y + visible.height * 0.2f +
                         drawBelow(draws, static_cast<long>(visible.height * 0.25f));
        for (int j = 0; j < track::kSparksPerFirework; ++j) {
            // The sparks fan out evenly without a draw, about 33 units apart: j = 0 lands 200 left
            // of the burst and j = 6 right under it.
            const float tx = bx - 200 + static_cast<float>(j) * 100 / 3;
            const float ty = by - (drawBelow(draws, 10) * 10 + 100);
            const double height = static_cast<double>(drawIndex(draws, 20)) * 5 + 100;
            const double duration = static_cast<double>(drawIndex(draws, 15)) * 0.05 + 0.35;
            const float finalScale = drawBelow(draws, 4) * 0.5f + 1.0f;
            auto* spark = Sprite::create("spark.png");
            fireworks->addChild(spark);
            spark->setPosition(bx, by);
            // Scale zero hides the spark while it waits for its burst's turn; the ScaleTo then
            // makes it grow.
            spark->setScale(0.0f);
            spark->runAction(paletteColorCycle());
            // Burst i waits i times 0.35 seconds, so the third goes off after 0.7.
            spark->runAction(Sequence::create(
                DelayTime::create(i * kFireworkSpacing),
                Spawn::create(JumpTo::create(duration, {tx, ty}, height, 1),
                              ScaleTo::create(duration, finalScale),
                              EaseExponentialIn::create(FadeOut::create(duration))),
                RemoveSelf::create()));
        }
    }
}

// Uses no draws, so it can be called outside a run's events. The text starts 75 above the position
// and rises 50 more in a second; the exponential ease keeps it readable until near the end.
void Game::popText(engine::Vec2 position, const std::string& text) {
    using namespace engine;
    auto* label = Label::createWithTTF(text, "eurof35.ttf", 52);
    addChild(label, 8);
    label->setPosition(position + Vec2(0, 75));
    label->runAction(
        Sequence::create(Spawn::create(EaseSineOut::create(MoveBy::create(1.0, {0, 50})),
                                       EaseExponentialIn::create(FadeOut::create(1.0))),
                         RemoveSelf::create()));
}
