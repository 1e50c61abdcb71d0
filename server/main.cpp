// zundra-server: the online leaderboard. Every run is played again by the game's own rules before
// its score is stored. See LeaderboardServer for the API and README.md for running it.
#include "server/LeaderboardServer.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kLastWork{400};

// Every connection is a file descriptor: take all the system allows, and keep the connection
// cap below it with room for the store and the log.
void fitConnectionsToDescriptors(ServerOptions& options) {
    constexpr rlim_t kReserved = 64;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return;
    }
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur > kReserved &&
        options.maxConnections > limit.rlim_cur - kReserved) {
        options.maxConnections = static_cast<std::size_t>(limit.rlim_cur - kReserved);
        std::fprintf(stderr,
                     "zundra-server: at most %zu connections at once, as this system allows "
                     "%llu open files\n",
                     options.maxConnections, static_cast<unsigned long long>(limit.rlim_cur));
    }
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::optional<ServerOptions> parsed =
        ServerOptions::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!parsed && error.empty()) {
        std::fputs(ServerOptions::help().c_str(), stdout);
        return 0;
    }
    if (!parsed) {
        std::fprintf(stderr, "zundra-server: %s\n(zundra-server --help lists the options)\n",
                     error.c_str());
        return 2;
    }
    ServerOptions options = *parsed;
    fitConnectionsToDescriptors(options);

    // SIGINT and SIGTERM end the server through one thread that waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client gone mid-answer is an error on its socket, not a signal.
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<ScoreStore> store;
    try {
        store = ScoreStore::open(options.store);
    } catch (const StoreError& failure) {
        std::fprintf(stderr, "zundra-server: %s\n", failure.what());
        return 1;
    }
    if (options.store.rfind("sqlite:", 0) == 0) {
        std::error_code ignored;
        const std::filesystem::path file =
            std::filesystem::absolute(options.store.substr(7), ignored);
        std::printf("zundra-server: the board is the SQLite file %s\n", file.c_str());
    }
    LeaderboardServer server(options, std::move(store));
    if (const std::string problem = server.listen(); !problem.empty()) {
        std::fprintf(stderr, "zundra-server: %s\n", problem.c_str());
        return 1;
    }
    std::printf("zundra-server: listening on http://%s:%d\n", options.host.c_str(), server.port());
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
    // The work still in hand (a run being played, a store call) finishes as the server goes; a
    // database that does not answer cannot hold the process past its stop. Whatever was
    // answered is committed already.
    std::thread([] {
        std::this_thread::sleep_for(kLastWork);
        std::_Exit(0);
    }).detach();
    return 0;
}
