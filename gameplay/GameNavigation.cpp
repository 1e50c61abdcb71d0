// The Game scene's buttons that leave the run: the gallery, settings, the leaderboard and the two
// outside pages. Pages open through the engine's UrlOpener, never a shell.
#include "audio/SoundManager.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Director.h"
#include "engine/scene/TransitionFade.h"
#include "gameplay/Game.h"
#include "screens/Settings.h"
#include "screens/StudioSettings.h"
#include "screens/Unlockables.h"
#include "services/ServicesBridge.h"

namespace {

constexpr double kFadeSeconds = 0.5;

void playButtonSound() {
    SoundManager::getInstance()->playSFXFor(SFX_BUTTON, 0);
}

void fadeTo(engine::Scene* scene) {
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(kFadeSeconds, scene));
}

} // namespace

void Game::gotoUnlockables() {
    playButtonSound();
    fadeTo(Unlockables::createScene());
}

void Game::gotoSettings() {
    playButtonSound();
    fadeTo(Settings::createScene());
}

void Game::openRanking() {
    playButtonSound();
    ServicesBridge::openLeaderboard(leaderboardActions());
}

void Game::openMoreGames() {
    playButtonSound();
    engine::UrlOpener::openUrl(studio::kMoreGamesUrl);
}

// The like button opens the page silently; shareResult brings its own sound.
void Game::openFBPage() {
    engine::UrlOpener::openUrl(studio::kFacebookPageUrl);
}

// After a run of the daily track the share button copies what word games share; otherwise it
// opens the maker's page.
void Game::shareResult() {
    playButtonSound();
    if (trackDay && !isWatching()) {
        shareDailyRun();
        return;
    }
    openFBPage();
}
