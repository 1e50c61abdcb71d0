// FrameStats: the figures of a run for --stats: frame count, game and wall time, how long each
// frame's update and draw took (p50, p99, max in milliseconds; draw over the frames that drew;
// the runner passes CPU time of the frame thread in a window and steady-clock time headless),
// the process's peak resident memory, and in a window the frames presented and left undrawn with
// the screens of pixels each presented frame filled (p50, p99, max). Written as one JSON object.
// Constant memory however long the run. Standard library and getrusage only.
#pragma once

#include "engine/platform/DurationHistogram.h"

#include <cstdint>
#include <string>

namespace engine {

class FrameStats {
public:
    // Seconds spent updating and drawing one frame; a frame that did not draw passes 0 and
    // drew = false.
    void addFrame(double updateSeconds, double drawSeconds, bool drew);
    std::uint64_t getFrames() const { return frames_; }
    // A window frame: presented, having filled `screens` of pixels, or left undrawn because it
    // showed what the display showed. Written only for runs that had such frames.
    void addShownFrame(double screens);
    void addUnchangedFrame();

    std::string toJson(double gameTime, double wallTime) const;
    // False, with a log line, when the file cannot be written.
    bool writeJson(const std::string& path, double gameTime, double wallTime) const;

    static std::int64_t peakRssKilobytes();

private:
    std::uint64_t frames_ = 0;
    DurationHistogram update_;
    DurationHistogram draw_;
    DurationHistogram total_;
    std::uint64_t unchanged_ = 0;
    DurationHistogram screens_;
};

} // namespace engine
