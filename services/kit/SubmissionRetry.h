// SubmissionRetry: when a run waiting for the online leaderboard goes out again, written once for
// both transports (OnlineLeaderboard natively, BrowserLeaderboard in the browser). An answer that
// takes the run, or the server's own refusal, ends the run's wait and is said in one log line;
// anything else counts a failure, said on the first of a run of them, and the next try waits
// firstRetry doubled per failure up to maxRetry, or the server's Retry-After when that is longer
// (still at most maxRetry). A board the server answers for ends a back-off at once. Not
// thread-safe: its transport keeps it under its own lock or on its one thread. Depends on the
// protocol, HttpClient's response and the engine's log.
#pragma once

#include "services/kit/HttpClient.h"

#include <chrono>
#include <cstddef>

namespace kit {

class SubmissionRetry {
public:
    SubmissionRetry(std::chrono::milliseconds firstRetry, std::chrono::milliseconds maxRetry)
        : firstRetry_(firstRetry), maxRetry_(maxRetry) {}

    struct Outcome {
        bool done = false;                 // the run leaves the outbox
        std::chrono::milliseconds wait{0}; // else, before the next try
    };
    // What the answer to a run's submission means; `waiting` runs wait for the server now.
    Outcome onAnswer(const HttpResponse& response, std::size_t waiting);
    // The server answered for the board: true when that ended a back-off.
    bool onBoardAnswered();
    bool inBackOff() const { return failures_ > 0; }

private:
    std::chrono::milliseconds firstRetry_;
    std::chrono::milliseconds maxRetry_;
    int failures_ = 0;
};

} // namespace kit
