// The run's sprite effects: sparks from a judged platform, beams over a high hop or a taken star,
// the pulse of glows and stars on a landing, the two endless star fields, the game-over burst,
// the new-best fireworks and floating texts. Every effect sprite removes itself at the end of its
// own actions. Random draws are made one per statement, in the order the effect lists them, so
// a seed replays the same game. When no one looks (a run played again to score it), the effects
// make every draw they would make and no sprite: the sprites only show, and nothing of the run
// reads them.
#include "audio/SoundManager.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ColorActions.h"
#include "engine/action/MoveActions.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/action/TransformActions.h"
#include "engine/base/Random.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "gameplay/Game.h"
#include "gameplay/PaletteColor.h"
#include "gameplay/PaletteCycle.h"
#include "gameplay/TrackRules.h"

#include <algorithm>
#include <optional>

namespace {

// A draw in 0 .. n - 1, as a float for positions.
float drawBelow(long n) {
    return static_cast<float>(engine::Random::next() % n);
}

long drawIndex(long n) {
    return engine::Random::next() % n;
}

constexpr int kBurstFromLevel = 3;
constexpr int kBurstSparks = 24;
constexpr int kHighBeams = 12;
constexpr float kPulseGrowth = 1.25f;
constexpr double kPulseDuration = 0.15;
constexpr float kStarFieldOffsetX = 100.0f;
constexpr int kGameOverSparks = 24;
constexpr int kFireworkBursts = 6;
constexpr int kSparksPerFirework = 12;
constexpr double kFireworkSpacing = 0.35;

// One star field: how its stars look, how long they take to cross, how often one comes.
struct StarField {
    std::uint8_t opacity;
    float scaleStep;
    float scaleBase;
    int zOrder;
    float travelFactor;
    double delayStep;
};

constexpr StarField kBackgroundField{175, 0.5f, 0.5f, 1, 1.75f, 0.15};
constexpr StarField kForegroundField{105, 0.75f, 3.0f, 100, 0.7f, 0.25};

// While it lives, the game's generator draws from a stream of its own, which it keeps; then the
// generator goes on from where it was.
class OwnDraws {
public:
    explicit OwnDraws(std::uint64_t& stream) : stream_(stream), saved_(engine::Random::state()) {
        engine::Random::setState(stream_);
    }
    ~OwnDraws() {
        stream_ = engine::Random::state();
        engine::Random::setState(saved_);
    }
    OwnDraws(const OwnDraws&) = delete;
    OwnDraws& operator=(const OwnDraws&) = delete;

private:
    std::uint64_t& stream_;
    std::uint64_t saved_;
};

} // namespace

void Game::platformBurstEFX(engine::Vec2 position, int colorIndex) {
    using namespace engine;
    if (level < kBurstFromLevel) {
        return;
    }
    for (int i = 0; i < kBurstSparks; ++i) {
        const float sx = position.x + drawBelow(120) - 60;
        const float sy = position.y + drawBelow(30) - 15;
        const float tx = sx + drawBelow(100) - 200;
        const float ty = sy + drawBelow(100) + 100;
        const double height = -(static_cast<double>(drawIndex(150)) + 50);
        const double duration = static_cast<double>(drawIndex(10)) * 0.15 + 0.15;
        const float scale = drawBelow(10) * 0.1f + 0.5f;
        if (!effectsShown) {
            continue;
        }
        auto* spark = Sprite::create("spark.png");
        spark->setColor(paletteColor(colorIndex));
        spark->setPosition(sx, sy);
        spark->setScale(scale);
        addChild(spark, 3);
        spark->runAction(
            Sequence::create(Spawn::create(JumpTo::create(duration, {tx, ty}, height, 1),
                                           EaseSineIn::create(FadeOut::create(duration))),
                             RemoveSelf::create()));
    }
}

void Game::platformHighBeamEFX(engine::Vec2 position) {
    using namespace engine;
    for (int i = 0; i < kHighBeams; ++i) {
        const double duration = static_cast<double>(drawIndex(10)) * 0.2 + 0.25;
        const float rise = drawBelow(10) * 10 + 100;
        const float dx = drawBelow(80) - 40;
        if (!effectsShown) {
            continue;
        }
        auto* beam = Sprite::create("whitepixel.png");
        addChild(beam, 5);
        beam->setScale(4.0f, 8.0f);
        beam->setOpacity(255);
        beam->runAction(EaseSineOut::create(FadeOut::create(duration)));
        beam->runAction(
            Sequence::create(MoveBy::create(duration, {0, rise}), RemoveSelf::create()));
        beam->setPosition(position + Vec2(dx, 15));
    }
}

void Game::animateStarPulse() {
    using namespace engine;
    soundManager->playSFXFor(score % 2 == 0 ? SFX_THUMP : SFX_CLAP, 0);
    const auto pulse = [](Sprite* sprite) {
        const float scale = sprite->getScale();
        sprite->setScale(scale * kPulseGrowth);
        sprite->runAction(ScaleTo::create(kPulseDuration, scale));
    };
    for (const RefPtr<Sprite>& star : backgroundStars) {
        pulse(star.get());
    }
    for (const RefPtr<Sprite>& glow : platformGlows) {
        pulse(glow.get());
    }
}

namespace {

// One star of a field, and the call that makes the next one.
void spawnFieldStar(Game* game, const StarField& field, float travelTime,
                    std::vector<engine::RefPtr<engine::Sprite>>& stars, engine::Size visible,
                    void (Game::*next)()) {
    using namespace engine;
    const float scale = drawBelow(3) * field.scaleStep + field.scaleBase;
    const float y = drawBelow(static_cast<long>(visible.height));
    if (game->areEffectsShown()) {
        auto* star = Sprite::create("spark.png");
        star->setOpacity(field.opacity);
        star->setScale(scale);
        game->addChild(star, field.zOrder);
        star->setPosition(visible.width + kStarFieldOffsetX, y);
        stars.emplace_back(star);
        star->runAction(Sequence::create(
            MoveBy::create(travelTime * field.travelFactor, {track::kScrollDistance, 0}),
            CallFunc::create([&stars, star] {
                const RefPtr<Sprite> keep(star);
                std::erase_if(stars, [star](const RefPtr<Sprite>& entry) { return entry == star; });
                star->stopAllActions();
                star->removeFromParentAndCleanup(true);
            })));
    }
    game->runAction(
        Sequence::create(DelayTime::create(static_cast<double>(drawIndex(10)) * field.delayStep),
                         CallFunc::create([game, next] { (game->*next)(); })));
}

} // namespace

void Game::spawnBGStar() {
    spawnFieldStar(this, kBackgroundField, travelTime, backgroundStars, visibleSize(),
                   &Game::spawnBGStar);
}

void Game::spawnFGStar() {
    spawnFieldStar(this, kForegroundField, travelTime, backgroundStars, visibleSize(),
                   &Game::spawnFGStar);
}

void Game::animateGameOverBurst() {
    using namespace engine;
    soundManager->playSFXFor(SFX_CRASH, 0);
    // The watcher's hand has lost nothing.
    if (!isWatching()) {
        soundManager->vibrateFor(Haptic::RunLost);
    }
    for (int i = 0; i < kGameOverSparks; ++i) {
        const Vec2 from = player->getPosition();
        const Color3B color = playerSkin()->getColor();
        const float tx = from.x + drawBelow(1000) - 300;
        const float ty = from.y + drawBelow(1000) - 500;
        const double duration = static_cast<double>(drawIndex(10)) * 0.175 + 0.15;
        const float scale = drawBelow(25) * 0.1f + 1.0f;
        if (!effectsShown) {
            continue;
        }
        auto* spark = Sprite::create("spark.png");
        spark->setColor(color);
        spark->setPosition(from);
        spark->setScale(scale);
        addChild(spark, 3);
        spark->runAction(paletteColorCycle());
        spark->runAction(Sequence::create(
            Spawn::create(EaseExponentialOut::create(MoveTo::create(duration, {tx, ty})),
                          EaseSineIn::create(FadeOut::create(duration))),
            RemoveSelf::create()));
    }
}

void Game::animateNewHiscoreNotif() {
    using namespace engine;
    newBestShown = true;
    if (!isWatching()) {
        soundManager->vibrateFor(Haptic::NewBest);
    }
    // On the daily track every player meets another best: its draws must not move the track.
    std::optional<OwnDraws> ownDraws;
    if (trackDay) {
        ownDraws.emplace(fireworksState);
    }
    const Size visible = visibleSize();
    const Vec2 center = visibleCenter();
    engine::Layer* fireworks = nullptr;
    if (effectsShown) {
        fireworks = Layer::create();
        addChild(fireworks, 2);
        fireworks->runAction(
            MoveBy::create(2.0 * static_cast<double>(travelTime), {-2 * visible.width, 0}));
    }
    for (int i = 0; i < kFireworkBursts; ++i) {
        const float bx = center.x + drawBelow(static_cast<long>(visible.width * 0.5f));
        const float by =
            center.y + visible.height * 0.2f + drawBelow(static_cast<long>(visible.height * 0.25f));
        for (int j = 0; j < kSparksPerFirework; ++j) {
            const float tx = bx - 200 + static_cast<float>(j) * 100 / 3;
            const float ty = by - (drawBelow(10) * 10 + 100);
            const double height = static_cast<double>(drawIndex(20)) * 5 + 100;
            const double duration = static_cast<double>(drawIndex(15)) * 0.05 + 0.35;
            const float finalScale = drawBelow(4) * 0.5f + 1.0f;
            if (fireworks == nullptr) {
                continue;
            }
            auto* spark = Sprite::create("spark.png");
            fireworks->addChild(spark);
            spark->setPosition(bx, by);
            spark->setScale(0.0f);
            spark->runAction(paletteColorCycle());
            spark->runAction(Sequence::create(
                DelayTime::create(i * kFireworkSpacing),
                Spawn::create(JumpTo::create(duration, {tx, ty}, height, 1),
                              ScaleTo::create(duration, finalScale),
                              EaseExponentialIn::create(FadeOut::create(duration))),
                RemoveSelf::create()));
        }
    }
}

void Game::popText(engine::Vec2 position, const std::string& text) {
    using namespace engine;
    if (!effectsShown) {
        return;
    }
    auto* label = Label::createWithTTF(text, "eurof35.ttf", 52);
    addChild(label, 8);
    label->setPosition(position + Vec2(0, 75));
    label->runAction(
        Sequence::create(Spawn::create(EaseSineOut::create(MoveBy::create(1.0, {0, 50})),
                                       EaseExponentialIn::create(FadeOut::create(1.0))),
                         RemoveSelf::create()));
}
