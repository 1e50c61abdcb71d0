#include "services/kit/LeaderboardPanel.h"

namespace kit {

namespace {

std::string countText(std::int64_t count) {
    std::string digits = std::to_string(count);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    }
    return digits;
}

std::string row(std::int64_t rank, const std::string& name, int score) {
    return std::to_string(rank) + ".   " + name + "   " + std::to_string(score) + "\n";
}

} // namespace

LeaderboardPanel LeaderboardPanel::online(const protocol::Board& board) {
    LeaderboardPanel panel;
    panel.source = "ONLINE";
    if (board.players > 0) {
        panel.source +=
            ": " + countText(board.players) + (board.players == 1 ? " player" : " players");
    }
    for (const protocol::Entry& entry : board.top) {
        panel.rows += row(entry.rank, entry.you ? entry.name + " (you)" : entry.name, entry.score);
    }
    if (board.top.empty()) {
        panel.rows = "No runs on the board yet.\n";
    }
    if (!board.own) {
        panel.rows += "\nSet a new best to enter the board.";
    } else if (board.own->rank > static_cast<std::int64_t>(board.top.size())) {
        panel.rows +=
            "\nYou: " + countText(board.own->rank) + ".   " + std::to_string(board.own->score);
    }
    return panel;
}

LeaderboardPanel LeaderboardPanel::offline(const std::vector<LeaderboardEntry>& entries,
                                           bool unreachable) {
    LeaderboardPanel panel;
    panel.source = unreachable ? "OFFLINE: no answer from the online board"
                               : "OFFLINE: best scores on this device";
    int rank = 0;
    for (const LeaderboardEntry& entry : entries) {
        panel.rows += std::to_string(++rank) + ".   " + std::to_string(entry.score) + "   " +
                      entry.date + "\n";
    }
    if (panel.rows.empty()) {
        panel.rows = "No scores yet.\nSet a new best to enter the board.";
    }
    return panel;
}

LeaderboardPanel LeaderboardPanel::connecting() {
    return {"ONLINE", "Asking the online board..."};
}

} // namespace kit
