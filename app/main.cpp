// The native start: parse the command line, create the one GameApp and run it.
#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "engine/base/Log.h"
#include "engine/platform/AppRunner.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

int main(int argc, char** argv) {
    engine::Log::setProgramName("zundra");
    std::string error;
    std::optional<CommandLine> commandLine = CommandLine::parse(argc, argv, error);
    if (!commandLine) {
        engine::Log::error("main", error);
        return 2;
    }
    if (commandLine->help) {
        std::fputs(std::string(CommandLine::usage()).c_str(), stdout);
        return 0;
    }
    if (commandLine->version) {
        std::printf("zundra %s\n", ZUNDRA_VERSION);
        return 0;
    }
    if (commandLine->run.assetDir.empty()) {
        commandLine->run.assetDir = ZUNDRA_ASSET_DIR;
    }
    engine::Log::debug("main", "creating the application");
    auto app = std::make_unique<GameApp>(*commandLine);
    return engine::AppRunner::run(*app);
}
