/*
 * Turns each server answer into a decision: the run is finished, or it waits for a computed time.
 * failures_ counts the misses in a row and sets both the length of the wait and whether a miss is
 * logged; a final verdict or an answered board sets it back to zero. There is no lock here, so the
 * caller must serialize the calls.
 */
#include "services/kit/SubmissionRetry.h"

#include "engine/base/Log.h"
#include "services/protocol/LeaderboardProtocol.h"

#include <algorithm>
#include <optional>
#include <string>

namespace kit {

namespace {

std::string reasonOf(const HttpResponse& response) {
    return response.answered() ? "status " + std::to_string(response.status) : response.failure;
}

void reportEnd(protocol::Verdict verdict, const HttpResponse& response) {
    if (verdict == protocol::Verdict::Taken) {
        const std::optional<int> score = protocol::scoreIn(response.body);
        engine::Log::info("kit", "the online leaderboard took a run" +
                                     (score ? ": score " + std::to_string(*score) : ""));
    } else {
        engine::Log::info("kit", "the online leaderboard refused a run (" +
                                     protocol::refusalIn(response.body) + "); it is dropped");
    }
}

// The wait before try number failures + 1.
std::chrono::milliseconds backOff(int failures, std::chrono::milliseconds firstRetry,
                                  std::chrono::milliseconds maxRetry, double retryAfterSeconds) {
    // The cap of 30 keeps the shift within 64 bits however long the server is away. With a first
    // retry of 5 s and a maximum of 60 s, the waits are 5, 10, 20, 40, then 60 s.
    const int doublings = std::clamp(failures - 1, 0, 30);
    const double firstMs = static_cast<double>(firstRetry.count());
    const double maxMs = static_cast<double>(maxRetry.count());
    double delayMs = std::min(firstMs * static_cast<double>(1ull << doublings), maxMs);
    // The server can lengthen the wait but not shorten it, nor push it past the maximum: with
    // those settings, 30 s asked after the first failure gives 30 s, and 120 s gives 60 s.
    delayMs = std::max(delayMs, std::min(retryAfterSeconds * 1000.0, maxMs));
    return std::chrono::milliseconds(static_cast<std::int64_t>(delayMs));
}

} // namespace

SubmissionRetry::Outcome SubmissionRetry::onAnswer(const HttpResponse& response,
                                                   std::size_t waiting) {
    const protocol::Verdict verdict = protocol::verdictOn(response.status, response.body);
    if (verdict != protocol::Verdict::TryAgain) {
        failures_ = 0;
        reportEnd(verdict, response);
        return {true, {}};
    }
    // Only the first miss of a streak is logged, so a long outage does not fill the log.
    if (++failures_ == 1) {
        engine::Log::info("kit", "the online leaderboard did not take a run (" +
                                     reasonOf(response) + "); " + std::to_string(waiting) +
                                     " wait in save.db and are tried again later");
    }
    return {false, backOff(failures_, firstRetry_, maxRetry_, response.retryAfterSeconds)};
}

bool SubmissionRetry::onBoardAnswered() {
    const bool wasBackingOff = failures_ > 0;
    failures_ = 0;
    return wasBackingOff;
}

} // namespace kit
