// The color swap: a color button gives the run's character a color (the model's, which the
// landing judgement reads) and the scene shows it: the skin's tint, the badge, the character's
// tag, a sound and a flash where the character is. Only during a run.
#include "audio/SoundManager.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ColorActions.h"
#include "engine/action/Sequence.h"
#include "engine/action/TransformActions.h"
#include "gameplay/ColorSymbols.h"
#include "gameplay/Game.h"
#include "gameplay/PaletteColor.h"

namespace {

constexpr double kFlashDuration = 0.175;
constexpr float kFlashScale = 5.0f;

} // namespace

void Game::swapColor(int colorIndex) {
    RunEvents events;
    run.swapColor(colorIndex, now(), events);
    show(events);
}

void Game::showColorSwap(const ColorSwapped& swap) {
    soundManager->playSFXFor(SFX_SWAP, 0);
    playerSkin()->setColor(paletteColor(swap.color));
    showColorBadge(player, swap.color);
    player->setTag(swap.color);
    playerSwapColorEFX(swap.color);
}

void Game::playerSwapColorEFX(int colorIndex) {
    using namespace engine;
    auto* flash = Sprite::create("spark.png");
    addChild(flash, 4);
    flash->setColor(paletteColor(colorIndex));
    flash->setScale(0.0f);
    flash->setPosition(player->getPosition());
    flash->runAction(EaseSineIn::create(FadeOut::create(kFlashDuration)));
    flash->runAction(
        Sequence::create(ScaleTo::create(kFlashDuration, kFlashScale), RemoveSelf::create()));
}
