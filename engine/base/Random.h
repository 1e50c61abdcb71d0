// Random: the POSIX 48-bit linear congruential generator of srand48 / lrand48, as a value: the
// same seeds give the same draws as the C library's, and its whole 48-bit state can be read and
// set back, so a recorded run can start again from the very draw it started from. shared() is the
// process-wide one the game draws from (frame thread only); a generator of its own plays a run
// anywhere else, on any thread. skip(n) moves n draws on at the cost of a few multiplications.
// Depends on nothing.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    static constexpr std::uint64_t kStateMask = (std::uint64_t{1} << 48) - 1;

    // The C library's state before any seed.
    Random() = default;
    explicit Random(std::uint64_t state) : state_(state & kStateMask) {}

    static Random& shared();

    // srand48: the low 32 bits of the value over 0x330E.
    void seed(long value);
    // A draw in 0 .. 2^31 - 1.
    long next();
    void skip(std::uint64_t draws);
    // The generator's 48-bit state; setState(state()) changes nothing.
    std::uint64_t state() const { return state_; }
    // Only the low 48 bits are used.
    void setState(std::uint64_t state) { state_ = state & kStateMask; }

private:
    std::uint64_t state_ = 0x1234ABCD330Eu;
};

} // namespace engine
