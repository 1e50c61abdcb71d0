/*
 * Checks how a 640 x 1136 design area is scaled and centred in outputs of other shapes, and how
 * points and rectangles map between the two. A table of outputs feeds one parameterized test,
 * which compares scale and offset with worked values and maps points there and back. Two plain
 * tests cover whole-pixel rectangles and an output of zero size.
 */
#include "engine/render/ShowAllViewport.h"

#include "support/ParamName.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct ViewportCase {
    Size output;
    float scale;
    Vec2 offset;
};

std::string describe(const ViewportCase& c) {
    return paramName(std::to_string(static_cast<int>(c.output.width)) + "x" +
                     std::to_string(static_cast<int>(c.output.height)));
}

void PrintTo(const ViewportCase& c, std::ostream* out) {
    *out << describe(c);
}

class ShowAllViewportCases : public ::testing::TestWithParam<ViewportCase> {};

TEST_P(ShowAllViewportCases, FitsAndCentersTheDesignArea) {
    const ViewportCase& c = GetParam();
    const ShowAllViewport v({640.0f, 1136.0f}, c.output);
    EXPECT_FLOAT_EQ(v.getScale(), c.scale);
    EXPECT_NEAR(v.getOffset().x, c.offset.x, 1e-3);
    EXPECT_NEAR(v.getOffset().y, c.offset.y, 1e-3);
    // The design corners land on the band edges, y flipped.
    const Vec2 bottomLeft = v.designToPixel({0.0f, 0.0f});
    EXPECT_NEAR(bottomLeft.x, c.offset.x, 1e-3);
    EXPECT_NEAR(bottomLeft.y, c.output.height - c.offset.y, 1e-3);
    for (const Vec2 p : {Vec2{0.0f, 0.0f}, Vec2{320.0f, 568.0f}, Vec2{12.5f, 1100.25f}}) {
        const Vec2 back = v.pixelToDesign(v.designToPixel(p));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
}

// The scale is the smaller side ratio, and each offset is half of what is left over. For 320 x
// 1000 the ratios are 0.5 and about 0.88, so the height becomes 568 and the offset (1000 - 568) /
// 2 = 216.
INSTANTIATE_TEST_SUITE_P(
    Outputs, ShowAllViewportCases,
    ::testing::Values(ViewportCase{{640.0f, 1136.0f}, 1.0f, {0.0f, 0.0f}},
                      ViewportCase{{1280.0f, 2272.0f}, 2.0f, {0.0f, 0.0f}}, // high-DPI
                      ViewportCase{{900.0f, 1136.0f}, 1.0f, {130.0f, 0.0f}},
                      ViewportCase{{320.0f, 1000.0f}, 0.5f, {0.0f, 216.0f}},
                      ViewportCase{{1136.0f, 640.0f},
                                   640.0f / 1136.0f,
                                   {(1136.0f - 640.0f * 640.0f / 1136.0f) / 2.0f, 0.0f}}),
    [](const auto& c) { return describe(c.param); });

TEST(ShowAllViewport, RectanglesBecomeWholePixelsInsideTheOutput) {
    const ShowAllViewport v({640.0f, 1136.0f}, {900.0f, 1136.0f});
    EXPECT_EQ(v.designAreaPixels(), (PixelRect{130, 0, 640, 1136}));
    // Pixel rows count from the top: the design bottom is row 1136, so a rectangle 50 high starts
    // at 1086.
    EXPECT_EQ(v.designRectToPixels({0.0f, 0.0f, 100.0f, 50.0f}), (PixelRect{130, 1086, 100, 50}));
    // In pixels this spans x -870 to -370 and starts below row 1136, so clipping leaves an empty
    // rectangle at the corner.
    EXPECT_EQ(v.designRectToPixels({-1000.0f, -1000.0f, 500.0f, 500.0f}),
              (PixelRect{0, 1136, 0, 0}));
    EXPECT_TRUE(v.designRectToPixels({10.0f, 10.0f, 0.0f, 20.0f}).empty());
}

TEST(ShowAllViewport, ADegenerateOutputMapsNothingAndStaysFinite) {
    const ShowAllViewport v({640.0f, 1136.0f}, {0.0f, 0.0f});
    EXPECT_TRUE(v.designAreaPixels().empty());
    // A zero output leaves no usable scale to divide by, yet the result must not be infinite or
    // NaN.
    const Vec2 p = v.pixelToDesign({10.0f, 10.0f});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

} // namespace
} // namespace engine
