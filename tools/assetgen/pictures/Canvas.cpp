#include "Canvas.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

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
    cairo_surface_flush(surface_);
    if (cairo_surface_write_to_png(surface_, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace assetgen
