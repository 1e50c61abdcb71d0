/*
 * Checks the duration histogram and the frame statistics written as JSON. The histogram tests add
 * known durations and allow a small relative error in percentiles, while the maximum must be
 * exact. The FrameStats tests add frames in seconds and read milliseconds back from the JSON text
 * by searching it, without a parser.
 */
#include "engine/platform/FrameStats.h"

#include "engine/platform/DurationHistogram.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace engine {
namespace {

// The number of `"group":` or, with a field, of `"field":` inside the group's object.
double figure(const std::string& json, const std::string& group, const std::string& field = "") {
    // The group is found first and the field is searched from there, so p50 of draw_ms is not
    // taken from an earlier group.
    std::size_t at = json.find("\"" + group + "\":");
    std::string key = "\"" + group + "\":";
    if (at != std::string::npos && !field.empty()) {
        key = "\"" + field + "\":";
        at = json.find(key, at);
    }
    if (at == std::string::npos) {
        ADD_FAILURE() << group << " " << field << " missing in " << json;
        return -1.0;
    }
    // stod stops at the comma or brace after the number, so the rest of the text may stay in the
    // string.
    return std::stod(json.substr(at + key.size()));
}

TEST(DurationHistogram, PercentilesWithinHalfAPercent) {
    DurationHistogram h;
    EXPECT_EQ(h.percentile(0.5), 0.0);
    for (int i = 1; i <= 1000; ++i) {
        h.add(i * 0.01); // 0.01 .. 10 ms
    }
    EXPECT_EQ(h.count(), 1000u);
    EXPECT_NEAR(h.percentile(0.50), 5.0, 5.0 * 0.006);
    EXPECT_NEAR(h.percentile(0.99), 9.9, 9.9 * 0.006);
    EXPECT_NEAR(h.percentile(0.0), 0.01, 0.01 * 0.006);
    EXPECT_EQ(h.max(), 10.0);
    EXPECT_LE(h.percentile(1.0), h.max());
}

TEST(DurationHistogram, TinyNegativeAndHugeDurationsStayInRange) {
    DurationHistogram h;
    h.add(-1.0);
    h.add(0.0);
    h.add(1.0e-9);
    // Even the highest percentile is 0 here: negative and vanishingly short durations read back as
    // zero.
    EXPECT_EQ(h.percentile(1.0), 0.0);
    h.add(1.0e9); // beyond the last bucket
    EXPECT_EQ(h.max(), 1.0e9);
    EXPECT_GT(h.percentile(1.0), 0.0);
    EXPECT_LE(h.percentile(1.0), 1.0e9);
}

TEST(FrameStats, SummarisesUpdateAndDrawApart) {
    FrameStats stats;
    for (int i = 1; i <= 100; ++i) {
        stats.addFrame(i / 1000.0, 0.0, false); // 1..100 ms of update, nothing drawn
    }
    // This is the only draw sample. If the 100 undrawn frames counted as zeros, the draw p50 below
    // would be 0 instead of 4.
    stats.addFrame(0.0005, 0.004, true);
    EXPECT_EQ(stats.getFrames(), 101u);
    const std::string json = stats.toJson(12.5, 0.25);
    EXPECT_EQ(json.front(), '{');
    EXPECT_EQ(json.back(), '}');
    EXPECT_EQ(figure(json, "frames"), 101.0);
    EXPECT_EQ(figure(json, "drawn_frames"), 1.0);
    EXPECT_EQ(figure(json, "game_time_s"), 12.5);
    EXPECT_EQ(figure(json, "wall_time_s"), 0.25);
    // The 101 update times sort as 0.5, 1, 2 .. 100 ms, so the middle one, the 51st, is 50.
    EXPECT_NEAR(figure(json, "update_ms", "p50"), 50.0, 0.3);
    EXPECT_NEAR(figure(json, "update_ms", "p99"), 99.0, 0.6);
    EXPECT_NE(json.find("\"max\":100}"), std::string::npos) << json;
    EXPECT_NEAR(figure(json, "draw_ms", "p50"), 4.0, 0.03);
    EXPECT_GT(figure(json, "frame_ms", "p50"), 0.0);
    EXPECT_GT(figure(json, "peak_rss_kb"), 0.0);
}

TEST(FrameStats, AnEmptyRunStillWritesValidFigures) {
    TempDir dir;
    const FrameStats stats;
    ASSERT_TRUE(stats.writeJson(dir.file("stats.json"), 0.0, 0.0));
    std::ifstream in(dir.file("stats.json"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\"update_ms\":{\"p50\":0,\"p99\":0,\"max\":0}"), std::string::npos);
    LogCapture errors(LogLevel::Error);
    // The parent folder does not exist, so writing fails, returns false and logs a single error.
    EXPECT_FALSE(stats.writeJson(dir.file("missing/folder/stats.json"), 0.0, 0.0));
    EXPECT_EQ(errors.lines().size(), 1u);
}

} // namespace
} // namespace engine
