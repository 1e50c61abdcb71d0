#include "engine/platform/FrameStats.h"

#include "engine/base/Log.h"

#include <cstdio>
#include <fstream>
#include <sys/resource.h>

namespace engine {
namespace {

std::string number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

std::string summary(const DurationHistogram& h) {
    return "{\"p50\":" + number(h.percentile(0.50)) + ",\"p99\":" + number(h.percentile(0.99)) +
           ",\"max\":" + number(h.max()) + "}";
}

} // namespace

void FrameStats::addFrame(double updateSeconds, double drawSeconds, bool drew) {
    ++frames_;
    update_.add(updateSeconds * 1000.0);
    if (drew) {
        draw_.add(drawSeconds * 1000.0);
    }
    total_.add((updateSeconds + drawSeconds) * 1000.0);
}

std::int64_t FrameStats::peakRssKilobytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) {
        return 0;
    }
    return usage.ru_maxrss; // Linux reports kilobytes
}

std::string FrameStats::toJson(double gameTime, double wallTime) const {
    return "{\"frames\":" + std::to_string(frames_) +
           ",\"drawn_frames\":" + std::to_string(draw_.count()) +
           ",\"game_time_s\":" + number(gameTime) + ",\"wall_time_s\":" + number(wallTime) +
           ",\"frame_ms\":" + summary(total_) + ",\"update_ms\":" + summary(update_) +
           ",\"draw_ms\":" + summary(draw_) +
           ",\"peak_rss_kb\":" + std::to_string(peakRssKilobytes()) + "}";
}

bool FrameStats::writeJson(const std::string& path, double gameTime, double wallTime) const {
    std::ofstream out(path, std::ios::trunc);
    out << toJson(gameTime, wallTime) << '\n';
    out.close();
    if (!out) {
        Log::error("platform", "cannot write the stats file " + path);
        return false;
    }
    return true;
}

} // namespace engine
