// TextLayout: splits a text into the lines a label shows: a line per '\n', and, when a box width
// is set, words wrapped greedily at that width (a word wider than the box is broken between
// characters). Works on UTF-8 and never splits a character. Measuring is left to the caller, so
// the layout can be tested without a font.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TextLayout {
public:
    // Width in pixels of a piece of text.
    using Measure = std::function<int(std::string_view)>;

    struct Line {
        std::string text;
        int width = 0;
    };

    static std::vector<Line> layout(std::string_view utf8, int boxWidth, const Measure& measure);
};

} // namespace engine
