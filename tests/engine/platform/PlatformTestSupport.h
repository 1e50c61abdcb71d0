// Helpers for the platform tests: a temporary folder and a log sink collecting lines.
#pragma once

#include "engine/base/Log.h"

#include <filesystem>
#include <stdlib.h>
#include <string>
#include <vector>

namespace engine::test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zundra-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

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
