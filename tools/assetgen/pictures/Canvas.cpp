#include "Canvas.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <png.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace assetgen {

Canvas::Canvas(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)), width_(width), height_(height) {
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        destroy();
        throw std::runtime_error("cannot create a " + std::to_string(width) + "x" +
                                 std::to_string(height) + " canvas");
    }
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_BEST);
}

Canvas::~Canvas() {
    destroy();
}

Canvas::Canvas(Canvas&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)), cr_(std::exchange(other.cr_, nullptr)),
      width_(other.width_), height_(other.height_) {}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
    if (this != &other) {
        destroy();
        surface_ = std::exchange(other.surface_, nullptr);
        cr_ = std::exchange(other.cr_, nullptr);
        width_ = other.width_;
        height_ = other.height_;
    }
    return *this;
}

void Canvas::destroy() {
    if (cr_ != nullptr) {
        cairo_destroy(cr_);
        cr_ = nullptr;
    }
    if (surface_ != nullptr) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
    }
}

namespace {

// Gives fully transparent pixels next to drawn ones the colour of their drawn neighbours. A
// renderer that filters straight-alpha textures mixes a sprite's edge with the colour of the
// clear pixels around it; black there would draw a dark rim around every scaled or rotated
// sprite. Two passes cover the reach of bilinear filtering.
void bleedColourIntoClearPixels(std::vector<unsigned char>& rgba, int width, int height) {
    const std::size_t count = static_cast<std::size_t>(width) * height;
    // Weight of each pixel's colour: its coverage when drawn, 1 once bled, 0 while clear.
    std::vector<unsigned> weight(count);
    for (std::size_t i = 0; i < count; ++i) {
        weight[i] = rgba[i * 4 + 3];
    }
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<unsigned> nextWeight = weight;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * width + x;
                if (weight[at] != 0) {
                    continue;
                }
                unsigned sum[3] = {0, 0, 0};
                unsigned total = 0;
                for (int ny = std::max(0, y - 1); ny <= std::min(height - 1, y + 1); ++ny) {
                    for (int nx = std::max(0, x - 1); nx <= std::min(width - 1, x + 1); ++nx) {
                        const std::size_t n = static_cast<std::size_t>(ny) * width + nx;
                        for (int c = 0; c < 3; ++c) {
                            sum[c] += rgba[n * 4 + c] * weight[n];
                        }
                        total += weight[n];
                    }
                }
                if (total > 0) {
                    for (int c = 0; c < 3; ++c) {
                        rgba[at * 4 + c] = static_cast<unsigned char>(sum[c] / total);
                    }
                    nextWeight[at] = 1;
                }
            }
        }
        weight.swap(nextWeight);
    }
}

void writeRows(png_structp png, png_infop info, std::FILE* file, const unsigned char* rgba,
               int width, int height) {
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, rgba + static_cast<std::size_t>(y) * width * 4);
    }
    png_write_end(png, info);
}

// libpng reports errors by long-jumping back to the setjmp. Its frame holds nothing that changes
// after the setjmp (a local changed in between would be indeterminate after the jump), so the
// writing itself is a call of its own.
bool encodePng(png_structp png, png_infop info, std::FILE* file, const unsigned char* rgba,
               int width, int height) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    writeRows(png, info, file, rgba, width, height);
    return true;
}

} // namespace

bool Canvas::touchesBorder() const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // ARGB32 is stored native-endian; alpha is the top byte of each 32-bit pixel.
    const auto opaque = [&](int x, int y) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, data + y * stride + x * 4, 4);
        return (pixel >> 24) != 0;
    };
    for (int x = 0; x < width_; ++x) {
        if (opaque(x, 0) || opaque(x, height_ - 1)) {
            return true;
        }
    }
    for (int y = 0; y < height_; ++y) {
        if (opaque(0, y) || opaque(width_ - 1, y)) {
            return true;
        }
    }
    return false;
}

void Canvas::writePng(const std::filesystem::path& path) const {
    // Written with libpng rather than Cairo so every file keeps its alpha channel (Cairo drops
    // it from opaque pictures) and gets the strongest compression.
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, data + y * stride + x * 4, 4);
            const unsigned alpha = pixel >> 24;
            unsigned char* out = rgba.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
            // Cairo stores premultiplied colour; PNG wants it straight.
            for (int c = 0; c < 3; ++c) {
                const unsigned premultiplied = (pixel >> (16 - 8 * c)) & 0xffu;
                out[c] = alpha == 0 ? 0
                                    : static_cast<unsigned char>(std::min(
                                          255u, (premultiplied * 255u + alpha / 2) / alpha));
            }
            out[3] = static_cast<unsigned char>(alpha);
        }
    }
    bleedColourIntoClearPixels(rgba, width_, height_);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        throw std::runtime_error("cannot write " + path.string());
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool written = info != nullptr && encodePng(png, info, file, rgba.data(), width_, height_);
    png_destroy_write_struct(&png, &info);
    written = (std::fclose(file) == 0) && written;
    if (!written) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace assetgen
