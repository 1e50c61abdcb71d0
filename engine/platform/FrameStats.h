// FrameStats: the figures of a run for --stats: frame count, game and wall time, how long each
// frame's update and draw took (p50, p99, max in milliseconds; draw over the frames that drew),
// and the process's peak resident memory. Written as one JSON object. Standard library and
// getrusage only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FrameStats {
public:
    // Seconds spent updating and drawing one frame; a frame that did not draw passes 0 and
    // drew = false.
    void addFrame(double updateSeconds, double drawSeconds, bool drew);
    std::uint64_t getFrames() const { return frames_; }

    std::string toJson(double gameTime, double wallTime) const;
    // False, with a log line, when the file cannot be written.
    bool writeJson(const std::string& path, double gameTime, double wallTime) const;

    static std::int64_t peakRssKilobytes();

private:
    std::uint64_t frames_ = 0;
    std::vector<float> update_;
    std::vector<float> draw_;
    std::vector<float> total_;
};

} // namespace engine
