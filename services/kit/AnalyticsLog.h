// AnalyticsLog: the offline stand-in for an analytics service. Each event is appended to a file
// (analytics.jsonl in the data folder) as one JSON object a line: {"time": seconds since the epoch
// from the game's clock, "event": name, "parameters": {key: value}}. Only a regular file is
// appended to (a link or a FIFO under that name is refused); a file that cannot be written is
// reported once in the log and the game goes on. Frame thread only. Depends on the standard
// library and the engine clock and log.
#pragma once

#include "services/kit/Kit.h"

#include <filesystem>
#include <string>

namespace kit {

class AnalyticsLog {
public:
    explicit AnalyticsLog(std::filesystem::path file);

    void append(const std::string& event, const EventParameters& parameters);
    const std::filesystem::path& file() const { return file_; }

    static std::string jsonLine(double time, const std::string& event,
                                const EventParameters& parameters);

private:
    std::filesystem::path file_;
    bool failureReported_ = false;
};

} // namespace kit
