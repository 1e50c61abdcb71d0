/*
 * Counts events by event and kind, and writes a line for one only when enough time has passed
 * since the last line of the same pair. The clock and the writer can be replaced by the caller,
 * and note() does the rest under one mutex.
 */
#include "server/EventLog.h"

#include <chrono>
#include <cstdio>

namespace {

// An equals sign forces quotes but needs no escape inside them. A space stays as it is, while a
// newline becomes \x0a.
std::string quoted(const std::string& value) {
    bool plain = !value.empty();
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        plain = plain && byte > ' ' && byte < 0x7F && c != '"' && c != '\\' && c != '=';
    }
    if (plain) {
        return value;
    }
    std::string out = "\"";
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < ' ' || byte >= 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

EventLog::EventLog(double interval, Clock clock, Writer writer)
    : interval_(interval), clock_(std::move(clock)), writer_(std::move(writer)) {
    if (!clock_) {
        clock_ = [] {
            using namespace std::chrono;
            return duration<double>(steady_clock::now().time_since_epoch()).count();
        };
    }
    if (!writer_) {
        writer_ = [](const std::string& line) {
            std::fputs(line.c_str(), stderr);
            std::fflush(stderr);
        };
    }
}

void EventLog::note(const std::string& event, const std::string& kind, const Fields& fields) {
    const double now = clock_();
    std::size_t count = 0;
    {
        std::lock_guard lock(mutex_);
        // Being new counts on its own, because a fresh spell's written is 0 and a clock near 0
        // would hold back the first line. With interval 10, events at 0, 3, 7 and 12 write count=1
        // at 0 and count=3 at 12.
        auto [spell, first] = spells_.try_emplace({event, kind});
        ++spell->second.unwritten;
        if (!first && now - spell->second.written < interval_) {
            return;
        }
        count = spell->second.unwritten;
        spell->second = {now, 0};
    }
    std::string line = "zundra-server: event=" + quoted(event) + " kind=" + quoted(kind) +
                       " count=" + std::to_string(count);
    for (const auto& [key, value] : fields) {
        line += ' ' + key + '=' + quoted(value);
    }
    // The lock is already released, so a slow writer holds up no other thread, but a writer can be
    // called by several threads at once.
    writer_(line + '\n');
}
