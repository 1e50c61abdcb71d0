// first_frame: the trivial SDL program that start-up figures are measured against. It starts SDL's
// video, opens a window (or, with --headless, a hidden window on the offscreen driver), makes an
// accelerated renderer (with vsync in a window, as the game asks), clears and presents one frame,
// writes "first frame presented" to stderr and exits. With --save FILE it also reads the frame
// back and writes it as PNG before presenting, as a headless screenshot does; with --no-draw it
// makes no renderer and exits once the window exists.
// Usage: first_frame [--headless] [--window WxH] [--save FILE] [--no-draw]. Depends on SDL2 and
// SDL2_image.
#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    bool headless = false;
    int width = 450;
    int height = 800;
    std::string save;
    bool draw = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
            width = 640;
            height = 1136;
        } else if (std::strcmp(argv[i], "--window") == 0 && i + 1 < argc) {
            std::sscanf(argv[++i], "%dx%d", &width, &height);
        } else if (std::strcmp(argv[i], "--no-draw") == 0) {
            draw = false;
        } else if (std::strcmp(argv[i], "--save") == 0 && i + 1 < argc) {
            save = argv[++i];
        }
    }
    if (headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "first_frame: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow(
        "first_frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        headless ? Uint32{SDL_WINDOW_HIDDEN} : Uint32{SDL_WINDOW_RESIZABLE});
    if (!draw) {
        SDL_DestroyWindow(window);
        SDL_Quit();
        return window != nullptr ? 0 : 1;
    }
    const Uint32 flags = headless ? Uint32{SDL_RENDERER_ACCELERATED}
                                  : Uint32{SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC};
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, flags) : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "first_frame: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 40, 20, 50, 255);
    SDL_RenderClear(renderer);
    if (!save.empty()) {
        SDL_Surface* frame =
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, frame->pixels,
                             frame->pitch);
        IMG_SavePNG(frame, save.c_str());
        SDL_FreeSurface(frame);
    }
    SDL_RenderPresent(renderer);
    std::fprintf(stderr, "first frame presented\n");
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
