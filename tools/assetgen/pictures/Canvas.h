// Canvas: one Cairo ARGB32 image surface with its drawing context, owned together (RAII), and
// written out as RGBA PNG. One surface pixel is one design point. Depends on Cairo, libpng.
#pragma once

#include <cairo.h>
#include <filesystem>

namespace assetgen {

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // True when any pixel on the outermost rows or columns is not fully transparent: a drawing
    // that reaches the border would look cut off in the game.
    bool touchesBorder() const;

    // Throws std::runtime_error when the file cannot be written.
    void writePng(const std::filesystem::path& path) const;

private:
    void destroy();

    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

} // namespace assetgen
