#include "engine/platform/FrameStats.h"

#include "PlatformTestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace engine {
namespace {

TEST(FrameStats, SummarisesUpdateAndDrawApart) {
    FrameStats stats;
    for (int i = 1; i <= 100; ++i) {
        stats.addFrame(i / 1000.0, 0.0, false); // 1..100 ms of update, nothing drawn
    }
    stats.addFrame(0.0005, 0.004, true);
    EXPECT_EQ(stats.getFrames(), 101u);
    const std::string json = stats.toJson(12.5, 0.25);
    EXPECT_NE(json.find("\"frames\":101,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"drawn_frames\":1,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"game_time_s\":12.5,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"wall_time_s\":0.25,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"update_ms\":{\"p50\":50,\"p99\":99,\"max\":100}"), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"draw_ms\":{\"p50\":4,\"p99\":4,\"max\":4}"), std::string::npos) << json;
    EXPECT_NE(json.find("\"frame_ms\":{"), std::string::npos) << json;
    EXPECT_NE(json.find("\"peak_rss_kb\":"), std::string::npos) << json;
    EXPECT_GT(FrameStats::peakRssKilobytes(), 0);
}

TEST(FrameStats, AnEmptyRunStillWritesValidFigures) {
    test::TempDir dir;
    const FrameStats stats;
    ASSERT_TRUE(stats.writeJson(dir.file("stats.json"), 0.0, 0.0));
    std::ifstream in(dir.file("stats.json"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\"update_ms\":{\"p50\":0,\"p99\":0,\"max\":0}"), std::string::npos);
    test::LogLines errors;
    EXPECT_FALSE(stats.writeJson(dir.file("missing/folder/stats.json"), 0.0, 0.0));
    EXPECT_EQ(errors.lines.size(), 1u);
}

} // namespace
} // namespace engine
