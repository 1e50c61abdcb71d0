/*
 * Pins down the two sources that make runs repeatable: a clock that can be seeded and then follows
 * game time, and a random generator that must draw exactly as the C library's 48-bit one does. The
 * clock keeps static state, so its fixture resets it before and after each test. The generator is
 * compared draw by draw with `lrand48`, and its state is read back to resume or skip.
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
    // Only whole seconds since the seed count: 0.75 adds nothing yet, and the next 0.25 completes
    // the first second.
    Clock::advance(0.75);
    EXPECT_EQ(Clock::nowSeconds(), 1'700'000'000);
    Clock::advance(0.25);
    EXPECT_EQ(Clock::nowSeconds(), 1'700'000'001);
    Clock::advance(-5.0); // ignored: time never runs back
    // 3.0 + 0.75 + 0.25 = 4.0: seeding does not restart game time, and the negative step left no
    // trace.
    EXPECT_DOUBLE_EQ(Clock::gameTime(), 4.0);
}

TEST_F(ClockTest, UnseededClockIsTheSystemTime) {
    const auto system = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    // The two clocks are read one after the other, so a second may turn in between.
    EXPECT_NEAR(static_cast<double>(Clock::nowSeconds()), static_cast<double>(system), 2.0);
}

TEST(RandomTest, IsThePosix48BitGenerator) {
    // Negative seeds and seeds wider than 32 bits are included because `srand48` keeps only the
    // low 32 bits, and `seed` has to cut them the same way.
    for (const long seed : {0L, 1L, 12345L, 1'700'000'000L, -7L, 0x1234567890L}) {
        Random random;
        random.seed(seed);
        ::srand48(seed);
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(random.next(), ::lrand48()) << "seed " << seed << " draw " << i;
        }
    }
    // srand48's documented state: the seed in the high 32 bits over 0x330E.
    Random random;
    random.seed(0x12345678);
    EXPECT_EQ(random.state(), 0x12345678330Eu);
    EXPECT_EQ(Random().next(), Random(0x1234ABCD330Eu).next()) << "unseeded as the C library";
}

TEST(RandomTest, StateReadBackResumesTheSameDrawsAndSkipMovesOnAsDrawsWould) {
    Random random(0xFFFF'0000'1234'5678u);
    EXPECT_EQ(random.state(), 0x0000'1234'5678u) << "48 bits";
    // Zero draws must leave the state untouched. Comparing the next draw as well shows that both
    // generators go on alike.
    for (const std::uint64_t draws : {0u, 1u, 2u, 3u, 36u, 168u, 300u, 1000u}) {
        Random drawn(random.state());
        for (std::uint64_t i = 0; i < draws; ++i) {
            drawn.next();
        }
        Random skipped(random.state());
        skipped.skip(draws);
        EXPECT_EQ(skipped.state(), drawn.state()) << draws << " draws";
        EXPECT_EQ(skipped.next(), drawn.next());
    }
}

} // namespace
} // namespace engine
