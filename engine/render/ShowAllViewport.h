// ShowAllViewport: the show-all mapping between design points (y up, origin bottom-left) and
// output pixels (y down, origin top-left): one uniform scale that fits the whole design area,
// centered, with bands where the aspects differ. Pure arithmetic, no dependencies beyond base.
#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {

struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    constexpr bool empty() const { return w <= 0 || h <= 0; }
    constexpr bool operator==(const PixelRect&) const = default;
};

class ShowAllViewport {
public:
    ShowAllViewport() = default;
    ShowAllViewport(Size design, Size output);

    Size getDesignSize() const { return design_; }
    Size getOutputSize() const { return output_; }
    float getScale() const { return scale_; }
    // Top-left pixel of the design area.
    Vec2 getOffset() const { return offset_; }

    Vec2 designToPixel(Vec2 p) const {
        return {offset_.x + p.x * scale_, offset_.y + (design_.height - p.y) * scale_};
    }
    Vec2 pixelToDesign(Vec2 px) const;
    // Pixels covered by a design rectangle, rounded to whole pixels and kept inside the output.
    PixelRect designRectToPixels(const Rect& r) const;
    // The pixels of the whole design area (the part between the bands).
    PixelRect designAreaPixels() const;

private:
    Size design_;
    Size output_;
    float scale_ = 1.0f;
    Vec2 offset_;
};

} // namespace engine
