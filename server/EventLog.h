// EventLog: one structured line on standard error for each thing an operator must hear of (a
// refusal, the store failing and coming back, an overload, a connection cut off), as key=value
// pairs:
//   zundra-server: event=refused kind=rate-limited count=1 address=203.0.113.7 detail="..."
// Each event and kind writes at most one line per interval, so a flood cannot flood the log; the
// next line written says how many came since the last one (count=). Values are quoted when they
// need it, with control and non-ASCII bytes escaped, so no value can forge a line.
// Thread-safe.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class EventLog {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;
    using Clock = std::function<double()>;
    using Writer = std::function<void(const std::string& line)>;

    static constexpr double kInterval = 10.0;

    // The default clock is the steady clock; the default writer, standard error.
    explicit EventLog(double interval = kInterval, Clock clock = {}, Writer writer = {});

    void note(const std::string& event, const std::string& kind, const Fields& fields = {});

private:
    struct Spell {
        double written = 0.0;
        std::size_t unwritten = 0;
    };

    double interval_;
    Clock clock_;
    Writer writer_;
    std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Spell> spells_;
};
