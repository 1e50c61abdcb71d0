/*
 * Holds the portable number writer and reader of DecimalText to the results of std::to_chars and
 * std::from_chars, which serve as the reference. Writing is compared over a mix of chosen and
 * random doubles, reading over a table of good and malformed texts where the error code and the
 * stopping point must agree too. Building it therefore needs a standard library whose charconv
 * handles double.
 */
#include "engine/base/DecimalText.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

using engine::DecimalText;

namespace {

// to_chars writes no terminating zero, so the string is cut at the returned pointer. The shortest
// text of a double takes at most 24 characters, as in -1.7976931348623157e+308, which leaves ample
// room in the buffer.
std::string standardText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string portableText(double value) {
    char buffer[64];
    const auto result = DecimalText::portableToChars(buffer, buffer + sizeof buffer, value);
    EXPECT_EQ(result.ec, std::errc());
    return std::string(buffer, result.ptr);
}

// Values of the kinds the game writes (design points and degrees rounded to four decimals),
// the edges where fixed and scientific swap, and raw doubles of every magnitude.
std::vector<double> samples() {
    // Includes both zeros, whose texts differ by the sign, and both ends of the positive range:
    // 5e-324 is the smallest subnormal and 1.7976931348623157e308 the largest finite double.
    std::vector<double> values = {0.0,       -0.0,
                                  1.0,       -1.0,
                                  0.5,       0.1,
                                  0.0001,    -0.0001,
                                  0.001,     123.4567,
                                  1136.0,    640.0,
                                  1e16,      1.5e16,
                                  123456789, 1e21,
                                  1e22,      1e-5,
                                  2.5e-7,    1e300,
                                  5e-324,    1.7976931348623157e308,
                                  1e15,      99999.99,
                                  0.3,       2.0 / 3.0};
    // The fixed seed makes the raw bit patterns below the same on each run, so a failing value can
    // be met again.
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> design(-3000.0, 3000.0);
    for (int i = 0; i < 4000; ++i) {
        // Scale, round, scale back: 12.34567 becomes 123457 and then 12.3457.
        values.push_back(std::round(design(random) * 10000.0) / 10000.0);
    }
    for (int i = 0; i < 4000; ++i) {
        std::uint64_t bits = random();
        double value;
        // Copying the bits gives a double of any sign and exponent without breaking aliasing
        // rules. Patterns that mean infinity or NaN are dropped next, so slightly fewer than 4000
        // values are added.
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) {
            values.push_back(value);
        }
    }
    return values;
}

} // namespace

TEST(DecimalTextTest, PortableTextIsTheStandardShortestText) {
    for (double value : samples()) {
        ASSERT_EQ(portableText(value), standardText(value)) << "bits of " << value;
    }
    EXPECT_EQ(portableText(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(portableText(-std::numeric_limits<double>::infinity()), "-inf");
}

TEST(DecimalTextTest, PortableTextReportsAShortBuffer) {
    char buffer[4];
    // The text needs eight characters and the buffer holds four.
    const auto result = DecimalText::portableToChars(buffer, buffer + sizeof buffer, 123.4567);
    EXPECT_EQ(result.ec, std::errc::value_too_large);
}

TEST(DecimalTextTest, PortableReadingIsTheStandardReading) {
    // Besides plain numbers, the table holds texts that are read only in part: "12ab" stops after
    // 12, and "1e+" stops after 1 because the exponent has no digits. A leading plus or space is
    // no number at all, and "0x10" reads as 0 up to the x.
    const std::vector<std::string> texts = {"0",
                                            "-0",
                                            "1",
                                            "0.97",
                                            "1e3",
                                            "1E-3",
                                            "2.5e+2",
                                            ".5",
                                            "5.",
                                            "-.5",
                                            "12ab",
                                            "1e",
                                            "1e+",
                                            "3.0x",
                                            "",
                                            "-",
                                            ".",
                                            "+1",
                                            " 1",
                                            "abc",
                                            "inf",
                                            "-INF",
                                            "nan",
                                            "1e999",
                                            "0x10",
                                            "1..2",
                                            "00012",
                                            "1e-999",
                                            "0.016666666666666666"};
    for (const std::string& text : texts) {
        const char* first = text.data();
        const char* last = first + text.size();
        // Both start from the same value, which none of the texts spells.
        double standard = -7.0;
        double portable = -7.0;
        const auto want = std::from_chars(first, last, standard);
        const auto got = DecimalText::portableFromChars(first, last, portable);
        EXPECT_EQ(got.ec, want.ec) << '"' << text << '"';
        EXPECT_EQ(got.ptr - first, want.ptr - first) << '"' << text << '"';
        // On an error only the code and position are compared. NaN is left out because it never
        // equals itself.
        if (want.ec == std::errc() && !std::isnan(standard)) {
            EXPECT_EQ(portable, standard) << '"' << text << '"';
        }
    }
}
