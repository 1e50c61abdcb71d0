// SubmissionOutbox: the runs waiting for the online leaderboard, kept in the game's store
// (save.db) until the server has answered for them, so that none is lost while it cannot be
// reached or when the game ends. Each is the request body as it will be sent, under
// "kit.outbox.<i>" with "kit.outbox.count"; at most kMaxWaiting wait, and a new one beyond that
// pushes out the oldest (a later best run is worth more). What is stored is outside input: a
// count out of range or an entry that is not a run's request is dropped on load, said in one log
// line, and the outbox saved back. Every change is flushed at once. Frame thread only.
// Depends on the engine store and log, and nlohmann-json.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace kit {

class SubmissionOutbox {
public:
    static constexpr std::size_t kMaxWaiting = 16;
    // A request body longer than this is no run the leaderboard takes.
    static constexpr std::size_t kMaxBodyBytes = 384 * 1024;

    struct Entry {
        std::uint64_t serial = 0; // names the entry for this process only
        std::string body;
    };

    // Reads what waits in the store (repairing it, see above).
    SubmissionOutbox();

    // Keeps the body; returns the new entry, and in `pushedOut` the serials it pushed out.
    // A body that is not a run's request is refused (serial 0).
    Entry add(std::string body, std::vector<std::uint64_t>& pushedOut);
    // add() for a sender that keeps its own queue of what to send: the entry goes on the queue
    // and what it pushed out comes off. False when the body is no run (said in one log line).
    bool queue(std::string body, std::deque<Entry>& sending);
    void remove(std::uint64_t serial);
    const std::deque<Entry>& entries() const { return entries_; }

    // Whether the text is a request body the outbox keeps: a JSON object with the strings
    // "player", "name" and "replay", and no longer than kMaxBodyBytes.
    static bool isRunRequest(const std::string& body);

private:
    void write(std::size_t storedCount) const;

    std::deque<Entry> entries_;
    std::uint64_t nextSerial_ = 1;
};

} // namespace kit
