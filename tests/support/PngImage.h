// PngImage: a screenshot read back from its PNG file as 8-bit RGB, for pixel probes in tests.
// Rows count from the top, as in the file; pixelAtDesign() counts from the bottom, as design
// points do on a frame of the design size. Needs SDL2_image.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb&) const = default;
    bool operator<(const Rgb& o) const { return std::tie(r, g, b) < std::tie(o.r, o.g, o.b); }
};

class PngImage {
public:
    static std::optional<PngImage> load(const std::string& file) {
        SDL_Surface* loaded = IMG_Load(file.c_str());
        if (loaded == nullptr) {
            return std::nullopt;
        }
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
        SDL_FreeSurface(loaded);
        if (rgb == nullptr) {
            return std::nullopt;
        }
        PngImage image;
        image.width_ = rgb->w;
        image.height_ = rgb->h;
        image.rgb_.resize(static_cast<std::size_t>(rgb->w) * static_cast<std::size_t>(rgb->h) * 3);
        for (int y = 0; y < rgb->h; ++y) {
            const auto* row = static_cast<const unsigned char*>(rgb->pixels) + y * rgb->pitch;
            std::copy(row, row + rgb->w * 3,
                      image.rgb_.begin() + static_cast<std::ptrdiff_t>(y) * rgb->w * 3);
        }
        SDL_FreeSurface(rgb);
        return image;
    }

    int width() const { return width_; }
    int height() const { return height_; }

    Rgb pixel(int x, int y) const {
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                static_cast<std::size_t>(x)) *
                               3;
        return {rgb_[at], rgb_[at + 1], rgb_[at + 2]};
    }
    Rgb pixelAtDesign(int x, int designY) const { return pixel(x, height_ - 1 - designY); }

private:
    PngImage() = default;
    int width_ = 0;
    int height_ = 0;
    std::vector<unsigned char> rgb_;
};
