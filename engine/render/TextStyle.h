// TextStyle: everything that decides how a label's text is laid out and rasterised.
#pragma once

#include <string>

namespace engine {

enum class TextAlignment { Left, Center, Right };

struct TextStyle {
    std::string fontFile;   // relative to the asset folder, e.g. "eurof35.ttf"
    float fontSize = 12.0f; // in points
    float boxWidth = 0.0f; // 0: unbounded (lines break only at '\n'); else words wrap at this width
    float boxHeight = 0.0f; // 0: unbounded
    TextAlignment alignment = TextAlignment::Left;
    float lineHeight = 0.0f; // distance between baselines; 0: the font's own line skip

    bool operator==(const TextStyle&) const = default;
};

} // namespace engine
