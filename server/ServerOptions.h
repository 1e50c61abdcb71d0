// ServerOptions: what zundra-server is told on its command line, with the defaults of a small
// deployment. Parsing refuses unknown options and values out of range with one line saying why.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080; // 0: any free port, printed at start
    std::string store = "sqlite:zundra-board.db";
    std::string assets;          // empty: found as the game finds its own
    double maxRunSeconds = 1800; // longer runs are refused unplayed
    std::size_t maxBodyBytes = 384 * 1024;
    // The one web origin ("https://host[:port]") whose pages may call the API (the browser
    // game served from another address); empty: none but the same origin.
    std::string allowOrigin;
    // Token buckets: per player id and per address for submissions, per address for queries.
    double playerSubmitsPerMinute = 6;
    double playerSubmitBurst = 3;
    double addressSubmitsPerMinute = 60;
    double addressSubmitBurst = 20;
    double addressQueriesPerMinute = 600;
    double addressQueryBurst = 60;

    static constexpr const char* kUsage =
        "usage: zundra-server [--listen HOST:PORT] [--store sqlite:PATH | --store POSTGRESQL-URL]\n"
        "                     [--assets DIR] [--max-run-seconds S] [--max-body-bytes N]\n"
        "                     [--player-submits-per-minute N] [--address-submits-per-minute N]\n"
        "                     [--address-queries-per-minute N] [--allow-origin ORIGIN]\n";

    // The options, or nothing with the reason in error; --help gives nothing and no error.
    static std::optional<ServerOptions> parse(const std::vector<std::string>& arguments,
                                              std::string& error);
};
