/*
 * Builds the icon back to front on one square canvas: tile, contact shadow, platform, stars and
 * finally the character. Every coordinate is a fraction of the icon size, so one set of
 * proportions serves each size, while two size thresholds decide which details appear. The helpers
 * share the canvas's Cairo context and paint straight onto it, except that the skin is first
 * captured as a pattern, because tinting needs it twice.
 */
#include "AppIcon.h"

#include "Paint.h"
#include "SkinCatalog.h"
#include "SkinPainter.h"

#include <cmath>

namespace assetgen {
namespace {

constexpr Rgb kSkyTop = rgb255(88, 22, 76);
constexpr Rgb kSkyBottom = rgb255(38, 6, 33);
constexpr Rgb kPlayerTint = kPalette[2];
constexpr Rgb kPlatformTint = kPalette[1];

// Draws the skin into an offscreen group with its origin moved to (soleX, soleY). The caller owns
// the returned pattern and must destroy it.
cairo_pattern_t* skinPattern(cairo_t* cr, double soleX, double soleY, double scale) {
    cairo_push_group(cr);
    cairo_save(cr);
    cairo_translate(cr, soleX, soleY);
    cairo_scale(cr, scale, scale);
    SkinPainter(skinCatalog()[0]).draw(cr);
    cairo_restore(cr);
    return cairo_pop_group(cr);
}

// Tints as the game does (the colour multiplies), keeping the skin's own coverage.
void paintTinted(cairo_t* cr, cairo_pattern_t* picture, Rgb tint) {
    cairo_push_group(cr);
    cairo_set_source(cr, picture);
    cairo_paint(cr);
    // Multiplying turns white into the tint and leaves black black, but the opaque tint also fills
    // the group's clear pixels.
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    setColor(cr, tint);
    cairo_paint(cr);
    // Cuts the tint back to the skin's alpha; without this step the whole canvas would be covered
    // in the player colour.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
    cairo_set_source(cr, picture);
    cairo_paint(cr);
    cairo_pop_group_to_source(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_paint(cr);
}

void tile(cairo_t* cr, double s) {
    const double inset = s * 0.04;
    roundedRect(cr, inset, inset, s - 2 * inset, s - 2 * inset, s * 0.2);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, inset, 0, s - inset);
    cairo_pattern_add_color_stop_rgb(sky, 0.0, kSkyTop.r, kSkyTop.g, kSkyTop.b);
    cairo_pattern_add_color_stop_rgb(sky, 1.0, kSkyBottom.r, kSkyBottom.g, kSkyBottom.b);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
}

// A few of the game's background stars, small and pale, around the character.
void sky(cairo_t* cr, double s) {
    // Each row holds x, y and size as fractions of the icon.
    constexpr double kStars[][3] = {{0.2, 0.2, 0.035},
                                    {0.8, 0.28, 0.028},
                                    {0.14, 0.58, 0.018},
                                    {0.74, 0.13, 0.016},
                                    {0.84, 0.52, 0.014}};
    for (const auto& star : kStars) {
        roundStar(cr, s * star[0], s * star[1], s * star[2], s * star[2] * 0.5, 4);
    }
    setColor(cr, kPalette[0], 0.55);
    cairo_fill(cr);
}

// A slab like the game's platform: a darker lip under a lit top.
void platform(cairo_t* cr, double cx, double top, double w, double h, bool studs) {
    const double x = cx - w / 2;
    // The lip ends at top + h and the face at 0.68h, leaving the bottom 0.32h visible as the
    // darker edge.
    roundedRect(cr, x, top + h * 0.08, w, h * 0.92, h * 0.42);
    setColor(cr, {kPlatformTint.r * 0.7, kPlatformTint.g * 0.7, kPlatformTint.b * 0.7});
    cairo_fill(cr);
    roundedRect(cr, x, top, w, h * 0.68, h * 0.38);
    setColor(cr, kPlatformTint);
    cairo_fill(cr);
    if (studs) {
        for (int i = 0; i < 5; ++i) {
            // Centres run from 0.2w to 0.8w, and 0.82h keeps the studs inside the visible lip.
            circle(cr, x + w * (0.2 + i * 0.15), top + h * 0.82, h * 0.07);
        }
        setColor(cr, {kPlatformTint.r * 0.5, kPlatformTint.g * 0.5, kPlatformTint.b * 0.5});
        cairo_fill(cr);
    }
}

} // namespace

Canvas drawAppIcon(int size) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    const double s = size;
    const bool small = size <= 24;
    tile(cr, s);

    // The skin's grid is 64 points wide; small icons show the character larger.
    const double platformTop = s * (small ? 0.80 : 0.77);
    // At 256 pixels this gives 4 * 0.68 = 2.72, so the 64-point grid spans about 174 pixels.
    const double scale = s / 64.0 * (small ? 0.88 : 0.68);
    const double platformHeight = s * (small ? 0.12 : 0.1);
    // The shadow goes down before the platform, which then covers the part below its top edge.
    ellipse(cr, s / 2, platformTop, s * 0.2, s * 0.025);
    setColor(cr, gray(0.0), 0.35);
    cairo_fill(cr);
    platform(cr, s / 2, platformTop, s * (small ? 0.8 : 0.64), platformHeight, !small);

    // Size 32 therefore gets studs but no stars; at 48 the smallest star measures only about 0.7
    // pixels.
    if (size >= 48) {
        sky(cr, s);
    }
    cairo_pattern_t* skin = skinPattern(cr, s / 2, platformTop - s * 0.012, scale);
    paintTinted(cr, skin, kPlayerTint);
    cairo_pattern_destroy(skin);
    return canvas;
}

} // namespace assetgen
