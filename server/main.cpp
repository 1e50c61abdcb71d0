// zundra-server: the online leaderboard. Every run is played again by the game's own rules before
// its score is stored. See LeaderboardServer for the API and README.md for running it.
#include "app/GameAssets.h"
#include "server/LeaderboardServer.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <pthread.h>
#include <thread>

namespace {

// The first candidate folder the game itself would take that holds its pictures.
std::string findAssets(const std::string& option) {
    std::error_code ignored;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ignored);
    for (const std::filesystem::path& folder : GameAssets::candidates(option, exe.parent_path())) {
        if (std::filesystem::exists(folder / "player.png", ignored)) {
            return folder.string();
        }
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::optional<ServerOptions> parsed =
        ServerOptions::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!parsed && error.empty()) {
        std::fputs(ServerOptions::kUsage, stdout);
        return 0;
    }
    if (!parsed) {
        std::fprintf(stderr, "zundra-server: %s\n%s", error.c_str(), ServerOptions::kUsage);
        return 2;
    }
    ServerOptions options = *parsed;
    options.assets = findAssets(options.assets);
    if (options.assets.empty()) {
        std::fprintf(stderr, "zundra-server: no asset folder with the game's pictures found\n");
        return 2;
    }

    // SIGINT and SIGTERM end the server through one thread that waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::unique_ptr<ScoreStore> store;
    try {
        store = ScoreStore::open(options.store);
    } catch (const StoreError& failure) {
        std::fprintf(stderr, "zundra-server: %s\n", failure.what());
        return 1;
    }
    LeaderboardServer server(options, std::move(store));
    const int port = server.bind();
    if (port < 0) {
        std::fprintf(stderr, "zundra-server: cannot listen on %s:%d\n", options.host.c_str(),
                     options.port);
        return 1;
    }
    std::printf("zundra-server: listening on http://%s:%d\n", options.host.c_str(), port);
    std::fflush(stdout);
    std::thread stopper([&server, &stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    server.serve();
    // Served to the end by a signal, or stopped for another reason: wake the waiting thread.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return 0;
}
