// draw_cost: what the engine's drawing costs over a bare SDL loop doing the same work. Both draw
// N tinted, rotated 64 x 64 sprites of one picture into a 640 x 1136 frame; the engine walks its
// scene graph (transforms, tint and opacity, clipping to the design area) and sends each run of
// one texture in one SDL_RenderGeometry call, the bare loop does what a careful hand-written SDL
// program does: corners computed once, every sprite in one SDL_RenderGeometry call.
// - window: a real window (x11, needs DISPLAY: run under Xvfb) through WindowView, against a bare
//   SDL window; every frame is presented (vsync off on both, so the frame's cost is timed, not the
//   display's refresh). Presenting makes the GPU (llvmpipe under Xvfb) finish the frame.
// - offscreen: the headless view (its renderer made at the first frame) against a bare offscreen
//   window; frames are not presented, so each ends with a one-pixel read-back that makes the GPU
//   finish it.
// "Time" is wall time a frame; "CPU" is the frame thread's CPU time (the rasteriser's threads are
// the GPU's work). Repetitions run interleaved in random order, so both loops see the same load.
// Goal: the engine within 1.3x of the bare loop. Run: bench/draw_cost (bench/measure passes the
// repetitions). Depends on SDL2, SDL2_image and the engine's scene graph, platform and render.
#include "app/GameIdentity.h"
#include "engine/platform/HeadlessView.h"
#include "engine/platform/WindowView.h"
#include "engine/render/AssetPaths.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 1136;
constexpr float kSide = 64.0f;
constexpr char kPicture[] = "ingame-star.png";

enum Target : int { kWindow = 0, kOffscreen = 1 };

struct Placement {
    float x, y, angle;
    Uint8 r, g, b;
};

// The same spread of positions, angles and tints for both loops.
std::vector<Placement> placements(int count) {
    std::vector<Placement> out;
    for (int i = 0; i < count; ++i) {
        const auto f = static_cast<float>(i);
        out.push_back({std::fmod(f * 37.0f, 600.0f) + 20.0f, std::fmod(f * 53.0f, 1100.0f) + 18.0f,
                       std::fmod(f * 29.0f, 360.0f), static_cast<Uint8>(128 + i % 128),
                       static_cast<Uint8>(255 - i % 128), static_cast<Uint8>(64 + (i * 7) % 192)});
    }
    return out;
}

void readOnePixel(SDL_Renderer* renderer) {
    Uint32 pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    benchmark::DoNotOptimize(pixel);
}

bool prepare(benchmark::State& state, Target target) {
    if (target == kWindow && std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no DISPLAY for a window (run under Xvfb)");
        return false;
    }
    // Both loops present as fast as they draw. A headless view forces the offscreen video driver
    // for the rest of the process; a window wants SDL's own choice back.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (target == kOffscreen) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    return true;
}

void BM_EngineDraw(benchmark::State& state) {
    const auto target = static_cast<Target>(state.range(1));
    if (!prepare(state, target)) {
        return;
    }
    engine::AssetPaths::setRoot(ZUNDRA_ASSET_DIR);
    std::unique_ptr<engine::SdlView> view;
    if (target == kWindow) {
        view = engine::WindowView::make("draw_cost", {kWidth, kHeight});
    } else {
        view = engine::HeadlessView::make(kGameDesignSize);
    }
    if (!view) {
        state.SkipWithError("no view");
        return;
    }
    view->setDesignResolutionSize(kWidth, kHeight, engine::ResolutionPolicy::ShowAll);
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setView(view.get());
    engine::Scene* scene = engine::Scene::create();
    for (const Placement& p : placements(static_cast<int>(state.range(0)))) {
        engine::Sprite* sprite = engine::Sprite::create(kPicture);
        const engine::Size size = sprite->getContentSize();
        sprite->setScale(kSide / size.width, kSide / size.height);
        sprite->setPosition(p.x, p.y);
        sprite->setRotation(p.angle);
        sprite->setColor(engine::Color3B(p.r, p.g, p.b));
        sprite->setOpacity(220);
        scene->addChild(sprite);
    }
    director->runWithScene(scene);
    director->mainLoop(0.0, false);
    director->drawFrame(); // the headless renderer starts here
    SDL_Renderer* renderer = SDL_GetRenderer(view->getWindow());
    for (auto _ : state) {
        director->drawFrame();
        if (target == kOffscreen) {
            readOnePixel(renderer);
        }
    }
    state.SetLabel(view->getSdlRenderer().getBackendName());
    director->reset();
    director->setView(nullptr);
}

void BM_BareSdlDraw(benchmark::State& state) {
    const auto target = static_cast<Target>(state.range(1));
    if (!prepare(state, target)) {
        return;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no SDL video");
        return;
    }
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                         target == kWindow ? Uint32{0} : Uint32{SDL_WINDOW_HIDDEN});
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (renderer == nullptr) {
        state.SkipWithError("no accelerated renderer");
        SDL_Quit();
        return;
    }
    const std::string file = std::string(ZUNDRA_ASSET_DIR) + "/" + kPicture;
    SDL_Texture* texture = IMG_LoadTexture(renderer, file.c_str());
    // Filtered and blended as the engine draws every picture.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    const auto all = placements(static_cast<int>(state.range(0)));
    for (const Placement& p : all) {
        const float radians = p.angle * 3.14159265f / 180.0f;
        const float c = std::cos(radians) * kSide / 2;
        const float s = std::sin(radians) * kSide / 2;
        const float cx = p.x;
        const float cy = static_cast<float>(kHeight) - p.y;
        const SDL_Color color{p.r, p.g, p.b, 220};
        vertices.push_back({{cx - c + s, cy - s - c}, color, {0, 0}});
        vertices.push_back({{cx + c + s, cy + s - c}, color, {1, 0}});
        vertices.push_back({{cx + c - s, cy + s + c}, color, {1, 1}});
        vertices.push_back({{cx - c - s, cy - s + c}, color, {0, 1}});
        const int base = static_cast<int>(indices.size() / 6) * 4;
        for (const int corner : {0, 1, 2, 0, 2, 3}) {
            indices.push_back(base + corner);
        }
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
        SDL_RenderPresent(renderer);
        if (target == kOffscreen) {
            readOnePixel(renderer);
        }
    }
    state.SetLabel(SDL_GetCurrentVideoDriver());
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
}

void spread(benchmark::internal::Benchmark* b) {
    b->ArgNames({"sprites", "offscreen"})
        ->Args({500, kWindow})
        ->Args({500, kOffscreen})
        ->Unit(benchmark::kMillisecond)
        ->ComputeStatistics(
            "min",
            [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max", [](const std::vector<double>& v) {
            return *std::max_element(v.begin(), v.end());
        });
}

} // namespace

BENCHMARK(BM_BareSdlDraw)->Apply(spread);
BENCHMARK(BM_EngineDraw)->Apply(spread);

BENCHMARK_MAIN();
