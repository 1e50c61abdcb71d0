// Clock: the game's wall clock and game time. With a seed (--seed), nowSeconds() is the seed plus
// the game time elapsed, so every date the game reads is reproducible; without one it is the
// system time. The Director keeps game time on its action line, so inside a callback the clock
// reads that callback's exact time, whatever the frame rate. Thread-safe.
// Depends on the standard library only.
#pragma once

#include <cstdint>

namespace engine {

class Clock {
public:
    static void setSeed(std::int64_t epochSeconds);
    static void clearSeed();
    static bool hasSeed();

    // Seconds since the epoch, whole.
    static std::int64_t nowSeconds();
    // Seconds since the epoch with the fraction.
    static double now();

    static void advance(double dt);
    // Sets the game time; the Director keeps it on the exact time of its action line.
    static void setGameTime(double time);
    // Seconds of game time since launch.
    static double gameTime();
    // Back to game time 0, no seed (tests).
    static void reset();
};

} // namespace engine
