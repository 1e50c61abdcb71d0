/*
 * Converts between calendar dates and day numbers, and turns a day number into the random state
 * that day's run starts from. The date arithmetic works in eras of 400 years that begin on 1
 * March, with floorDiv keeping days before the epoch in the right era. parseDate checks the text's
 * shape and numbers before it asks dayFromDate for the day, while dateText and trackText format
 * what dateOfDay and generatorState return. Nothing is kept between calls.
 */
#include "gameplay/run/DailyTrack.h"

#include <array>
#include <cstdio>

namespace daily {

namespace {

// Days of 400 Gregorian years, and the days from 0000-03-01 to 1970-01-01. Years are counted
// from March, so that the leap day ends a year.
constexpr std::int64_t kDaysPer400Years = 146'097;
constexpr std::int64_t kEpochFromMarchZero = 719'468;

// Stored replays and every device depend on these: never change them.
constexpr std::uint64_t kDaySalt = 0x5A554E4441414C59ull; // "ZUNDAALY"
constexpr std::uint64_t kStateMask = (std::uint64_t{1} << 48) - 1;

// C++ division drops the fraction toward zero, so one is taken off when there is a remainder and
// the signs differ: -1 / 400 is 0, but the floor is -1.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// The number written in `count` decimal digits at text[at], or -1.
int digits(std::string_view text, std::size_t at, std::size_t count) {
    // The caller must make sure the text reaches at + count, as parseDate does by checking the
    // size first.
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

std::int64_t dayFromDate(Date date) {
    const std::int64_t year = date.year - (date.month <= 2 ? 1 : 0);
    const std::int64_t era = floorDiv(year, 400);
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t monthFromMarch = date.month > 2 ? date.month - 3 : date.month + 9;
    // (153 * m + 2) / 5 is the number of days before month m counted from March: 31 for April (m =
    // 1), 61 for May (m = 2).
    const std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * kDaysPer400Years + dayOfEra - kEpochFromMarchZero;
}

Date dateOfDay(std::int64_t day) {
    const std::int64_t shifted = day + kEpochFromMarchZero;
    const std::int64_t era = floorDiv(shifted, kDaysPer400Years);
    const std::int64_t dayOfEra = shifted - era * kDaysPer400Years;
    // The leap days are taken out before dividing by 365. Day 1460 is the leap day ending the
    // fourth year: less 1 it gives year 3, where a plain division would give 4.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverse of the month formula in dayFromDate: day 30 gives 152 / 153 = 0 (March), day 31
    // gives 157 / 153 = 1 (April).
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    Date date;
    date.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    date.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
    return date;
}

std::int64_t dayAt(std::int64_t epochSeconds) {
    return floorDiv(epochSeconds, kSecondsPerDay);
}

std::int64_t secondsToNextDay(std::int64_t epochSeconds) {
    // At midnight exactly the answer is the whole day, 86400, not 0.
    return (dayAt(epochSeconds) + 1) * kSecondsPerDay - epochSeconds;
}

std::uint64_t generatorState(std::int64_t day) {
    // A 64-bit mix of the day (the finaliser of SplitMix64), so neighbouring days share nothing.
    std::uint64_t z = static_cast<std::uint64_t>(day) * 0x9E3779B97F4A7C15ull + kDaySalt;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return z & kStateMask;
}

std::string trackText(std::int64_t day) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%012llx",
                  static_cast<unsigned long long>(generatorState(day)));
    return text.data();
}

std::string dateText(std::int64_t day) {
    const Date date = dateOfDay(day);
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02d-%02d", date.year, date.month, date.day);
    return text.data();
}

std::optional<std::int32_t> parseDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    const Date date{digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2)};
    // A -1 from digits fails these lower bounds, and the month is checked before daysInMonth uses
    // it as a table index.
    if (date.year < 0 || date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > daysInMonth(date.year, date.month)) {
        return std::nullopt;
    }
    const std::int64_t day = dayFromDate(date);
    if (day < kFirstDay || day > kLastDay) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(day);
}

std::string countdownText(std::int64_t seconds) {
    if (seconds < 0) {
        seconds = 0;
    }
    std::array<char, 32> text{};
    // Hours do not wrap at 24: 86400 seconds reads "24:00:00".
    std::snprintf(text.data(), text.size(), "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text.data();
}

} // namespace daily
