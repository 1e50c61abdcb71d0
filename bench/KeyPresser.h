// KeyPresser: presses color keys the way a player does, from a thread of its own: after a random
// pause (so presses fall at random moments of the frame) it asks which color to press, presses
// that key through the X server (XTest, as a keyboard would: SDL reads and translates it itself),
// and waits until the frame loop reports the press read and shown, or gives up on it. A press the
// program handled but whose pixels an effect hid counts as shown by the frame that drew it
// handled. The frame loop reports through noteRead(), awaited() and framePresented(). Every time
// is steady-clock seconds. Needs an X server with XTest. Depends on SDL2, Xlib and libXtst.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class KeyPresser {
public:
    struct Press {
        double pushed = 0.0;
        double read = -1.0;  // the loop read the event
        double shown = -1.0; // present returned for the first frame showing it
        int frames = 0;      // presented frames from the one that read it to the one showing it
        int handledIn = 0;   // the frame, counted the same way, whose state first had the press
        double handledAt = -1.0;
        bool hidden = false; // shown by the frame that had it handled, its pixels hidden
    };

    struct Options {
        int presses = 500;
        // On the pressing thread, just after each push.
        std::function<void(double pushed)> afterPush;
    };

    // `choose` runs on the pressing thread: the color (1..4) to press now, or 0 to wait.
    KeyPresser(Options options, std::function<int()> choose);
    ~KeyPresser();
    KeyPresser(const KeyPresser&) = delete;
    KeyPresser& operator=(const KeyPresser&) = delete;

    // Starts pressing; when done (or after 10 minutes) it pushes SDL_QUIT.
    void start();
    void stop();

    // Frame loop: the loop read a key event of this color at `at`.
    void noteRead(int color, double at);
    // The color of a press read but not yet shown, or 0.
    int awaited();
    // A frame was presented at `at`; `showsAwaited`: its pixels show the awaited press;
    // `handled`: the program's state has it (a press handled but not yet visible was covered).
    void framePresented(bool showsAwaited, bool handled, double at);

    // After stop(): the presses that were shown, and how many were not.
    const std::vector<Press>& presses() const { return presses_; }
    int unseen() const { return unseen_; }

    static double now();
    // The press benchmarks' arguments, `[--bare] [PRESSES]`: sets the number of presses and
    // returns true for --bare.
    static bool parseArguments(int argc, char** argv, Options& options);

private:
    void pressLoop();

    Options options_;
    std::function<int()> choose_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable resolved_;
    Press current_;
    int color_ = 0;
    bool pending_ = false;
    std::vector<Press> presses_;
    int unseen_ = 0;
};
