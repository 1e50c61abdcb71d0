/*
 * Draws small scenes through an SdlRenderer on an offscreen target, saves the frame as PNG, loads
 * it back and compares single pixels with colors worked out by hand. Scenes are given in design
 * points with y up, while a loaded frame is read in output pixels with y down, so the probes flip
 * y. Drawing goes between beginFrame and endFrame, and the picture files must be on disk under the
 * asset root before they are loaded. Other tests look at texture sizes, object identity and the
 * number of error lines. A target built on demand covers work done before the SDL renderer exists.
 */
#include "engine/render/SdlRenderer.h"

#include "RenderTestSupport.h"
#include "engine/render/AssetPaths.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace engine::test {
namespace {

// The lowest channel is 20, well above the 6 that near() lets through, so an untouched pixel
// cannot pass for black or for one of the pure colors drawn here.
constexpr Color4B kClear{20, 40, 60, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

// Every probe runs on each backend the machine has; the software one is always there.
class SdlRendererTest : public ::testing::TestWithParam<const char*> {
protected:
    // The root has to name the folder the pictures are written to, because the tests load them by
    // bare file name. Tests that need another picture write it to the same folder themselves.
    void SetUp() override {
        AssetPaths::setRoot(dir.path().string());
        writeSolidPng(dir.file("white.png"), 64, 64, 0xFFFFFFFFu);
    }
    // Runs before the fixture and its folder are destroyed, so the root stops naming this test's
    // folder while the folder still exists.
    void TearDown() override { AssetPaths::setRoot(""); }

    // Writes over the same file at each call. That does not disturb a Frame taken earlier, which
    // holds its pixels in its own surface.
    Frame capture(SdlRenderer& renderer) {
        const std::string png = dir.file("frame.png");
        EXPECT_TRUE(renderer.saveFrame(png));
        return Frame(png);
    }

    // Output pixel of a design point in a frame of the design size.
    static Color4B probe(const Frame& f, float x, float y) {
        // Design y 132 becomes row 1136 - 132 = 1004. Keep y above 0: y 0 would give row 1136, one
        // past the last, and Frame::at does no bounds check.
        return f.at(static_cast<int>(x), static_cast<int>(1136.0f - y));
    }

    // GoogleTest makes a new fixture for each test and backend, so files written by one test are
    // not found by another.
    TempDir dir;
};

TEST_P(SdlRendererTest, TintedPictureLandsWhereAndInTheColorExpected) {
    OPEN_OR_SKIP(target, 640, 1136);
    SdlRenderer& r = target->renderer();
    const auto white = r.loadTexture("white.png");
    ASSERT_FALSE(white->isPlaceholder());
    // The size is that of the picture itself, one design point for each of its pixels, and does
    // not depend on how large it is drawn.
    EXPECT_EQ(white->getSize(), Size(64.0f, 64.0f));
    Vec2 corners[4];
    r.beginFrame(kClear);
    quad(corners, {100.0f, 100.0f, 64.0f, 64.0f});
    r.drawTexture(*white, corners, {255, 0, 0, 255});
    quad(corners, {300.0f, 900.0f, 64.0f, 64.0f});
    r.drawTexture(*white, corners, {0, 0, 255, 128}); // half opacity over the clear color
    r.endFrame(false);

    const Frame f = capture(r);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.width(), 640);
    EXPECT_EQ(f.height(), 1136);
    EXPECT_TRUE(near(probe(f, 132, 132), {255, 0, 0, 255})) << probe(f, 132, 132);
    EXPECT_TRUE(near(probe(f, 102, 102), {255, 0, 0, 255})) << "y is up: bottom-left corner";
    // The quad spans 100 to 164 on both axes, so x 96 and y 168 are each four points outside it.
    EXPECT_TRUE(near(probe(f, 96, 132), kClear)) << probe(f, 96, 132);
    EXPECT_TRUE(near(probe(f, 132, 168), kClear)) << probe(f, 132, 168);
    // Alpha 128 is about 0.5 of blue over the clear color: red 20 and green 40 halve to 10 and 20,
    // and blue is 60 x 0.498 + 255 x 0.502 = 158.
    EXPECT_TRUE(near(probe(f, 332, 932), {10, 20, 158, 255})) << probe(f, 332, 932);
}

TEST_P(SdlRendererTest, RotatedQuadCoversItsTurnedCorners) {
    OPEN_OR_SKIP(target, 640, 1136);
    SdlRenderer& r = target->renderer();
    const auto white = r.loadTexture("white.png");
    // A 100-point square around (320, 568) turned by 45 degrees: a diamond.
    const Vec2 c{320.0f, 568.0f};
    // Half the diagonal of the square, about 70.7, is the distance from its center to each corner.
    const float h = 50.0f * std::sqrt(2.0f);
    const Vec2 corners[4] = {{c.x, c.y - h}, {c.x + h, c.y}, {c.x, c.y + h}, {c.x - h, c.y}};
    r.beginFrame(kClear);
    r.drawTexture(*white, corners, {0, 255, 0, 255});
    r.endFrame(false);

    const Frame f = capture(r);
    const Color4B green{0, 255, 0, 255};
    // A probe 62 from the center is beyond the unturned square's 50 but within the diamond's 70.7.
    // The point 45 off on both axes is the reverse: inside the square, but 45 + 45 = 90 is outside
    // the diamond.
    EXPECT_TRUE(near(probe(f, 320, 568 + 62), green)) << "tip above the unturned square";
    EXPECT_TRUE(near(probe(f, 320 - 62, 568), green)) << "tip left of the unturned square";
    EXPECT_TRUE(near(probe(f, 320 + 45, 568 + 45), kClear)) << "corner the turn cleared";
    EXPECT_TRUE(near(probe(f, 320, 568), green));
}

struct BandCase {
    int width;
    int height;
    bool sideBands; // else bands above and below
};

TEST_P(SdlRendererTest, ShowAllKeepsTheWholeDesignAreaAndOnlyBackdropsReachTheBands) {
    for (const BandCase bc :
         {BandCase{900, 1136, true}, BandCase{320, 1000, false}, BandCase{1136, 640, true}}) {
        SCOPED_TRACE(std::to_string(bc.width) + "x" + std::to_string(bc.height));
        OPEN_OR_SKIP(target, bc.width, bc.height);
        SdlRenderer& r = target->renderer();
        r.beginFrame(kClear);
        // Over the whole design area: a backdrop, carried on into the bands (over their black).
        r.fillRect({-400.0f, -400.0f, 1440.0f, 1936.0f}, {255, 255, 0, 40});
        // Across the edges but not over the whole area: it stays inside.
        r.fillRect({-400.0f, 500.0f, 1440.0f, 100.0f}, {0, 255, 0, 255});
        // The upright bar tests the bands above and below as the level one tests the side bands.
        // Neither covers the design area in both directions, so neither counts as a backdrop.
        r.fillRect({300.0f, -400.0f, 40.0f, 1936.0f}, {0, 255, 0, 255});
        r.fillRect({0.0f, 0.0f, 10.0f, 10.0f}, {255, 0, 0, 255});      // bottom-left corner
        r.fillRect({630.0f, 1126.0f, 10.0f, 10.0f}, {0, 0, 255, 255}); // top-right corner
        r.endFrame(false);
        const Frame f = capture(r);
        ASSERT_EQ(f.width(), bc.width);
        const ShowAllViewport& v = r.getViewport();
        // The smaller of the two ratios is the one at which the whole area still fits.
        const float scale = std::min(static_cast<float>(bc.width) / 640.0f,
                                     static_cast<float>(bc.height) / 1136.0f);
        EXPECT_NEAR(v.getScale(), scale, 1e-5);
        // Both probes lie two points inside the 10-point corner squares, so they fail if any part
        // of the design area's corners is cut off or shifted.
        const Vec2 bl = v.designToPixel({2.0f, 2.0f});
        const Vec2 tr = v.designToPixel({638.0f, 1134.0f});
        EXPECT_TRUE(near(f.at(int(bl.x), int(bl.y)), {255, 0, 0, 255}))
            << f.at(int(bl.x), int(bl.y));
        EXPECT_TRUE(near(f.at(int(tr.x), int(tr.y)), {0, 0, 255, 255}))
            << f.at(int(tr.x), int(tr.y));
        // The backdrop's alpha of 40 over black leaves 255 x 40 / 255 = 40 in red and green. The
        // clear color would show here as well if it reached the bands.
        const Color4B band{40, 40, 0, 255};
        const Vec2 across = v.designToPixel({320.0f, 550.0f});
        const Vec2 along = v.designToPixel({320.0f, 568.0f});
        if (bc.sideBands) {
            EXPECT_GT(v.getOffset().x, 1.0f);
            // Only the outermost columns are read, once away from the level bar and once at y 550,
            // the middle of its height, where a leak would show green.
            for (const int x : {0, bc.width - 1}) {
                EXPECT_TRUE(near(f.at(x, bc.height / 4), band, 2)) << f.at(x, bc.height / 4);
                EXPECT_TRUE(near(f.at(x, int(across.y)), band, 2)) << "the green bar leaked";
            }
        } else {
            EXPECT_GT(v.getOffset().y, 1.0f);
            // The same for the outermost rows, with the second probe at x 320, the middle of the
            // upright bar.
            for (const int y : {0, bc.height - 1}) {
                EXPECT_TRUE(near(f.at(bc.width / 4, y), band, 2)) << f.at(bc.width / 4, y);
                EXPECT_TRUE(near(f.at(int(along.x), y), band, 2)) << "the green bar leaked";
            }
        }
        const Vec2 inside = v.designToPixel({100.0f, 900.0f});
        const Color4B middle = f.at(int(inside.x), int(inside.y));
        // Within the design area the backdrop lies over the clear color: 20 x 215 / 255 + 40 = 57,
        // and likewise 74 for green and 51 for blue.
        EXPECT_TRUE(near(middle, {57, 74, 51, 255}, 8)) << middle;
    }
}

TEST_P(SdlRendererTest, ClipRectanglesNestByIntersection) {
    OPEN_OR_SKIP(target, 640, 1136);
    SdlRenderer& r = target->renderer();
    const Color4B red{255, 0, 0, 255};
    const Color4B blue{0, 0, 255, 255};
    r.beginFrame(kClear);
    r.pushClip({100.0f, 100.0f, 200.0f, 200.0f});
    r.pushClip({200.0f, 200.0f, 200.0f, 200.0f});
    r.fillRect({0.0f, 0.0f, 640.0f, 1136.0f}, red); // only 200..300 on both axes
    // Popping must bring back the outer clip of 100 to 300, not remove clipping altogether. The
    // two blue fills check this, one wholly outside that clip and one cut at its sides.
    r.popClip();
    r.fillRect({0.0f, 500.0f, 640.0f, 100.0f}, blue); // outside the outer clip: nothing
    r.fillRect({0.0f, 120.0f, 640.0f, 20.0f}, blue);  // 100..300 only
    r.popClip();
    // An empty clip has to stay a clip that lets nothing through. Taken as no clip at all, it
    // would let this fill paint the whole area red.
    r.pushClip({500.0f, 500.0f, 0.0f, 0.0f}); // empty: draws nothing
    r.fillRect({0.0f, 0.0f, 640.0f, 1136.0f}, red);
    r.popClip();
    r.endFrame(false);

    const Frame f = capture(r);
    EXPECT_TRUE(near(probe(f, 250, 250), red));
    EXPECT_TRUE(near(probe(f, 150, 250), kClear)) << "outside the inner clip";
    EXPECT_TRUE(near(probe(f, 350, 250), kClear)) << "outside the outer clip";
    EXPECT_TRUE(near(probe(f, 320, 550), kClear)) << "outside the outer clip";
    EXPECT_TRUE(near(probe(f, 150, 130), blue));
    EXPECT_TRUE(near(probe(f, 50, 130), kClear));
    EXPECT_TRUE(near(probe(f, 500, 900), kClear)) << "the empty clip let a fill through";
}

struct CullCase {
    const char* what;
    Rect quad;
    bool clipped; // inside a pushed clip, else only the design area's
    bool sent;
};

// Unseen quads are left out, and none that colors a pixel is: each edge of the clip, in design
// points (y up) on an output of the design size, so a point is a pixel.
TEST_P(SdlRendererTest, QuadsWhollyOutsideTheClipAreLeftOutAndEdgeQuadsStillDraw) {
    OPEN_OR_SKIP(target, 640, 1136);
    SdlRenderer& r = target->renderer();
    const auto white = r.loadTexture("white.png");
    const Rect clip{200.0f, 200.0f, 200.0f, 200.0f};
    const Color4B red{255, 0, 0, 255};
    for (const CullCase& c : {
             // The first quad ends at 100 + 98 = 198, two points short of the clip's edge at 200,
             // and is left out. The one ending at 199.5 shows nothing inside either, but must
             // still be sent, as culling allows a margin of a pixel.
             CullCase{"left of it", {100.0f, 250.0f, 98.0f, 50.0f}, true, false},
             CullCase{"right of it", {402.0f, 250.0f, 50.0f, 50.0f}, true, false},
             CullCase{"below it", {250.0f, 100.0f, 50.0f, 98.0f}, true, false},
             CullCase{"above it", {250.0f, 402.0f, 50.0f, 50.0f}, true, false},
             CullCase{"below the design area", {250.0f, -100.0f, 50.0f, 98.0f}, false, false},
             CullCase{
                 "within a pixel of its left edge", {100.0f, 250.0f, 99.5f, 50.0f}, true, true},
             CullCase{"two points over its left edge", {100.0f, 250.0f, 102.0f, 50.0f}, true, true},
             CullCase{"two points over its right edge", {398.0f, 250.0f, 50.0f, 50.0f}, true, true},
             CullCase{
                 "two points over its bottom edge", {250.0f, 100.0f, 50.0f, 102.0f}, true, true},
             CullCase{"two points over its top edge", {250.0f, 398.0f, 50.0f, 50.0f}, true, true},
             CullCase{"two points over the design area's bottom",
                      {250.0f, -100.0f, 50.0f, 102.0f},
                      false,
                      true},
         }) {
        SCOPED_TRACE(c.what);
        Vec2 corners[4];
        quad(corners, c.quad);
        r.beginFrame(kClear);
        if (c.clipped) {
            // The clip is still pushed when the frame ends. The last case, measured against the
            // design area alone, therefore also needs the next frame to begin without it.
            r.pushClip(clip);
        }
        r.drawTexture(*white, corners, red);
        // Read while the frame is open, right after the draw, so the count is known before
        // endFrame.
        EXPECT_EQ(r.getQuadsSent(), c.sent ? 1 : 0);
        const Frame f = capture(r);
        r.endFrame(false);
        const Rect area = c.clipped ? clip : Rect{0.0f, 0.0f, 640.0f, 1136.0f};
        const float minX = std::max(area.getMinX(), c.quad.getMinX());
        const float maxX = std::min(area.getMaxX(), c.quad.getMaxX());
        const float minY = std::max(area.getMinY(), c.quad.getMinY());
        const float maxY = std::min(area.getMaxY(), c.quad.getMaxY());
        // The color is checked only where at least two points on each axis are inside, so that the
        // probe at their middle is clear of the edge. A quad ending at 202 is probed at x 201.
        if (maxX - minX >= 2.0f && maxY - minY >= 2.0f) {
            const Color4B seen = probe(f, (minX + maxX) / 2.0f, (minY + maxY) / 2.0f);
            EXPECT_TRUE(near(seen, red)) << "the part inside: " << seen;
        }
    }
}

TEST_P(SdlRendererTest, MissingPictureIsAMagentaPlaceholderWithOneLogLine) {
    OPEN_OR_SKIP(target, 640, 1136);
    SdlRenderer& r = target->renderer();
    LogCapture errors(LogLevel::Error);
    const auto first = r.loadTexture("no-such-picture.png");
    const auto again = r.loadTexture("no-such-picture.png");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isPlaceholder());
    // The failed load is remembered under its name: the second call gives back the same texture,
    // which is why the error is logged once and not at each request.
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->getSize(), Size(32.0f, 32.0f));
    ASSERT_EQ(errors.lines().size(), 1u);
    EXPECT_NE(errors.lines()[0].find("no-such-picture.png"), std::string::npos)
        << errors.lines()[0];

    Vec2 corners[4];
    quad(corners, {200.0f, 200.0f, 32.0f, 32.0f});
    r.beginFrame(kClear);
    // Drawn with a white tint, which leaves the placeholder's own color as it is.
    r.drawTexture(*first, corners, {255, 255, 255, 255});
    r.endFrame(false);
    EXPECT_TRUE(near(probe(capture(r), 216, 216), {255, 0, 255, 255}));
}

// A page brings some pictures after the start, in place of transparent stand-ins of their size.
TEST_P(SdlRendererTest, AReloadedPictureShowsItsNewPixelsWhereItsSizeHolds) {
    OPEN_OR_SKIP(target, 640, 1136);
    SdlRenderer& r = target->renderer();
    writeSolidPng(dir.file("late.png"), 64, 64, 0x00000000u);
    const auto late = r.loadTexture("late.png");
    // Draws one full frame with the texture and returns the pixel at its center, 100 + 32 = 132 on
    // both axes.
    const auto draw = [&r, this](const Texture& texture) {
        Vec2 corners[4];
        r.beginFrame(kClear);
        quad(corners, {100.0f, 100.0f, 64.0f, 64.0f});
        r.drawTexture(texture, corners, {255, 255, 255, 255});
        r.endFrame(false);
        return probe(capture(r), 132, 132);
    };
    EXPECT_TRUE(near(draw(*late), kClear));
    writeSolidPng(dir.file("late.png"), 64, 64, 0xFFFF0000u);
    // Writing the file changes nothing on screen until this call. The new pixels go into the
    // texture object already handed out, so `late` shows them without being loaded again.
    r.reloadTexture("late.png");
    const Color4B red = draw(*late);
    EXPECT_TRUE(near(red, {255, 0, 0, 255})) << red;
    EXPECT_EQ(r.loadTexture("late.png"), late);

    // Another size cannot be swapped under nodes laid out for the old one: they keep it, and the
    // next load reads the new file.
    writeSolidPng(dir.file("late.png"), 32, 32, 0xFF00FF00u);
    r.reloadTexture("late.png");
    EXPECT_TRUE(near(draw(*late), {255, 0, 0, 255}));
    // After the size change the name leads to a new 32 x 32 texture, while `late` goes on showing
    // the old red one.
    EXPECT_EQ(r.loadTexture("late.png")->getSize(), Size(32.0f, 32.0f));
}

TEST_P(SdlRendererTest, TextTexturesGrowWithTextAndLines) {
    if (!std::filesystem::exists(kTestFont)) {
        GTEST_SKIP() << "no test font";
    }
    OPEN_OR_SKIP(target, 640, 1136);
    SdlRenderer& r = target->renderer();
    TextStyle style;
    style.fontFile = kTestFont;
    style.fontSize = 40.0f;
    // Empty text gives a null pointer and not an empty texture, so callers have to check before
    // they use the result.
    EXPECT_EQ(r.renderText(style, ""), nullptr);
    const Size one = r.renderText(style, "Tap")->getSize();
    const Size longer = r.renderText(style, "Tap on the color")->getSize();
    const Size twoLines = r.renderText(style, "Tap on the color\nof the platform")->getSize();
    EXPECT_GT(one.width, 20.0f);
    EXPECT_GT(longer.width, one.width * 2.0f);
    // The height comes from the number of lines and not from the letters in them: "Tap on the
    // color" is as high as "Tap".
    EXPECT_EQ(longer.height, one.height);
    EXPECT_NEAR(twoLines.height, one.height * 2.0f, 1.0f);
    EXPECT_EQ(twoLines.width, longer.width) << "the widest line sets the width";

    style.lineHeight = 100.0f;
    // A set line height replaces the font's own, so three lines are exactly 3 x 100 points.
    EXPECT_EQ(r.renderText(style, "a\nb\nc")->getSize().height, 300.0f);
    // Lines left at 100 points could pass the wrapping check below with fewer than the three it is
    // meant to prove.
    style.lineHeight = 0.0f;

    style.boxWidth = 200.0f;
    const Size wrapped = r.renderText(style, "Tap on the color of the platform BEFORE")->getSize();
    // With a box the texture is as wide as the box, not as its widest wrapped line.
    EXPECT_EQ(wrapped.width, 200.0f);
    EXPECT_GE(wrapped.height, one.height * 3.0f) << "words wrap at the box width";
    style.boxHeight = 50.0f;
    // A box height fixes the height in the same way, even for four lines that need more than 50
    // points.
    EXPECT_EQ(r.renderText(style, "a\nb\nc\nd")->getSize().height, 50.0f);
}

TEST_P(SdlRendererTest, DenseOutputsGetSharperTextOfTheSameDesignSize) {
    if (!std::filesystem::exists(kTestFont)) {
        GTEST_SKIP() << "no test font";
    }
    TextStyle style;
    style.fontFile = kTestFont;
    style.fontSize = 40.0f;
    Size normal;
    {
        // The inner scope closes the first target before the second is opened and lets both use
        // the same name, so the size to compare is kept outside it.
        OPEN_OR_SKIP(target, 640, 1136);
        normal = target->renderer().renderText(style, "Best score\n1234")->getSize();
    }
    // Twice the design size on both axes, so the scale is 2. Sizes are still reported in design
    // points, and a result near twice `normal` would mean that output pixels had leaked out.
    OPEN_OR_SKIP(target, 1280, 2272);
    const Size dense = target->renderer().renderText(style, "Best score\n1234")->getSize();
    EXPECT_NEAR(dense.width, normal.width, normal.width * 0.05f);
    EXPECT_NEAR(dense.height, normal.height, normal.height * 0.05f);
    style.boxWidth = 300.0f;
    // A box width is given in design points and comes back exactly, with no allowance for the
    // denser output.
    EXPECT_EQ(target->renderer().renderText(style, "a")->getSize().width, 300.0f);
}

TEST_P(SdlRendererTest, LinesAlignWithinTheBlock) {
    if (!std::filesystem::exists(kTestFont)) {
        GTEST_SKIP() << "no test font";
    }
    OPEN_OR_SKIP(target, 640, 1136);
    SdlRenderer& r = target->renderer();
    TextStyle style;
    style.fontFile = kTestFont;
    style.fontSize = 40.0f;
    // Counts the bright pixels of the lower line between two fractions of the block's width. The
    // ten wide letters set that width, so the single narrow letter below them can sit at the left,
    // in the middle or at the right.
    const auto inkIn = [&](TextAlignment alignment, float fromX, float toX) {
        style.alignment = alignment;
        const auto text = r.renderText(style, "WWWWWWWWWW\nI");
        const Size s = text->getSize();
        Vec2 corners[4];
        quad(corners, {0.0f, 500.0f, s.width, s.height});
        r.beginFrame({0, 0, 0, 255});
        r.drawTexture(*text, corners, {255, 255, 255, 255});
        r.endFrame(false);
        const Frame f = capture(r);
        // The lower line's band: from 500 up a little less than a line.
        int ink = 0;
        // With y up, the lower line fills the bottom half of the texture. Five points are left off
        // at each end to keep the upper line's ink out of the count.
        for (float y = 505.0f; y < 500.0f + s.height / 2.0f - 5.0f; y += 1.0f) {
            for (float x = fromX * s.width; x < toX * s.width; x += 1.0f) {
                ink += probe(f, x, y).r > 128 ? 1 : 0;
            }
        }
        return ink;
    };
    // Each alignment is checked twice: ink where the letter belongs and none in the rest, so that
    // ink spread over the whole line fails too.
    EXPECT_GT(inkIn(TextAlignment::Left, 0.0f, 0.2f), 0);
    EXPECT_EQ(inkIn(TextAlignment::Left, 0.3f, 1.0f), 0);
    EXPECT_GT(inkIn(TextAlignment::Center, 0.4f, 0.6f), 0);
    EXPECT_EQ(inkIn(TextAlignment::Center, 0.0f, 0.3f), 0);
    EXPECT_GT(inkIn(TextAlignment::Right, 0.8f, 1.0f), 0);
    EXPECT_EQ(inkIn(TextAlignment::Right, 0.0f, 0.7f), 0);
}

TEST_P(SdlRendererTest, MissingFontLogsOnceAndYieldsAPlaceholder) {
    OPEN_OR_SKIP(target, 640, 1136);
    SdlRenderer& r = target->renderer();
    LogCapture errors(LogLevel::Error);
    TextStyle style;
    style.fontFile = "no-such-font.ttf";
    style.fontSize = 30.0f;
    const auto a = r.renderText(style, "Score");
    const auto b = r.renderText(style, "Best\nScore");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isPlaceholder());
    // The placeholder for text takes its height from the number of lines, so a layout keeps
    // roughly its shape without the font.
    EXPECT_GT(b->getSize().height, a->getSize().height);
    // The two texts differ, so the single line shows that the error is remembered for the font and
    // not for the text.
    ASSERT_EQ(errors.lines().size(), 1u);
    EXPECT_NE(errors.lines()[0].find("no-such-font.ttf"), std::string::npos);
}

TEST_P(SdlRendererTest, SavingBeforeAnyFrameFailsWithALogLine) {
    OPEN_OR_SKIP(target, 640, 1136);
    LogCapture errors(LogLevel::Error);
    // A failed save must leave no file behind, not even an empty one, and says why in one error
    // line.
    EXPECT_FALSE(target->renderer().saveFrame(dir.file("none.png")));
    EXPECT_EQ(errors.lines().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.png")));
}

TEST_P(SdlRendererTest, TexturesMayOutliveTheirRenderer) {
    OPEN_OR_SKIP(target, 640, 1136);
    auto kept = target->renderer().loadTexture("white.png");
    // Destroys the renderer while `kept` still holds one of its textures. The size asked for next
    // must come from the texture object itself.
    target->destroyRenderer();
    EXPECT_EQ(kept->getSize(), Size(64.0f, 64.0f));
    kept.reset(); // must not free what SDL already freed (ASan checks this)
}

TEST_P(SdlRendererTest, PicturesAndTextMadeBeforeTheRendererStartsDrawAtTheFirstFrame) {
    // Opened directly and not through openBackend, which would turn it down: the backend's name is
    // known only once the first frame has begun.
    OffscreenTarget target(GetParam(), 1280, 2272, true);
    SdlRenderer& r = target.renderer();
    const auto white = r.loadTexture("white.png");
    // A placeholder made before the start has to become drawable at the first frame, just like a
    // real picture.
    const auto missing = r.loadTexture("no-such-picture.png");
    EXPECT_EQ(white->getSize(), Size(64.0f, 64.0f));
    EXPECT_EQ(r.getBackendName(), "none");
    EXPECT_EQ(target.renderersMade, 0);
    Size denseText;
    if (std::filesystem::exists(kTestFont)) {
        TextStyle style;
        style.fontFile = kTestFont;
        style.fontSize = 40.0f;
        denseText = r.renderText(style, "Best score")->getSize();
    }

    Vec2 corners[4];
    r.beginFrame(kClear);
    // The first moment at which a machine without this backend can be told apart, hence the skip
    // in mid-test.
    if (r.getBackendName() != GetParam()) {
        GTEST_SKIP() << GetParam() << " renderer not available here";
    }
    quad(corners, {100.0f, 100.0f, 64.0f, 64.0f});
    r.drawTexture(*white, corners, {255, 0, 0, 255});
    quad(corners, {300.0f, 300.0f, 32.0f, 32.0f});
    r.drawTexture(*missing, corners, {255, 255, 255, 255});
    r.endFrame(false);
    const Frame f = capture(r);
    ASSERT_EQ(f.width(), 1280);
    const auto at = [&f](float x, float y) {
        // The output has two pixels to a point, so design (132, 132) is column 264 and row (1136 -
        // 132) x 2 = 2008.
        return f.at(static_cast<int>(x * 2.0f), static_cast<int>((1136.0f - y) * 2.0f));
    };
    EXPECT_TRUE(near(at(132, 132), {255, 0, 0, 255})) << at(132, 132);
    EXPECT_TRUE(near(at(316, 316), {255, 0, 255, 255})) << at(316, 316);
    EXPECT_TRUE(near(at(90, 132), kClear)) << at(90, 132);
    // A second frame shows that the SDL renderer made for the first one is kept and the factory is
    // not called again.
    r.beginFrame(kClear);
    r.endFrame(false);
    EXPECT_EQ(target.renderersMade, 1);

    if (std::filesystem::exists(kTestFont)) {
        // Text made before the start is as sharp as after: the output size was known.
        TextStyle style;
        style.fontFile = kTestFont;
        style.fontSize = 40.0f;
        const Size after = r.renderText(style, "Best score")->getSize();
        // Exact equality, where the comparison between two outputs above allows 5 percent, because
        // here both texts are made for the same output size.
        EXPECT_EQ(denseText, after);
    }
}

// The factory gives no renderer, as on a machine without graphics. No backend is involved, so this
// is a plain test and not one run per backend.
TEST(SdlRendererOnDemand, WithoutARendererFramesDrawNothingAndCannotBeSaved) {
    TempDir dir;
    LogCapture errors(LogLevel::Error);
    int asked = 0;
    SdlRenderer r(
        [&asked]() -> SDL_Renderer* {
            ++asked;
            return nullptr;
        },
        Size(640.0f, 1136.0f));
    // Answered from the size given to the constructor, before the factory has been called.
    EXPECT_EQ(r.queryOutputSize(), Size(640.0f, 1136.0f));
    r.beginFrame(kClear);
    r.fillRect({0.0f, 0.0f, 10.0f, 10.0f}, {255, 0, 0, 255});
    r.endFrame(true);
    r.beginFrame(kClear);
    r.endFrame(true);
    // The failure is remembered after the first frame. The error count below is one for both
    // frames and the failed save together.
    EXPECT_EQ(asked, 1) << "asked once, not every frame";
    EXPECT_FALSE(r.saveFrame(dir.file("none.png")));
    EXPECT_EQ(errors.lines().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.png")));
}

TEST_P(SdlRendererTest, ForeignTexturesAreIgnored) {
    OPEN_OR_SKIP(target, 640, 1136);
    // A texture of a class the renderer did not make. Its size is not zero and it is no
    // placeholder, so being foreign is the only reason to leave it out, and the quad over the
    // whole area would show red at the center if it were drawn.
    class Foreign : public Texture {
    public:
        Size getSize() const override { return {10.0f, 10.0f}; }
        bool isPlaceholder() const override { return false; }
    } foreign;
    Vec2 corners[4];
    quad(corners, {0.0f, 0.0f, 640.0f, 1136.0f});
    SdlRenderer& r = target->renderer();
    r.beginFrame(kClear);
    r.drawTexture(foreign, corners, {255, 0, 0, 255});
    r.endFrame(false);
    EXPECT_TRUE(near(probe(capture(r), 320, 568), kClear));
}

// Runs every TEST_P above once for each backend name. A backend the machine lacks makes its tests
// skip, not fail.
INSTANTIATE_TEST_SUITE_P(Backends, SdlRendererTest, ::testing::Values("software", "opengl"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             // Ends the test names in the backend's name instead of an index.
                             // GoogleTest allows only letters, digits and underscores here, so a
                             // new backend name has to keep to them.
                             return std::string(param.param);
                         });

} // namespace
} // namespace engine::test
