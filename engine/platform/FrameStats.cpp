/*
 * Gathers figures frame by frame in histograms and turns them into one JSON object on request.
 * Durations arrive in seconds and are stored as milliseconds, while screens filled are stored as
 * given. Nothing is reset, so toJson() covers all frames added since construction, and writeJson()
 * puts that same text in a file.
 */
#include "engine/platform/FrameStats.h"

#include "engine/base/JsonWriter.h"
#include "engine/base/Log.h"

#include <fstream>
#include <string_view>
#include <sys/resource.h>

namespace engine {
namespace {

// Figures to six significant digits, as printf's "%.6g".
constexpr int kDigits = 6;

// Needs an open object in `json`: it adds one key whose value is a nested object.
void writeSummary(JsonWriter& json, std::string_view name, const DurationHistogram& h) {
    json.key(name);
    json.beginObject();
    json.key("p50");
    json.significant(h.percentile(0.50), kDigits);
    json.key("p99");
    json.significant(h.percentile(0.99), kDigits);
    json.key("max");
    json.significant(h.max(), kDigits);
    json.endObject();
}

} // namespace

void FrameStats::addFrame(double updateSeconds, double drawSeconds, bool drew) {
    ++frames_;
    update_.add(updateSeconds * 1000.0);
    // A zero for an undrawn frame would pull the draw percentiles down; skipping it also lets
    // draw_.count() serve as drawn_frames.
    if (drew) {
        draw_.add(drawSeconds * 1000.0);
    }
    // Undrawn frames count here too: 0.002 s of update and 0.003 s of draw add 5 ms, an undrawn
    // one just 2 ms.
    total_.add((updateSeconds + drawSeconds) * 1000.0);
}

void FrameStats::addShownFrame(double screens) {
    screens_.add(screens);
}

void FrameStats::addUnchangedFrame() {
    ++unchanged_;
}

std::int64_t FrameStats::peakRssKilobytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) {
        return 0;
    }
    return usage.ru_maxrss; // Linux reports kilobytes
}

std::string FrameStats::toJson(double gameTime, double wallTime) const {
    JsonWriter json;
    json.beginObject();
    json.field("frames", frames_);
    json.field("drawn_frames", draw_.count());
    json.key("game_time_s");
    json.significant(gameTime, kDigits);
    json.key("wall_time_s");
    json.significant(wallTime, kDigits);
    writeSummary(json, "frame_ms", total_);
    writeSummary(json, "update_ms", update_);
    writeSummary(json, "draw_ms", draw_);
    if (screens_.count() > 0 || unchanged_ > 0) {
        json.field("presented_frames", screens_.count());
        json.field("unchanged_frames", unchanged_);
        writeSummary(json, "screens_filled", screens_);
    }
    json.field("peak_rss_kb", peakRssKilobytes());
    json.endObject();
    return json.str();
}

bool FrameStats::writeJson(const std::string& path, double gameTime, double wallTime) const {
    std::ofstream out(path, std::ios::trunc);
    out << toJson(gameTime, wallTime) << '\n';
    // Closing flushes the buffer, so a late write error, like a failed open, shows in the test
    // below.
    out.close();
    if (!out) {
        Log::error("platform", "cannot write the stats file " + path);
        return false;
    }
    return true;
}

} // namespace engine
