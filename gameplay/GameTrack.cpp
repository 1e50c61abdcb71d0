// The platform track as the run model makes it: each platform appears at the right edge in its
// row, tinted in its color, with a glow from level 2 and a marker on a high-hop platform; it
// scrolls across at the speed of its moment and leaves at the left edge. The pick-up star is
// placed above the platforms the model names, and the best-score line comes with the platform
// that passes the best score.
#include "data/DataManager.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/MoveActions.h"
#include "engine/action/Sequence.h"
#include "gameplay/ColorSymbols.h"
#include "gameplay/Game.h"
#include "gameplay/PaletteColor.h"
#include "gameplay/PaletteCycle.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kGlowFromLevel = 2;
constexpr std::uint8_t kGlowOpacity = 170;

void eraseNode(std::vector<engine::RefPtr<engine::Sprite>>& list, const engine::Node* node) {
    std::erase_if(
        list, [node](const engine::RefPtr<engine::Sprite>& entry) { return entry.get() == node; });
}

} // namespace

void Game::spawnPlatform() {
    RunEvents events;
    run.spawnPlatform(now(), events);
    show(events);
}

void Game::showPlatform(const PlatformMade& made) {
    if (made.bestLine) {
        spawnDottedLine(made.travelTime);
    }
    const engine::Vec2 scroll(track::kScrollDistance, 0.0f);
    auto* platform = engine::Sprite::create("platform.png");
    addChild(platform, 1);
    platform->setPosition(made.position);

    if (made.star) {
        // A scroll still finishing from the previous star would pull this one off its platform
        // and hide it when it ends.
        pickupStar->stopActionByTag(kStarScrollTag);
        pickupStar->setPosition(made.position + engine::Vec2(0, track::kStarAbovePlatform));
        pickupStar->setVisible(true);
        auto* starScroll = engine::Sequence::create(
            engine::MoveBy::create(made.travelTime, scroll),
            engine::CallFunc::create([this] { pickupStar->setVisible(false); }));
        starScroll->setTag(kStarScrollTag);
        pickupStar->runAction(starScroll);
    }

    platform->setColor(paletteColor(made.color));
    platform->setTag(track::platformTag(made.kind, made.color));
    platforms.emplace_back(platform);
    platformsById[made.id] = platform;

    const engine::Size size = platform->getContentSize();
    if (made.level >= kGlowFromLevel) {
        auto* glow = engine::Sprite::create("platform-glow.png");
        glow->setPosition(size.width * 0.5f, size.height * 0.5f);
        glow->setColor(paletteColor(made.color));
        glow->setOpacity(kGlowOpacity);
        platform->addChild(glow, -1, "glow");
        platformGlows.emplace_back(glow);
    }

    platform->runAction(engine::Sequence::create(
        engine::MoveBy::create(made.travelTime, scroll),
        engine::CallFunc::create([this, platform, id = made.id, timer = made.removal] {
            removePlatform(platform, id);
            fireTimer(timer);
        })));

    addColorSymbol(platform, made.color, SymbolSize::Small,
                   {size.width * 0.5f, size.height * 0.5f});

    if (made.kind == track::PlatformKind::HighHop) {
        auto* marker = engine::Sprite::create("platform.png");
        marker->setPosition(size.width * 0.5f, size.height * -0.5f);
        marker->setColor(platform->getColor());
        marker->setScale(0.5f);
        platform->addChild(marker, 1);
    }
}

void Game::spawnDottedLine(float travelTime) {
    auto* line = engine::Sprite::create("dotted-line.png");
    addChild(line, 1);
    const engine::Vec2 center = visibleCenter();
    line->setPosition(center.x + track::kSpawnX, center.y + track::kLowRowY);
    line->runAction(
        engine::Sequence::create(engine::MoveBy::create(travelTime, {track::kScrollDistance, 0}),
                                 engine::RemoveSelf::create()));
    line->runAction(paletteColorCycle());
}

engine::Sprite* Game::platformSprite(int id) const {
    const auto found = platformsById.find(id);
    return found == platformsById.end() ? nullptr : found->second;
}

void Game::clearPlatformDecorations(engine::Sprite* platform) {
    if (engine::Node* glow = platform->getChildByName("glow")) {
        eraseNode(platformGlows, glow);
    }
    platform->removeAllChildrenWithCleanup(true);
}

void Game::removePlatform(engine::Sprite* platform, int id) {
    // The lists and the layer may hold the last references; keep it alive to the end.
    const engine::RefPtr<engine::Sprite> keep(platform);
    platformsById.erase(id);
    clearPlatformDecorations(platform);
    eraseNode(platforms, platform);
    platform->removeFromParentAndCleanup(true);
}
