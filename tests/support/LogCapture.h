// LogCapture: collects the platform log lines written while it lives, for tests that check
// what was reported.
#pragma once

#include "engine/base/Log.h"

#include <algorithm>
#include <string>
#include <vector>

class LogCapture {
public:
    LogCapture()
        : sink_(
              engine::Log::addSink([this](engine::LogLevel, std::string_view,
                                          std::string_view line) { lines_.emplace_back(line); })) {}
    ~LogCapture() { engine::Log::removeSink(sink_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    long countContaining(const std::string& text) const {
        return std::count_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }

private:
    std::vector<std::string> lines_;
    decltype(engine::Log::addSink({})) sink_;
};
