// ServerOptions: what zundra-server is told on its command line, with the defaults of a small
// deployment. Parsing refuses unknown options and values out of range with one line saying why;
// help() lists every option with its default.
#pragma once

#include "server/http/AddressRange.h"

#include <optional>
#include <string>
#include <vector>

struct ServerOptions {
    static constexpr const char* kDefaultStoreFile = "zundra-board.db";

    std::string host = "127.0.0.1";
    int port = 8080; // 0: any free port, printed at start
    std::string store = std::string("sqlite:") + kDefaultStoreFile;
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
    // Connections and their deadlines.
    std::size_t maxConnections = 10'000;
    std::size_t maxConnectionsPerAddress = 128;
    double headerSeconds = 10;
    double bodySeconds = 10;
    double idleSeconds = 5;
    // Peers whose X-Forwarded-For is believed.
    std::vector<std::string> trustedProxies;
    int ioThreads = 1;
    int judgeThreads = 0; // 0: one a core

    // The options, or nothing with the reason in error; --help gives nothing and no error.
    static std::optional<ServerOptions> parse(const std::vector<std::string>& arguments,
                                              std::string& error);
    static std::string help();
    std::vector<AddressRange> trustedProxyRanges() const;
};
