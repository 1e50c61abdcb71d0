/*
 * Times one key press at a time across two threads. pressLoop() fills current_, pushes the key and
 * waits on resolved_; the frame thread marks the press read, counts frames and clears pending_,
 * which wakes the loop to file the result. mutex_ guards current_, color_ and pending_, while
 * presses_ and unseen_ are to be read only after stop() has joined the thread.
 */
#include "KeyPresser.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

constexpr int kMaxFramesToShow = 6; // a press not shown by then was covered or answered
constexpr double kTimeLimit = 90.0;
constexpr auto kPatience = std::chrono::milliseconds(500);

void pushKey(Uint32 type, int color) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    // Relies on the digit codes being consecutive: color 3 gives SDL_SCANCODE_3 and SDLK_3.
    e.key.keysym.scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_1 + color - 1);
    e.key.keysym.sym = SDLK_1 + color - 1;
    e.key.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
}

} // namespace

double KeyPresser::now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool KeyPresser::parseArguments(int argc, char** argv, Options& options) {
    bool bare = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bare") == 0) {
            bare = true;
        } else {
            // Text that is not a number gives 0, which is raised to one press.
            options.presses = std::max(1, std::atoi(argv[i]));
        }
    }
    return bare;
}

KeyPresser::KeyPresser(Options options, std::function<int()> choose)
    : options_(std::move(options)), choose_(std::move(choose)) {}

KeyPresser::~KeyPresser() {
    stop();
}

void KeyPresser::start() {
    thread_ = std::thread([this] { pressLoop(); });
}

void KeyPresser::stop() {
    stop_ = true;
    resolved_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void KeyPresser::pressLoop() {
    // The fixed seed repeats the same series of pauses in each run.
    std::mt19937 random(20240611u);
    std::uniform_real_distribution<double> pause(0.2, 0.45);
    const double start = now();
    while (!stop_ && static_cast<int>(presses_.size()) < options_.presses &&
           now() - start < kTimeLimit) {
        std::this_thread::sleep_for(std::chrono::duration<double>(pause(random)));
        const int color = choose_();
        if (color == 0) {
            continue;
        }
        // Held across the push, so the frame thread cannot report the key before the new press is
        // set up.
        std::unique_lock lock(mutex_);
        current_ = Press{};
        color_ = color;
        pending_ = true;
        const double pushed = now();
        current_.pushed = pushed;
        pushKey(SDL_KEYDOWN, color);
        // Released for the callback, which may take long while the frame thread needs the lock to
        // report.
        lock.unlock();
        if (options_.afterPush) {
            options_.afterPush(pushed);
        }
        lock.lock();
        // If the press was resolved during the callback, this returns at once.
        resolved_.wait_for(lock, kPatience, [this] { return !pending_ || stop_; });
        if (!pending_ && current_.shown >= 0.0) {
            presses_.push_back(current_);
        } else {
            unseen_ += 1;
        }
        // After a timeout this makes late frame reports for the abandoned press count for nothing.
        pending_ = false;
        lock.unlock();
        pushKey(SDL_KEYUP, color);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void KeyPresser::noteRead(int color, double at) {
    std::lock_guard lock(mutex_);
    if (pending_ && current_.read < 0.0 && color == color_) {
        current_.read = at;
    }
}

int KeyPresser::awaited() {
    std::lock_guard lock(mutex_);
    return pending_ && current_.read >= 0.0 ? color_ : 0;
}

void KeyPresser::framePresented(bool showsAwaited, bool handled, double at) {
    std::lock_guard lock(mutex_);
    if (!pending_ || current_.read < 0.0) {
        return;
    }
    // The frame that read the key is number 1. A press handled there but visible two frames later
    // ends with handledIn 1 and frames 3.
    current_.frames += 1;
    if (handled && current_.handledIn == 0) {
        current_.handledIn = current_.frames;
    }
    if (showsAwaited) {
        current_.shown = at;
        pending_ = false;
    } else if (current_.frames >= kMaxFramesToShow) {
        pending_ = false;
    }
    if (!pending_) {
        resolved_.notify_all();
    }
}
