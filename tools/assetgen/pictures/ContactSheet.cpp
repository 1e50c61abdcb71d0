/*
 * Lays out the preview in three bands: mock screens at half size, a wrapping table of pictures and
 * a grid of skins. render() runs the picture table once on a throwaway canvas to learn its height,
 * because the sheet must be sized before it is drawn on, then paints the bands from the top down.
 * Inside the mock screens place() takes y upward from the bottom of a 640 x 1136 screen while
 * label() takes Cairo's downward y, so label positions are converted with 1136 - y. Tints are
 * applied to pixel copies, which leaves the shared pictures untouched.
 */
#include "ContactSheet.h"

#include "SkinCatalog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace assetgen {
namespace {

constexpr double kSheetWidth = 1620;
constexpr double kMockScale = 0.5;
constexpr double kDesignW = 640;
constexpr double kDesignH = 1136;
constexpr Rgb kTitleGreen = rgb255(150, 175, 31);
constexpr Rgb kShareBlue = rgb255(109, 124, 234);
constexpr Rgb kWhite = gray(1.0);
constexpr double kSkinPictureSize = 128;

// A copy of the picture multiplied by the tint, the way the game's renderer colours a sprite.
Canvas tinted(const Canvas& source, Rgb tint) {
    Canvas copy(source.width(), source.height());
    // Cairo may hold back drawing, so both surfaces are flushed before their bytes are touched
    // directly; cairo_surface_mark_dirty below tells it that the copy's bytes have changed.
    cairo_surface_flush(source.surface());
    cairo_surface_flush(copy.surface());
    // One stride serves both surfaces, which relies on the copy having the same width and pixel
    // format as the source.
    const int stride = cairo_image_surface_get_stride(source.surface());
    const unsigned char* from = cairo_image_surface_get_data(source.surface());
    unsigned char* to = cairo_image_surface_get_data(copy.surface());
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, from + y * stride + x * 4, 4);
            const auto channel = [&](int shift, double factor) {
                const double value = static_cast<double>((pixel >> shift) & 0xffu) * factor;
                return static_cast<std::uint32_t>(std::lround(value)) << shift;
            };
            const std::uint32_t result = (pixel & 0xff000000u) | channel(16, tint.r) |
                                         channel(8, tint.g) | channel(0, tint.b);
            std::memcpy(to + y * stride + x * 4, &result, 4);
        }
    }
    cairo_surface_mark_dirty(copy.surface());
    return copy;
}

// Position, size and turn of one sprite on a mock screen. The anchor is a fraction of the picture,
// with anchorY counted from the bottom edge, so 1.0 hangs the picture from its top. Positive
// rotation is clockwise, in degrees.
struct Placement {
    double x = 0;
    double y = 0;
    double scaleX = 1;
    double scaleY = 1;
    Rgb tint = kWhite;
    double opacity = 1;
    double rotation = 0;
    double anchorX = 0.5;
    double anchorY = 0.5;
};

// Draws a picture in design space (y up, 640 x 1136) as the engine places a sprite.
void place(cairo_t* cr, const Canvas& picture, const Placement& p) {
    const Canvas colored = tinted(picture, p.tint);
    cairo_save(cr);
    // The calls run from the outside in: the picture is scaled first, then turned about its
    // anchor, then moved. Scaling before rotating in this list would skew pictures with unequal
    // scales. A design y of 1136 lands at 0, the top of the screen.
    cairo_translate(cr, p.x, kDesignH - p.y);
    cairo_rotate(cr, p.rotation * std::numbers::pi / 180.0);
    cairo_scale(cr, p.scaleX, p.scaleY);
    // Shifts the picture so that its anchor lies on the origin: a 100 x 40 picture with the
    // default anchor starts at (-50, -20), and with anchorY 1.0 at (-50, 0).
    cairo_set_source_surface(cr, colored.surface(), -picture.width() * p.anchorX,
                             -picture.height() * (1.0 - p.anchorY));
    cairo_paint_with_alpha(cr, p.opacity);
    cairo_restore(cr);
}

// An empty text gives no lines, and a newline at the very end adds no empty line after it.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

std::string sizeText(const Canvas& canvas) {
    return std::to_string(canvas.width()) + " x " + std::to_string(canvas.height());
}

} // namespace

// Keeps references to both vectors and the font, and byFile_ points at canvases inside the
// pictures vector, so all three must outlive the sheet and the pictures must not be moved or added
// to meanwhile. If two pictures share a file name, the later one wins.
ContactSheet::ContactSheet(const std::vector<Picture>& pictures, const std::vector<Canvas>& skins,
                           const FontFace& font)
    : pictures_(pictures), skins_(skins), font_(font) {
    for (const auto& p : pictures_) {
        byFile_[p.file] = &p.canvas;
    }
}

// A misspelt or missing picture name stops the whole sheet here instead of leaving a hole in a
// mock screen.
const Canvas& ContactSheet::picture(const std::string& file) const {
    const auto found = byFile_.find(file);
    if (found == byFile_.end()) {
        throw std::runtime_error("contact sheet: no picture " + file);
    }
    return *found->second;
}

void ContactSheet::label(cairo_t* cr, double x, double y, double size, const std::string& text,
                         Rgb color, bool centred) const {
    cairo_save(cr);
    cairo_set_font_face(cr, font_.face());
    cairo_set_font_size(cr, size);
    setColor(cr, color);
    double baseline = y;
    for (const auto& line : lines(text)) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, line.c_str(), &extents);
        cairo_move_to(cr, centred ? x - extents.x_advance / 2.0 : x, baseline);
        cairo_show_text(cr, line.c_str());
        baseline += size * 1.05;
    }
    cairo_restore(cr);
}

void ContactSheet::drawScreenBackground(cairo_t* cr) const {
    cairo_rectangle(cr, 0, 0, kDesignW, kDesignH);
    setColor(cr, kNightSky);
    cairo_fill(cr);
    // The black tint removes the overlay's colours but keeps its alpha, so it only darkens the sky
    // beneath it.
    place(cr, picture("bg-overlay-0.png"), {.x = 320, .y = 568, .tint = gray(0.0)});
}

// Draws in full design units; the scale shrinks the 640 x 1136 screen to 320 x 568 at (x, y), and
// the clip cuts whatever hangs over its edge. Reads skins_[19] unchecked, so at least 20 skins are
// needed.
void ContactSheet::drawRunScreen(cairo_t* cr, double x, double y) const {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, kMockScale, kMockScale);
    cairo_rectangle(cr, 0, 0, kDesignW, kDesignH);
    cairo_clip(cr);
    drawScreenBackground(cr);
    const Canvas& spark = picture("spark.png");
    for (int i = 0; i < 18; ++i) {
        // Fixed steps wrapped at the screen size scatter the sparks while keeping each build's
        // picture the same: the first three fall at (40, 90), (303, 511) and (566, 932), with
        // scales 0.5, 1 and 1.5.
        const double sx = std::fmod(i * 263.0 + 40, 640);
        const double sy = std::fmod(i * 421.0 + 90, 1136);
        place(cr, spark,
              {.x = sx,
               .y = sy,
               .scaleX = 0.5 + (i % 3) * 0.5,
               .scaleY = 0.5 + (i % 3) * 0.5,
               .opacity = 175 / 255.0});
    }
    const int colors[] = {3, 2, 4, 1, 3};
    const Canvas& platform = picture("platform.png");
    const Canvas& glow = picture("platform-glow.png");
    for (int k = 0; k < 5; ++k) {
        // Platforms stand 160 apart at x = 40, 200, 360, 520 and 680, the last centred beyond the
        // right edge and left to the clip. Even ones sit at 718 and odd ones at 668.
        const double px = 160 + 160 * (k - 1) + 40;
        const double py = (k % 2 == 0) ? 718 : 668;
        // The list holds colours 1 to 4, while kPalette is indexed from 0.
        const Rgb tint = kPalette[colors[k] - 1];
        // The glow goes first so that the platform covers its middle.
        place(cr, glow, {.x = px, .y = py, .tint = tint, .opacity = 170 / 255.0});
        place(cr, platform, {.x = px, .y = py, .tint = tint});
        if (k == 3) {
            place(cr, platform,
                  {.x = px, .y = py - 20, .scaleX = 0.5, .scaleY = 0.5, .tint = tint});
        }
    }
    place(cr, picture("dotted-line.png"), {.x = 520, .y = 668, .tint = kPalette[1]});
    place(cr, picture("ingame-star.png"), {.x = 360, .y = 668 + 58});
    place(cr, skins_[19], {.x = 160, .y = 753 + 60, .tint = kPalette[3], .rotation = -15});
    place(cr, spark, {.x = 430, .y = 980, .scaleX = 3.75, .scaleY = 3.75, .opacity = 105 / 255.0});
    // A label needs y downward: design height 1086 is 50 from the top, and 84 more brings the
    // baseline below the digits.
    label(cr, 320, 1136 - 1086 + 84, 108, "12", kTitleGreen, true);
    const Canvas& colorButton = picture("btn-main.png");
    // Two rows of two: colours 1 and 2 above, 3 and 4 below.
    const double bx[] = {240, 400, 240, 400};
    const double by[] = {418, 418, 258, 258};
    for (int i = 0; i < 4; ++i) {
        place(cr, colorButton, {.x = bx[i], .y = by[i], .tint = kPalette[i]});
    }
    cairo_restore(cr);
}

// Same frame as the run screen: move, halve, clip, then work in design units. Later calls cover
// earlier ones, and skins_ must not be empty.
void ContactSheet::drawStartScreen(cairo_t* cr, double x, double y) const {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, kMockScale, kMockScale);
    cairo_rectangle(cr, 0, 0, kDesignW, kDesignH);
    cairo_clip(cr);
    drawScreenBackground(cr);
    label(cr, 320, 1136 - 1086 + 88, 108, "ZUNDRA", kTitleGreen, true);
    label(cr, 320, 1136 - 636 + 60, 72, "hiscore\n07", kTitleGreen, true);
    place(cr, skins_[0], {.x = 320, .y = 718, .tint = kPalette[0]});
    place(cr, picture("btn-start.png"), {.x = 320, .y = 338, .tint = kPalette[0]});
    place(cr, picture("btn-video.png"),
          {.x = 520, .y = 338, .scaleX = 0.8, .scaleY = 0.8, .rotation = -10});
    place(cr, picture("btn-like.png"), {.x = 150, .y = 180});
    place(cr, picture("btn-shop.png"), {.x = 235, .y = 180, .tint = kPalette[1]});
    place(cr, picture("btn-rank.png"), {.x = 320, .y = 180, .tint = kPalette[0]});
    place(cr, picture("btn-settings.png"), {.x = 405, .y = 180, .tint = kPalette[2]});
    place(cr, picture("btn-moregames.png"), {.x = 490, .y = 180, .tint = kPalette[3]});
    label(cr, 130, 1136 - 338 + 34, 96, "37", kWhite, true);
    place(cr, picture("icon-star.png"), {.x = 180, .y = 293 + 50});
    cairo_restore(cr);
}

void ContactSheet::drawGalleryScreen(cairo_t* cr, double x, double y) const {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, kMockScale, kMockScale);
    cairo_rectangle(cr, 0, 0, kDesignW, kDesignH);
    cairo_clip(cr);
    drawScreenBackground(cr);
    const Rgb cream = kPalette[0];
    const Rgb orange = kPalette[1];
    const int prices[] = {10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 40, 50, 50, 50};
    for (int i = 0; i < 15; ++i) {
        // Three columns and five rows, filled left to right and downward: cell 5 lands at (500,
        // 568), and the last row is centred at y = 28, close to the bottom edge.
        const double cx = 140 + 180 * (i % 3);
        const double cy = 748 - 180 * (i / 3);
        // The first five cells show skins with a selector, the third one orange; the others show a
        // price. Prices are therefore read from index 5 on, and those past index 10 are multiplied
        // by 5: cell 10 shows 40, cell 11 shows 200.
        if (i < 5) {
            place(cr, skins_[static_cast<std::size_t>(i)], {.x = cx, .y = cy});
            place(cr, picture("selector.png"),
                  {.x = cx, .y = cy, .tint = (i == 2) ? orange : cream});
        } else {
            place(cr, picture("btn-unlocker.png"), {.x = cx, .y = cy});
            label(cr, cx, kDesignH - cy + 26, 72, std::to_string(prices[i] * (i > 10 ? 5 : 1)),
                  orange, true);
        }
    }
    // Drawn after the cells so that it lies over them; the top anchor hangs it from the upper edge
    // of the screen.
    place(cr, picture("top-shade.png"), {.x = 320, .y = 1136, .anchorY = 1.0});
    place(cr, picture("btn-home.png"), {.x = 75, .y = 1061, .tint = cream});
    label(cr, 590 - 400, 1136 - 1061 + 26, 72, "UNLOCKABLES", kTitleGreen, false);
    label(cr, 50, 1136 - 951 + 26, 72, "25", cream, false);
    place(cr, picture("icon-star.png"), {.x = 50 + 66, .y = 921});
    label(cr, 590 - 205, 1136 - 951 + 26, 72, "05 / 39", cream, false);
    // Turned a quarter anticlockwise about the middle of its top edge, so that edge stays at x =
    // 116 facing left and the body extends to the right.
    place(cr, picture("arrow90x90.png"),
          {.x = 50 + 66, .y = 951, .tint = rgb255(255, 60, 60), .rotation = -90, .anchorY = 1.0});
    cairo_restore(cr);
}

// Fills rows from the left and returns the bottom of the last one, or y itself when there are no
// pictures. The layout depends only on the pictures and the arguments, not on the canvas, and
// render() relies on that when it measures first.
double ContactSheet::drawPictureTable(cairo_t* cr, double x, double y, double width) const {
    constexpr double maxSide = 260;
    constexpr double gap = 22;
    double cursorX = x;
    double rowTop = y;
    double rowHeight = 0;
    for (const auto& p : pictures_) {
        const double w = p.canvas.width();
        const double h = p.canvas.height();
        // Fits the longer side into 260 and never enlarges: a 520 x 130 picture shows at 260 x 65,
        // a 64 x 64 one stays as it is.
        const double scale = std::min({1.0, maxSide / w, maxSide / h});
        const double shown = std::max(w * scale, 1.0);
        const double variants = static_cast<double>(p.tints.size());
        // A cell holds the plain picture plus one copy per tint, 8 apart: 260 wide with two tints
        // takes 796. The minimum of 120 leaves room for the captions, and the 34 added to the
        // height holds their two lines.
        const double cellW = std::max(shown * (1 + variants) + 8 * variants, 120.0);
        const double cellH = std::max(h * scale, 8.0) + 34;
        // Wraps before drawing, so a cell is never split. The new row starts below the tallest
        // cell of the row just ended.
        if (cursorX + cellW > x + width) {
            cursorX = x;
            rowTop += rowHeight + gap;
            rowHeight = 0;
        }
        // The optional face colour is laid only behind the plain copy, before the picture.
        if (p.face) {
            roundedRect(cr, cursorX, rowTop, w * scale, h * scale, 4);
            setColor(cr, *p.face);
            cairo_fill(cr);
        }
        cairo_save(cr);
        cairo_translate(cr, cursorX, rowTop);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, p.canvas.surface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        for (std::size_t t = 0; t < p.tints.size(); ++t) {
            const Canvas colored = tinted(p.canvas, p.tints[t]);
            cairo_save(cr);
            cairo_translate(cr, cursorX + (shown + 8) * static_cast<double>(t + 1), rowTop);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, colored.surface(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        label(cr, cursorX, rowTop + h * scale + 16, 14, p.file, kTitleGreen, false);
        label(cr, cursorX, rowTop + h * scale + 31, 13, sizeText(p.canvas), gray(0.75), false);
        cursorX += cellW + gap;
        rowHeight = std::max(rowHeight, cellH);
    }
    return rowTop + rowHeight;
}

// Four blocks to a row, each with the plain skin and its four palette tints: skin 5 starts at (x +
// 396, y + 104). The catalogue is indexed alongside skins_, so it needs the same order and at
// least as many entries.
void ContactSheet::drawSkinTable(cairo_t* cr, double x, double y) const {
    constexpr double cell = 74;
    constexpr double blockW = cell * 5 + 26;
    constexpr double blockH = cell + 30;
    const auto& catalog = skinCatalog();
    for (std::size_t i = 0; i < skins_.size(); ++i) {
        const double bx = x + static_cast<double>(i % 4) * blockW;
        const double by = y + static_cast<double>(i / 4) * blockH;
        label(cr, bx, by + 12, 14, "player-" + std::to_string(i) + "  " + catalog[i].name,
              kTitleGreen, false);
        for (int t = 0; t < 5; ++t) {
            const Canvas colored =
                (t == 0) ? tinted(skins_[i], kWhite) : tinted(skins_[i], kPalette[t - 1]);
            cairo_save(cr);
            cairo_translate(cr, bx + t * cell, by + 18);
            // Brings a 128-pixel skin down to the 74-unit cell; skins of another size would
            // overlap or leave gaps.
            cairo_scale(cr, cell / kSkinPictureSize, cell / kSkinPictureSize);
            cairo_set_source_surface(cr, colored.surface(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    }
}

Canvas ContactSheet::render() const {
    const double mocksH = kDesignH * kMockScale;
    // Measuring pass: the table starts at y = 0, so the returned bottom is also its height. What
    // it paints on the 1 x 1 canvas is thrown away.
    Canvas probe(1, 1);
    const double tableBottom = drawPictureTable(probe.cr(), 20, 0, kSheetWidth - 40);
    const double skinRows = std::ceil(static_cast<double>(skins_.size()) / 4.0);
    const double height = 70 + mocksH + 40 + tableBottom + 50 + skinRows * 100 + 30;
    Canvas sheet(static_cast<int>(kSheetWidth), static_cast<int>(height));
    cairo_t* cr = sheet.cr();
    setColor(cr, rgb255(30, 6, 26));
    cairo_paint(cr);
    label(cr, 20, 44, 34, "ZUNDRA  generated assets", kTitleGreen, false);
    // Each mock is 320 wide with a gap of 20, so they start at 20, 360 and 700 and the note at
    // 1060.
    const double mockStep = kDesignW * kMockScale + 20;
    drawStartScreen(cr, 20, 64);
    drawRunScreen(cr, 20 + mockStep, 64);
    drawGalleryScreen(cr, 20 + 2 * mockStep, 64);
    label(cr, 20 + 3 * mockStep + 20, 120, 18,
          "left to right: start screen, a run at\nlevel 7 with glows, the skin gallery\n"
          "(mock-ups composed from the pictures\nat half size)",
          gray(0.8), false);
    const double tableTop = 64 + mocksH + 40;
    // Must get the same width as the measuring pass, or the rows would wrap differently and the
    // skins below would no longer start under the table.
    drawPictureTable(cr, 20, tableTop, kSheetWidth - 40);
    drawSkinTable(cr, 20, tableTop + tableBottom + 30);
    return sheet;
}

} // namespace assetgen
