#include "engine/base/Random.h"

#include <cstdlib>

namespace engine {

void Random::seed(long value) {
    ::srand48(value);
}

long Random::next() {
    return ::lrand48();
}

// seed48 hands back the previous state while it sets a new one; it also puts the multiplier and
// addend back to their defaults, which srand48 does too and nothing here changes.
std::uint64_t Random::state() {
    unsigned short probe[3] = {0, 0, 0};
    const unsigned short* previous = ::seed48(probe);
    unsigned short saved[3] = {previous[0], previous[1], previous[2]};
    ::seed48(saved);
    return std::uint64_t{saved[0]} | std::uint64_t{saved[1]} << 16 | std::uint64_t{saved[2]} << 32;
}

void Random::setState(std::uint64_t state) {
    unsigned short words[3] = {static_cast<unsigned short>(state & 0xFFFF),
                               static_cast<unsigned short>((state >> 16) & 0xFFFF),
                               static_cast<unsigned short>((state >> 32) & 0xFFFF)};
    ::seed48(words);
}

} // namespace engine
