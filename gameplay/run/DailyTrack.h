// DailyTrack: one track a day for everyone. Each UTC day has its own state of the game's random
// generator, a pure function of the date, so every device and the leaderboard server start that
// day's run from the same draw and meet the same platforms in the same order. Days are counted
// from 1970-01-01 (day 0) on the proleptic Gregorian calendar; the dates a player can meet run
// from kFirstDay to kLastDay. Also the date's text ("YYYY-MM-DD", read strictly) and the time left
// until the next day's track. Pure; any thread. Depends on the standard library only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace daily {

struct Date {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    bool operator==(const Date&) const = default;
};

inline constexpr std::int64_t kSecondsPerDay = 86'400;
// 2000-01-01 and 9999-12-31: four-digit years, and no date before the game existed.
inline constexpr std::int32_t kFirstDay = 10'957;
inline constexpr std::int32_t kLastDay = 2'932'896;

std::int64_t dayFromDate(Date date);
Date dateOfDay(std::int64_t day);
// The UTC day a moment falls on (seconds since the epoch; earlier moments give earlier days).
std::int64_t dayAt(std::int64_t epochSeconds);
// Seconds from the moment to the start of the next UTC day: 1 .. 86400.
std::int64_t secondsToNextDay(std::int64_t epochSeconds);

// The generator's 48-bit state that the day's run starts from.
std::uint64_t generatorState(std::int64_t day);
// That state as 12 lowercase hex digits, as the boards and the log name a day's track.
std::string trackText(std::int64_t day);

// "2024-02-29".
std::string dateText(std::int64_t day);
// The day of a "YYYY-MM-DD" text that names a real date from kFirstDay to kLastDay; else nothing.
std::optional<std::int32_t> parseDate(std::string_view text);
// "05:12:33": hours, minutes and seconds, for a countdown of up to a day.
std::string countdownText(std::int64_t seconds);

} // namespace daily
