/*
 * Builds the sprites of the colour-blind assist and keeps the badge in step with the character's
 * colour. colorSymbolPicture picks a file by colour and size, and makeSymbol hangs it on a node
 * under a fixed name. The two add functions read the saved switch; showColorBadge instead looks
 * for the badge by the name addColorBadge gave it.
 */
#include "gameplay/ColorSymbols.h"

#include "data/DataManager.h"
#include "engine/scene/Sprite.h"
#include "gameplay/PaletteColor.h"

#include <array>

namespace {

constexpr char kSymbolName[] = "symbol";
constexpr char kBadgeName[] = "badge";
constexpr char kBadgePicture[] = "symbol-badge.png";
constexpr int kOnTopZ = 10;
// The badge's face sits a point above its middle, over its lip.
constexpr float kBadgeFaceLift = 1.0f;

constexpr std::array<const char*, 4> kLargePictures = {"symbol-1.png", "symbol-2.png",
                                                       "symbol-3.png", "symbol-4.png"};
constexpr std::array<const char*, 4> kSmallPictures = {"symbol-1-small.png", "symbol-2-small.png",
                                                       "symbol-3-small.png", "symbol-4-small.png"};

engine::Sprite* makeSymbol(engine::Node* parent, int colorIndex, SymbolSize size,
                           engine::Vec2 position) {
    auto* symbol = engine::Sprite::create(colorSymbolPicture(colorIndex, size));
    symbol->setPosition(position);
    parent->addChild(symbol, kOnTopZ, kSymbolName);
    return symbol;
}

engine::Vec2 middleOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return {size.width * 0.5f, size.height * 0.5f};
}

} // namespace

bool colorSymbolsShown() {
    return DataManager::getInstance()->symbolsOn != 0;
}

std::string colorSymbolPicture(int colorIndex, SymbolSize size) {
    // Indexes 1 to 3 take slots 0 to 2 and any other, such as 0 or 7, takes slot 3, so the array
    // read stays in range.
    const auto slot =
        static_cast<std::size_t>(colorIndex >= 1 && colorIndex <= 3 ? colorIndex - 1 : 3);
    return size == SymbolSize::Small ? kSmallPictures[slot] : kLargePictures[slot];
}

void addColorSymbol(engine::Node* parent, int colorIndex, SymbolSize size, engine::Vec2 position) {
    if (colorSymbolsShown()) {
        makeSymbol(parent, colorIndex, size, position);
    }
}

void addColorBadge(engine::Node* player, int colorIndex, engine::Vec2 position) {
    if (!colorSymbolsShown()) {
        return;
    }
    auto* badge = engine::Sprite::create(kBadgePicture);
    badge->setPosition(position);
    badge->setColor(paletteColor(colorIndex));
    player->addChild(badge, kOnTopZ, kBadgeName);
    // The symbol is a child of the badge, placed in the badge's own space: on a 20 by 20 badge it
    // sits at (10, 11).
    makeSymbol(badge, colorIndex, SymbolSize::Small,
               middleOf(badge) + engine::Vec2(0, kBadgeFaceLift));
}

void showColorBadge(engine::Node* player, int colorIndex) {
    engine::Node* badge = player->getChildByName(kBadgeName);
    // A character built with the assist off has no badge, and none is added here if the switch has
    // changed since.
    if (badge == nullptr) {
        return;
    }
    badge->setColor(paletteColor(colorIndex));
    // Only the picture is swapped; the node keeps its place on the badge.
    if (auto* symbol = dynamic_cast<engine::Sprite*>(badge->getChildByName(kSymbolName))) {
        symbol->setTexture(colorSymbolPicture(colorIndex, SymbolSize::Small));
    }
}
