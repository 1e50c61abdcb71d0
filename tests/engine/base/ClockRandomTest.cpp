/*
 * Checks the game clock against seeds, game time and the system time, and the random generator
 * against the POSIX functions it mirrors. Both keep static state, so the clock tests reset it
 * before and after themselves, while the random tests set their own seed first.
 */
#include "engine/base/Clock.h"
#include "engine/base/Random.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>

namespace engine {
namespace {

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::reset(); }
    void TearDown() override { Clock::reset(); }
};

TEST_F(ClockTest, SeededClockStartsAtTheSeedAndFollowsGameTime) {
    Clock::advance(3.0); // game time before the seed does not count
    Clock::setSeed(1'700'000'000);
    EXPECT_TRUE(Clock::hasSeed());
    EXPECT_EQ(Clock::nowSeconds(), 1'700'000'000);
    // Only whole seconds show: 0.75 leaves the reading at the seed, and the next 0.25 completes
    // one second.
    Clock::advance(0.75);
    EXPECT_EQ(Clock::nowSeconds(), 1'700'000'000);
    Clock::advance(0.25);
    EXPECT_EQ(Clock::nowSeconds(), 1'700'000'001);
    Clock::advance(-5.0); // ignored: time never runs back
    // Game time still counts the 3.0 from before the seed: 3.0 + 0.75 + 0.25.
    EXPECT_DOUBLE_EQ(Clock::gameTime(), 4.0);
}

TEST_F(ClockTest, UnseededClockIsTheSystemTime) {
    const auto system = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    // The two clocks are read one after the other, so a second may turn over in between.
    EXPECT_NEAR(static_cast<double>(Clock::nowSeconds()), static_cast<double>(system), 2.0);
}

TEST(RandomTest, IsThePosix48BitGenerator) {
    Random::seed(12345);
    const long a = Random::next();
    const long b = Random::next();
    ::srand48(12345);
    EXPECT_EQ(a, ::lrand48());
    EXPECT_EQ(b, ::lrand48());
    for (int i = 0; i < 1000; ++i) {
        const long v = Random::next();
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 1L << 31);
    }
}

TEST(RandomTest, StateReadBackResumesTheSameDraws) {
    Random::seed(777);
    Random::next();
    const std::uint64_t saved = Random::state();
    EXPECT_EQ(saved, Random::state()); // reading changes nothing
    EXPECT_EQ(saved & ~Random::kStateMask, 0u);
    const long first = Random::next();
    const long second = Random::next();
    // Moves the state elsewhere, so that the equal draws below can come only from setState.
    Random::seed(1);
    Random::setState(saved);
    EXPECT_EQ(Random::next(), first);
    EXPECT_EQ(Random::next(), second);
    // srand48's documented state: the seed in the high 32 bits over 0x330E.
    Random::seed(0x12345678);
    EXPECT_EQ(Random::state(), 0x12345678330Eu);
}

} // namespace
} // namespace engine
