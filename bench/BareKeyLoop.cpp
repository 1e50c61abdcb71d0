/*
 * Measures how soon a key press can reach the display when a frame does almost nothing. The loop
 * sleeps, polls, clears and presents, while a KeyPresser thread sends the keys; the two meet in
 * the presser's reporting calls and in one atomic color. The presser's SDL_QUIT normally ends the
 * loop, and its results are copied out only after its thread has stopped.
 */
#include "BareKeyLoop.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Frames presented before the loop knows the display's interval, and the time it keeps before
// the display takes a frame beyond the frame's own work.
constexpr int kLearningFrames = 30;
constexpr double kMargin = 0.0015;

} // namespace

BareKeyLoop::BareKeyLoop(KeyPresser::Options presser, std::function<void(int)> onKey)
    : presserOptions_(std::move(presser)), onKey_(std::move(onKey)) {}

int BareKeyLoop::run() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          450, 800, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer =
        window != nullptr
            ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
            : nullptr;
    if (renderer == nullptr) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return 1;
    }
    std::atomic<int> color{1};
    // Picks the color after the current one (1 gives 2, 4 gives 1), so a press changes the window.
    // The color is atomic because this runs on the pressing thread while the loop writes it.
    KeyPresser presser(presserOptions_, [&color] { return color.load() % 4 + 1; });
    presser.start();
    static const Uint8 kShades[5][3] = {
        {0, 0, 0}, {230, 80, 80}, {80, 200, 90}, {80, 120, 230}, {240, 200, 60}};
    double lastPresented = 0.0;
    Spread work;
    bool running = true;
    while (running) {
        // Polled just before drawing: once the display's interval is known, the loop waits until
        // the frame's work (and a margin) before the display takes the next frame.
        if (intervals_.size() >= kLearningFrames) {
            // Intervals are kept in milliseconds, but work and the clock are in seconds.
            const double interval = intervals_.median() / 1000.0;
            // With an interval of 16.7 ms, work of 2 ms and the 1.5 ms margin, the loop wakes 13.2
            // ms after the last present. The 95th percentile of the work leaves room for slower
            // frames.
            const double wake = lastPresented + interval - work.percentile(0.95) - kMargin;
            const double wait = wake - KeyPresser::now();
            if (wait > 0.0) {
                std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            }
        }
        const double polled = KeyPresser::now();
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) {
            if (e.type == SDL_QUIT) {
                running = false;
            } else if (e.type == SDL_KEYDOWN && e.key.keysym.scancode >= SDL_SCANCODE_1 &&
                       e.key.keysym.scancode <= SDL_SCANCODE_4) {
                const int c = e.key.keysym.scancode - SDL_SCANCODE_1 + 1;
                // Must come before awaited() below, which returns 0 until the press is noted as
                // read.
                presser.noteRead(c, KeyPresser::now());
                color = c;
                if (onKey_) {
                    onKey_(c);
                }
            }
        }
        const Uint8* shade = kShades[color.load()];
        SDL_SetRenderDrawColor(renderer, shade[0], shade[1], shade[2], 255);
        SDL_RenderClear(renderer);
        const int awaited = presser.awaited();
        SDL_RenderFlush(renderer);
        work.add(KeyPresser::now() - polled);
        SDL_RenderPresent(renderer);
        const double t = KeyPresser::now();
        // The first frame has no predecessor, so it adds no interval.
        if (lastPresented > 0.0) {
            intervals_.add(1000.0 * (t - lastPresented));
        }
        lastPresented = t;
        // The whole window is the color, so a handled press is also a visible one and the same
        // flag serves for both.
        const bool shows = awaited != 0 && awaited == color.load();
        presser.framePresented(shows, shows, t);
    }
    // Joins the pressing thread, which fills the results read next.
    presser.stop();
    presses_ = presser.presses();
    unseen_ = presser.unseen();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
}
