// The platform track: one platform per beat at the right edge, in alternating rows, of a color
// that never repeats the previous one and of a kind (plain, high-hop, loop-end) drawn per level
// and loop position by the track rules; the pick-up star on every sixth platform, the best-score
// line, and removal at the left edge.
#include "engine/action/ActionInstant.h"
#include "engine/action/MoveActions.h"
#include "engine/action/Sequence.h"
#include "engine/base/Random.h"
#include "gameplay/ColorSymbols.h"
#include "gameplay/Game.h"
#include "gameplay/PaletteColor.h"
#include "gameplay/PaletteCycle.h"
#include "gameplay/TrackRules.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr float kStarAbovePlatform = 50.0f;
constexpr int kPlatformsBetweenStars = 5;
constexpr int kGlowFromLevel = 2;
constexpr std::uint8_t kGlowOpacity = 170;

void eraseNode(std::vector<engine::RefPtr<engine::Sprite>>& list, const engine::Node* node) {
    std::erase_if(
        list, [node](const engine::RefPtr<engine::Sprite>& entry) { return entry.get() == node; });
}

} // namespace

void Game::spawnPlatform() {
    if (gameIsOver) {
        return;
    }
    runPlatformCount += 1;
    if (runPlatformCount == runBest + 2) {
        spawnDottedLine();
    }

    auto* platform = engine::Sprite::create("platform.png");
    addChild(platform, 1);
    const engine::Vec2 center = visibleCenter();
    if (platformRowToggle == 0) {
        platform->setPosition(center.x + track::kSpawnX, center.y + track::kLowRowY);
        platformRowToggle = 1;
    } else {
        platform->setPosition(center.x + track::kSpawnX, center.y + track::kHighRowY);
        platformRowToggle = 0;
    }

    if (starCountdown == 0) {
        starCountdown = kPlatformsBetweenStars;
        // A scroll still finishing from the previous star would pull this one off its platform
        // and hide it when it ends.
        pickupStar->stopActionByTag(kStarScrollTag);
        pickupStar->setPosition(platform->getPosition() + engine::Vec2(0, kStarAbovePlatform));
        pickupStar->setVisible(true);
        auto* scroll = engine::Sequence::create(
            engine::MoveBy::create(travelTime, {scrollDistance, 0}),
            engine::CallFunc::create([this] { pickupStar->setVisible(false); }));
        scroll->setTag(kStarScrollTag);
        pickupStar->runAction(scroll);
    } else {
        starCountdown -= 1;
    }

    int colorIndex = 0;
    do {
        colorIndex = static_cast<int>(engine::Random::next() % 4) + 1;
    } while (colorIndex == lastPlatformColor);
    lastPlatformColor = colorIndex;

    const track::PlatformKind kind =
        track::chooseKind(engine::Random::next() % track::kKindDrawRange, level, loopPlatformCount);

    platform->setColor(paletteColor(colorIndex));
    platform->setTag(track::platformTag(kind, colorIndex));
    platforms.emplace_back(platform);

    const engine::Size size = platform->getContentSize();
    if (level >= kGlowFromLevel) {
        auto* glow = engine::Sprite::create("platform-glow.png");
        glow->setPosition(size.width * 0.5f, size.height * 0.5f);
        glow->setColor(paletteColor(colorIndex));
        glow->setOpacity(kGlowOpacity);
        platform->addChild(glow, -1, "glow");
        platformGlows.emplace_back(glow);
    }

    platform->runAction(engine::Sequence::create(
        engine::MoveBy::create(travelTime, {scrollDistance, 0}),
        engine::CallFunc::create([this, platform] { removePlatform(platform); })));

    addColorSymbol(platform, colorIndex, SymbolSize::Small,
                   {size.width * 0.5f, size.height * 0.5f});

    if (kind == track::PlatformKind::HighHop) {
        auto* marker = engine::Sprite::create("platform.png");
        marker->setPosition(size.width * 0.5f, size.height * -0.5f);
        marker->setColor(platform->getColor());
        marker->setScale(0.5f);
        platform->addChild(marker, 1);
    }
}

void Game::spawnDottedLine() {
    auto* line = engine::Sprite::create("dotted-line.png");
    addChild(line, 1);
    const engine::Vec2 center = visibleCenter();
    line->setPosition(center.x + track::kSpawnX, center.y + track::kLowRowY);
    line->runAction(engine::Sequence::create(
        engine::MoveBy::create(travelTime, {scrollDistance, 0}), engine::RemoveSelf::create()));
    line->runAction(paletteColorCycle());
}

void Game::clearPlatformDecorations(engine::Sprite* platform) {
    if (engine::Node* glow = platform->getChildByName("glow")) {
        eraseNode(platformGlows, glow);
    }
    platform->removeAllChildrenWithCleanup(true);
}

void Game::removePlatform(engine::Sprite* platform) {
    // The lists and the layer may hold the last references; keep it alive to the end.
    const engine::RefPtr<engine::Sprite> keep(platform);
    clearPlatformDecorations(platform);
    eraseNode(platforms, platform);
    platform->removeFromParentAndCleanup(true);
}
