// Runs recorded by the game before its rules became a model of their own (the built-in player at
// several frame rates, some with a person's extra key presses, one of the daily track), each
// judged to the result it was played to. Every number and every draw of a run's rules shows in
// these: a rule that changes moves them, and stored runs would then be judged to other results.
#include "gameplay/run/ReplayPlayer.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <string>

namespace {

struct RecordedRun {
    const char* file;
    int score;
    int level;
    int platforms;
    int stars;
};

void PrintTo(const RecordedRun& run, std::ostream* out) {
    *out << run.file << ": " << run.score << " points, level " << run.level;
}

class RecordedRunsTest : public ::testing::TestWithParam<RecordedRun> {};

TEST_P(RecordedRunsTest, IsJudgedToTheResultItWasPlayedTo) {
    const RecordedRun& run = GetParam();
    std::ifstream in(std::string(ZUNDRA_TEST_DATA_DIR) + "/replays/" + run.file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Replay::Decoded decoded = Replay::decode(bytes);
    ASSERT_TRUE(decoded.replay) << decoded.error;
    const ReplayResult judged = ReplayPlayer::play(*decoded.replay, 7200.0);
    ASSERT_TRUE(judged.accepted) << judged.refusal;
    EXPECT_EQ(judged.score, run.score);
    EXPECT_EQ(judged.level, run.level);
    EXPECT_EQ(judged.end, RunEnd::WrongColor);
    EXPECT_EQ(judged.platforms, run.platforms);
    EXPECT_EQ(judged.stars, run.stars);
}

INSTANTIATE_TEST_SUITE_P(Runs, RecordedRunsTest,
                         ::testing::Values(RecordedRun{"short-at-144-hz.rpl", 5, 0, 11, 1},
                                           RecordedRun{"keys-at-30-hz.rpl", 5, 0, 11, 1},
                                           RecordedRun{"keys-at-144-hz.rpl", 14, 2, 20, 2},
                                           RecordedRun{"long-563-points.rpl", 563, 112, 569, 82},
                                           RecordedRun{"daily-911-points.rpl", 911, 182, 917, 135}),
                         [](const ::testing::TestParamInfo<RecordedRun>& param) {
                             std::string name = param.param.file;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name) {
                                 c = c == '-' ? '_' : c;
                             }
                             return name;
                         });

} // namespace
