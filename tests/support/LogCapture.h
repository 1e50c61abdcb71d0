// LogCapture: collects the platform log lines written while it lives, of every level or of one,
// for tests that check what was reported: lines() as written, tagged() as "tag: line". stop()
// ends the capture early, so lines that other threads log can be read without a race.
#pragma once

#include "engine/base/Log.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class LogCapture {
public:
    LogCapture() : LogCapture(std::nullopt) {}
    explicit LogCapture(engine::LogLevel level) : LogCapture(std::optional(level)) {}
    ~LogCapture() { stop(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void stop() {
        if (capturing_) {
            capturing_ = false;
            engine::Log::removeSink(sink_);
        }
    }

    const std::vector<std::string>& lines() const { return lines_; }
    const std::vector<std::string>& tagged() const { return tagged_; }
    // Lines that are exactly `line`, and lines that hold `text`.
    long count(std::string_view line) const { return std::ranges::count(lines_, line); }
    long countContaining(const std::string& text) const {
        return std::count_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }

private:
    explicit LogCapture(std::optional<engine::LogLevel> level)
        : sink_(engine::Log::addSink(
              [this, level](engine::LogLevel at, std::string_view tag, std::string_view line) {
                  if (!level || at == *level) {
                      lines_.emplace_back(line);
                      tagged_.push_back(std::string(tag) + ": " + std::string(line));
                  }
              })) {}

    std::vector<std::string> lines_;
    std::vector<std::string> tagged_;
    decltype(engine::Log::addSink({})) sink_;
    bool capturing_ = true;
};
