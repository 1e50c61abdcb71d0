// The leaderboard under load, on loopback only, bounded in count and time. A throwaway PostgreSQL
// 15 cluster (fsync on, as deployed) and --servers zundra-server processes sharing it are pinned
// to the first --cores cores; the clients run on the other cores.
// 1. Submissions: --clients threads send real runs of the built-in player, each from a new player,
//    for --seconds (at most --max-submissions), round robin over the servers: submissions per
//    second, latency p50/p99/max, and how many were not taken.
// 2. Queries on a board of --players players (filled in SQL beside the submitted ones): GET
//    /v1/top?n=10 and POST /v1/me for players spread over the board, --queries of each: latency
//    p50/p99/max.
// 3. Peak resident memory (VmHWM) of each server process.
// Usage: leaderboard_load [--servers 2] [--cores 2] [--clients 32] [--seconds 15]
//                         [--max-submissions 20000] [--players 1000000] [--queries 5000]
#include "engine/base/Base64.h"
#include "server/ReplayMaker.h"
#include "server/ServerProcess.h"
#include "support/PostgresCluster.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>
#include <sched.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int servers = 2;
    int cores = 2;
    int clients = 32;
    double seconds = 15;
    long maxSubmissions = 20000;
    long players = 1000000;
    long queries = 5000;
};

Options parse(int argc, char** argv) {
    Options options;
    const std::map<std::string, std::function<void(const char*)>> setters = {
        {"--servers", [&](const char* v) { options.servers = std::atoi(v); }},
        {"--cores", [&](const char* v) { options.cores = std::atoi(v); }},
        {"--clients", [&](const char* v) { options.clients = std::atoi(v); }},
        {"--seconds", [&](const char* v) { options.seconds = std::atof(v); }},
        {"--max-submissions", [&](const char* v) { options.maxSubmissions = std::atol(v); }},
        {"--players", [&](const char* v) { options.players = std::atol(v); }},
        {"--queries", [&](const char* v) { options.queries = std::atol(v); }},
    };
    for (int i = 1; i + 1 < argc; i += 2) {
        const auto found = setters.find(argv[i]);
        if (found == setters.end()) {
            std::fprintf(stderr, "leaderboard_load: unknown option %s\n", argv[i]);
            std::exit(2);
        }
        found->second(argv[i + 1]);
    }
    options.servers = std::clamp(options.servers, 1, 16);
    options.clients = std::clamp(options.clients, 1, 256);
    options.seconds = std::clamp(options.seconds, 1.0, 120.0);
    options.maxSubmissions = std::clamp(options.maxSubmissions, 1L, 200000L);
    options.players = std::clamp(options.players, 0L, 5000000L);
    options.queries = std::clamp(options.queries, 1L, 100000L);
    return options;
}

// The player id of number n: 32 hex digits, as the game makes them.
std::string playerId(long n) {
    char id[33];
    std::snprintf(id, sizeof id, "%032lx", n);
    return id;
}

void pinTo(int first, int count) {
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    for (int i = first; i < std::min(cores, first + count); ++i) {
        CPU_SET(i, &set);
    }
    sched_setaffinity(0, sizeof set, &set);
}

struct Latencies {
    std::mutex mutex;
    std::vector<double> ms;
    long failed = 0;
    std::map<int, long> failures; // by status, 0: no answer

    void add(double value, const HttpAnswer& answer) {
        const int status = answer.status;
        std::lock_guard lock(mutex);
        ms.push_back(value);
        if (status != 200) {
            ++failed;
            ++failures[status];
        }
    }
    void print(const char* what, double seconds) {
        std::sort(ms.begin(), ms.end());
        const auto at = [this](double q) {
            return ms.empty()
                       ? 0.0
                       : ms[std::min(ms.size() - 1,
                                     static_cast<std::size_t>(q * static_cast<double>(ms.size())))];
        };
        std::printf("%-12s %8zu done, %6ld not ok, %8.1f a second; latency p50 %.2f ms, p99 %.2f "
                    "ms, max %.2f ms\n",
                    what, ms.size(), failed, static_cast<double>(ms.size()) / seconds, at(0.5),
                    at(0.99), ms.empty() ? 0.0 : ms.back());
        for (const auto& [status, count] : failures) {
            std::printf("             %ld answered %d\n", count, status);
        }
    }
};

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long peakKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

void submit(const Options& options, const std::vector<std::unique_ptr<ServerProcess>>& servers,
            const std::vector<std::string>& bodies) {
    Latencies latencies;
    std::atomic<long> next{0};
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(options.seconds);
    std::vector<std::thread> clients;
    for (int t = 0; t < options.clients; ++t) {
        clients.emplace_back([&, t] {
            std::vector<std::unique_ptr<HttpTestClient>> connections;
            for (const auto& server : servers) {
                connections.push_back(server->client());
            }
            for (long n = next++; n < options.maxSubmissions && Clock::now() < end; n = next++) {
                const std::string& body = bodies[static_cast<std::size_t>(n) % bodies.size()];
                const std::string withPlayer =
                    "{\"player\":\"" + playerId(0x7000000000 + n) + "\"," + body.substr(1);
                const auto sent = Clock::now();
                const auto answer =
                    connections[static_cast<std::size_t>(n + t) % servers.size()]->post("/v1/runs",
                                                                                        withPlayer);
                latencies.add(msSince(sent), answer);
            }
        });
    }
    for (std::thread& client : clients) {
        client.join();
    }
    latencies.print("submissions", msSince(start) / 1000.0);
}

// Players 1 .. count in SQL, scores skewed towards the low end as a real board's are.
void fill(const std::string& address, long count) {
    pqxx::connection db(address);
    pqxx::work txn(db);
    txn.exec_params(
        "INSERT INTO players (player_hash, name, score, neg_score, level, achieved_at, replay) "
        "SELECT encode(sha256(convert_to(lpad(to_hex(i), 32, '0'), 'UTF8')), 'hex'), "
        "'Player ' || i, s, -s, s / 5, 1700000000000000 + i, '\\x00'::bytea "
        "FROM (SELECT i, floor(250 * power(random(), 3))::int AS s "
        "FROM generate_series(1::bigint, $1::bigint) AS i) AS made "
        "ON CONFLICT DO NOTHING",
        count);
    txn.exec("TRUNCATE score_counts");
    txn.exec("INSERT INTO score_counts SELECT score, count(*) FROM players GROUP BY score");
    txn.commit();
    pqxx::nontransaction(db).exec("ANALYZE");
}

void query(const Options& options, const std::vector<std::unique_ptr<ServerProcess>>& servers) {
    Latencies top;
    Latencies me;
    std::atomic<long> next{0};
    const auto start = Clock::now();
    std::vector<std::thread> clients;
    for (int t = 0; t < std::min(options.clients, 8); ++t) {
        clients.emplace_back([&] {
            std::vector<std::unique_ptr<HttpTestClient>> connections;
            for (const auto& server : servers) {
                connections.push_back(server->client());
            }
            for (long n = next++; n < options.queries; n = next++) {
                HttpTestClient& client = *connections[static_cast<std::size_t>(n) % servers.size()];
                auto sent = Clock::now();
                const HttpAnswer best = client.get("/v1/top?n=10");
                top.add(msSince(sent), best);
                // Players spread evenly over the whole board.
                const long player = 1 + (n * 7919) % std::max(1L, options.players);
                const std::string body = "{\"player\":\"" + playerId(player) + "\",\"radius\":5}";
                sent = Clock::now();
                const HttpAnswer own = client.post("/v1/me", body);
                me.add(msSince(sent), own);
            }
        });
    }
    for (std::thread& client : clients) {
        client.join();
    }
    const double seconds = msSince(start) / 1000.0;
    top.print("top 10", seconds);
    me.print("around me", seconds);
}

} // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    std::printf("leaderboard_load: %d servers and PostgreSQL on %d cores, %d clients on the "
                "other %d\n",
                options.servers, options.cores, options.clients, cores - options.cores);

    std::vector<std::string> bodies;
    double gameSeconds = 0.0;
    for (const MadeRun& run : makeRuns(48, 5, 0.95)) {
        nlohmann::json body = {{"name", "Bench"},
                               {"replay", engine::Base64::encode(run.replay.encode())}};
        // Without the opening brace: the player is put in front of each one sent.
        bodies.push_back(body.dump());
        gameSeconds += run.replay.lengthSeconds();
    }
    std::printf("runs: %zu real runs, %.1f s of game time each on average\n", bodies.size(),
                gameSeconds / static_cast<double>(bodies.size()));

    // Everything started from here on inherits the first cores.
    pinTo(0, options.cores);
    PostgresCluster cluster(true);
    std::vector<std::unique_ptr<ServerProcess>> servers;
    for (int i = 0; i < options.servers; ++i) {
        servers.push_back(std::make_unique<ServerProcess>(std::vector<std::string>{
            "--store", cluster.address(), "--player-submits-per-minute", "1000000",
            "--address-submits-per-minute", "1000000", "--address-queries-per-minute", "1000000"}));
    }
    pinTo(options.cores, cores - options.cores);

    submit(options, servers, bodies);
    std::printf("filling the board to %ld players...\n", options.players);
    fill(cluster.address(), options.players);
    query(options, servers);
    for (const auto& server : servers) {
        std::printf("server %d: peak resident memory %.1f MB\n", static_cast<int>(server->pid()),
                    static_cast<double>(peakKilobytes(server->pid())) / 1024.0);
    }
    return 0;
}
