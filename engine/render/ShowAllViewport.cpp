/*
 * Computes one scale and one offset in the constructor, which the mapping functions then apply in
 * both directions.
 */
#include "engine/render/ShowAllViewport.h"

#include <algorithm>
#include <cmath>

namespace engine {

// A 480x320 design on a 1000x640 output gives min(2.08, 2) = 2, so the area is 960x640 and the
// offset is (20, 0).
ShowAllViewport::ShowAllViewport(Size design, Size output) : design_(design), output_(output) {
    if (design_.width <= 0.0f || design_.height <= 0.0f || output_.width <= 0.0f ||
        output_.height <= 0.0f) {
        // A degenerate window (minimised, zero size) maps nothing; keep the scale usable.
        scale_ = 1.0f;
        // The offset stays zero here, and the scale of 1 keeps the divisions in pixelToDesign()
        // defined.
        return;
    }
    scale_ = std::min(output_.width / design_.width, output_.height / design_.height);
    offset_ = {(output_.width - design_.width * scale_) * 0.5f,
               (output_.height - design_.height * scale_) * 0.5f};
}

Vec2 ShowAllViewport::pixelToDesign(Vec2 px) const {
    return {(px.x - offset_.x) / scale_, design_.height - (px.y - offset_.y) / scale_};
}

PixelRect ShowAllViewport::designRectToPixels(const Rect& r) const {
    // The y axis flips, so the top-left pixel comes from the smallest x and the largest y.
    const Vec2 topLeft = designToPixel({r.getMinX(), r.getMaxY()});
    const Vec2 bottomRight = designToPixel({r.getMaxX(), r.getMinY()});
    const float maxW = output_.width;
    const float maxH = output_.height;
    // Edges are rounded, not the size, so rectangles sharing an edge leave neither a gap nor an
    // overlap. One wholly outside collapses to zero width or height.
    const float x0 = std::clamp(std::round(topLeft.x), 0.0f, maxW);
    const float y0 = std::clamp(std::round(topLeft.y), 0.0f, maxH);
    const float x1 = std::clamp(std::round(bottomRight.x), 0.0f, maxW);
    const float y1 = std::clamp(std::round(bottomRight.y), 0.0f, maxH);
    return {static_cast<int>(x0), static_cast<int>(y0), std::max(0, static_cast<int>(x1 - x0)),
            std::max(0, static_cast<int>(y1 - y0))};
}

PixelRect ShowAllViewport::designAreaPixels() const {
    return designRectToPixels({0.0f, 0.0f, design_.width, design_.height});
}

} // namespace engine
