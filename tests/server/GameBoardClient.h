// GameBoardClient: the game's own leaderboard client (kit::OnlineLeaderboard over libcurl) for the
// server tests, aimed at a server's address, with its answers brought in as the game's frame
// thread would bring them.
#pragma once

#include "engine/base/MainThreadQueue.h"
#include "services/kit/OnlineLeaderboard.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>

inline std::unique_ptr<kit::OnlineLeaderboard> gameBoardClient(const std::string& server) {
    kit::LeaderboardClient::Settings settings;
    settings.server = server;
    settings.playerName = "Tester";
    settings.firstRetry = std::chrono::milliseconds(50);
    return std::make_unique<kit::OnlineLeaderboard>(settings, kit::HttpClient::create({}));
}

// Runs what the client's thread hands the frame thread until done, for at most 30 s.
inline bool pumpUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < limit) {
        engine::MainThreadQueue::getInstance().runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// The board the leaderboard panel would show the player.
inline std::optional<protocol::Board> fetchBoard(kit::OnlineLeaderboard& board,
                                                 const std::string& player) {
    bool ready = false;
    std::optional<protocol::Board> fetched;
    board.fetchBoard(player, [&](std::optional<protocol::Board> answer) {
        fetched = std::move(answer);
        ready = true;
    });
    EXPECT_TRUE(pumpUntil([&] { return ready; }));
    return fetched;
}
