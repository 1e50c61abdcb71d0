/*
 * Tests how a run is turned into bytes and read back, and how the recorder makes such a run from
 * clock times. The codec tests start from one sample replay, encode it, then change either the
 * replay or its bytes and look at what decode gives: a replay, or none and an error text. The
 * recorder tests go through a fixture that has already begun a run, since presses are counted from
 * its start, and finish closes the run to later presses. One tick is a microsecond in both halves.
 */
#include "gameplay/run/DailyTrack.h"
#include "gameplay/run/Replay.h"
#include "gameplay/run/RunRecorder.h"

#include <gtest/gtest.h>

namespace {

// The presses cover the edge cases of the list: one at tick 0, two that share tick 812'345 and
// must keep their order, and a last one before the run's length. The start time is a sum with no
// exact decimal form, so a codec that shortened it would be noticed.
Replay sampleReplay() {
    Replay replay;
    replay.version = ZUNDRA_VERSION;
    replay.generatorState = 0xA1B2C3D4E5F6u;
    replay.bestScoreAtStart = 37;
    replay.startTime = 2.0 + 1.0 / 3.0;
    replay.lengthTicks = 61'234'567;
    replay.presses = {{0, 1}, {812'345, 3}, {812'345, 4}, {1'600'001, 2}, {61'000'000, 4}};
    return replay;
}

TEST(ReplayCodecTest, RoundTripsEveryFieldExactly) {
    const Replay replay = sampleReplay();
    const std::string bytes = replay.encode();
    const Replay::Decoded decoded = Replay::decode(bytes);
    // Stops the test here on a refusal, because the lines below dereference the replay.
    ASSERT_TRUE(decoded.replay) << decoded.error;
    EXPECT_EQ(*decoded.replay, replay);
    // The start time keeps every bit: later event times are sums from it.
    EXPECT_EQ(decoded.replay->startTime, 2.0 + 1.0 / 3.0);
}

TEST(ReplayCodecTest, ADailyRunNamesItsDayAndAUsualRunKeepsTheFirstFormat) {
    Replay daily = sampleReplay();
    daily.day = 19'782; // 2024-02-29
    const std::string bytes = daily.encode();
    // The fifth byte carries the format, and it alone tells a daily run from a usual one before
    // the fields are read.
    EXPECT_EQ(bytes[4], static_cast<char>(Replay::kDailyFormat));
    const Replay::Decoded decoded = Replay::decode(bytes);
    ASSERT_TRUE(decoded.replay) << decoded.error;
    EXPECT_EQ(decoded.replay->day, 19'782);
    EXPECT_EQ(*decoded.replay, daily);

    const std::string usual = sampleReplay().encode();
    EXPECT_EQ(usual[4], static_cast<char>(Replay::kFormat));
    // A varint holds seven bits a byte: 19'782 is above 16'383, the most two bytes can hold, so
    // the day takes three.
    EXPECT_EQ(usual.size() + 3, bytes.size()); // the day's varint
    EXPECT_FALSE(Replay::decode(usual).replay->day);
}

TEST(ReplayCodecTest, IsCompact) {
    Replay replay = sampleReplay();
    replay.presses.clear();
    // A minute of play at a press every 0.4 s.
    for (std::uint64_t i = 0; i < 150; ++i) {
        replay.presses.push_back({i * 400'000 + 1234, static_cast<int>(i % 4) + 1});
    }
    // 150 presses at three bytes each make 450, which leaves 50 for all the other fields; plain
    // eight-byte ticks alone would take 1'200.
    EXPECT_LE(replay.encode().size(), 500u);
}

TEST(ReplayCodecTest, EveryTruncationAndEveryFlippedByteIsRefused) {
    const std::string bytes = sampleReplay().encode();
    // Starts at the empty string and stops one byte short of the whole, which is the one length
    // that must decode.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        EXPECT_FALSE(Replay::decode(std::string_view(bytes).substr(0, length)).replay)
            << "cut at " << length;
    }
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::string damaged = bytes;
        // The exclusive or turns over a single bit, so the byte is sure to differ from the
        // original whatever it held.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
        EXPECT_FALSE(Replay::decode(damaged).replay) << "byte " << at;
    }
}

// The check value is made right again, so each case reaches the field it breaks.
TEST(ReplayCodecTest, FieldsOutOfRangeAreRefusedWithTheirReason) {
    struct Case {
        const char* name;
        Replay replay;
        const char* error;
    };
    std::vector<Case> cases;
    Replay longVersion = sampleReplay();
    longVersion.version = std::string(Replay::kMaxVersionLength + 1, 'v');
    cases.push_back({"version", longVersion, "the replay's version is too long"});
    Replay lateStart = sampleReplay();
    lateStart.startTime = Replay::kMaxStartTime * 2;
    cases.push_back({"start", lateStart, "the replay's start time is out of range"});
    Replay nanStart = sampleReplay();
    // NaN compares false with any bound, so a check of the form "greater than the limit" would let
    // it pass.
    nanStart.startTime = std::numeric_limits<double>::quiet_NaN();
    cases.push_back({"nan", nanStart, "the replay's start time is out of range"});
    Replay endless = sampleReplay();
    endless.lengthTicks = Replay::kMaxLengthTicks + 1;
    cases.push_back({"length", endless, "the replay is longer than any run may be"});
    Replay lateTap = sampleReplay();
    // Tick 61'234'568 still follows the last sample press at 61'000'000, so the order stays right
    // and just the end is overstepped.
    lateTap.presses.push_back({lateTap.lengthTicks + 1, 1});
    cases.push_back({"press", lateTap, "a press of the replay comes after the run's end"});
    Replay negativeBest = sampleReplay();
    negativeBest.bestScoreAtStart = -1;
    cases.push_back({"best", negativeBest, "the replay's best score is out of range"});
    Replay earlyDay = sampleReplay();
    earlyDay.day = daily::kFirstDay - 1;
    cases.push_back({"early day", earlyDay, "the replay's day is out of range"});
    Replay lateDay = sampleReplay();
    lateDay.day = daily::kLastDay + 1;
    cases.push_back({"late day", lateDay, "the replay's day is out of range"});
    for (const Case& c : cases) {
        const Replay::Decoded decoded = Replay::decode(c.replay.encode());
        EXPECT_FALSE(decoded.replay) << c.name;
        EXPECT_EQ(decoded.error, c.error) << c.name;
    }
    EXPECT_EQ(Replay::decode("not a replay at all").error, "this is not a replay");
    EXPECT_EQ(Replay::decode(std::string(Replay::kMaxBytes + 1, 'Z')).error,
              "the replay is larger than any run can make");
}

// Begins a fresh recording before each test, at 10 seconds rather than 0, so a time that was not
// made relative to the start would show. lastTick needs at least one recorded press, as back() on
// an empty list is undefined.
class RunRecorderTest : public ::testing::Test {
protected:
    static constexpr double kStart = 10.0;
    void SetUp() override { recorder.begin(5, 3, kStart); }
    std::uint64_t lastTick() const { return recorder.replay().presses.back().tick; }
    RunRecorder recorder;
};

TEST_F(RunRecorderTest, PressTimesAreMicrosecondsFromTheStart) {
    // 1.2345674 s is 1'234'567.4 ticks and the fraction is dropped. The landings at 0.8 and 1.6
    // are too far off to move it.
    recorder.press(2, kStart + 1.2345674, kStart + 0.8, kStart + 1.6);
    EXPECT_EQ(lastTick(), 1'234'567u);
    EXPECT_EQ(recorder.replay().presses.back().color, 2);
    EXPECT_EQ(recorder.replay().startTime, kStart);
    EXPECT_EQ(recorder.replay().bestScoreAtStart, 3);
}

// A press in the same instant as a landing keeps its side of it: one that came after the landing
// (the hop in flight started there) moves later, one that came before (the hop lands there) moves
// earlier.
TEST_F(RunRecorderTest, PressesKeepTheirSideOfTheLandingsAroundThem) {
    recorder.press(1, kStart + 1.6, kStart + 1.6, kStart + 2.4);
    EXPECT_EQ(lastTick(), 1'600'000u + Replay::kPressMargin);
    // A nanosecond before the landing is less than a tick, so plain rounding could put the press
    // on the landing itself and lose its side.
    recorder.press(3, kStart + 2.4 - 1e-9, kStart + 1.6, kStart + 2.4);
    EXPECT_EQ(lastTick(), 2'400'000u - Replay::kPressMargin);
    recorder.press(4, kStart + 2.4 - 4e-6, kStart + 1.6, kStart + 2.4);
    EXPECT_EQ(lastTick(), 2'400'000u - Replay::kPressMargin);
    recorder.press(4, kStart + 2.4 - 6e-6, kStart + 1.6, kStart + 2.4);
    EXPECT_EQ(lastTick(), 2'400'000u - Replay::kPressMargin); // never before an earlier press
}

TEST_F(RunRecorderTest, TheLengthCoversTheEndAndNothingIsRecordedAfterIt) {
    recorder.press(2, kStart + 0.5, kStart, kStart + 4.8);
    // The end is 4'800'000.4 ticks and is rounded up to 4'800'001, unlike a press: rounded down,
    // the length would stop short of the end.
    recorder.finish(kStart + 4.8000004);
    recorder.press(3, kStart + 5.0, kStart + 4.8, kStart + 5.6);
    EXPECT_EQ(recorder.replay().lengthTicks, 4'800'001u);
    EXPECT_EQ(recorder.replay().presses.size(), 1u);
    EXPECT_TRUE(recorder.hasFinished());
}

} // namespace
