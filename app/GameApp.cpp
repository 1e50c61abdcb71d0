/*
 * Carries the parsed options into the running game through the engine's launch callbacks. The
 * first callback sets up the view and the launch scene, for which firstScene picks what follows.
 * The second installs the services kit and loads the saved data, then takes one of two ways: it
 * writes the best replay and ends, or it starts the services and, if asked for, the built-in
 * player. Both ways read the same commandLine_, and the export also leaves its outcome in
 * exported_ for the exit status.
 */
#include "app/GameApp.h"

#include "app/GameIdentity.h"
#include "app/Interim.h"
#include "app/ReplayFile.h"
#include "data/DataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/WindowView.h"
#include "engine/scene/Director.h"
#include "engine/scene/TransitionFade.h"
#include "engine/scene/View.h"
#include "gameplay/Game.h"
#include "services/ServicesBridge.h"
#include "services/kit/OfflineKit.h"

#include <cstdio>
#include <filesystem>

namespace {
constexpr const char* kLogTag = "GameApp";
} // namespace

// The options are copied here, so main has to settle them first, the asset and data folders
// included; later changes to its own CommandLine do not reach the app.
GameApp::GameApp(const CommandLine& commandLine, std::optional<Replay> watched)
    : engine::Application({kGameName, kGameDesignSize, kGameIcon, kGameHeadlessExample}),
      commandLine_(commandLine), watched_(std::move(watched)) {
    setRunOptions(commandLine.run);
}

GameApp::~GameApp() {
    ServicesBridge::flurryEnd();
}

void GameApp::initGLContextAttrs() {
    setGLContextAttrs({8, 8, 8, 8, 24, 8});
}

// The first frame is the blank launch scene's: it needs the view and the scene, nothing else.
bool GameApp::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    // A view that is already set is kept. If none can be created, the launch goes on and the
    // design size below is not set.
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
    director->runWithScene(engine::TransitionFade::create(0.5, Interim::createScene(firstScene())));
    return true;
}

// Once the launch scene is on screen (headless: at once), as its fade begins: the saved data and
// the services, well before the launch scene hands over to the game.
void GameApp::applicationDidShowFirstFrame() {
    installServicesKit();
    DataManager::getInstance()->loadData();
    // The saved data must be loaded before this, since the best replay is read from DataManager.
    // The return keeps an export from signing in or starting the player.
    if (!commandLine_.exportReplay.empty()) {
        exportBestReplay();
        engine::Director::getInstance()->end();
        return;
    }
    ServicesBridge::initializeServices();
    ServicesBridge::signIn();
    ServicesBridge::cacheAdmobAds();
    startAutoPlayer();
}

// The offline kit plays every service locally; the networks with a video ready come from
// --videos, and real identifiers, if any, from a kit.conf in the data folder. Demo play's runs
// never reach the online board.
void GameApp::installServicesKit() {
    kit::OfflineKit::Settings settings;
    settings.demoPlay = commandLine_.isDemoPlay();
    settings.dataFolder = getDataFolder();
    settings.dataFolderWritable = isDataFolderWritable();
    settings.readyVideos = commandLine_.videos;
    settings.configFile = getDataFolder() / "kit.conf";
    ServicesBridge::installKit(std::make_unique<kit::OfflineKit>(std::move(settings)));
}

// Returns a maker, not a scene: Interim calls it only at the handover, so the scene is not built
// before the launch scene has had its turn. An empty maker leaves the choice of the normal game
// scene to Interim.
Interim::SceneMaker GameApp::firstScene() const {
    if (watched_) {
        // The lambda holds its own copy of the run, so it stays valid after this method returns.
        // The title is the file name without folder and extension: runs/best.bin gives best.
        Game::WatchedRun run{*watched_,
                             std::filesystem::path(commandLine_.watchFile).stem().string()};
        return [run] { return Game::createWatchScene(run); };
    }
    if (commandLine_.daily) {
        return [] { return Game::createDailyScene(); };
    }
    return {};
}

// Both failures are logged and leave exported_ false, which main turns into exit status 1 when the
// engine itself ended with 0.
void GameApp::exportBestReplay() {
    const std::string& replay = DataManager::getInstance()->bestReplay;
    std::string error;
    if (replay.empty()) {
        engine::Log::error(kLogTag, "there is no best run in " + getDataFolder().string() +
                                        " to write as a replay");
    } else if (!ReplayFile::write(commandLine_.exportReplay, replay, error)) {
        engine::Log::error(kLogTag, error);
    } else {
        exported_ = true;
        std::printf("wrote the replay of the best run (score %d) to %s\n",
                    DataManager::getInstance()->bestScore, commandLine_.exportReplay.c_str());
    }
}

void GameApp::startAutoPlayer() {
    if (!commandLine_.autoplaySkill) {
        return;
    }
    // Without --seed the player gets 0, the same as with --seed 0, so its seed does not vary from
    // one start to the next.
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

void GameApp::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    engine::Log::info(kLogTag, "applicationWillEnterForeground");
    engine::AudioEngine::getInstance().resumeBackgroundMusic();
}
