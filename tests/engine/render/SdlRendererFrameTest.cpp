// What a frame sends: runs of one texture in one call, opaque quads unblended, hidden quads and
// hidden backdrop rows left out, a backdrop kept and copied while it stays the same, and frames
// that match the one on screen told apart from those that do not. Each on every backend here.
#include "RenderTestSupport.h"
#include "engine/render/AssetPaths.h"
#include "engine/render/SdlRenderer.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

constexpr Color4B kClear{0, 0, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

class SdlRendererFrameTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        AssetPaths::setRoot(dir.path().string());
        writeSolidPng(dir.file("opaque.png"), 64, 64, 0xFFFFFFFFu);
        writeSolidPng(dir.file("other.png"), 64, 64, 0xFF808080u);
        writeSolidPng(dir.file("shade.png"), 64, 64, 0x80000000u);
        // A button: an opaque face inside a translucent rim.
        Surface button(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_FillRect(button.get(), nullptr, 0x40FFFFFFu);
        const SDL_Rect face{8, 8, 48, 48};
        SDL_FillRect(button.get(), &face, 0xFFD0C8B0u);
        IMG_SavePNG(button.get(), dir.file("button.png").c_str());
    }
    void TearDown() override { AssetPaths::setRoot(""); }

    void draw(SdlRenderer& r, const char* file, Rect where, Color4B color = kWhite) {
        Vec2 corners[4];
        quad(corners, where);
        r.drawTexture(*r.loadTexture(file), corners, color);
    }

    // A backdrop of two layers (a tinted opaque picture and a shade over it), a sprite partly
    // under a button, the button.
    void drawScreen(SdlRenderer& r, float spriteX, Color4B backdrop = {55, 9, 47, 255}) {
        r.beginFrame(kClear);
        draw(r, "opaque.png", {0.0f, 0.0f, 640.0f, 1136.0f}, backdrop);
        draw(r, "shade.png", {0.0f, 0.0f, 640.0f, 1136.0f});
        draw(r, "other.png", {spriteX, 500.0f, 64.0f, 64.0f}, {255, 255, 255, 200});
        draw(r, "button.png", {140.5f, 430.0f, 200.0f, 200.0f}, {230, 166, 42, 255});
    }

    std::vector<std::uint32_t> pixels(SdlRenderer& r) {
        const std::string png = dir.file("frame.png");
        EXPECT_TRUE(r.saveFrame(png));
        Surface loaded(IMG_Load(png.c_str()));
        Surface s(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        std::vector<std::uint32_t> out;
        for (int y = 0; y < s->h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            out.insert(out.end(), row, row + s->w);
        }
        return out;
    }

    TempDir dir;
};

struct RunCase {
    const char* what;
    std::vector<const char*> files; // one 10 x 10 quad each, side by side
    bool opaque;
    int drawCalls;
};

TEST_P(SdlRendererFrameTest, QuadsOfOneTextureGoInOneCallAndOpaqueOnesAreNotBlended) {
    OPEN_OR_SKIP(target, 640, 1136);
    SdlRenderer& r = target->renderer();
    for (const RunCase& c : {
             RunCase{"one texture", {"opaque.png", "opaque.png", "opaque.png"}, true, 1},
             RunCase{"two alternating", {"opaque.png", "other.png", "opaque.png"}, true, 3},
             RunCase{
                 "two in runs", {"opaque.png", "opaque.png", "other.png", "other.png"}, true, 2},
             RunCase{"translucent", {"opaque.png", "opaque.png"}, false, 1},
             RunCase{"a shade", {"shade.png", "shade.png"}, true, 1},
         }) {
        SCOPED_TRACE(c.what);
        r.beginFrame(kClear);
        float x = 100.0f;
        for (const char* file : c.files) {
            draw(r, file, {x, 100.0f, 10.0f, 10.0f},
                 {255, 255, 255, static_cast<std::uint8_t>(c.opaque ? 255 : 254)});
            x += 20.0f;
        }
        r.endFrame(false);
        const FrameCost& cost = r.getFrameCost();
        const bool blended = !c.opaque || std::string(c.files[0]) == "shade.png";
        EXPECT_EQ(cost.drawCalls, c.drawCalls);
        EXPECT_EQ(cost.quads, static_cast<int>(c.files.size()));
        EXPECT_NEAR(cost.pixelsFilled, 100.0 * static_cast<double>(c.files.size()), 1e-3);
        EXPECT_NEAR(cost.pixelsBlended, blended ? cost.pixelsFilled : 0.0, 1e-3);
        EXPECT_DOUBLE_EQ(cost.pixelsCleared, 640.0 * 1136.0);
    }
}

TEST_P(SdlRendererFrameTest, WhatALaterOpaqueRectangleHidesIsNotDrawn) {
    OPEN_OR_SKIP(target, 640, 1136);
    SdlRenderer& r = target->renderer();
    r.beginFrame(kClear);
    draw(r, "opaque.png", {0.0f, 0.0f, 640.0f, 1136.0f}, {55, 9, 47, 255});
    draw(r, "other.png", {20.0f, 20.0f, 40.0f, 40.0f});          // under the bar: left out
    draw(r, "other.png", {20.0f, 90.0f, 40.0f, 40.0f});          // half over it: drawn
    r.fillRect({0.0f, 0.0f, 640.0f, 100.0f}, {24, 22, 36, 255}); // a banner as wide as the area
    r.endFrame(false);
    const FrameCost& cost = r.getFrameCost();
    EXPECT_EQ(cost.quads, 3);
    // The backdrop colors only what the banner leaves; an opaque backdrop needs no clear.
    EXPECT_NEAR(cost.pixelsFilled, 640.0 * 1036.0 + 1600.0 + 640.0 * 100.0, 1e-3);
    EXPECT_DOUBLE_EQ(cost.pixelsCleared, 0.0);
    const std::vector<std::uint32_t> shown = pixels(r);
    EXPECT_EQ(shown[1136u * 640u - 1u - 600u], 0xFF181624u) << "the banner";
    EXPECT_EQ(shown[(1136u - 101u) * 640u + 300u], 0xFF37092Fu) << "the backdrop above it";
}

TEST_P(SdlRendererFrameTest, ABackdropThatStaysTheSameIsCopiedWithTheSamePixels) {
    OPEN_OR_SKIP(target, 540, 1170); // bands above and below, carried on from the backdrop
    SdlRenderer& r = target->renderer();
    drawScreen(r, 100.0f);
    r.endFrame(true);
    EXPECT_FALSE(r.getFrameCost().backdropKept);
    const double direct = r.getFrameCost().pixelsFilled;
    drawScreen(r, 100.0f);
    const std::vector<std::uint32_t> drawn = pixels(r);
    r.endFrame(true);
    // Kept now, and from the next frame on copied: one screen where two were filled.
    drawScreen(r, 300.0f);
    const std::vector<std::uint32_t> copied = pixels(r);
    r.endFrame(true);
    EXPECT_TRUE(r.getFrameCost().backdropKept);
    EXPECT_LT(r.getFrameCost().pixelsFilled, direct * 0.6);
    {
        // The same frame drawn directly, by a renderer that has kept nothing.
        OPEN_OR_SKIP(fresh, 540, 1170);
        drawScreen(fresh->renderer(), 300.0f);
        EXPECT_EQ(pixels(fresh->renderer()), copied) << "copied around the button's face";
        fresh->renderer().endFrame(false);
    }
    drawScreen(r, 100.0f);
    EXPECT_EQ(pixels(r), drawn);
    r.endFrame(true);
    EXPECT_TRUE(r.getFrameCost().backdropKept);
    EXPECT_NE(copied, drawn);

    // A backdrop that changes is drawn again, as it now is.
    drawScreen(r, 100.0f, {10, 80, 20, 255});
    const std::vector<std::uint32_t> changed = pixels(r);
    r.endFrame(true);
    EXPECT_FALSE(r.getFrameCost().backdropKept);
    EXPECT_NE(changed, drawn);
    EXPECT_EQ(changed[0], changed[106u * 540u]) << "the band goes on with the new backdrop";
    EXPECT_NE(changed[0], drawn[0]);
}

TEST_P(SdlRendererFrameTest, AFrameIsUnchangedOnlyWhenItMatchesThePresentedOne) {
    OPEN_OR_SKIP(target, 640, 1136);
    SdlRenderer& r = target->renderer();
    drawScreen(r, 100.0f);
    EXPECT_FALSE(r.isFrameUnchanged()) << "nothing presented yet";
    r.endFrame(true);
    drawScreen(r, 100.0f);
    EXPECT_TRUE(r.isFrameUnchanged());
    r.dropFrame();
    drawScreen(r, 100.0f);
    EXPECT_TRUE(r.isFrameUnchanged()) << "a dropped frame leaves the presented one to match";
    r.dropFrame();
    drawScreen(r, 100.25f);
    EXPECT_FALSE(r.isFrameUnchanged()) << "a sprite moved by a quarter of a point";
    r.endFrame(false);
    drawScreen(r, 100.25f);
    EXPECT_FALSE(r.isFrameUnchanged()) << "the last frame was drawn but not presented";
    r.endFrame(true);
    r.requestRedraw();
    drawScreen(r, 100.25f);
    EXPECT_FALSE(r.isFrameUnchanged()) << "a redraw was asked for";
    r.endFrame(true);
    drawScreen(r, 100.25f);
    EXPECT_TRUE(r.isFrameUnchanged());
    r.dropFrame();
    // Textures are told apart by what they are, not by what they show: the same text made twice
    // is two textures.
    TextStyle style;
    style.fontFile = kTestFont;
    style.fontSize = 30.0f;
    const auto first = r.renderText(style, "A");
    const auto second = r.renderText(style, "A");
    ASSERT_TRUE(first && second);
    Vec2 corners[4];
    quad(corners, {100.0f, 700.0f, 30.0f, 30.0f});
    drawScreen(r, 100.25f);
    r.drawTexture(*first, corners, kWhite);
    r.endFrame(true);
    drawScreen(r, 100.25f);
    r.drawTexture(*second, corners, kWhite);
    EXPECT_FALSE(r.isFrameUnchanged());
    r.endFrame(true);
}

// A page brings a picture after the start in place of a transparent stand-in of its size.
TEST_P(SdlRendererFrameTest, APictureReloadedInPlaceIsANewTextureToTheFramesCompared) {
    OPEN_OR_SKIP(target, 640, 1136);
    SdlRenderer& r = target->renderer();
    writeSolidPng(dir.file("late.png"), 64, 64, 0x00000000u);
    const auto frame = [&] {
        r.beginFrame(kClear);
        draw(r, "late.png", {100.0f, 100.0f, 64.0f, 64.0f});
    };
    frame();
    r.endFrame(true);
    frame();
    ASSERT_TRUE(r.isFrameUnchanged());
    r.dropFrame();
    writeSolidPng(dir.file("late.png"), 64, 64, 0xFFFF0000u);
    r.reloadTexture("late.png");
    frame();
    EXPECT_FALSE(r.isFrameUnchanged());
    r.endFrame(true);
    EXPECT_DOUBLE_EQ(r.getFrameCost().pixelsBlended, 0.0) << "the new pixels are opaque";
}

INSTANTIATE_TEST_SUITE_P(Backends, SdlRendererFrameTest, ::testing::Values("software", "opengl"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param);
                         });

} // namespace
} // namespace engine::test
