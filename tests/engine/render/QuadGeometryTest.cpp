/*
 * Checks pixel and quad arithmetic against values worked out by hand: how much of a quad a clip
 * leaves, which whole pixels an upright quad covers, what remains of a rectangle once holes are
 * cut from it, and where a picture is opaque. No window or renderer is opened, since the picture
 * test fills plain SDL surfaces in memory. The tables name their rows, so a failure tells which
 * case broke.
 */
#include "engine/render/QuadGeometry.h"

#include "RenderTestSupport.h"
#include "engine/render/SdlTexture.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

struct AreaCase {
    const char* what;
    Vec2 quad[4];
    PixelRect clip;
    double area;
};

TEST(QuadGeometry, AreaIsWhatTheQuadColorsInsideTheClip) {
    const PixelRect clip{0, 0, 100, 100};
    for (const AreaCase& c : {
             // The half-out quad keeps x 0 to 10 of -10 to 10, so 10 x 20 = 200. The diamond's
             // diagonals are both 20, giving 20 x 20 / 2 = 200, and centered on the clip's corner
             // only a quarter of it, 50, lies inside.
             AreaCase{"inside", {{10, 30}, {30, 30}, {30, 10}, {10, 10}}, clip, 400.0},
             AreaCase{"half out", {{-10, 30}, {10, 30}, {10, 10}, {-10, 10}}, clip, 200.0},
             AreaCase{
                 "over it all", {{-50, 150}, {150, 150}, {150, -50}, {-50, -50}}, clip, 10000.0},
             AreaCase{"outside", {{200, 30}, {230, 30}, {230, 10}, {200, 10}}, clip, 0.0},
             AreaCase{"a diamond", {{50, 40}, {60, 50}, {50, 60}, {40, 50}}, clip, 200.0},
             AreaCase{
                 "a diamond at the corner", {{0, -10}, {10, 0}, {0, 10}, {-10, 0}}, clip, 50.0},
             AreaCase{"an empty clip", {{10, 30}, {30, 30}, {30, 10}, {10, 10}}, {}, 0.0},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(QuadGeometry::areaWithin(c.quad, c.clip), c.area, 1e-3);
    }
}

TEST(QuadGeometry, CoveredPixelsAreWholeOnesOfAnAxisAlignedQuad) {
    const PixelRect clip{0, 0, 100, 100};
    const Vec2 straight[4] = {{10.5f, 30.2f}, {30.0f, 30.2f}, {30.0f, 10.0f}, {10.5f, 10.0f}};
    // Partly covered pixels are dropped: x from 10.5 starts at 11 and ends at 30, so 19 wide, and
    // y from 10 to 30.2 ends at 30, so 20 high.
    EXPECT_EQ(QuadGeometry::coveredPixels(straight, clip), (PixelRect{11, 10, 19, 20}));
    const Vec2 turned[4] = {{50, 40}, {60, 50}, {50, 60}, {40, 50}};
    // A turned quad gives an empty result even though it covers whole pixels around its center.
    EXPECT_TRUE(QuadGeometry::coveredPixels(turned, clip).empty());
    const Vec2 thin[4] = {{10.2f, 30}, {10.8f, 30}, {10.8f, 10}, {10.2f, 10}};
    EXPECT_TRUE(QuadGeometry::coveredPixels(thin, clip).empty());
}

struct SubtractCase {
    const char* what;
    std::vector<PixelRect> holes;
    int left; // pixels left
};

TEST(QuadGeometry, SubtractingHolesLeavesTheRestOnceInRectangles) {
    const PixelRect from{10, 10, 100, 50};
    for (const SubtractCase& c : {
             // The overlapping holes of 200 pixels each share 10 x 5, so 350 go and 4650 stay. The
             // hole across the top reaches only 10 of the 50 rows, taking 1000.
             SubtractCase{"no hole", {}, 5000},
             SubtractCase{"one in the middle", {{40, 20, 20, 10}}, 4800},
             SubtractCase{"two overlapping", {{40, 20, 20, 10}, {50, 25, 20, 10}}, 4650},
             SubtractCase{"across the top", {{0, 0, 200, 20}}, 4000},
             SubtractCase{"outside", {{300, 300, 10, 10}}, 5000},
             SubtractCase{"over it all", {{0, 0, 200, 200}}, 0},
         }) {
        SCOPED_TRACE(c.what);
        std::vector<PixelRect> out;
        QuadGeometry::subtract(from, c.holes, out);
        int area = 0;
        // Pieces that stay in the source, miss the holes and miss one another add up to the
        // expected area only if nothing is lost or counted twice.
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_TRUE(QuadGeometry::contains(from, out[i]));
            area += out[i].w * out[i].h;
            for (const PixelRect& h : c.holes) {
                EXPECT_TRUE(QuadGeometry::intersect(out[i], h).empty());
            }
            for (std::size_t j = i + 1; j < out.size(); ++j) {
                EXPECT_TRUE(QuadGeometry::intersect(out[i], out[j]).empty());
            }
        }
        EXPECT_EQ(area, c.left);
    }
}

TEST(SdlTextureOpaqueMiddle, GrowsOverTheOpaqueFaceOnly) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(s.get(), nullptr, 0x80FFFFFFu);
    const SDL_Rect face{5, 4, 30, 20};
    SDL_FillRect(s.get(), &face, 0xFF102030u);
    EXPECT_EQ(SdlTexture::opaqueMiddle(*s), (PixelRect{5, 4, 30, 20}));
    EXPECT_FALSE(SdlTexture::isOpaque(*s));
    const SDL_Rect hole{20, 15, 1, 1}; // the very middle is see-through
    SDL_FillRect(s.get(), &hole, 0x00000000u);
    // One clear pixel at the center of the 40 x 30 picture empties the result, although the rest
    // of the face is still opaque.
    EXPECT_TRUE(SdlTexture::opaqueMiddle(*s).empty());
    SDL_FillRect(s.get(), nullptr, 0xFF000000u);
    EXPECT_TRUE(SdlTexture::isOpaque(*s));
    EXPECT_EQ(SdlTexture::opaqueMiddle(*s), (PixelRect{0, 0, 40, 30}));
}

} // namespace
} // namespace engine::test
