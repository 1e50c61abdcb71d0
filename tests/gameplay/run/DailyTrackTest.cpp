// The daily track of a date: the same on every device and in the server, so it is pinned by a
// table that the browser and server tests read too.
#include "gameplay/run/DailyTrack.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the conversions between a date's text, its day number, the seconds of that day and the
// generator state of its track. Rows read from a data file pin fixed values for chosen dates; the
// other tests need no table and cover a long range of days, refused texts, distinct states and the
// countdown.
struct TrackRow {
    std::string date;
    std::int64_t day = 0;
    std::uint64_t state = 0;
    std::int64_t firstSecond = 0;
};

// A file that cannot be opened gives no rows, so the caller must check the count or its loop would
// pass without testing anything.
std::vector<TrackRow> trackTable() {
    std::ifstream in(std::string(ZUNDRA_TEST_DATA_DIR) + "/daily-tracks.txt");
    std::vector<TrackRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        TrackRow row;
        // Only the state is written in hexadecimal; std::hex stays set on the stream, so std::dec
        // must come before the last field.
        fields >> row.date >> row.day >> std::hex >> row.state >> std::dec >> row.firstSecond;
        rows.push_back(row);
    }
    return rows;
}

TEST(DailyTrackTest, EachDateHasItsTrackAcrossYearsAndLeapDays) {
    const std::vector<TrackRow> rows = trackTable();
    ASSERT_GE(rows.size(), 10u);
    for (const TrackRow& row : rows) {
        SCOPED_TRACE(row.date);
        EXPECT_EQ(daily::parseDate(row.date), row.day);
        EXPECT_EQ(daily::dateText(row.day), row.date);
        EXPECT_EQ(daily::generatorState(row.day), row.state);
        char hex[16];
        // A state below 2^48 fills at most 12 hex digits, padded with zeros, and fits the buffer
        // with its terminator.
        std::snprintf(hex, sizeof hex, "%012llx", static_cast<unsigned long long>(row.state));
        EXPECT_EQ(daily::trackText(row.day), hex);
        // The whole day, from its first second to its last, is the one track.
        EXPECT_EQ(daily::dayAt(row.firstSecond), row.day);
        EXPECT_EQ(daily::dayAt(row.firstSecond + daily::kSecondsPerDay - 1), row.day);
        EXPECT_EQ(daily::dayAt(row.firstSecond - 1), row.day - 1);
        EXPECT_EQ(daily::secondsToNextDay(row.firstSecond), daily::kSecondsPerDay);
        EXPECT_EQ(daily::secondsToNextDay(row.firstSecond + daily::kSecondsPerDay - 1), 1);
    }
}

TEST(DailyTrackTest, DatesRoundTripOverFourCenturies) {
    // 2000-01-01 to 2400-12-31: every day once, in order, and back.
    std::int64_t expected = daily::dayFromDate({2000, 1, 1});
    for (int year = 2000; year <= 2400; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int dayOfMonth = 1; dayOfMonth <= 31; ++dayOfMonth) {
                char text[16];
                std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, dayOfMonth);
                const std::optional<std::int32_t> day = daily::parseDate(text);
                // Days 29 to 31 are tried in every month and skipped where they do not exist,
                // without advancing expected. A real date wrongly refused would leave the next
                // day's number one ahead and fail there.
                if (!day) {
                    continue;
                }
                ASSERT_EQ(*day, expected) << text;
                ASSERT_EQ(daily::dateOfDay(*day), (daily::Date{year, month, dayOfMonth}));
                ++expected;
            }
        }
    }
    // The 400 Gregorian years 2000 to 2399 hold 146,097 days and the leap year 2400 adds 366,
    // 146,463 in all.
    EXPECT_EQ(expected - daily::dayFromDate({2000, 1, 1}), 146'097 + 366);
}

TEST(DailyTrackTest, OnlyRealDatesInTheGamesYearsAreRead) {
    for (const char* text : {"2023-02-29", "2100-02-29", "2024-13-01", "2024-00-10", "2024-04-31",
                             "2024-1-01", "2024-01-1", "24-01-01", "2024/01/01", "2024-01-01x",
                             "1999-12-31", "+024-01-01", "2024-0a-01", ""}) {
        EXPECT_FALSE(daily::parseDate(text)) << text;
    }
    EXPECT_TRUE(daily::parseDate("2000-02-29"));
    EXPECT_TRUE(daily::parseDate("2024-02-29"));
}

TEST(DailyTrackTest, NeighbouringDaysShareNoTrack) {
    const std::int64_t first = daily::dayFromDate({2024, 1, 1});
    std::vector<std::uint64_t> seen;
    for (std::int64_t day = first; day < first + 366; ++day) {
        const std::uint64_t state = daily::generatorState(day);
        EXPECT_LT(state, std::uint64_t{1} << 48);
        // Compared with every earlier day of the leap year 2024, not only the day before.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), state), 0) << daily::dateText(day);
        seen.push_back(state);
    }
}

TEST(DailyTrackTest, CountdownReadsHoursMinutesSeconds) {
    // A full day reads as 24 hours and does not wrap to zero.
    EXPECT_EQ(daily::countdownText(86'400), "24:00:00");
    EXPECT_EQ(daily::countdownText(5 * 3600 + 12 * 60 + 33), "05:12:33");
    EXPECT_EQ(daily::countdownText(59), "00:00:59");
    EXPECT_EQ(daily::countdownText(-3), "00:00:00");
}

} // namespace
