/*
 * Sets the game up when the engine launches it, and stops and restarts animation and music as the
 * app leaves and returns. At launch the services kit is installed first, because the service calls
 * further down rely on it; view, opening scene, saved data and services follow, and the automatic
 * player comes last. The object keeps its own copy of the command line, from which the launch
 * takes the video networks, skill, runs and seed.
 */
#include "app/GameApp.h"

#include "app/GameIdentity.h"
#include "app/Interim.h"
#include "data/DataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/WindowView.h"
#include "engine/scene/Director.h"
#include "engine/scene/TransitionFade.h"
#include "engine/scene/View.h"
#include "services/ServicesBridge.h"
#include "services/kit/OfflineKit.h"

namespace {
constexpr const char* kLogTag = "GameApp";
} // namespace

GameApp::GameApp(const CommandLine& commandLine)
    : engine::Application({kGameName, kGameDesignSize, kGameIcon, kGameHeadlessExample}),
      commandLine_(commandLine) {
    setRunOptions(commandLine.run);
}

GameApp::~GameApp() {
    ServicesBridge::flurryEnd();
}

void GameApp::initGLContextAttrs() {
    setGLContextAttrs({8, 8, 8, 8, 24, 8});
}

bool GameApp::applicationDidFinishLaunching() {
    installServicesKit();
    engine::Director* director = engine::Director::getInstance();
    // A view that is already set is kept. If none can be created the launch goes on without one,
    // which is why the view is fetched and tested again below.
    if (director->getView() == nullptr) {
        if (engine::View* view = engine::WindowView::create("velastrim")) {
            director->setView(view);
        }
    }
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0f / 60);
    if (engine::View* view = director->getView()) {
        view->setDesignResolutionSize(kGameDesignSize.width, kGameDesignSize.height,
                                      engine::ResolutionPolicy::ShowAll);
    }
    // Interim reads no saved data, so it can be opened before loadData().
    director->runWithScene(engine::TransitionFade::create(0.5, Interim::createScene()));

    DataManager::getInstance()->loadData();
    ServicesBridge::initializeServices();
    ServicesBridge::signIn();
    ServicesBridge::cacheAdmobAds();
    startAutoPlayer();
    return true;
}

// The offline kit plays every service locally; the networks with a video ready come from
// --videos, and real identifiers, if any, from a kit.conf in the data folder.
void GameApp::installServicesKit() {
    kit::OfflineKit::Settings settings;
    settings.dataFolder = getDataFolder();
    settings.dataFolderWritable = isDataFolderWritable();
    settings.readyVideos = commandLine_.videos;
    settings.configFile = getDataFolder() / "kit.conf";
    ServicesBridge::installKit(std::make_unique<kit::OfflineKit>(std::move(settings)));
}

void GameApp::startAutoPlayer() {
    if (!commandLine_.autoplaySkill) {
        return;
    }
    // Keeps the low 32 bits of the --seed number: 4294967301 becomes 5. Without --seed the player
    // starts from 0, so it gets the same seed in each such run.
    const auto seed = static_cast<std::uint32_t>(commandLine_.run.seed.value_or(0));
    autoPlayer_ =
        std::make_unique<AutoPlayer>(*commandLine_.autoplaySkill, commandLine_.runs, seed);
    autoPlayer_->start();
}

void GameApp::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    engine::Log::info(kLogTag, "applicationDidEnterBackground");
    engine::AudioEngine::getInstance().pauseBackgroundMusic();
}

// Undoes applicationDidEnterBackground(). The music switch is not consulted, because SoundManager
// mutes by volume and not by stopping playback.
void GameApp::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    engine::Log::info(kLogTag, "applicationWillEnterForeground");
    engine::AudioEngine::getInstance().resumeBackgroundMusic();
}
