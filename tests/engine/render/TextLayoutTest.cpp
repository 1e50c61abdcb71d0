/*
 * Checks how text is split into lines for a box width, using a fake font so that the expected
 * breaks can be counted by hand. The table cases go through a helper that keeps just the text of
 * the lines, while a separate test looks at the widths.
 */
#include "engine/render/TextLayout.h"

#include "support/ParamName.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Ten pixels a character (a byte, apart from UTF-8 continuation bytes).
int measure(std::string_view s) {
    int chars = 0;
    for (char c : s) {
        // UTF-8 continuation bytes have the top bits 10, so a two-byte letter counts once, at its
        // lead byte.
        chars += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
    }
    return chars * 10;
}

std::vector<std::string> texts(std::string_view text, int box) {
    std::vector<std::string> out;
    for (const auto& line : TextLayout::layout(text, box, measure)) {
        out.push_back(line.text);
    }
    return out;
}

struct LayoutCase {
    const char* text;
    int box;
    std::vector<std::string> lines;
};

std::string describe(const LayoutCase& c) {
    return paramName(std::string(c.text) + " in " + std::to_string(c.box));
}

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << describe(c);
}

class TextLayoutCases : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TextLayoutCases, SplitsAsExpected) {
    const LayoutCase& c = GetParam();
    EXPECT_EQ(texts(c.text, c.box), c.lines);
}

// A box of 0 turns wrapping off, leaving line breaks alone to split. At 100, "Tap on the" is ten
// characters and just fits, so the break falls at the space after it. A word too long for a box of
// 50 is cut every five characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLayoutCases,
    ::testing::Values(LayoutCase{"one line", 0, {"one line"}}, LayoutCase{"a\nb", 0, {"a", "b"}},
                      LayoutCase{"a\n\nb\n", 0, {"a", "", "b", ""}},
                      LayoutCase{"crlf\r\nend", 0, {"crlf", "end"}},
                      LayoutCase{"Tap on the color", 100, {"Tap on the", "color"}},
                      LayoutCase{"Tap  on", 100, {"Tap on"}},
                      LayoutCase{"abcdefghijklmnop", 50, {"abcde", "fghij", "klmno", "p"}},
                      LayoutCase{"ab abcdefghij", 50, {"ab", "abcde", "fghij"}},
                      LayoutCase{"\xC3\xA9\xC3\xA9\xC3\xA9", 20, {"\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
                      LayoutCase{"x", 5, {"x"}}, // a box narrower than one character
                      LayoutCase{"wrap here\nand here", 40, {"wrap", "here", "and", "here"}}),
    [](const auto& c) { return describe(c.param); });

TEST(TextLayout, ReportsLineWidths) {
    // Widths come from the measure function: 11 characters, the space included, make 110, and an
    // empty line is 0.
    const auto lines = TextLayout::layout("abc\n\nhello world", 0, measure);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].width, 30);
    EXPECT_EQ(lines[1].width, 0);
    EXPECT_EQ(lines[2].width, 110);
}

} // namespace
} // namespace engine
