// The native start: parse the command line, find the asset folder, give demo play a data folder
// of its own, create the one GameApp and run it.
#include "app/CommandLine.h"
#include "app/DemoDataFolder.h"
#include "app/GameApp.h"
#include "app/GameAssets.h"
#include "app/ReplayFile.h"
#include "engine/base/Log.h"
#include "engine/platform/AppRunner.h"
#include "engine/platform/EarlyExit.h"
#include "engine/platform/ExecutableFolder.h"
#include "engine/platform/LaterAssets.h"
#include "engine/render/AssetPaths.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    engine::Log::setProgramName("zundra");
    std::string error;
    std::optional<CommandLine> commandLine = CommandLine::parse(argc, argv, error);
    if (!commandLine) {
        engine::Log::error("main", error);
        return engine::EarlyExit::report(2);
    }
    // From here on, so --log shows every line of the start, this file's own among them.
    engine::Log::setEchoToStderr(commandLine->run.log);
    if (commandLine->help) {
        std::fputs(CommandLine::usage().c_str(), stdout);
        return 0;
    }
    if (commandLine->version) {
        std::printf("zundra %s\n", ZUNDRA_VERSION);
        return 0;
    }
    for (const std::string& notice : commandLine->notices) {
        std::fprintf(stderr, "zundra: %s\n", notice.c_str());
    }
    // What the page brings after the start is not in its asset folder yet.
    std::vector<std::string> files = GameAssets::files();
    std::erase_if(files, [later = engine::LaterAssets::names()](const std::string& file) {
        return later.contains(file);
    });
    const std::optional<std::filesystem::path> assets = engine::AssetPaths::find(
        GameAssets::candidates(commandLine->run.assetDir, engine::ExecutableFolder::get()), files,
        error);
    if (!assets) {
        const bool chosen = !commandLine->run.assetDir.empty();
        engine::Log::error("main",
                           chosen ? error : error + "; reinstall the game or pass --assets DIR");
        return engine::EarlyExit::report(2);
    }
    commandLine->run.assetDir = assets->string();
    std::optional<Replay> watched;
    if (!commandLine->watchFile.empty()) {
        watched = ReplayFile::read(commandLine->watchFile, error);
        if (!watched) {
            engine::Log::error("main", error);
            return 2;
        }
    }
    // Writing the best run's replay needs the saved data, never a window.
    const bool exporting = !commandLine->exportReplay.empty();
    if (exporting) {
        commandLine->run.headless = true;
    }
    // Declared before the app, so it goes after the game has closed its files in it.
    const bool demo = commandLine->needsDemoDataFolder();
    const std::optional<DemoDataFolder> demoFolder =
        demo ? DemoDataFolder::create(error) : std::optional<DemoDataFolder>();
    if (demo) {
        if (!demoFolder) {
            engine::Log::error("main", error + "; give --data-dir DIR");
            return engine::EarlyExit::report(1);
        }
        commandLine->run.dataDir = demoFolder->path().string();
        engine::Log::info("main", "demo play: a fresh data folder " + commandLine->run.dataDir +
                                      ", removed at exit (--data-dir DIR plays in one on purpose)");
    }
    engine::Log::debug("main", "creating the application");
    auto app = std::make_unique<GameApp>(*commandLine, std::move(watched));
    const int status = engine::AppRunner::run(*app);
    return exporting && status == 0 && !app->exportSucceeded() ? 1 : status;
}
