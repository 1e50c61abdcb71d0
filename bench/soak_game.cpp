// soak_game: the zundra program with a memory and scene log, for long headless soaks. It takes the
// game's own command line plus `--soak-log FILE`, and every simulated minute appends one JSON line
// to FILE: game time, resident memory (VmRSS of /proc/self/status), and how many times each screen
// (Game, Unlockables, Settings) has come up so far. Screens are looked at every 0.1 s of game time
// from a node in no scene, as the built-in player does, so the log never changes the game.
// Linux only (/proc). Depends on the game library (GameApp, the screens) and the engine's runner.
#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "engine/action/ActionManager.h"
#include "engine/base/JsonWriter.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/AppRunner.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "gameplay/Game.h"
#include "screens/Settings.h"
#include "screens/Unlockables.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double kLookInterval = 0.1;
constexpr int kLooksPerSample = 600; // one simulated minute

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// Which screen a scene shows, by its layer.
const char* screenOf(engine::Scene* scene) {
    if (scene == nullptr) {
        return nullptr;
    }
    for (const engine::RefPtr<engine::Node>& child : scene->getChildren()) {
        if (dynamic_cast<Game*>(child.get()) != nullptr) {
            return "Game";
        }
        if (dynamic_cast<Unlockables*>(child.get()) != nullptr) {
            return "Unlockables";
        }
        if (dynamic_cast<Settings*>(child.get()) != nullptr) {
            return "Settings";
        }
    }
    return nullptr;
}

class SoakLog {
public:
    explicit SoakLog(std::string path) : path_(std::move(path)), clock_(engine::Node::create()) {}
    ~SoakLog() {
        engine::Director::getInstance()->getActionManager().unscheduleAllForTarget(clock_.get());
    }
    SoakLog(const SoakLog&) = delete;
    SoakLog& operator=(const SoakLog&) = delete;

    void start() {
        std::ofstream(path_, std::ios::trunc);
        sample();
        schedule();
    }

private:
    void schedule() {
        engine::Director::getInstance()->getActionManager().scheduleOnce(
            clock_.get(), [this] { look(); }, kLookInterval, false);
    }

    void look() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (scene != lastScene_) {
            lastScene_ = scene;
            if (const char* screen = screenOf(scene)) {
                countVisit(screen);
            }
        }
        if (++looks_ % kLooksPerSample == 0) {
            sample();
        }
        schedule();
    }

    void countVisit(const char* screen) {
        for (Visits& v : visits_) {
            if (v.screen == screen) {
                v.count += 1;
                return;
            }
        }
        visits_.push_back({screen, 1});
    }

    void sample() {
        engine::JsonWriter json;
        json.beginObject();
        json.field("game_time_s", looks_ / kLooksPerSample * 60);
        json.field("rss_kb", residentKilobytes());
        json.key("visits");
        json.beginObject();
        for (const Visits& v : visits_) {
            json.field(v.screen, v.count);
        }
        json.endObject();
        json.endObject();
        std::ofstream(path_, std::ios::app) << json.str() << '\n';
    }

    struct Visits {
        std::string screen;
        long count = 0;
    };

    std::string path_;
    engine::RefPtr<engine::Node> clock_;
    engine::Scene* lastScene_ = nullptr; // compared only, never kept alive
    long looks_ = 0;
    std::vector<Visits> visits_;
};

class SoakApp : public GameApp {
public:
    SoakApp(const CommandLine& commandLine, std::string logPath)
        : GameApp(commandLine), log_(std::move(logPath)) {}

    bool applicationDidFinishLaunching() override {
        const bool launched = GameApp::applicationDidFinishLaunching();
        log_.start();
        return launched;
    }

private:
    SoakLog log_;
};

} // namespace

int main(int argc, char** argv) {
    std::string logPath;
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--soak-log" && i + 1 < argc) {
            logPath = argv[++i];
        } else {
            args.push_back(arg);
        }
    }
    std::string error;
    std::optional<CommandLine> commandLine = CommandLine::parse(args, error);
    if (!commandLine || logPath.empty()) {
        std::fprintf(stderr, "soak_game: %s\nusage: soak_game --soak-log FILE [zundra options]\n",
                     commandLine ? "--soak-log FILE is needed" : error.c_str());
        return 2;
    }
    if (commandLine->run.assetDir.empty()) {
        commandLine->run.assetDir = ZUNDRA_ASSET_DIR;
    }
    auto app = std::make_unique<SoakApp>(*commandLine, logPath);
    return engine::AppRunner::run(*app);
}
