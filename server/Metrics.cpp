/*
 * Keeps running totals behind one mutex and renders them as a page of Prometheus text. The
 * counting methods each take the lock for a moment, and text() holds the same lock while it
 * formats, so the totals on one page belong to one instant. Gauges are not stored here: the caller
 * samples them and passes them in.
 */
#include "server/Metrics.h"

#include <sstream>

namespace {

// Prometheus wants these two lines ahead of a metric's samples, so text() calls this before
// writing each group. The help text goes out unescaped and so must hold no line break or
// backslash.
void describe(std::ostringstream& out, const char* name, const char* type, const char* help) {
    out << "# HELP " << name << ' ' << help << "\n# TYPE " << name << ' ' << type << '\n';
}

} // namespace

void Metrics::countRequest(const std::string& endpoint, int status) {
    std::lock_guard lock(mutex_);
    // operator[] starts a new pair at zero, so the first request counts as 1. No entry is ever
    // erased, so each distinct pair adds a line to every later page.
    ++requests_[{endpoint, status}];
}

void Metrics::countRefusal(const std::string& code) {
    std::lock_guard lock(mutex_);
    ++refusals_[code];
}

void Metrics::countConnectionEvent(const std::string& reason) {
    std::lock_guard lock(mutex_);
    ++connectionEvents_[reason];
}

void Metrics::observeJudging(double seconds) {
    std::lock_guard lock(mutex_);
    // Buckets are cumulative, so the loop doesn't stop at the first match: 0.003 s adds one to
    // each of the seven buckets from 0.005 up to 1.0. A run of 2 s fits none and shows only in
    // judged_.
    for (std::size_t i = 0; i < kJudgeBuckets.size(); ++i) {
        if (seconds <= kJudgeBuckets[i]) {
            ++judgeBuckets_[i];
        }
    }
    ++judged_;
    judgeSeconds_ += seconds;
}

void Metrics::countStoreError() {
    std::lock_guard lock(mutex_);
    ++storeErrors_;
}

std::string Metrics::text(const Gauges& gauges) const {
    std::lock_guard lock(mutex_);
    std::ostringstream out;
    // The stream's default of six significant digits would round a growing sum: 12345.678 would
    // print as 12345.7.
    out.precision(9);
    describe(out, "zundra_requests_total", "counter", "Requests answered, by endpoint and status.");
    for (const auto& [key, count] : requests_) {
        out << "zundra_requests_total{endpoint=\"" << key.first << "\",status=\"" << key.second
            << "\"} " << count << '\n';
    }
    describe(out, "zundra_refusals_total", "counter", "Requests refused, by error code.");
    for (const auto& [code, count] : refusals_) {
        out << "zundra_refusals_total{code=\"" << code << "\"} " << count << '\n';
    }
    describe(out, "zundra_connection_events_total", "counter",
             "Connections turned away or cut off by the server, by reason.");
    for (const auto& [reason, count] : connectionEvents_) {
        out << "zundra_connection_events_total{reason=\"" << reason << "\"} " << count << '\n';
    }
    describe(out, "zundra_judge_seconds", "histogram", "Time to play a submitted run again.");
    for (std::size_t i = 0; i < kJudgeBuckets.size(); ++i) {
        out << "zundra_judge_seconds_bucket{le=\"" << kJudgeBuckets[i] << "\"} " << judgeBuckets_[i]
            << '\n';
    }
    // The +Inf bucket must equal the histogram's count, so both are written from judged_.
    out << "zundra_judge_seconds_bucket{le=\"+Inf\"} " << judged_ << '\n';
    out << "zundra_judge_seconds_sum " << judgeSeconds_ << '\n';
    out << "zundra_judge_seconds_count " << judged_ << '\n';
    describe(out, "zundra_store_errors_total", "counter", "Store calls that failed.");
    out << "zundra_store_errors_total " << storeErrors_ << '\n';
    describe(out, "zundra_judge_queue_depth", "gauge", "Runs waiting to be played.");
    out << "zundra_judge_queue_depth " << gauges.judgeWaiting << '\n';
    describe(out, "zundra_store_queue_depth", "gauge", "Store calls waiting for a connection.");
    out << "zundra_store_queue_depth " << gauges.storeWaiting << '\n';
    describe(out, "zundra_open_connections", "gauge", "Client connections open.");
    out << "zundra_open_connections " << gauges.openConnections << '\n';
    return out.str();
}
