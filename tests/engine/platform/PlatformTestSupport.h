// Helpers for the platform tests: a temporary folder and a log sink collecting lines.
#pragma once

#include "engine/base/Log.h"
#include "support/TempDir.h"

#include <filesystem>
#include <stdlib.h>
#include <string>
#include <vector>

namespace engine::test {

using ::TempDir;

class LogLines {
public:
    explicit LogLines(LogLevel level = LogLevel::Error) {
        id_ = Log::addSink([this, level](LogLevel l, std::string_view tag, std::string_view line) {
            if (l == level) {
                lines.push_back(std::string(tag) + ": " + std::string(line));
            }
        });
    }
    ~LogLines() { Log::removeSink(id_); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    std::vector<std::string> lines;

private:
    Log::SinkId id_ = 0;
};

} // namespace engine::test
