// Random: the one process-wide POSIX 48-bit generator (srand48 / lrand48). Frame thread only, as
// the C library's generator is shared state. Its whole 48-bit state can be read and set back, so
// a recorded run can start again from the very draw it started from. Depends on the C library.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    static constexpr std::uint64_t kStateMask = (std::uint64_t{1} << 48) - 1;

    static void seed(long value);
    // A draw in 0 .. 2^31 - 1.
    static long next();
    // The generator's 48-bit state; setState(state()) changes nothing.
    static std::uint64_t state();
    // Only the low 48 bits are used.
    static void setState(std::uint64_t state);
};

} // namespace engine
