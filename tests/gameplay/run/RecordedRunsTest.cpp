// Runs recorded by the game before its rules became a model of their own (the built-in player at
// several frame rates, some with a person's extra key presses, one of the daily track), each
// judged to the result it was played to, alone and all at once on threads of their own as the
// server's judges play. Every number and every draw of a run's rules shows in these: a rule that
// changes moves them, and stored runs would then be judged to other results.
#include "gameplay/run/ReplayPlayer.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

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

Replay recorded(const char* file) {
    std::ifstream in(std::string(ZUNDRA_TEST_DATA_DIR) + "/replays/" + file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Replay::Decoded decoded = Replay::decode(bytes);
    EXPECT_TRUE(decoded.replay) << file << ": " << decoded.error;
    return decoded.replay.value_or(Replay{});
}

const RecordedRun kRuns[] = {{"short-at-144-hz.rpl", 5, 0, 11, 1},
                             {"keys-at-30-hz.rpl", 5, 0, 11, 1},
                             {"keys-at-144-hz.rpl", 14, 2, 20, 2},
                             {"long-563-points.rpl", 563, 112, 569, 82},
                             {"daily-911-points.rpl", 911, 182, 917, 135}};

class RecordedRunsTest : public ::testing::TestWithParam<RecordedRun> {};

TEST_P(RecordedRunsTest, IsJudgedToTheResultItWasPlayedTo) {
    const RecordedRun& run = GetParam();
    const ReplayResult judged = ReplayPlayer::play(recorded(run.file), 7200.0);
    ASSERT_TRUE(judged.accepted) << judged.refusal;
    EXPECT_EQ(judged.score, run.score);
    EXPECT_EQ(judged.level, run.level);
    EXPECT_EQ(judged.end, RunEnd::WrongColor);
    EXPECT_EQ(judged.platforms, run.platforms);
    EXPECT_EQ(judged.stars, run.stars);
}

INSTANTIATE_TEST_SUITE_P(Runs, RecordedRunsTest, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<RecordedRun>& param) {
                             std::string name = param.param.file;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name) {
                                 c = c == '-' ? '_' : c;
                             }
                             return name;
                         });

TEST(RecordedRunsOnThreadsTest, JudgesPlayingAtOnceGiveEachRunItsResult) {
    std::vector<ReplayResult> alone;
    for (const RecordedRun& run : kRuns) {
        alone.push_back(ReplayPlayer::play(recorded(run.file), 7200.0));
    }
    constexpr int kThreads = 4;
    std::vector<std::vector<ReplayResult>> atOnce(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&atOnce, t] {
            for (const RecordedRun& run : kRuns) {
                atOnce[static_cast<std::size_t>(t)].push_back(
                    ReplayPlayer::play(recorded(run.file), 7200.0));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const std::vector<ReplayResult>& results : atOnce) {
        ASSERT_EQ(results.size(), alone.size());
        for (std::size_t i = 0; i < alone.size(); ++i) {
            EXPECT_EQ(results[i].score, alone[i].score) << kRuns[i].file;
            EXPECT_EQ(results[i].recorded, alone[i].recorded) << kRuns[i].file;
        }
    }
}

} // namespace
