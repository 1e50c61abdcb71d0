#include "engine/base/Random.h"

namespace engine {

namespace {

constexpr std::uint64_t kMultiplier = 0x5DEECE66Du;
constexpr std::uint64_t kIncrement = 0xBu;

} // namespace

Random& Random::shared() {
    static Random generator;
    return generator;
}

void Random::seed(long value) {
    state_ = (static_cast<std::uint64_t>(value) & 0xFFFFFFFFu) << 16 | 0x330Eu;
}

long Random::next() {
    state_ = (kMultiplier * state_ + kIncrement) & kStateMask;
    return static_cast<long>(state_ >> 17);
}

// n steps of x -> a x + c are one step of x -> A x + C: square the step for each bit of n.
void Random::skip(std::uint64_t draws) {
    std::uint64_t stepMultiplier = kMultiplier;
    std::uint64_t stepIncrement = kIncrement;
    std::uint64_t multiplier = 1;
    std::uint64_t increment = 0;
    for (; draws > 0; draws >>= 1) {
        if ((draws & 1u) != 0) {
            multiplier = multiplier * stepMultiplier & kStateMask;
            increment = (increment * stepMultiplier + stepIncrement) & kStateMask;
        }
        stepIncrement = (stepMultiplier + 1) * stepIncrement & kStateMask;
        stepMultiplier = stepMultiplier * stepMultiplier & kStateMask;
    }
    state_ = (multiplier * state_ + increment) & kStateMask;
}

} // namespace engine
