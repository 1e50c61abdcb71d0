// The leaderboard server under load and under attack, on loopback only, with real load tools
// (wrk, slowhttptest; bench/server_setup installs them), each figure taken for this build's
// zundra-server and, with --baseline, for another build's beside it in the same run:
// 1. slow: --slow slowloris connections (slowhttptest -H) and --idle idle kept-alive connections
//    held open, while wrk asks GET /v1/health: its latency p50/p99, and the server's peak memory.
//    The server's caps and deadlines are raised so that every attacking connection is let in and
//    kept (what the figure asks of the event loop); the defaults would close them sooner. Then
//    the seconds from SIGTERM to the server's exit, the attack still on.
// 2. submissions: wrk on kept-alive connections sending real runs of the built-in player with a
//    person's timing, each from a new player and each run distinct, to the server (judging on a
//    thread a core; a baseline that judges on one thread runs as a server a core) and PostgreSQL
//    15 (fsync on), all pinned to the first --cores cores: answers a second, p50/p99.
// 3. board: the board filled in SQL to --players players, then GET /v1/top?n=10 and POST /v1/me
//    (radius 5, players spread over the board) on 8 kept-alive connections: p50/p99 each.
// 4. judging: a maximal replay (a run of almost the 1800 s the server takes, of a player who makes
//    no fault) sent by wrk on --judges cores (a baseline as a server pinned to each): runs judged
//    a second, per core.
// 5. a 32 MB chunked body: the server's peak memory after it.
// 6. daily: the daily track and watching in the mix, on the game's board and today's board of
//    --players players each (filled in SQL): at once, on 32 kept-alive connections in all, runs of
//    today's track (each from a new player, each run distinct), GET the day's top 10, POST the
//    day's me, GET a kept run's replay (GET /v1/runs/ID/replay) and GET the game's top 10: each
//    kind's answers a second and p50/p99 (this build only; an older one has no daily boards).
// Usage: leaderboard_load [--baseline SERVER] [--cores 2] [--seconds 10] [--players 1000000]
//                         [--slow 10000] [--idle 1000] [--judges 4] [--only LIST]
//   LIST: any of slow,submissions,board,judging,chunked,daily (comma-separated; default all).
#include "engine/base/Base64.h"
#include "engine/base/ReleasePool.h"
#include "engine/scene/Director.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/Game.h"
#include "gameplay/run/DailyTrack.h"
#include "server/HttpTestClient.h"
#include "server/ReplayMaker.h"
#include "server/ServerProcess.h"
#include "support/PostgresCluster.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>
#include <regex>
#include <sched.h>
#include <sstream>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

struct Options {
    std::string baseline;
    int cores = 2;
    int seconds = 10;
    long players = 1000000;
    int slow = 10000;
    int idle = 1000;
    int judges = 4;
    double maxRunSeconds = 1800;
    std::string only = "slow,submissions,board,judging,chunked,daily";
};

Options parse(int argc, char** argv) {
    Options options;
    const std::map<std::string, std::function<void(const char*)>> setters = {
        {"--baseline", [&](const char* v) { options.baseline = v; }},
        {"--cores", [&](const char* v) { options.cores = std::atoi(v); }},
        {"--seconds", [&](const char* v) { options.seconds = std::atoi(v); }},
        {"--players", [&](const char* v) { options.players = std::atol(v); }},
        {"--slow", [&](const char* v) { options.slow = std::atoi(v); }},
        {"--idle", [&](const char* v) { options.idle = std::atoi(v); }},
        {"--judges", [&](const char* v) { options.judges = std::atoi(v); }},
        {"--only", [&](const char* v) { options.only = v; }},
    };
    for (int i = 1; i + 1 < argc; i += 2) {
        const auto found = setters.find(argv[i]);
        if (found == setters.end()) {
            std::fprintf(stderr, "leaderboard_load: unknown option %s\n", argv[i]);
            std::exit(2);
        }
        found->second(argv[i + 1]);
    }
    options.cores = std::clamp(options.cores, 1, 8);
    options.seconds = std::clamp(options.seconds, 2, 120);
    options.players = std::clamp(options.players, 0L, 5000000L);
    options.slow = std::clamp(options.slow, 0, 15000);
    options.idle = std::clamp(options.idle, 0, 3000);
    options.judges = std::clamp(options.judges, 1, 16);
    return options;
}

bool wanted(const Options& options, const std::string& part) {
    return ("," + options.only + ",").find("," + part + ",") != std::string::npos;
}

int coreCount() {
    return static_cast<int>(std::thread::hardware_concurrency());
}

std::string coreList(int first, int count) {
    std::string list;
    for (int i = first; i < std::min(coreCount(), first + count); ++i) {
        list += (list.empty() ? "" : ",") + std::to_string(i);
    }
    return list;
}

void pinTo(int first, int count) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int i = first; i < std::min(coreCount(), first + count); ++i) {
        CPU_SET(i, &set);
    }
    sched_setaffinity(0, sizeof set, &set);
}

// The peak is read from the kernel's own record, so the process must still be running. The line
// looks like "VmHWM:   12345 kB"; atol skips the blanks after the six-character key and stops at
// the unit. Gives -1 if the line is not found.
long peakKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

// User and system CPU seconds the process has used.
double cpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0.0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) {
            ticks += std::atof(field.c_str());
        }
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The player id of number n: 32 hex digits, as the game makes them.
std::string playerId(long n) {
    char id[33];
    // Padded with zeros on the left, so 255 becomes thirty zeros and "ff"; the 33rd byte holds the
    // terminator. fill() builds the same text in SQL, so the two must change together.
    std::snprintf(id, sizeof id, "%032lx", n);
    return id;
}

// A run body for POST /v1/runs.
std::string body(long player, const Replay& replay) {
    return nlohmann::json{{"player", playerId(player)},
                          {"name", "Bench"},
                          {"replay", engine::Base64::encode(replay.encode())}}
        .dump();
}

// The same run as another replay: the presses chosen by the bits of `variant` a microsecond
// later. Every press stays at least four microseconds from its landings (the recorder keeps
// five), so the run plays the same, and its digest differs: one run makes one entry.
Replay variantOf(const Replay& replay, unsigned variant) {
    Replay moved = replay;
    for (std::size_t bit = 0; bit < moved.presses.size() && bit < 20; ++bit) {
        if ((variant >> bit) & 1) {
            moved.presses[bit].tick += 1;
        }
    }
    return moved;
}

// A run of the built-in player with a person's timing that lasts about `seconds` of game time:
// the player plays without a fault, then stops pressing, and the next platform of another color
// ends the run.
Replay longRun(double seconds) {
    engine::Director* director = madeRunWorld(1'700'000'077);
    auto player = std::make_unique<AutoPlayer>(1.0, 1, 77, [](const AutoPlayer::RunResult&) {});
    player->setDecisionSpread(0.04);
    director->runWithScene(Game::createScene());
    director->mainLoop(0.0, false);
    player->start();
    double startedAt = -1.0;
    Replay replay;
    while (director->getGameTime() < 20000.0) {
        director->mainLoop(0.25, false);
        Game* playing = Game::running();
        if (playing == nullptr || !playing->isStarted()) {
            continue;
        }
        if (startedAt < 0.0) {
            startedAt = director->getGameTime();
        }
        if (player && director->getGameTime() - startedAt > seconds) {
            player.reset();
        }
        if (playing->isGameOver()) {
            replay = playing->getRunRecorder().replay();
            break;
        }
    }
    director->reset();
    engine::ReleasePool::getInstance().drain();
    return replay;
}

struct WrkFigures {
    double perSecond = 0.0;
    double p50 = 0.0; // ms
    double p99 = 0.0;
    long notOk = 0;    // non-2xx answers
    long failures = 0; // socket errors and timeouts
    bool ran = false;
};

double milliseconds(const std::string& value, const std::string& unit) {
    const double number = std::atof(value.c_str());
    return unit == "us" ? number / 1000.0 : unit == "s" ? number * 1000.0 : number;
}

// wrk --latency on a URL, with a script and its arguments; its figures parsed from its report.
WrkFigures wrk(const std::string& url, int connections, int seconds, const std::string& script = "",
               const std::vector<std::string>& scriptArgs = {}) {
    std::vector<std::string> command = {"wrk",       "--latency",
                                        "-t",        std::to_string(std::min(connections, 4)),
                                        "-c",        std::to_string(connections),
                                        "-d",        std::to_string(seconds) + "s",
                                        "--timeout", "5s"};
    if (!script.empty()) {
        command.insert(command.end(), {"-s", script});
    }
    command.push_back(url);
    if (!scriptArgs.empty()) {
        command.push_back("--");
        command.insert(command.end(), scriptArgs.begin(), scriptArgs.end());
    }
    TempDir dir;
    const ProgramResult result =
        runProgram(command, {dir.path() / "out.txt", dir.path() / "err.txt"},
                   std::chrono::seconds(seconds + 60));
    WrkFigures figures;
    figures.ran = result.status == 0;
    std::smatch match;
    const std::string& out = result.out;
    if (std::regex_search(out, match, std::regex(R"(50%\s+([\d.]+)(us|ms|s))"))) {
        figures.p50 = milliseconds(match[1], match[2]);
    }
    if (std::regex_search(out, match, std::regex(R"(99%\s+([\d.]+)(us|ms|s))"))) {
        figures.p99 = milliseconds(match[1], match[2]);
    }
    if (std::regex_search(out, match, std::regex(R"(Requests/sec:\s+([\d.]+))"))) {
        figures.perSecond = std::atof(match[1].str().c_str());
    }
    if (std::regex_search(out, match, std::regex(R"(Non-2xx or 3xx responses: (\d+))"))) {
        figures.notOk = std::atol(match[1].str().c_str());
    }
    if (std::regex_search(out, match,
                          std::regex(R"(connect (\d+), read (\d+), write (\d+), timeout (\d+))"))) {
        for (int i = 1; i <= 4; ++i) {
            figures.failures += std::atol(match[i].str().c_str());
        }
    }
    if (!figures.ran || figures.perSecond == 0.0) {
        std::fprintf(stderr, "wrk: %s\n%s\n", result.out.c_str(), result.err.c_str());
    }
    return figures;
}

std::string shown(const WrkFigures& figures) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "%8.0f a second; p50 %7.2f ms, p99 %8.2f ms; %ld not 2xx, %ld failed",
                  figures.perSecond, figures.p50, figures.p99, figures.notOk, figures.failures);
    return text;
}

// wrk on several servers at once, each with its own connections; the answers a second summed,
// and the worse of their latencies.
WrkFigures wrkAll(const std::vector<std::string>& urls, int connections, int seconds,
                  const std::string& script,
                  const std::function<std::vector<std::string>(std::size_t)>& scriptArgs) {
    std::vector<WrkFigures> each(urls.size());
    std::vector<std::thread> loads;
    for (std::size_t i = 0; i < urls.size(); ++i) {
        loads.emplace_back([&, i] {
            each[i] = wrk(urls[i], connections, seconds, script,
                          scriptArgs ? scriptArgs(i) : std::vector<std::string>{});
        });
    }
    for (std::thread& load : loads) {
        load.join();
    }
    WrkFigures all;
    all.ran = true;
    for (const WrkFigures& one : each) {
        all.perSecond += one.perSecond;
        all.p50 = std::max(all.p50, one.p50);
        all.p99 = std::max(all.p99, one.p99);
        all.notOk += one.notOk;
        all.failures += one.failures;
        all.ran = all.ran && one.ran;
    }
    return all;
}

// The wrk scripts: each thread takes its own lines of a file of bodies (so no two requests share
// a body), or asks for players spread over the board.
void writeScripts(const TempDir& dir) {
    std::ofstream(dir.path() / "bodies.lua") << R"(
local threads = 0
function setup(thread)
  threads = threads + 1
  thread:set("id", threads)
end
function init(args)
  bodies = {}
  for line in io.lines(args[1]) do bodies[#bodies + 1] = line end
  stride = tonumber(args[2])
  next = id + tonumber(args[3] or "0")
end
function request()
  local body = bodies[((next - 1) % #bodies) + 1]
  next = next + stride
  return wrk.format("POST", "/v1/runs", {["Content-Type"] = "application/json"}, body)
end
)";
    std::ofstream(dir.path() / "me.lua") << R"(
function init(args)
  players = tonumber(args[1])
  math.randomseed(os.time() + tonumber(tostring({}):sub(8), 16) % 100000)
end
function request()
  local body = string.format('{"player":"%032x","radius":5}', math.random(1, players))
  return wrk.format("POST", "/v1/me", {["Content-Type"] = "application/json"}, body)
end
)";
    std::ofstream(dir.path() / "day-me.lua") << R"(
function init(args)
  players = tonumber(args[1])
  path = "/v1/daily/" .. args[2] .. "/me"
  math.randomseed(os.time() + tonumber(tostring({}):sub(8), 16) % 100000)
end
function request()
  local body = string.format('{"player":"%032x"}', math.random(1, players))
  return wrk.format("POST", path, {["Content-Type"] = "application/json"}, body)
end
)";
    std::ofstream(dir.path() / "replays.lua") << R"(
function init(args)
  ids = {}
  for line in io.lines(args[1]) do ids[#ids + 1] = line end
  math.randomseed(os.time() + tonumber(tostring({}):sub(8), 16) % 100000)
end
function request()
  return wrk.format("GET", "/v1/runs/" .. ids[math.random(1, #ids)] .. "/replay")
end
)";
}

// Players 1 .. count in SQL, scores skewed towards the low end as a real board's are.
void fill(const std::string& address, long count) {
    pqxx::connection db(address);
    pqxx::work txn(db);
    // The cube skews the scores: a random 0.5 gives floor(250 * 0.125) = 31 and level 6, and the
    // highest possible is 249. The hash is taken over the text playerId() gives for i. Rows
    // already on the board are kept.
    txn.exec_params(
        "INSERT INTO players (player_hash, name, score, neg_score, level, achieved_at, replay) "
        "SELECT encode(sha256(convert_to(lpad(to_hex(i), 32, '0'), 'UTF8')), 'hex'), "
        "'Player ' || i, s, -s, s / 5, 1700000000000000 + i, '\\x00'::bytea "
        "FROM (SELECT i, floor(250 * power(random(), 3))::int AS s "
        "FROM generate_series(1::bigint, $1::bigint) AS i) AS made "
        "ON CONFLICT DO NOTHING",
        count);
    // The counts are rebuilt from all players, submitted ones included, because the bulk insert
    // does not update them here. Sharing the insert's transaction keeps others from seeing counts
    // that disagree with the players.
    txn.exec("TRUNCATE score_counts");
    txn.exec("INSERT INTO score_counts SELECT score, count(*) FROM players GROUP BY score");
    txn.commit();
    // Run after the commit, so the planner's statistics describe the filled table before queries
    // are timed.
    pqxx::nontransaction(db).exec("ANALYZE");
}

// Players 1 .. count on the day's board, as fill() the game's, with the counts its ranks come from.
void fillDay(const std::string& address, std::int32_t day, long count) {
    pqxx::connection db(address);
    pqxx::work txn(db);
    txn.exec_params(
        "INSERT INTO daily_bests (day, player_hash, name, score, neg_score, level, achieved_at, "
        "run_id) SELECT $1, encode(sha256(convert_to(lpad(to_hex(i), 32, '0'), 'UTF8')), 'hex'), "
        "'Player ' || i, s, -s, s / 5, 1700000000000000 + i, lpad(to_hex(i), 16, '0') "
        "FROM (SELECT i, floor(120 * power(random(), 3))::int AS s "
        "FROM generate_series(1::bigint, $2::bigint) AS i) AS made "
        "ON CONFLICT DO NOTHING",
        day, count);
    txn.exec_params("DELETE FROM daily_score_counts WHERE day = $1", day);
    txn.exec_params("INSERT INTO daily_score_counts SELECT day, score, count(*) FROM daily_bests "
                    "WHERE day = $1 GROUP BY day, score",
                    day);
    txn.commit();
    pqxx::nontransaction(db).exec("ANALYZE");
}

struct Build {
    std::string name;
    std::string program;
    bool current = false; // this build: it takes the options that an older one may not
};

std::vector<std::string> pinned(const Build& build, int first, int count) {
    return {"taskset", "-c", coreList(first, count), build.program};
}

// The servers on `cores` cores from `first`: this build as one server judging on a thread a
// core; an older build, which judges on one thread, as a server a core (each pinned to its own
// core when eachOwnCore, else all to all of them).
std::vector<std::unique_ptr<ServerProcess>> serversOn(const Build& build,
                                                      std::vector<std::string> arguments, int first,
                                                      int cores, bool eachOwnCore) {
    std::vector<std::unique_ptr<ServerProcess>> servers;
    if (build.current) {
        arguments.insert(arguments.end(), {"--judge-threads", std::to_string(cores)});
        servers.push_back(std::make_unique<ServerProcess>(arguments, pinned(build, first, cores)));
        return servers;
    }
    for (int i = 0; i < cores; ++i) {
        servers.push_back(std::make_unique<ServerProcess>(
            arguments, eachOwnCore ? pinned(build, first + i, 1) : pinned(build, first, cores)));
    }
    return servers;
}

std::vector<std::string> unlimited() {
    return {"--player-submits-per-minute",  "1000000", "--address-submits-per-minute", "1000000",
            "--address-queries-per-minute", "1000000"};
}

void slowAttack(const Options& options, const Build& build, const TempDir& dir) {
    std::vector<std::string> arguments = {"--store", "sqlite:" + dir.file(build.name + "-slow.db")};
    if (build.current) {
        arguments.insert(arguments.end(),
                         {"--max-connections", "20000", "--max-connections-per-address", "20000",
                          "--header-seconds", "120", "--idle-seconds", "120"});
    }
    ServerProcess server(arguments, pinned(build, 0, options.cores));
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port());
    std::vector<std::unique_ptr<HttpTestClient>> idle;
    for (int i = 0; i < options.idle; ++i) {
        idle.push_back(std::make_unique<HttpTestClient>(server.port(), 5s));
        idle.back()->get("/v1/health");
    }
    const int rate = 2000;
    ChildProcess attack({"slowhttptest", "-H", "-c", std::to_string(options.slow), "-r",
                         std::to_string(rate), "-i", "5", "-x", "24", "-p", "3", "-l",
                         std::to_string(options.seconds + options.slow / rate + 20), "-u",
                         url + "/v1/health"},
                        {dir.path() / "slowhttptest.txt", dir.path() / "slowhttptest.txt"});
    std::this_thread::sleep_for(std::chrono::seconds(options.slow / rate + 3));
    const WrkFigures health = wrk(url + "/v1/health", 8, options.seconds);
    int stillIdle = 0;
    for (auto& client : idle) {
        stillIdle += client->connected() ? 1 : 0;
    }
    const double peak = static_cast<double>(peakKilobytes(server.pid())) / 1024.0;
    // Stopped while the attack goes on.
    const auto stopping = std::chrono::steady_clock::now();
    const std::optional<int> stopped = server.terminate(60s);
    const double stopSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - stopping).count();
    attack.kill(SIGINT);
    attack.waitFor(10s);
    attack.kill();
    std::smatch match;
    // Its report without the terminal's colours.
    const std::string report = std::regex_replace(readFileText(dir.path() / "slowhttptest.txt"),
                                                  std::regex("\x1b\\[[0-9;]*[A-Za-z]"), "");
    std::string connected = "?";
    std::string available = "?";
    std::regex pending(R"(connected:\s+(\d+))");
    for (auto it = std::sregex_iterator(report.begin(), report.end(), pending);
         it != std::sregex_iterator(); ++it) {
        connected = (*it)[1];
    }
    std::regex service(R"(service available:\s+(\w+))");
    for (auto it = std::sregex_iterator(report.begin(), report.end(), service);
         it != std::sregex_iterator(); ++it) {
        available = (*it)[1];
    }
    std::printf("slow      %-9s health under %d slow and %d idle connections: %s\n"
                "          %-9s slowhttptest's last count: %s connected, service available %s; "
                "idle still open %d; server peak memory %.1f MB\n"
                "          %-9s SIGTERM to exit under the attack: %.2f s%s\n",
                build.name.c_str(), options.slow, options.idle, shown(health).c_str(), "",
                connected.c_str(), available.c_str(), stillIdle, peak, "", stopSeconds,
                stopped ? "" : " (still running, killed)");
}

void submissions(const Options& options, const Build& build, const TempDir& dir,
                 const std::string& bodies) {
    pinTo(0, options.cores);
    PostgresCluster cluster(true);
    pinTo(options.cores, coreCount() - options.cores);
    std::vector<std::string> arguments = unlimited();
    arguments.insert(arguments.end(), {"--store", cluster.address()});
    const auto servers = serversOn(build, arguments, 0, options.cores, false);
    std::vector<std::string> urls;
    for (const auto& server : servers) {
        urls.push_back("http://127.0.0.1:" + std::to_string(server->port()));
    }
    const auto path = [&urls](const std::string& tail) {
        std::vector<std::string> with;
        for (const std::string& url : urls) {
            with.push_back(url + tail);
        }
        return with;
    };
    const int each = 32 / static_cast<int>(servers.size());
    const std::string stride = std::to_string(4 * servers.size());
    double cpuBefore = 0.0;
    for (const auto& server : servers) {
        cpuBefore += cpuSeconds(server->pid());
    }
    const WrkFigures sent =
        wrkAll(path("/v1/runs"), each, options.seconds, (dir.path() / "bodies.lua").string(),
               [&](std::size_t i) {
                   return std::vector<std::string>{bodies, stride, std::to_string(4 * i)};
               });
    double cpuAfter = 0.0;
    for (const auto& server : servers) {
        cpuAfter += cpuSeconds(server->pid());
    }
    std::printf("submit    %-9s kept-alive runs, 32 connections, %zu server(s) and PostgreSQL on "
                "%d cores: %s\n"
                "          %-9s the servers' CPU %.2f ms an answer\n",
                build.name.c_str(), servers.size(), options.cores, shown(sent).c_str(), "",
                sent.perSecond > 0
                    ? (cpuAfter - cpuBefore) * 1000.0 / (sent.perSecond * options.seconds)
                    : 0.0);
    if (!wanted(options, "board")) {
        return;
    }
    fill(cluster.address(), options.players);
    const WrkFigures top = wrkAll(path("/v1/top?n=10"), 8 / options.cores, options.seconds, "", {});
    const WrkFigures me =
        wrkAll(path("/v1/me"), 8 / static_cast<int>(servers.size()), options.seconds,
               (dir.path() / "me.lua").string(), [&](std::size_t) {
                   return std::vector<std::string>{std::to_string(options.players)};
               });
    double peak = 0.0;
    for (const auto& server : servers) {
        peak = std::max(peak, static_cast<double>(peakKilobytes(server->pid())) / 1024.0);
    }
    std::printf("board     %-9s %ld players, 8 kept-alive connections: top 10 %s\n"
                "          %-9s around me (radius 5): %s\n"
                "          %-9s server peak memory %.1f MB\n",
                build.name.c_str(), options.players, shown(top).c_str(), "", shown(me).c_str(), "",
                peak);
}

void judging(const Options& options, const Build& build, const TempDir& dir,
             const std::string& maximal) {
    pinTo(options.judges, 1);
    PostgresCluster cluster(true);
    pinTo(options.judges + 1, coreCount() - options.judges - 1);
    std::vector<std::string> arguments = unlimited();
    arguments.insert(arguments.end(), {"--store", cluster.address()});
    const auto servers = serversOn(build, arguments, 0, options.judges, true);
    std::vector<std::string> urls;
    for (const auto& server : servers) {
        urls.push_back("http://127.0.0.1:" + std::to_string(server->port()) + "/v1/runs");
    }
    const int connections = std::max(2, 4 * options.judges / static_cast<int>(servers.size()));
    const WrkFigures judged = wrkAll(
        urls, connections, options.seconds, (dir.path() / "bodies.lua").string(), [&](std::size_t) {
            return std::vector<std::string>{maximal, std::to_string(connections)};
        });
    const double total = judged.perSecond;
    const double p99 = judged.p99;
    std::printf("judging   %-9s maximal runs on %d cores (%zu server(s)): %.1f judged a second "
                "in all, %.1f per core; worst p99 %.1f ms\n",
                build.name.c_str(), options.judges, servers.size(), total, total / options.judges,
                p99);
}

void chunked(const Build& build, const TempDir& dir) {
    ServerProcess server({"--store", "sqlite:" + dir.file(build.name + "-chunked.db")},
                         {build.program});
    const long before = peakKilobytes(server.pid());
    HttpTestClient client(server.port(), 60s);
    client.connect();
    client.send("POST /v1/runs HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                "Transfer-Encoding: chunked\r\n\r\n");
    const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
    int sent = 0;
    while (sent < 512 && client.send(chunk)) {
        ++sent;
    }
    client.send("0\r\n\r\n");
    const HttpAnswer answer = client.read();
    std::printf("chunked   %-9s a 32 MB chunked body: %d of 512 chunks of 64 KB sent, answered %d; "
                "server peak memory %.1f MB (%.1f MB before)\n",
                build.name.c_str(), sent, answer.status,
                static_cast<double>(peakKilobytes(server.pid())) / 1024.0,
                static_cast<double>(before) / 1024.0);
}

// Part 6, this build's server(s) only.
void dailyMix(const Options& options, const Build& build, const TempDir& dir,
              const std::string& dailyBodies, const std::string& bodies, std::int32_t day) {
    if (!build.current) {
        std::printf("daily     %-9s (no daily boards in that build)\n", build.name.c_str());
        return;
    }
    pinTo(0, options.cores);
    PostgresCluster cluster(true);
    pinTo(options.cores, coreCount() - options.cores);
    std::vector<std::string> arguments = unlimited();
    arguments.insert(arguments.end(), {"--store", cluster.address()});
    const auto servers = serversOn(build, arguments, 0, options.cores, false);
    fill(cluster.address(), options.players);
    fillDay(cluster.address(), day, options.players);
    // Runs kept to be watched: the first few hundred of the game's runs, sent one by one.
    const std::string ids = dir.file("kept-runs.txt");
    {
        std::ifstream in(bodies);
        std::ofstream out(ids);
        HttpTestClient client(servers.front()->port(), 10s);
        std::string line;
        for (int sent = 0; sent < 300 && std::getline(in, line); ++sent) {
            const HttpAnswer answer = client.post("/v1/runs", line);
            const nlohmann::json taken = nlohmann::json::parse(answer.body, nullptr, false);
            if (answer.status == 200 && taken.contains("run")) {
                out << taken["run"].get<std::string>() << '\n';
            }
        }
    }
    std::vector<std::string> urls;
    for (const auto& server : servers) {
        urls.push_back("http://127.0.0.1:" + std::to_string(server->port()));
    }
    const auto path = [&urls](const std::string& tail) {
        std::vector<std::string> with;
        for (const std::string& url : urls) {
            with.push_back(url + tail);
        }
        return with;
    };
    const std::string date = daily::dateText(day);
    const int each = std::max(1, 6 / static_cast<int>(servers.size()));
    const std::string stride = std::to_string(4 * servers.size());
    WrkFigures runs;
    WrkFigures dayTop;
    WrkFigures dayMe;
    WrkFigures replays;
    WrkFigures top;
    std::vector<std::thread> kinds;
    kinds.emplace_back([&] {
        runs =
            wrkAll(path("/v1/runs"), std::max(1, 8 / static_cast<int>(servers.size())),
                   options.seconds, (dir.path() / "bodies.lua").string(), [&](std::size_t i) {
                       return std::vector<std::string>{dailyBodies, stride, std::to_string(4 * i)};
                   });
    });
    kinds.emplace_back([&] {
        dayTop = wrkAll(path("/v1/daily/" + date + "/top?n=10"), each, options.seconds, "", {});
    });
    kinds.emplace_back([&] {
        dayMe = wrkAll(path("/v1/daily/" + date + "/me"), each, options.seconds,
                       (dir.path() / "day-me.lua").string(), [&](std::size_t) {
                           return std::vector<std::string>{std::to_string(options.players), date};
                       });
    });
    kinds.emplace_back([&] {
        replays =
            wrkAll(path("/v1/runs"), each, options.seconds, (dir.path() / "replays.lua").string(),
                   [&](std::size_t) { return std::vector<std::string>{ids}; });
    });
    kinds.emplace_back([&] { top = wrkAll(path("/v1/top?n=10"), each, options.seconds, "", {}); });
    for (std::thread& kind : kinds) {
        kind.join();
    }
    double peak = 0.0;
    for (const auto& server : servers) {
        peak = std::max(peak, static_cast<double>(peakKilobytes(server->pid())) / 1024.0);
    }
    std::printf("daily     %-9s all at once, 32 connections, %zu server(s) and PostgreSQL on %d "
                "cores, %ld players on the game's board and on today's:\n"
                "          %-9s runs of today's track %s\n"
                "          %-9s the day's top 10      %s\n"
                "          %-9s the day's me          %s\n"
                "          %-9s replay downloads      %s\n"
                "          %-9s the game's top 10     %s\n"
                "          %-9s server peak memory %.1f MB\n",
                build.name.c_str(), servers.size(), options.cores, options.players, "",
                shown(runs).c_str(), "", shown(dayTop).c_str(), "", shown(dayMe).c_str(), "",
                shown(replays).c_str(), "", shown(top).c_str(), "", peak);
}

} // namespace

int main(int argc, char** argv) {
    // Each figure as it comes, also into a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const Options options = parse(argc, argv);
    for (const char* tool : {"wrk", "slowhttptest", "taskset"}) {
        if (runProgram({"sh", "-c", std::string("command -v ") + tool}, {}).status != 0) {
            std::fprintf(stderr, "leaderboard_load: %s is missing (bench/server_setup)\n", tool);
            return 2;
        }
    }
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    std::vector<Build> builds;
    if (!options.baseline.empty()) {
        builds.push_back({"baseline", options.baseline, false});
    }
    builds.push_back({"this", ZUNDRA_SERVER_EXE, true});
    std::printf("leaderboard_load: %d cores on this machine; servers on the first, clients on the "
                "others\n",
                coreCount());

    TempDir dir;
    writeScripts(dir);
    const std::string bodies = dir.file("bodies.txt");
    const std::string maximal = dir.file("maximal.txt");
    if (wanted(options, "submissions") || wanted(options, "board") || wanted(options, "daily")) {
        const std::vector<MadeRun> runs = makeRuns(64, 5, 0.95);
        std::ofstream out(bodies);
        long player = 0x7000000000;
        std::size_t lines = 0;
        double gameSeconds = 0.0;
        for (unsigned variant = 0; lines < 40000; ++variant) {
            for (const MadeRun& run : runs) {
                if (run.replay.presses.size() >= 20) {
                    out << body(++player, variantOf(run.replay, variant)) << '\n';
                    gameSeconds += run.replay.lengthSeconds();
                    ++lines;
                }
            }
        }
        std::printf("runs: %zu distinct runs of %.1f s of game time on average\n", lines,
                    gameSeconds / static_cast<double>(lines));
    }
    // Today's track, from a minute into the UTC day, whose board takes runs all day.
    const auto today = static_cast<std::int32_t>(daily::dayAt(std::time(nullptr)));
    const std::string dailyBodies = dir.file("daily-bodies.txt");
    if (wanted(options, "daily")) {
        const std::vector<MadeRun> runs =
            makeRuns(64, 6, 0.95, 0.04, std::int64_t{today} * daily::kSecondsPerDay + 60);
        std::ofstream out(dailyBodies);
        long player = 0x9000000000;
        std::size_t lines = 0;
        for (unsigned variant = 0; lines < 40000; ++variant) {
            for (const MadeRun& run : runs) {
                if (run.replay.presses.size() >= 20) {
                    out << body(++player, variantOf(run.replay, variant)) << '\n';
                    ++lines;
                }
            }
        }
    }
    if (wanted(options, "judging")) {
        // One player sending it again and again: each time it is played whole, and it is no
        // copy of another player's.
        const Replay run = longRun(options.maxRunSeconds - 10);
        std::ofstream(maximal) << body(0x8000000000, run) << '\n';
        std::printf("maximal run: %.0f s of game time, %zu presses, %zu bytes\n",
                    run.lengthSeconds(), run.presses.size(), run.encode().size());
    }

    for (const Build& build : builds) {
        if (wanted(options, "slow")) {
            slowAttack(options, build, dir);
        }
        if (wanted(options, "submissions") || wanted(options, "board")) {
            submissions(options, build, dir, bodies);
        }
        if (wanted(options, "judging")) {
            judging(options, build, dir, maximal);
        }
        if (wanted(options, "chunked")) {
            chunked(build, dir);
        }
        if (wanted(options, "daily")) {
            dailyMix(options, build, dir, dailyBodies, bodies, today);
        }
    }
    return 0;
}
