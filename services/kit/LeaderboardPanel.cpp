/*
 * Turns a server's board or this device's own records into the text that the leaderboard card
 * prints. The two online forms share boardPanel and differ only in the source line and the hint
 * for a player without an entry; the offline and connecting forms write their few lines directly.
 * Rows are plain text split at newlines, and a watchable run is tied to its row only by line
 * number, so entries must come first in the text and take one line each.
 */
#include "services/kit/LeaderboardPanel.h"

namespace kit {

namespace {

std::string countText(std::int64_t count) {
    std::string digits = std::to_string(count);
    // Works from the right so that earlier insertions do not shift the later ones: 1234567 becomes
    // 1234,567 at position 4, then 1,234,567 at position 1. The position is signed because it
    // starts at zero or below for three digits or fewer, which ends the loop at once.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    }
    return digits;
}

std::string row(std::int64_t rank, const std::string& name, int score) {
    return std::to_string(rank) + ".   " + name + "   " + std::to_string(score) + "\n";
}

// The rows of an online board, its run that can be watched, and the player's own line.
LeaderboardPanel boardPanel(const protocol::Board& board, std::string source,
                            const std::string& notOnBoard) {
    LeaderboardPanel panel;
    panel.source = std::move(source);
    // Without players the count is left out and the source stands alone.
    if (board.players > 0) {
        panel.source +=
            ": " + countText(board.players) + (board.players == 1 ? " player" : " players");
    }
    for (std::size_t line = 0; line < board.top.size(); ++line) {
        const protocol::Entry& entry = board.top[line];
        // An entry without a run id still gets its row, but as plain text that cannot be tapped.
        if (!entry.run.empty()) {
            panel.watchable.push_back(
                {line, entry.run, entry.name + "  " + std::to_string(entry.score)});
        }
        panel.rows += row(entry.rank, entry.you ? entry.name + " (you)" : entry.name, entry.score);
    }
    if (board.top.empty()) {
        panel.rows = "No runs on the board yet.\n";
    }
    if (!board.own) {
        // The hint is empty for a past day, whose board can no longer be entered.
        if (!notOnBoard.empty()) {
            panel.rows += "\n" + notOnBoard;
        }
    } else if (board.own->rank > static_cast<std::int64_t>(board.top.size())) {
        // The own line is added only when the rank lies beyond the rows listed: with ten rows,
        // rank 1234 gives "You: 1,234." after a blank line, while rank 7 is already among them. It
        // follows the entries, so their line numbers stay true.
        panel.rows +=
            "\nYou: " + countText(board.own->rank) + ".   " + std::to_string(board.own->score);
    }
    return panel;
}

} // namespace

LeaderboardPanel LeaderboardPanel::online(const protocol::Board& board) {
    return boardPanel(board, "ONLINE", "Set a new best to enter the board.");
}

LeaderboardPanel LeaderboardPanel::day(const protocol::Board& board, const std::string& date,
                                       bool today) {
    return boardPanel(board, date + "  ONLINE",
                      today ? "Play today's run to enter its board." : "");
}

LeaderboardPanel LeaderboardPanel::offlineDay(const std::string& date, bool today,
                                              std::int32_t best, bool unreachable) {
    LeaderboardPanel panel;
    panel.source = date + (unreachable ? "  OFFLINE: no answer from the online board"
                                       : "  OFFLINE: this device");
    // For a past day the best score is ignored, since it belongs to today.
    if (!today) {
        panel.rows = "The boards of past days are online.";
    } else if (best > 0) {
        panel.rows = "Your best today:   " + std::to_string(best);
    } else {
        panel.rows = "No run of the day yet.";
    }
    return panel;
}

LeaderboardPanel LeaderboardPanel::offline(const std::vector<LeaderboardEntry>& entries,
                                           bool unreachable) {
    LeaderboardPanel panel;
    panel.source = unreachable ? "OFFLINE: no answer from the online board"
                               : "OFFLINE: best scores on this device";
    // Ranks simply follow the order of the entries, which must therefore arrive best first; equal
    // scores get different ranks.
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
    return {"ONLINE", "Asking the online board...", {}};
}

} // namespace kit
