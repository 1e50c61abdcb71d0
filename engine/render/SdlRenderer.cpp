/*
 * Records a frame's quads as runs in output pixels and sends them to SDL when the frame is
 * submitted. beginFrame opens frame_; drawTexture and fillRect map their corners and hand them to
 * addQuad; submit then works out what later opaque quads hide and draws the rest. finishFrame,
 * endFrame and saveFrame each call submit, which draws a frame once. Because the frame is recorded
 * first, it can be compared with last_ before anything is drawn, and a backdrop that stands still
 * can be kept in a texture and copied. Pictures and text can be made before the SDL renderer
 * exists.
 */
#include "engine/render/SdlRenderer.h"

#include "engine/base/Log.h"
#include "engine/render/AssetPaths.h"
#include "engine/render/QuadGeometry.h"
#include "engine/render/TextLayout.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine {
namespace {

// Two triangles that share the diagonal from corner 0 to corner 2.
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
// Texture coordinates of the corners bottom-left, bottom-right, top-right, top-left.
constexpr SDL_FPoint kQuadUv[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
constexpr int kPlaceholderSide = 32;
// Text blocks beyond this are cut: no label needs more, and it bounds the memory a bad text takes.
constexpr int kMaxTextSide = 8192;
constexpr std::uint32_t kMagenta = 0xFFFF00FFu;

using SurfacePtr = SdlTexture::SurfacePtr;

// Null when SDL cannot make the surface, so callers test the result. The format puts alpha in the
// top byte of a 32-bit pixel, which mergeLine and the fill colors rely on.
SurfacePtr makeSurface(int width, int height) {
    return SurfacePtr(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
}

SDL_Color toSdl(Color4B c) {
    return {c.r, c.g, c.b, c.a};
}

int roundToInt(float v) {
    return static_cast<int>(std::lround(v));
}

// Lays a white line over the block with "over" alpha; both are white, so only alpha mixes.
void mergeLine(SDL_Surface& block, const SDL_Surface& line, int left, int top) {
    for (int y = 0; y < line.h; ++y) {
        // Rows and columns outside the block are skipped one by one, as left and top may be
        // negative: a centered line wider than its box starts left of it.
        const int by = top + y;
        if (by < 0 || by >= block.h) {
            continue;
        }
        const auto* src = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(line.pixels) + y * line.pitch);
        auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(block.pixels) +
                                                     by * block.pitch);
        for (int x = 0; x < line.w; ++x) {
            const int bx = left + x;
            if (bx < 0 || bx >= block.w) {
                continue;
            }
            const std::uint32_t srcA = src[x] >> 24;
            const std::uint32_t dstA = dst[bx] >> 24;
            // Adding 127 before the division rounds to nearest: 128 over 128 gives 128 + (128 *
            // 127 + 127) / 255 = 192. The result cannot pass 255, so it fits the top byte.
            const std::uint32_t a = srcA + (dstA * (255u - srcA) + 127u) / 255u;
            dst[bx] = (a << 24) | 0x00FFFFFFu;
        }
    }
}

// The corners of a quad as SDL has them, in output pixels.
void cornersOf(const SDL_Vertex* v, Vec2 (&corners)[4]) {
    for (int i = 0; i < 4; ++i) {
        corners[i] = {v[i].position.x, v[i].position.y};
    }
}

// Works in design points, unlike QuadGeometry's version in pixels. Rectangles that do not meet
// give a zero size, and whatever is nested inside then stays empty too.
Rect intersect(const Rect& a, const Rect& b) {
    const float minX = std::max(a.getMinX(), b.getMinX());
    const float minY = std::max(a.getMinY(), b.getMinY());
    const float maxX = std::min(a.getMaxX(), b.getMaxX());
    const float maxY = std::min(a.getMaxY(), b.getMaxY());
    return {minX, minY, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY)};
}

} // namespace

// Takes over a renderer that is already running. Textures are handed alive_ when they are made,
// and drawTexture later asks them whether they belong to it.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer)
    : renderer_(renderer), alive_(std::make_shared<const int>(0)) {
    IMG_Init(IMG_INIT_PNG);
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
    clipStack_.reserve(16);
    designSize_ = queryOutputSize();
    // Design and output start out equal, one point to a pixel, until setDesignSize brings the real
    // design size.
    viewport_ = ShowAllViewport(designSize_, designSize_);
}

// Puts off making the SDL renderer until the first beginFrame. Until then outputSize stands in for
// the real output, so the viewport, and with it the density of text, can be worked out early.
SdlRenderer::SdlRenderer(std::function<SDL_Renderer*()> makeRenderer, Size outputSize)
    : makeRenderer_(std::move(makeRenderer)), outputBeforeStart_(outputSize),
      alive_(std::make_shared<const int>(0)) {
    IMG_Init(IMG_INIT_PNG);
    clipStack_.reserve(16);
    designSize_ = queryOutputSize();
    viewport_ = ShowAllViewport(designSize_, designSize_);
}

SdlRenderer::~SdlRenderer() {
    // The caches go first, so textures held by nothing else are released while the renderer still
    // exists.
    textures_.clear();
    placeholder_.reset();
    // Textures still held by nodes become inert: the renderer frees their SDL side below.
    alive_.reset();
}

// Calls the factory at most once, since it is dropped right after. If it returns null it is not
// tried again, and each later beginFrame returns without opening a frame.
bool SdlRenderer::startRenderer() {
    if (!renderer_ && makeRenderer_) {
        renderer_.reset(makeRenderer_());
        makeRenderer_ = nullptr;
        if (renderer_) {
            SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
        }
    }
    return static_cast<bool>(renderer_);
}

// Gives a new serial to each set of pixels. Runs record this serial, so a changed picture under
// the same file name does not pass for the old one when frames are compared.
SdlTexture::Identity SdlRenderer::identityOf(const SDL_Surface& surface, bool placeholder) {
    SdlTexture::Identity identity;
    identity.serial = nextSerial_++;
    identity.opaque = SdlTexture::isOpaque(surface);
    identity.placeholder = placeholder;
    identity.opaqueTexels = SdlTexture::opaqueMiddle(surface);
    identity.texelsWide = surface.w;
    identity.texelsHigh = surface.h;
    return identity;
}

std::shared_ptr<SdlTexture> SdlRenderer::fromSurface(SurfacePtr surface, Size size,
                                                     bool placeholder) {
    // Read from the surface before it is moved from or uploaded.
    const SdlTexture::Identity identity = identityOf(*surface, placeholder);
    // With no renderer yet the texture keeps the surface, and drawTexture asks it to upload once
    // there is one. With a renderer, null means that SDL could not make the texture, and callers
    // fall back to a placeholder.
    if (!renderer_) {
        return std::make_shared<SdlTexture>(std::move(surface), size, identity, alive_);
    }
    SDL_Texture* texture = SdlTexture::create(renderer_.get(), surface.get());
    if (texture == nullptr) {
        return nullptr;
    }
    return std::make_shared<SdlTexture>(texture, size, identity, alive_);
}

std::shared_ptr<SdlTexture> SdlRenderer::makePlaceholder(int width, int height) {
    // Keeps the size between 1 and kMaxTextSide, so text of an extreme font size cannot ask for an
    // empty or a huge surface.
    width = std::clamp(width, 1, kMaxTextSide);
    height = std::clamp(height, 1, kMaxTextSide);
    const Size size{static_cast<float>(width), static_cast<float>(height)};
    SurfacePtr surface = makeSurface(width, height);
    std::shared_ptr<SdlTexture> texture;
    if (surface) {
        SDL_FillRect(surface.get(), nullptr, kMagenta);
        texture = fromSurface(std::move(surface), size, true);
    }
    if (!texture) {
        // Even without a GPU texture the caller gets a sized stand-in that draws nothing.
        texture = std::make_shared<SdlTexture>(
            nullptr, size, SdlTexture::Identity{nextSerial_++, false, true, {}, 0, 0}, alive_);
    }
    return texture;
}

std::shared_ptr<Texture> SdlRenderer::loadTexture(const std::string& file) {
    if (const auto found = textures_.find(file); found != textures_.end()) {
        return found->second;
    }
    std::shared_ptr<SdlTexture> texture;
    SurfacePtr surface(IMG_Load(AssetPaths::resolve(file).c_str()));
    if (!surface) {
        Log::error("render", "missing picture " + file + ": " + IMG_GetError());
    } else {
        // Read before the surface is moved away in the next call.
        const Size size{static_cast<float>(surface->w), static_cast<float>(surface->h)};
        texture = fromSurface(std::move(surface), size, false);
        if (!texture) {
            Log::error("render", "cannot upload picture " + file + ": " + SDL_GetError());
        }
    }
    if (!texture) {
        if (!placeholder_) {
            placeholder_ = makePlaceholder(kPlaceholderSide, kPlaceholderSide);
        }
        texture = placeholder_;
    }
    // Failures are stored too, so a missing file is tried and logged once and not at every load.
    // reloadTexture removes such an entry, which lets the file be tried again.
    textures_.emplace(file, texture);
    return texture;
}

void SdlRenderer::reloadTexture(const std::string& file) {
    const auto found = textures_.find(file);
    if (found == textures_.end()) {
        return; // its first load reads the new file
    }
    SurfacePtr surface(IMG_Load(AssetPaths::resolve(file).c_str()));
    // Pixels are replaced in place for a readable file of the same size. The placeholder must not
    // be changed this way: every file that failed to load shares it, and all of them would show
    // this picture.
    const bool sameSize = surface && !found->second->isPlaceholder() &&
                          found->second->getSize() ==
                              Size{static_cast<float>(surface->w), static_cast<float>(surface->h)};
    if (sameSize) {
        // Other pixels are another texture to the frames that compare them.
        const SdlTexture::Identity identity = identityOf(*surface, false);
        found->second->replacePixels(std::move(surface), identity);
    } else {
        // Nodes keep what they have; the next load reads the file anew.
        textures_.erase(found);
    }
}

// Estimates the text's size without a font: each byte counts as 0.6 of the font size in width and
// each line as one font size in height. One line of 4 bytes at size 20 becomes 48 by 20.
// Characters of several bytes count once for each byte, so such text comes out wider.
std::shared_ptr<SdlTexture> SdlRenderer::textPlaceholder(const TextStyle& style,
                                                         const std::string& utf8) {
    const auto lines =
        TextLayout::layout(utf8, 0, [](std::string_view s) { return static_cast<int>(s.size()); });
    int longest = 1;
    for (const auto& line : lines) {
        longest = std::max(longest, line.width);
    }
    const float size = std::max(1.0f, style.fontSize);
    return makePlaceholder(roundToInt(size * 0.6f * static_cast<float>(longest)),
                           roundToInt(size * static_cast<float>(lines.size())));
}

std::shared_ptr<Texture> SdlRenderer::renderText(const TextStyle& style, const std::string& utf8) {
    if (utf8.empty()) {
        return nullptr;
    }
    // Text is rasterised at the output's density when that is finer than the design grid (high-DPI,
    // large full screens), so it stays sharp; its size is still given in design points. Quarter
    // steps bound the fonts a window being resized opens.
    const float density = std::max(1.0f, std::ceil(viewport_.getScale() * 4.0f) / 4.0f);
    TTF_Font* font = fonts_.get(style.fontFile, std::max(1, roundToInt(style.fontSize * density)));
    if (font == nullptr) {
        return textPlaceholder(style, utf8);
    }
    // Copied into a string because SDL_ttf wants a terminated C string, which a string_view into
    // the middle of a text is not.
    const auto measure = [font](std::string_view piece) {
        const std::string text(piece);
        int w = 0;
        int h = 0;
        TTF_SizeUTF8(font, text.c_str(), &w, &h);
        return w;
    };
    // In pixels of the font's density, the same unit that measure returns. Zero stands for no box,
    // and the block then takes the width of its widest line.
    const int boxWidth =
        style.boxWidth > 0.0f ? roundToInt(std::ceil(style.boxWidth * density)) : 0;
    const auto lines = TextLayout::layout(utf8, boxWidth, measure);

    const int fontHeight = TTF_FontHeight(font);
    // The style's line height is in design points and has to be scaled; the font's own line skip
    // is already in pixels, as the font was opened at the scaled size. At least 1, so lines keep
    // moving down.
    const int spacing = std::max(1, style.lineHeight > 0.0f ? roundToInt(style.lineHeight * density)
                                                            : TTF_FontLineSkip(font));
    int widest = 1;
    for (const auto& line : lines) {
        widest = std::max(widest, line.width);
    }
    const int count = static_cast<int>(lines.size());
    // With a box the block has the box's size whatever the text needs, and mergeLine drops what
    // falls outside it.
    const int blockW = std::clamp(boxWidth > 0 ? boxWidth : widest, 1, kMaxTextSide);
    const int blockH = std::clamp(
        style.boxHeight > 0.0f ? roundToInt(std::ceil(style.boxHeight * density)) : count * spacing,
        1, kMaxTextSide);

    SurfacePtr block = makeSurface(blockW, blockH);
    if (!block) {
        Log::error("render", std::string("cannot lay out text: ") + SDL_GetError());
        return textPlaceholder(style, utf8);
    }
    // Transparent, but white like the text: filtering between glyph and background then changes
    // alpha alone and leaves no dark rim around the letters.
    SDL_FillRect(block.get(), nullptr, 0x00FFFFFFu);
    // Centers the font's height in the line's slot: 30 for a font 24 high leaves 3 above. With a
    // slot of 20 it is -2, and the first line's top rows may be cut.
    const int slotPad = (spacing - fontHeight) / 2;
    for (int i = 0; i < count; ++i) {
        const auto& line = lines[static_cast<std::size_t>(i)];
        if (line.text.empty()) {
            continue;
        }
        SurfacePtr rendered(TTF_RenderUTF8_Blended(font, line.text.c_str(), {255, 255, 255, 255}));
        if (rendered && rendered->format->format != SDL_PIXELFORMAT_ARGB8888) {
            // mergeLine reads raw ARGB8888 pixels, so another format has to be converted. The
            // conversion runs before reset frees the old surface; if it fails the pointer is null
            // and the line is left out.
            rendered.reset(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        }
        if (!rendered) {
            continue;
        }
        int left = 0;
        if (style.alignment == TextAlignment::Center) {
            left = (blockW - rendered->w) / 2;
        } else if (style.alignment == TextAlignment::Right) {
            left = blockW - rendered->w;
        }
        mergeLine(*block, *rendered, left, i * spacing + slotPad);
    }
    // The size goes back to design points: a block 300 pixels wide at density 1.5 is 200 points
    // wide, so layout does not depend on the window.
    auto texture = fromSurface(
        std::move(block),
        {static_cast<float>(blockW) / density, static_cast<float>(blockH) / density}, false);
    if (!texture) {
        Log::error("render", std::string("cannot upload text: ") + SDL_GetError());
        return textPlaceholder(style, utf8);
    }
    return texture;
}

void SdlRenderer::drawTexture(const Texture& texture, const Vec2 (&corners)[4], Color4B color) {
    // Outside beginFrame and submit there is no frame to add to, and an empty clip shows nothing.
    if (clipPixels_.empty() || !frameOpen_) {
        return;
    }
    const auto* sdlTexture = dynamic_cast<const SdlTexture*>(&texture);
    // A texture of another renderer, or of one that is gone, has no SDL side usable here, so it is
    // skipped silently.
    if (!renderer_ || sdlTexture == nullptr || !sdlTexture->belongsTo(alive_.get())) {
        return;
    }
    SDL_Texture* sdl = sdlTexture->upload(renderer_.get());
    if (sdl == nullptr) {
        return;
    }
    const SDL_Color vertexColor = toSdl(color);
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = viewport_.designToPixel(corners[i]);
        // quad_ is shared scratch space: addQuad and addBands read the vertices from it. The
        // corners come in the order of kQuadUv, and designToPixel has already turned y to point
        // down.
        quad_[i] = {{p.x, p.y}, vertexColor, kQuadUv[i]};
    }
    // Both the texels and the color must be opaque; a tint with alpha 255 leaves alpha as it was.
    addQuad(sdlTexture, sdl, sdlTexture->isOpaque() && color.a == 255);
}

void SdlRenderer::fillRect(const Rect& rect, Color4B color) {
    if (clipPixels_.empty() || !renderer_ || !frameOpen_) {
        return;
    }
    const Vec2 corners[4] = {{rect.getMinX(), rect.getMinY()},
                             {rect.getMaxX(), rect.getMinY()},
                             {rect.getMaxX(), rect.getMaxY()},
                             {rect.getMinX(), rect.getMaxY()}};
    const SDL_Color vertexColor = toSdl(color);
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = viewport_.designToPixel(corners[i]);
        quad_[i] = {{p.x, p.y}, vertexColor, kQuadUv[i]};
    }
    addQuad(nullptr, nullptr, color.a == 255);
}

void SdlRenderer::addQuad(const SdlTexture* texture, SDL_Texture* sdl, bool opaque) {
    // A quad wholly outside the clip colors no pixel, so it is left out: an unseen quad between
    // two of one texture would split their run. The margin of a pixel keeps every quad a
    // rasterizer's rounding could bring onto an edge pixel.
    Vec2 corners[4];
    cornersOf(quad_, corners);
    const PixelBounds b = QuadGeometry::bounds(corners);
    const auto left = static_cast<float>(clipPixels_.x);
    const auto top = static_cast<float>(clipPixels_.y);
    const auto right = static_cast<float>(clipPixels_.x + clipPixels_.w);
    const auto bottom = static_cast<float>(clipPixels_.y + clipPixels_.h);
    constexpr float kMargin = 1.0f;
    if (b.maxX < left - kMargin || b.minX > right + kMargin || b.maxY < top - kMargin ||
        b.minY > bottom + kMargin) {
        return;
    }
    ++quadsSent_;
    DrawRun run;
    // Serial 0 marks a plain fill without a texture.
    run.texture = texture != nullptr ? texture->getSerial() : 0;
    if (texture != nullptr) {
        // The opaque middle in texture coordinates, less a texel on each side: linear filtering
        // there reads opaque texels only.
        const SdlTexture::Identity& id = texture->getIdentity();
        const PixelRect& m = id.opaqueTexels;
        // A middle that starts at texel 10 and is 20 wide, in a picture 100 wide, becomes 0.11 to
        // 0.29. One of 2 texels or less has nothing left after the trim, and opaqueUv then stays
        // empty.
        if (m.w > 2 && m.h > 2 && id.texelsWide > 0 && id.texelsHigh > 0) {
            const auto w = static_cast<float>(id.texelsWide);
            const auto h = static_cast<float>(id.texelsHigh);
            run.opaqueUv = {static_cast<float>(m.x + 1) / w, static_cast<float>(m.y + 1) / h,
                            static_cast<float>(m.x + m.w - 1) / w,
                            static_cast<float>(m.y + m.h - 1) / h};
        }
    }
    run.sdl = sdl;
    run.blend = !opaque;
    run.clip = clipPixels_;
    frame_.add(run, quad_);
    // A quad under a pushed clip, or a turned one, is left as a plain run.
    if (!clipStack_.empty() || !QuadGeometry::isAxisAligned(corners)) {
        return;
    }
    // With no clip of its own, a quad over the whole design area is a backdrop, carried on into
    // the bands; so is a rectangle laid exactly along a whole edge of it (a shade at the top),
    // into the band beyond that edge. Anything else stays inside the design area.
    const Vec2 origin = viewport_.getOffset();
    const Size design = viewport_.getDesignSize();
    const float scale = viewport_.getScale();
    const float areaLeft = origin.x;
    const float areaTop = origin.y;
    const float areaRight = origin.x + design.width * scale;
    const float areaBottom = origin.y + design.height * scale;
    constexpr float kSlack = 0.01f;
    const bool acrossX = b.minX <= areaLeft + kSlack && b.maxX >= areaRight - kSlack;
    const bool acrossY = b.minY <= areaTop + kSlack && b.maxY >= areaBottom - kSlack;
    // A quad "across" may reach beyond the design area, while one "along" an edge must end at both
    // of its corners, to within half a pixel.
    const auto at = [](float edge, float side) { return std::abs(edge - side) <= 0.5f; };
    const bool alongX = at(b.minX, areaLeft) && at(b.maxX, areaRight);
    const bool alongY = at(b.minY, areaTop) && at(b.maxY, areaBottom);
    const bool cover = acrossX && acrossY;
    const bool sideBands = viewport_.designAreaPixels().x > 0;
    bool low = cover;
    bool high = cover;
    if (!cover && sideBands && alongY) {
        // Low is the left or upper band and high the right or lower one. With the design area in
        // rows 100 to 900, a shade over rows 100 to 250 sets low alone.
        low = at(b.minX, areaLeft);
        high = at(b.maxX, areaRight);
    } else if (!cover && !sideBands && alongX) {
        low = at(b.minY, areaTop);
        high = at(b.maxY, areaBottom);
    }
    // Has to come before addBands, as it marks the run added last and addBands adds more.
    if (cover) {
        frame_.markLastAsBackdrop();
    }
    if (low || high) {
        addBands(run, low, high);
    }
}

void SdlRenderer::addBands(const DrawRun& edge, bool low, bool high) {
    const PixelRect area = viewport_.designAreaPixels();
    const PixelRect output = outputPixels();
    // With the area at x = 240 and 1440 wide in an output of 1920, right is 1680 and the bands
    // cover columns 0 to 239 and 1680 to 1919.
    const int right = area.x + area.w;
    const int bottom = area.y + area.h;
    // The bands lie either beside the design area or above and below it.
    const PixelRect bands[2] = {area.x > 0 ? PixelRect{0, 0, area.x, output.h}
                                           : PixelRect{0, 0, output.w, area.y},
                                area.x > 0 ? PixelRect{right, 0, output.w - right, output.h}
                                           : PixelRect{0, bottom, output.w, output.h - bottom}};
    Vec2 corners[4];
    cornersOf(quad_, corners);
    Vec2 uv[4];
    for (int i = 0; i < 4; ++i) {
        uv[i] = {quad_[i].tex_coord.x, quad_[i].tex_coord.y};
    }
    // Each band repeats the design area's outermost pixels: its texture coordinates are those of
    // the centers of the edge pixels, along the edge.
    const auto lowX = static_cast<float>(area.x) + 0.5f;
    const auto highX = static_cast<float>(right) - 0.5f;
    const auto lowY = static_cast<float>(area.y) + 0.5f;
    const auto highY = static_cast<float>(bottom) - 0.5f;
    DrawRun run = edge;
    run.kind = RunKind::Bands;
    // The run was clipped to the design area; the bands lie outside it and need the whole output.
    run.clip = output;
    for (int band = 0; band < 2; ++band) {
        const PixelRect& r = bands[band];
        if (r.empty() || area.empty() || !(band == 0 ? low : high)) {
            continue;
        }
        const auto x0 = static_cast<float>(r.x);
        const auto y0 = static_cast<float>(r.y);
        const auto x1 = static_cast<float>(r.x + r.w);
        const auto y1 = static_cast<float>(r.y + r.h);
        // The same order as the quad's own corners, bottom-left first. With y down, y1 is the
        // bottom.
        const Vec2 bandCorners[4] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
        SDL_Vertex quad[4];
        for (int i = 0; i < 4; ++i) {
            const Vec2 c = bandCorners[i];
            // For a side band x is pinned to the edge column and y follows the corner, so each row
            // of the band takes the one color found at its edge. Bands above and below do the same
            // with the axes swapped.
            const Vec2 at = area.x > 0
                                ? Vec2{band == 0 ? lowX : highX, std::clamp(c.y, lowY, highY)}
                                : Vec2{std::clamp(c.x, lowX, highX), band == 0 ? lowY : highY};
            const Vec2 t = QuadGeometry::uvAt(corners, uv, at);
            // The sampled point may lie just outside the quad, since an edge is matched with some
            // slack; clamping keeps it within the texture.
            quad[i] = {{c.x, c.y},
                       quad_[0].color,
                       {std::clamp(t.x, 0.0f, 1.0f), std::clamp(t.y, 0.0f, 1.0f)}};
        }
        frame_.add(run, quad);
    }
}

PixelRect SdlRenderer::outputPixels() const {
    const Size out = viewport_.getOutputSize();
    return {0, 0, static_cast<int>(out.width), static_cast<int>(out.height)};
}

// Stores the rectangle already cut by those around it, so applyClip needs the top of the stack
// alone and a pop brings back the outer clip unchanged. The outermost is cut to the design area.
void SdlRenderer::pushClip(const Rect& rect) {
    const Rect outer = clipStack_.empty() ? Rect{0.0f, 0.0f, designSize_.width, designSize_.height}
                                          : clipStack_.back();
    clipStack_.push_back(intersect(outer, rect));
    applyClip();
}

// A pop with nothing pushed just sets the design area as the clip again.
void SdlRenderer::popClip() {
    if (!clipStack_.empty()) {
        clipStack_.pop_back();
    }
    applyClip();
}

void SdlRenderer::applyClip() {
    const PixelRect px = clipStack_.empty() ? viewport_.designAreaPixels()
                                            : viewport_.designRectToPixels(clipStack_.back());
    clipPixels_ = px;
}

void SdlRenderer::setDesignSize(Size size) {
    // A size of zero or less is ignored, as no scale can be derived from it. clipPixels_ follows
    // at the next beginFrame, pushClip or popClip.
    if (size.width > 0.0f && size.height > 0.0f) {
        designSize_ = size;
        viewport_ = ShowAllViewport(designSize_, viewport_.getOutputSize());
    }
}

Size SdlRenderer::queryOutputSize() const {
    if (!renderer_) {
        return outputBeforeStart_;
    }
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderer::beginFrame(Color4B clearColor) {
    if (!startRenderer()) {
        return;
    }
    // A frame that was dropped was never drawn, so last_ stays the one that was sent last.
    // Swapping hands the older frame's storage to the new one.
    if (frameSent_) {
        std::swap(last_, frame_);
        hasLast_ = true;
        lastPresented_ = framePresented_;
    }
    frameSent_ = false;
    framePresented_ = false;
    // Asked anew for each frame, since the window may have changed size.
    viewport_ = ShowAllViewport(designSize_, queryOutputSize());
    frame_.begin(viewport_.getOutputSize(), clearColor);
    frameOpen_ = true;
    // Clips left over from an unbalanced frame do not reach into this one.
    clipStack_.clear();
    applyClip();
    quadsSent_ = 0;
    hasFrame_ = true;
}

// True when drawing would repeat what was last presented. Meant for the time between the last draw
// call and submit, as a closed frame gives false. A last frame that was drawn but not presented
// does not count, and neither does any frame while redraw_ is set.
bool SdlRenderer::isFrameUnchanged() const {
    return frameOpen_ && hasLast_ && lastPresented_ && !redraw_ && frame_ == last_;
}

void SdlRenderer::dropFrame() {
    // frameSent_ stays false, so submit and the present in endFrame do nothing for this frame, and
    // the next beginFrame leaves last_ as it is.
    frameOpen_ = false;
}

void SdlRenderer::submit() {
    if (!frameOpen_ || !renderer_) {
        return;
    }
    // Closed before drawing, so a saveFrame followed by endFrame draws the frame once.
    frameOpen_ = false;
    frameSent_ = true;
    cost_ = {};
    const PixelRect output = outputPixels();
    // Set before findOccluders, which derives its smallest useful size from it.
    cost_.outputPixels = static_cast<double>(output.w) * output.h;
    findOccluders();
    const std::size_t backdrop = frame_.backdropRuns();
    std::size_t first = 0;
    if (useKeptBackdrop(backdrop)) {
        copyKeptBackdrop();
        // The copy already holds the backdrop's runs, so drawing goes on after them.
        first = backdrop;
    } else {
        clearOutput();
    }
    for (std::size_t i = first; i < frame_.runs().size(); ++i) {
        drawRun(i, false);
    }
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
}

void SdlRenderer::findOccluders() {
    occluders_.clear();
    // Small ones hide little, and every quad is checked against each.
    const double smallest = cost_.outputPixels / 64.0;
    const auto& runs = frame_.runs();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const DrawRun& run = runs[i];
        // A blended run can still hide what lies under the opaque middle of its picture, such as a
        // panel with soft edges.
        const bool middle = run.opaqueUv.maxX > run.opaqueUv.minX;
        if (run.kind != RunKind::Plain || (run.blend && !middle)) {
            continue;
        }
        for (int q = run.first; q < run.first + run.count; ++q) {
            const SDL_Vertex* v = frame_.quad(q);
            Vec2 corners[4];
            cornersOf(v, corners);
            PixelRect covered;
            if (!run.blend) {
                // Testing the first vertex is enough below, as drawTexture and fillRect give the
                // four corners one color.
                covered = QuadGeometry::coveredPixels(corners, run.clip);
            } else if (v[0].color.a == 255 && QuadGeometry::isAxisAligned(corners)) {
                covered = opaqueMiddleOf(v, run.opaqueUv, run.clip);
            }
            if (static_cast<double>(covered.w) * covered.h >= smallest) {
                occluders_.push_back({i, covered});
            }
        }
    }
}

// Swaps the usual roles in uvAt: texture coordinates go in as the corners and pixel positions come
// out. A quad from x = 100 to 300 with an opaque middle of 0.25 to 0.75 gives 150 to 250. Mirrored
// quads work too, as coveredPixels takes the bounds.
PixelRect SdlRenderer::opaqueMiddleOf(const SDL_Vertex* v, const PixelBounds& uv,
                                      const PixelRect& clip) {
    // The quad's own affine map from texture coordinates to pixels, taken from its corners.
    Vec2 corners[4];
    Vec2 uvs[4];
    for (int i = 0; i < 4; ++i) {
        corners[i] = {v[i].tex_coord.x, v[i].tex_coord.y};
        uvs[i] = {v[i].position.x, v[i].position.y};
    }
    const Vec2 middle[4] = {QuadGeometry::uvAt(corners, uvs, {uv.minX, uv.minY}),
                            QuadGeometry::uvAt(corners, uvs, {uv.maxX, uv.minY}),
                            QuadGeometry::uvAt(corners, uvs, {uv.maxX, uv.maxY}),
                            QuadGeometry::uvAt(corners, uvs, {uv.minX, uv.maxY})};
    return QuadGeometry::coveredPixels(middle, clip);
}

// Shrinks the design area from its top and bottom by later occluders that span its whole width, so
// the result is still one rectangle and can serve as a clip.
PixelRect SdlRenderer::visibleDesignArea(std::size_t run) const {
    PixelRect area = viewport_.designAreaPixels();
    bool trimmed = true;
    // Repeated because one cut can bring another occluder to the edge. With rows 0 to 1000, an
    // occluder over 300 to 600 does nothing until one over 0 to 300 has moved the top to 300; the
    // next pass moves it to 600. Each cut makes the area shorter, so the loop ends.
    while (trimmed && !area.empty()) {
        trimmed = false;
        for (const Occluder& o : occluders_) {
            const PixelRect& p = o.pixels;
            if (o.run <= run || p.x > area.x || p.x + p.w < area.x + area.w) {
                continue;
            }
            const int top = area.y;
            const int bottom = area.y + area.h;
            if (p.y <= top && p.y + p.h > top) {
                area.h = std::max(0, bottom - (p.y + p.h));
                area.y = p.y + p.h;
                trimmed = true;
            } else if (p.y + p.h >= bottom && p.y < bottom) {
                area.h = std::max(0, p.y - top);
                trimmed = true;
            }
        }
    }
    return area;
}

// A single occluder must contain all the touched pixels; two that cover them together are not
// combined. Quads of the same run do not count, as the order within a run is not compared.
bool SdlRenderer::hiddenByLaterRun(std::size_t run, const PixelRect& touched) const {
    for (const Occluder& o : occluders_) {
        if (o.run > run && QuadGeometry::contains(o.pixels, touched)) {
            return true;
        }
    }
    return false;
}

// Acts on the current render target, which is the screen in submit and the kept texture in
// keepBackdrop.
void SdlRenderer::clearOutput() {
    const auto& runs = frame_.runs();
    // An opaque backdrop with its bands colors every pixel the clear would.
    if (!runs.empty() && runs.front().kind == RunKind::Backdrop && !runs.front().blend) {
        return;
    }
    const Color4B clearColor = frame_.clear();
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    cost_.pixelsCleared += cost_.outputPixels;
    if (sendObserver_) {
        SentCall call;
        call.kind = SentCall::Kind::Clear;
        call.color = clearColor;
        sendObserver_(call);
    }
    // The clear has made the whole output black; the design area needs a fill of its own only in
    // another color (a full-window fill is a pass over every pixel, and the game clears black).
    const PixelRect area = viewport_.designAreaPixels();
    const bool black = clearColor.r == 0 && clearColor.g == 0 && clearColor.b == 0;
    if (!area.empty() && !black) {
        const SDL_Rect r{area.x, area.y, area.w, area.h};
        // The renderer blends by default; the fill just replaces, and the mode is put back after
        // it.
        SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_.get(), clearColor.r, clearColor.g, clearColor.b, 255);
        SDL_RenderFillRect(renderer_.get(), &r);
        SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
        cost_.pixelsFilled += static_cast<double>(area.w) * area.h;
    }
}

// With `whole` set nothing is trimmed or skipped. The kept backdrop needs this: what hides a part
// of it in this frame may be gone in the next, which copies the same texture.
void SdlRenderer::drawRun(std::size_t index, bool whole) {
    const DrawRun& run = frame_.runs()[index];
    PixelRect clip = run.clip;
    if (!whole && run.kind == RunKind::Backdrop) {
        clip = QuadGeometry::intersect(clip, visibleDesignArea(index));
    }
    if (clip.empty()) {
        return;
    }
    kept_.clear();
    double filled = 0.0;
    for (int q = run.first; q < run.first + run.count; ++q) {
        const SDL_Vertex* v = frame_.quad(q);
        Vec2 corners[4];
        cornersOf(v, corners);
        // The trimmed clip already takes care of backdrops, and bands are drawn as they are.
        if (!whole && run.kind == RunKind::Plain &&
            hiddenByLaterRun(index, QuadGeometry::touchedPixels(corners, clip))) {
            continue;
        }
        filled += QuadGeometry::areaWithin(corners, clip);
        // Packs the remaining quads without gaps, so the same indices, counted from 0, fit
        // whichever quads were left out.
        kept_.insert(kept_.end(), v, v + 4);
    }
    const int quads = static_cast<int>(kept_.size() / 4);
    if (quads == 0) {
        return;
    }
    const auto needed = static_cast<std::size_t>(quads) * 6;
    // The index list grows and is reused by later runs. With 12 indices present, base is 8 and the
    // next quad gets 8, 9, 10, 8, 10, 11.
    while (indices_.size() < needed) {
        const int base = static_cast<int>(indices_.size() / 6) * 4;
        for (const int i : kQuadIndices) {
            indices_.push_back(base + i);
        }
    }
    const SDL_Rect r{clip.x, clip.y, clip.w, clip.h};
    SDL_RenderSetClipRect(renderer_.get(), &r);
    const SDL_BlendMode blend = run.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    // SDL takes the blend mode from the texture when there is one and from the renderer otherwise.
    if (run.sdl != nullptr) {
        SDL_SetTextureBlendMode(run.sdl, blend);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_.get(), blend);
    }
    SDL_RenderGeometry(renderer_.get(), run.sdl, kept_.data(), quads * 4, indices_.data(),
                       quads * 6);
    if (sendObserver_) {
        SentCall call;
        call.texture = run.texture;
        call.sdl = run.sdl;
        call.blend = run.blend;
        call.clip = clip;
        // Points into kept_, which the next drawRun refills, so an observer has to copy what it
        // wants to keep.
        call.vertices = kept_.data();
        call.quads = quads;
        sendObserver_(call);
    }
    cost_.drawCalls += 1;
    cost_.quads += quads;
    cost_.pixelsFilled += filled;
    if (run.blend) {
        cost_.pixelsBlended += filled;
    }
}

// Tells whether backdrop_ holds the frame's first `runs` runs, making the copy now if it is
// worthwhile. True lets submit copy and skip those runs; false has them drawn as usual.
bool SdlRenderer::useKeptBackdrop(std::size_t runs) {
    if (runs == 0 || backdropUnavailable_) {
        return false;
    }
    const auto& all = frame_.runs();
    // Counts backdrop layers alone; the bands among these runs would make one layer look like
    // several.
    const auto layers = std::count_if(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(runs),
                                      [](const DrawRun& r) { return r.kind == RunKind::Backdrop; });
    // One layer costs as much to copy as to draw.
    if (layers < 2) {
        return false;
    }
    const PixelRect output = outputPixels();
    int w = 0;
    int h = 0;
    // A texture of another size, as after a window resize, does not count as kept.
    const bool sized = backdrop_ &&
                       SDL_QueryTexture(backdrop_.get(), nullptr, nullptr, &w, &h) == 0 &&
                       w == output.w && h == output.h;
    if (sized && keptBackdrop_.runs().size() == runs && frame_.sameStart(keptBackdrop_, runs)) {
        return true;
    }
    // Kept only once it has stayed the same for a frame: a moving backdrop is drawn directly.
    if (!hasLast_ || last_.backdropRuns() != runs || !frame_.sameStart(last_, runs)) {
        return false;
    }
    return keepBackdrop(runs);
}

bool SdlRenderer::keepBackdrop(std::size_t runs) {
    const PixelRect output = outputPixels();
    int w = 0;
    int h = 0;
    if (!backdrop_ || SDL_QueryTexture(backdrop_.get(), nullptr, nullptr, &w, &h) != 0 ||
        w != output.w || h != output.h) {
        backdrop_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, output.w, output.h));
        if (!backdrop_) {
            // Remembered for good, so a device that cannot provide the texture is not asked again
            // in every frame.
            backdropUnavailable_ = true;
            return false;
        }
        // The copy replaces pixels one for one, so it needs neither blending nor filtering.
        SDL_SetTextureBlendMode(backdrop_.get(), SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(backdrop_.get(), SDL_ScaleModeNearest);
    }
    if (SDL_SetRenderTarget(renderer_.get(), backdrop_.get()) != 0) {
        backdropUnavailable_ = true;
        backdrop_.reset();
        return false;
    }
    const auto note = [this](SentCall::Kind kind) {
        if (sendObserver_) {
            SentCall call;
            call.kind = kind;
            sendObserver_(call);
        }
    };
    // This note and the one after the loop bracket the calls drawn into the texture, so an
    // observer can tell them from those drawn to the screen.
    note(SentCall::Kind::KeepBackdrop);
    clearOutput();
    for (std::size_t i = 0; i < runs; ++i) {
        drawRun(i, true);
    }
    // Back to the screen before submit copies the texture onto it.
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    note(SentCall::Kind::EndBackdrop);
    // Recorded after the drawing, so later frames are compared with what the texture really holds.
    keptBackdrop_.copyStart(frame_, runs);
    return true;
}

void SdlRenderer::copyKeptBackdrop() {
    const PixelRect output = outputPixels();
    const PixelRect area = viewport_.designAreaPixels();
    const int right = area.x + area.w;
    const int bottom = area.y + area.h;
    std::vector<PixelRect>& pieces = copyPieces_;
    pieces.clear();
    // The design area but what opaque rectangles drawn later hide, and the bands whole.
    std::vector<PixelRect> holes;
    for (const Occluder& o : occluders_) {
        holes.push_back(o.pixels);
    }
    // The index is that of the last backdrop run, so occluders drawn after the whole backdrop
    // count. There is at least one such run, as useKeptBackdrop refuses zero. The pieces do not
    // overlap, so no pixel of the area is copied twice.
    QuadGeometry::subtract(visibleDesignArea(frame_.backdropRuns() - 1), holes, pieces);
    pieces.push_back(area.x > 0 ? PixelRect{0, 0, area.x, output.h}
                                : PixelRect{0, 0, output.w, area.y});
    pieces.push_back(area.x > 0 ? PixelRect{right, 0, output.w - right, output.h}
                                : PixelRect{0, bottom, output.w, output.h - bottom});
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    for (const PixelRect& p : pieces) {
        if (p.empty()) {
            continue;
        }
        const SDL_Rect r{p.x, p.y, p.w, p.h};
        // Source and target are the same rectangle, as the texture has the output's size.
        SDL_RenderCopy(renderer_.get(), backdrop_.get(), &r, &r);
        if (sendObserver_) {
            SentCall call;
            call.kind = SentCall::Kind::CopyBackdrop;
            call.clip = p;
            sendObserver_(call);
        }
        cost_.drawCalls += 1;
        cost_.pixelsFilled += static_cast<double>(p.w) * p.h;
    }
    cost_.backdropKept = true;
}

void SdlRenderer::finishFrame() {
    if (!renderer_ || !hasFrame_) {
        return;
    }
    submit();
    std::uint32_t pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    // SDL queues its drawing; reading back a pixel makes it carry the queue out and wait for the
    // result. The pixel itself is not used.
    SDL_RenderReadPixels(renderer_.get(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
}

void SdlRenderer::endFrame(bool present) {
    if (!renderer_) {
        return;
    }
    submit();
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    // With present false the frame is still drawn, but redraw_ stays set until a frame has been
    // presented.
    if (present && frameSent_) {
        SDL_RenderPresent(renderer_.get());
        framePresented_ = true;
        redraw_ = false;
    }
}

bool SdlRenderer::saveFrame(const std::string& pngPath) {
    if (!renderer_ || !hasFrame_) {
        Log::error("render", "cannot write " + pngPath + ": no frame has been drawn");
        return false;
    }
    // Draws the frame if it is still open, so the pixels read below are there.
    submit();
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    const SurfacePtr surface = makeSurface(std::max(1, w), std::max(1, h));
    bool ok = surface && SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                              surface->pixels, surface->pitch) == 0;
    if (ok) {
        ok = IMG_SavePNG(surface.get(), pngPath.c_str()) == 0;
    }
    if (!ok) {
        // SDL_image reports through SDL's own error text, so this one message serves a failed
        // surface, read or write.
        Log::error("render", "cannot write " + pngPath + ": " + SDL_GetError());
    }
    return ok;
}

std::string SdlRenderer::textureFile(std::uint64_t serial) const {
    for (const auto& [file, texture] : textures_) {
        // Placeholders are passed over because one of them may stand for several files. Text is
        // not in textures_, so its serials give an empty name.
        if (texture && texture->getSerial() == serial && !texture->isPlaceholder()) {
            return file;
        }
    }
    return {};
}

std::string SdlRenderer::getBackendName() const {
    // Before the first beginFrame a renderer made on demand has no backend to name.
    if (!renderer_) {
        return "none";
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_.get(), &info) != 0 || info.name == nullptr) {
        return "unknown";
    }
    return info.name;
}

} // namespace engine
