// Replay: everything that decides a run, in a few bytes, so that anyone holding the same game can
// play the run again and see its score, level and end for themselves. A run is decided by the
// game's random generator as it stood when the run started, the best score the run started with
// (beating it sets off fireworks that draw from the generator), the exact game time of the start
// (every later event time is reckoned from it) and each color press with its time. Press times
// are whole microseconds from the start, each placed at least kPressMargin away from the landings
// around it, so that a re-play puts every press on the same side of every landing as the run did.
//
// A run of the daily track also names its day (DailyTrack): its generator state must be that
// day's, and the few draws that depend on the player (the new-best fireworks) come from a
// generator of their own, so that the track stays the same for everyone.
//
// Bytes, little-endian: "ZRPL", the format (1, or 2 for a run of the daily track), the game
// version (length, text), the generator's 48-bit state (6 bytes), in format 2 the track's day
// (varint, days since 1970-01-01), the starting best score (varint), the start time (IEEE double),
// the run's length in microseconds (varint), the number of presses (varint), then per press one
// varint of (microseconds since the previous press << 2 | color - 1), and a CRC-32 of all the
// bytes before it. A 1-minute run of ~150 presses takes about 450 bytes.
// Pure data and its codec; any thread. Depends on zlib (CRC-32).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ReplayPress {
    std::uint64_t tick = 0; // microseconds from the run's start
    int color = 1;          // 1..4
    bool operator==(const ReplayPress&) const = default;
};

struct Replay {
    static constexpr std::uint8_t kFormat = 1;
    static constexpr std::uint8_t kDailyFormat = 2;
    static constexpr double kTicksPerSecond = 1'000'000.0;
    // The most a replay may hold: two hours of play, presses at 50 a second, and no more bytes
    // than that needs.
    static constexpr std::uint64_t kMaxLengthTicks = 2ull * 3600 * 1'000'000;
    static constexpr std::size_t kMaxPresses = 360'000;
    static constexpr std::size_t kMaxVersionLength = 32;
    static constexpr std::size_t kMaxBytes = 64 + kMaxVersionLength + kMaxPresses * 5;
    // A run starts within the first ten days of a launch.
    static constexpr double kMaxStartTime = 864'000.0;
    // The least distance, in ticks, between a press and a landing. Events within a microsecond
    // are one instant, so an advance to a press takes in at most two microseconds after it; a
    // press five away stays clear of the landing whichever way its time rounds.
    static constexpr std::uint64_t kPressMargin = 5;

    std::string version;
    std::uint64_t generatorState = 0; // low 48 bits
    std::optional<std::int32_t> day;  // the daily track's day, for a run of it
    std::int32_t bestScoreAtStart = 0;
    double startTime = 0.0; // game time since launch, seconds
    std::uint64_t lengthTicks = 0;
    std::vector<ReplayPress> presses;

    bool operator==(const Replay&) const = default;

    double lengthSeconds() const { return static_cast<double>(lengthTicks) / kTicksPerSecond; }
    // The game time of a tick on the run's own time line: the same double wherever it is computed.
    double timeOf(std::uint64_t tick) const {
        return startTime + static_cast<double>(tick) / kTicksPerSecond;
    }

    std::string encode() const;

    struct Decoded;
    // The replay, or why the bytes are not one. Never reads past the bytes given.
    static Decoded decode(std::string_view bytes);
};

struct Replay::Decoded {
    std::optional<Replay> replay;
    std::string error; // empty when replay holds a value
};
