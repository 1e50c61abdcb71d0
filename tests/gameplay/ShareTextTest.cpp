// The share text after a daily run: the day, the score and stars, a square a level colored by the
// track's speed then, and the run's end; nothing of the day's track.
#include "gameplay/run/ShareText.h"

#include "gameplay/run/DailyTrack.h"

#include <gtest/gtest.h>

namespace {

const std::string kGreen = "\xF0\x9F\x9F\xA9";
const std::string kYellow = "\xF0\x9F\x9F\xA8";
const std::string kOrange = "\xF0\x9F\x9F\xA7";
const std::string kRed = "\xF0\x9F\x9F\xA5";
const std::string kBurst = "\xF0\x9F\x92\xA5";
const std::string kHole = "\xF0\x9F\x95\xB3\xEF\xB8\x8F";

std::string times(int count, const std::string& symbol) {
    std::string line;
    for (int i = 0; i < count; ++i) {
        line += symbol;
    }
    return line;
}

TEST(ShareTextTest, ADaySquareALevelAndTheEnd) {
    const std::int32_t leapDay = *daily::parseDate("2024-02-29");
    struct Case {
        share::DailyRun run;
        std::string text;
    };
    const Case cases[] = {
        {{leapDay, 0, 0, RunEnd::Miss, false}, "Zundra 2024-02-29: 0\n" + kHole},
        {{leapDay, 4, 1, RunEnd::WrongColor, false},
         "Zundra 2024-02-29: 4 \xE2\xAD\x90"
         "1\n" +
             kBurst},
        {{leapDay, 5, 0, RunEnd::WrongColor, false}, "Zundra 2024-02-29: 5\n" + kGreen + kBurst},
        {{leapDay, 24, 0, RunEnd::WrongColor, false},
         "Zundra 2024-02-29: 24\n" + times(4, kGreen) + kBurst},
        {{leapDay, 37, 6, RunEnd::WrongColor, false},
         "Zundra 2024-02-29: 37 \xE2\xAD\x90"
         "6\n" +
             times(4, kGreen) + times(3, kYellow) + kBurst},
        {{leapDay, 50, 0, RunEnd::Miss, false},
         "Zundra 2024-02-29: 50\n" + times(4, kGreen) + times(5, kYellow) + kOrange + kHole},
        {{leapDay, 75, 0, RunEnd::Miss, false},
         "Zundra 2024-02-29: 75\n" + times(4, kGreen) + times(5, kYellow) + times(5, kOrange) +
             kRed + kHole},
        // From the top speed on the line grows no longer.
        {{leapDay, 300, 0, RunEnd::WrongColor, false},
         "Zundra 2024-02-29: 300\n" + times(4, kGreen) + times(5, kYellow) + times(5, kOrange) +
             times(10, kRed) + kBurst},
        {{leapDay - 2, 12, 0, RunEnd::WrongColor, true},
         "Zundra 2024-02-27 (practice): 12\n" + times(2, kGreen) + kBurst},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(share::textOf(c.run), c.text) << c.run.score;
    }
}

} // namespace
