// The color swap: a color button recolors the character (its tag for the landing judgement, its
// skin's tint for the eye) with a sound and a flash where the character is. Only during a run.
#include "audio/SoundManager.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ColorActions.h"
#include "engine/action/Sequence.h"
#include "engine/action/TransformActions.h"
#include "engine/scene/Director.h"
#include "gameplay/ColorSymbols.h"
#include "gameplay/Game.h"
#include "gameplay/PaletteColor.h"

namespace {

constexpr double kFlashDuration = 0.175;
constexpr float kFlashScale = 5.0f;

} // namespace

void Game::swapColor(int colorIndex) {
    if (!started || gameIsOver) {
        return;
    }
    runRecorder.press(colorIndex, engine::Director::getInstance()->getActionManager().now(),
                      hopStartTime, hopLandingTime);
    soundManager->playSFXFor(SFX_SWAP, 0);
    playerSkin()->setColor(paletteColor(colorIndex));
    showColorBadge(player, colorIndex);
    player->setTag(colorIndex);
    playerSwapColorEFX(colorIndex);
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
