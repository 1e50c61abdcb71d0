/*
 * Sends one key at a time from its own thread and follows it until the frame loop has shown it or
 * it is given up. The press in progress (current_, color_, pending_) is shared under mutex_:
 * pressLoop opens it, noteRead marks it read, and framePresented closes it and wakes pressLoop,
 * which files it as shown or unseen. Both ways out of pressLoop push SDL_QUIT, so the frame loop
 * is told to end even when no key could be sent.
 */
#include "KeyPresser.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

constexpr int kMaxFramesToShow = 6; // a press not shown by then was covered or answered
constexpr double kTimeLimit = 600.0;
constexpr auto kPatience = std::chrono::milliseconds(500);

// The key of a color (the digit keys 1 to 4) pressed or released through the X server, as a
// keyboard would: SDL reads it from the window's X events and translates it itself.
void sendKey(Display* display, bool down, int color) {
    // The digit keysyms are consecutive, so color 3 gives XK_3.
    const KeyCode code = XKeysymToKeycode(display, static_cast<KeySym>(XK_1 + color - 1));
    XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
    // Xlib buffers requests; without the flush the key could leave well after the recorded push
    // time.
    XFlush(display);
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
            // At least one press: text that is not a number reads as 0 and becomes 1. The last
            // such argument wins.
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
    // Makes stop() harmless before start() and when called again, as the destructor does.
    if (thread_.joinable()) {
        thread_.join();
    }
}

void KeyPresser::pressLoop() {
    Display* display = XOpenDisplay(nullptr);
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (display == nullptr || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "key presser: no X server with the XTest extension\n");
        if (display != nullptr) {
            XCloseDisplay(display);
        }
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        return;
    }
    // Keys go to the window under the pointer (no window manager gives focus): the window is
    // centred on the screen.
    const Screen* screen = DefaultScreenOfDisplay(display);
    XTestFakeMotionEvent(display, -1, screen->width / 2, screen->height / 2, CurrentTime);
    XFlush(display);
    // The fixed seed repeats the same sequence of pauses from run to run.
    std::mt19937 random(20240611u);
    std::uniform_real_distribution<double> pause(0.1, 0.25);
    const double start = now();
    // Only shown presses count towards the goal, so more keys than options_.presses may be sent.
    while (!stop_ && static_cast<int>(presses_.size()) < options_.presses &&
           now() - start < kTimeLimit) {
        std::this_thread::sleep_for(std::chrono::duration<double>(pause(random)));
        const int color = choose_();
        if (color == 0) {
            continue;
        }
        // Held until the key is sent, so the loop cannot report a read before the press is set up.
        std::unique_lock lock(mutex_);
        current_ = Press{};
        color_ = color;
        pending_ = true;
        const double pushed = now();
        current_.pushed = pushed;
        sendKey(display, true, color);
        // Released during the callback, so the frame loop can go on reporting. The press may be
        // settled by the time the lock is retaken; the wait then returns at once.
        lock.unlock();
        if (options_.afterPush) {
            options_.afterPush(pushed);
        }
        lock.lock();
        resolved_.wait_for(lock, kPatience, [this] { return !pending_ || stop_; });
        if (!pending_ && current_.shown >= 0.0) {
            presses_.push_back(current_);
        } else {
            unseen_ += 1;
        }
        // After a timeout this makes late reports of the old press fall on nothing.
        pending_ = false;
        lock.unlock();
        // Released whatever the outcome, so the next press of this key is a new key down.
        sendKey(display, false, color);
    }
    XCloseDisplay(display);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void KeyPresser::noteRead(int color, double at) {
    std::lock_guard lock(mutex_);
    // Only the first matching event counts; key repeats and other colors leave the read time
    // alone.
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
    // The frame that read the press counts as 1. If it is handled there but visible only two
    // frames later, handledIn is 1 and frames is 3.
    current_.frames += 1;
    if (handled && current_.handledIn == 0) {
        current_.handledIn = current_.frames;
        current_.handledAt = at;
    }
    if (showsAwaited) {
        current_.shown = at;
        pending_ = false;
    } else if (current_.frames >= kMaxFramesToShow) {
        // Handled, but an effect over the character hid its color: the frame that drew the
        // handled press is the one that showed it.
        if (current_.handledAt >= 0.0) {
            current_.shown = current_.handledAt;
            current_.hidden = true;
        }
        // Given up after six frames. If no frame had handled the press, shown is still -1 and
        // pressLoop counts it as unseen.
        pending_ = false;
    }
    if (!pending_) {
        resolved_.notify_all();
    }
}
