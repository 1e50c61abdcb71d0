#include "engine/platform/FrameStats.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>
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

// Nearest-rank percentiles of milliseconds.
std::string summary(std::vector<float> values) {
    if (values.empty()) {
        return R"({"p50":0,"p99":0,"max":0})";
    }
    std::sort(values.begin(), values.end());
    const auto rank = [&values](double p) {
        const auto n = static_cast<double>(values.size());
        const auto index = static_cast<std::size_t>(std::max(0.0, std::ceil(p * n) - 1.0));
        return static_cast<double>(values[std::min(index, values.size() - 1)]);
    };
    return "{\"p50\":" + number(rank(0.50)) + ",\"p99\":" + number(rank(0.99)) +
           ",\"max\":" + number(static_cast<double>(values.back())) + "}";
}

} // namespace

void FrameStats::addFrame(double updateSeconds, double drawSeconds, bool drew) {
    ++frames_;
    update_.push_back(static_cast<float>(updateSeconds * 1000.0));
    if (drew) {
        draw_.push_back(static_cast<float>(drawSeconds * 1000.0));
    }
    total_.push_back(static_cast<float>((updateSeconds + drawSeconds) * 1000.0));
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
           ",\"drawn_frames\":" + std::to_string(draw_.size()) +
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
