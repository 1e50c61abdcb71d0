// The bare SDL2 page the browser figures are measured against: the same libraries and flags as
// the game's site, and no game. Each browser frame it clears the canvas and, with `?sprites=N`,
// draws N tinted, rotated 64 x 64 sprites through SDL_RenderGeometry, as the game's renderer
// draws its sprites. The page reads Module._bare_frame_count() as it reads the game's.
#include <SDL.h>
#include <cmath>
#include <cstdlib>
#include <emscripten.h>
#include <vector>

namespace {

struct Bare {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int sprites = 0;
    unsigned long frames = 0;
};

Bare bare;

SDL_Texture* makeSpriteTexture(SDL_Renderer* renderer) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const int dx = x - 32;
            const int dy = y - 32;
            const bool inside = dx * dx + dy * dy < 30 * 30;
            pixels[y * 64 + x] = inside ? 0xFFFFFFFFu : 0u;
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

void drawSprite(int i, double t) {
    const float cx = static_cast<float>(320 + 280 * std::sin(i * 0.37 + t));
    const float cy = static_cast<float>(568 + 520 * std::cos(i * 0.23 + t * 0.7));
    const double angle = i * 0.1 + t;
    const float c = static_cast<float>(std::cos(angle) * 32);
    const float s = static_cast<float>(std::sin(angle) * 32);
    const SDL_Color tint{static_cast<Uint8>(i * 37), static_cast<Uint8>(i * 91),
                         static_cast<Uint8>(255 - i % 256), 220};
    const SDL_Vertex v[4] = {
        {{cx - c + s, cy - s - c}, tint, {0, 0}},
        {{cx + c + s, cy + s - c}, tint, {1, 0}},
        {{cx + c - s, cy + s + c}, tint, {1, 1}},
        {{cx - c - s, cy - s + c}, tint, {0, 1}},
    };
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(bare.renderer, bare.texture, v, 4, indices, 6);
}

void frame() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    SDL_SetRenderDrawColor(bare.renderer, 40, 6, 34, 255);
    SDL_RenderClear(bare.renderer);
    const double t = bare.frames / 60.0;
    for (int i = 0; i < bare.sprites; ++i) {
        drawSprite(i, t);
    }
    SDL_RenderPresent(bare.renderer);
    ++bare.frames;
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE unsigned long bare_frame_count() {
    return bare.frames;
}

int main(int argc, char** argv) {
    bare.sprites = argc > 1 ? std::atoi(argv[1]) : 0;
    SDL_Init(SDL_INIT_VIDEO);
    bare.window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 450, 800,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    bare.renderer = SDL_CreateRenderer(bare.window, -1, SDL_RENDERER_ACCELERATED);
    SDL_RenderSetLogicalSize(bare.renderer, 640, 1136);
    bare.texture = makeSpriteTexture(bare.renderer);
    emscripten_set_main_loop(frame, 0, true);
    return 0;
}
