/*
 * Pins the exact text JsonWriter produces for nesting, escaping, integers and doubles. Each case
 * feeds a fresh writer and compares the whole result of str(), so a stray comma or space fails it.
 * A lone value outside any object or array is accepted, which the escaping and number tests rely
 * on.
 */
#include "engine/base/JsonWriter.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace engine {
namespace {

TEST(JsonWriterTest, NestsObjectsAndArraysWithCommasBetweenValues) {
    JsonWriter json;
    json.beginObject();
    json.field("n", 3);
    json.key("list");
    json.beginArray();
    json.value(true);
    json.valueNull();
    // An empty container is the case where the comma state can slip: it needs a comma before it as
    // an element, yet none inside.
    json.beginObject();
    json.endObject();
    json.beginArray();
    json.endArray();
    json.endArray();
    json.field("s", "x");
    json.endObject();
    EXPECT_EQ(json.str(), R"({"n":3,"list":[true,null,{},[]],"s":"x"})");
}

TEST(JsonWriterTest, EscapesQuotesBackslashesAndControlCharacters) {
    JsonWriter json;
    // The last two bytes are one UTF-8 character and must pass through unescaped.
    json.value(std::string("a\"b\\c\nd\re\tf\x01g\x1f") + "\xc3\xa9");
    EXPECT_EQ(json.str(), "\"a\\\"b\\\\c\\nd\\re\\tf\\u0001g\\u001f\xc3\xa9\"");
}

TEST(JsonWriterTest, WritesEveryIntegerTypeInFull) {
    JsonWriter json;
    json.beginArray();
    json.value(-7);
    json.value(std::numeric_limits<std::int64_t>::min());
    // This value has no exact double, so integers must not be written by way of one.
    json.value(std::numeric_limits<std::uint64_t>::max());
    json.value(long{42});
    json.endArray();
    EXPECT_EQ(json.str(), "[-7,-9223372036854775808,18446744073709551615,42]");
}

struct NumberCase {
    double number;
    const char* shortest; // value()
    // Null skips the fixed form for that row; the largest double has a test of its own.
    const char* fixed3;   // fixed(3)
    const char* digits6;  // significant(6)
};

TEST(JsonWriterTest, NumbersInTheirThreeForms) {
    // Rounding to four decimals makes -0.00001 a plain 0 in the shortest form, while fixed keeps
    // the sign. NaN and infinity come out as 0, since JSON has no way to write them.
    const NumberCase cases[] = {
        {0.0, "0", "0.000", "0"},
        {-0.00001, "0", "-0.000", "-1e-05"},
        {1.5, "1.5", "1.500", "1.5"},
        {0.123456789, "0.1235", "0.123", "0.123457"},
        {1700000001.5, "1700000001.5", "1700000001.500", "1.7e+09"},
        {-320.00004, "-320", "-320.000", "-320"},
        {std::nan(""), "0", "0", "0"},
        {std::numeric_limits<double>::infinity(), "0", "0", "0"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308", nullptr, "1.79769e+308"},
    };
    for (const NumberCase& c : cases) {
        JsonWriter shortest;
        shortest.value(c.number);
        EXPECT_EQ(shortest.str(), c.shortest) << c.number;
        if (c.fixed3 != nullptr) {
            JsonWriter fixed;
            fixed.fixed(c.number, 3);
            EXPECT_EQ(fixed.str(), c.fixed3) << c.number;
        }
        JsonWriter digits;
        digits.significant(c.number, 6);
        EXPECT_EQ(digits.str(), c.digits6) << c.number;
    }
}

TEST(JsonWriterTest, FixedFormOfTheLargestNumberIsWrittenWhole) {
    JsonWriter json;
    json.fixed(std::numeric_limits<double>::max(), 3);
    // 309 digits before the point, then the point and three zeros.
    EXPECT_EQ(json.str().size(), 309u + 4u);
    EXPECT_EQ(json.str().substr(0, 6), "179769");
    EXPECT_EQ(json.str().substr(json.str().size() - 4), ".000");
}

} // namespace
} // namespace engine
