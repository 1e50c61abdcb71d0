/*
 * Tells the time from the system clock or, while a seed is set, from the seed plus the game time
 * passed since. One process-wide state behind a mutex serves all callers. Game time moves through
 * advance() and setGameTime() whether or not a seed is set.
 */
#include "engine/base/Clock.h"

#include <chrono>
#include <cmath>
#include <mutex>
#include <optional>

namespace engine {

namespace {

struct ClockState {
    std::mutex mutex;
    std::optional<std::int64_t> seed;
    double gameTimeAtSeed = 0.0;
    double gameTime = 0.0;
};

ClockState& state() {
    static ClockState clockState;
    return clockState;
}

double systemSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

} // namespace

void Clock::setSeed(std::int64_t epochSeconds) {
    std::lock_guard lock(state().mutex);
    state().seed = epochSeconds;
    // Remembering the game time makes the clock start exactly at the seed.
    state().gameTimeAtSeed = state().gameTime;
}

void Clock::clearSeed() {
    std::lock_guard lock(state().mutex);
    state().seed.reset();
}

bool Clock::hasSeed() {
    std::lock_guard lock(state().mutex);
    return state().seed.has_value();
}

double Clock::now() {
    std::lock_guard lock(state().mutex);
    if (state().seed) {
        // A seed of 1000 set at game time 5 reads 1002.5 at game time 7.5.
        return static_cast<double>(*state().seed) + (state().gameTime - state().gameTimeAtSeed);
    }
    return systemSeconds();
}

std::int64_t Clock::nowSeconds() {
    // now() takes the lock itself, so it must not be held here. Rounding down keeps times before
    // 1970 in order: -0.5 becomes -1, not 0.
    return static_cast<std::int64_t>(std::floor(now()));
}

void Clock::advance(double dt) {
    // Written as a negation so that NaN is turned away too; once added, it would stay in gameTime.
    if (!(dt > 0.0)) {
        return;
    }
    std::lock_guard lock(state().mutex);
    state().gameTime += dt;
}

void Clock::setGameTime(double time) {
    std::lock_guard lock(state().mutex);
    state().gameTime = time;
}

double Clock::gameTime() {
    std::lock_guard lock(state().mutex);
    return state().gameTime;
}

void Clock::reset() {
    std::lock_guard lock(state().mutex);
    state().seed.reset();
    state().gameTimeAtSeed = 0.0;
    state().gameTime = 0.0;
}

} // namespace engine
