#include "engine/render/SdlRenderer.h"

#include "engine/base/Log.h"
#include "engine/render/AssetPaths.h"
#include "engine/render/TextLayout.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine {
namespace {

constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
// Texture coordinates of the corners bottom-left, bottom-right, top-right, top-left.
constexpr SDL_FPoint kQuadUv[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
constexpr int kPlaceholderSide = 32;
// Text blocks beyond this are cut: no label needs more, and it bounds the memory a bad text takes.
constexpr int kMaxTextSide = 8192;
constexpr std::uint32_t kMagenta = 0xFFFF00FFu;

using SurfacePtr = SdlTexture::SurfacePtr;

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
            const std::uint32_t a = srcA + (dstA * (255u - srcA) + 127u) / 255u;
            dst[bx] = (a << 24) | 0x00FFFFFFu;
        }
    }
}

Rect intersect(const Rect& a, const Rect& b) {
    const float minX = std::max(a.getMinX(), b.getMinX());
    const float minY = std::max(a.getMinY(), b.getMinY());
    const float maxX = std::min(a.getMaxX(), b.getMaxX());
    const float maxY = std::min(a.getMaxY(), b.getMaxY());
    return {minX, minY, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY)};
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer)
    : renderer_(renderer), alive_(std::make_shared<const int>(0)) {
    IMG_Init(IMG_INIT_PNG);
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
    clipStack_.reserve(16);
    designSize_ = queryOutputSize();
    viewport_ = ShowAllViewport(designSize_, designSize_);
}

SdlRenderer::SdlRenderer(std::function<SDL_Renderer*()> makeRenderer, Size outputSize)
    : makeRenderer_(std::move(makeRenderer)), outputBeforeStart_(outputSize),
      alive_(std::make_shared<const int>(0)) {
    IMG_Init(IMG_INIT_PNG);
    clipStack_.reserve(16);
    designSize_ = queryOutputSize();
    viewport_ = ShowAllViewport(designSize_, designSize_);
}

SdlRenderer::~SdlRenderer() {
    textures_.clear();
    placeholder_.reset();
    // Textures still held by nodes become inert: the renderer frees their SDL side below.
    alive_.reset();
}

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

std::shared_ptr<SdlTexture> SdlRenderer::fromSurface(SurfacePtr surface, Size size,
                                                     bool placeholder) {
    if (!renderer_) {
        return std::make_shared<SdlTexture>(std::move(surface), size, placeholder, alive_);
    }
    SDL_Texture* texture = SdlTexture::create(renderer_.get(), surface.get());
    if (texture == nullptr) {
        return nullptr;
    }
    return std::make_shared<SdlTexture>(texture, size, placeholder, alive_);
}

std::shared_ptr<SdlTexture> SdlRenderer::makePlaceholder(int width, int height) {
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
        texture = std::make_shared<SdlTexture>(nullptr, size, true, alive_);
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
    textures_.emplace(file, texture);
    return texture;
}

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
    const auto measure = [font](std::string_view piece) {
        const std::string text(piece);
        int w = 0;
        int h = 0;
        TTF_SizeUTF8(font, text.c_str(), &w, &h);
        return w;
    };
    const int boxWidth =
        style.boxWidth > 0.0f ? roundToInt(std::ceil(style.boxWidth * density)) : 0;
    const auto lines = TextLayout::layout(utf8, boxWidth, measure);

    const int fontHeight = TTF_FontHeight(font);
    const int spacing = std::max(1, style.lineHeight > 0.0f ? roundToInt(style.lineHeight * density)
                                                            : TTF_FontLineSkip(font));
    int widest = 1;
    for (const auto& line : lines) {
        widest = std::max(widest, line.width);
    }
    const int count = static_cast<int>(lines.size());
    const int blockW = std::clamp(boxWidth > 0 ? boxWidth : widest, 1, kMaxTextSide);
    const int blockH = std::clamp(
        style.boxHeight > 0.0f ? roundToInt(std::ceil(style.boxHeight * density)) : count * spacing,
        1, kMaxTextSide);

    SurfacePtr block = makeSurface(blockW, blockH);
    if (!block) {
        Log::error("render", std::string("cannot lay out text: ") + SDL_GetError());
        return textPlaceholder(style, utf8);
    }
    SDL_FillRect(block.get(), nullptr, 0x00FFFFFFu);
    const int slotPad = (spacing - fontHeight) / 2;
    for (int i = 0; i < count; ++i) {
        const auto& line = lines[static_cast<std::size_t>(i)];
        if (line.text.empty()) {
            continue;
        }
        SurfacePtr rendered(TTF_RenderUTF8_Blended(font, line.text.c_str(), {255, 255, 255, 255}));
        if (rendered && rendered->format->format != SDL_PIXELFORMAT_ARGB8888) {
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
    if (clipPixels_.empty()) {
        return;
    }
    const auto* sdlTexture = dynamic_cast<const SdlTexture*>(&texture);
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
        quad_[i] = {{p.x, p.y}, vertexColor, kQuadUv[i]};
    }
    sendQuad(sdl);
}

void SdlRenderer::fillRect(const Rect& rect, Color4B color) {
    if (clipPixels_.empty() || !renderer_) {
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
    sendQuad(nullptr);
}

void SdlRenderer::sendQuad(SDL_Texture* texture) {
    // A quad wholly outside the clip colors no pixel, so it is not sent: SDL draws each run of
    // quads of one texture in one call, and an unseen quad between two would split the run. The
    // margin of a pixel keeps every quad a rasterizer's rounding could bring onto an edge pixel.
    float minX = quad_[0].position.x;
    float maxX = minX;
    float minY = quad_[0].position.y;
    float maxY = minY;
    for (const SDL_Vertex& v : quad_) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    const auto left = static_cast<float>(clipPixels_.x);
    const auto top = static_cast<float>(clipPixels_.y);
    const auto right = static_cast<float>(clipPixels_.x + clipPixels_.w);
    const auto bottom = static_cast<float>(clipPixels_.y + clipPixels_.h);
    constexpr float kMargin = 1.0f;
    if (maxX < left - kMargin || minX > right + kMargin || maxY < top - kMargin ||
        minY > bottom + kMargin) {
        return;
    }
    ++quadsSent_;
    SDL_RenderGeometry(renderer_.get(), texture, quad_, 4, kQuadIndices, 6);
}

void SdlRenderer::pushClip(const Rect& rect) {
    const Rect outer = clipStack_.empty() ? Rect{0.0f, 0.0f, designSize_.width, designSize_.height}
                                          : clipStack_.back();
    clipStack_.push_back(intersect(outer, rect));
    applyClip();
}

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
    if (!px.empty() && renderer_) {
        const SDL_Rect r{px.x, px.y, px.w, px.h};
        SDL_RenderSetClipRect(renderer_.get(), &r);
    }
}

void SdlRenderer::setDesignSize(Size size) {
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
    viewport_ = ShowAllViewport(designSize_, queryOutputSize());
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    // The clear has made the whole output black; the design area needs a fill of its own only in
    // another color (a full-window fill is a pass over every pixel, and the game clears black).
    const PixelRect area = viewport_.designAreaPixels();
    const bool black = clearColor.r == 0 && clearColor.g == 0 && clearColor.b == 0;
    if (!area.empty() && !black) {
        const SDL_Rect r{area.x, area.y, area.w, area.h};
        SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_.get(), clearColor.r, clearColor.g, clearColor.b, 255);
        SDL_RenderFillRect(renderer_.get(), &r);
        SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
    }
    clipStack_.clear();
    applyClip();
    quadsSent_ = 0;
    hasFrame_ = true;
}

void SdlRenderer::finishFrame() {
    if (!renderer_ || !hasFrame_) {
        return;
    }
    std::uint32_t pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer_.get(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
}

void SdlRenderer::endFrame(bool present) {
    if (!renderer_) {
        return;
    }
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    if (present) {
        SDL_RenderPresent(renderer_.get());
    }
}

bool SdlRenderer::saveFrame(const std::string& pngPath) {
    if (!renderer_ || !hasFrame_) {
        Log::error("render", "cannot write " + pngPath + ": no frame has been drawn");
        return false;
    }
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
        Log::error("render", "cannot write " + pngPath + ": " + SDL_GetError());
    }
    return ok;
}

std::string SdlRenderer::getBackendName() const {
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
