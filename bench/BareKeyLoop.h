// BareKeyLoop: the bare SDL program the press benchmarks compare the game with: a window, an
// accelerated renderer with vsync, and a loop that polls every event just before it draws (having
// learnt the display's interval, it waits until its own work and a margin before the display takes
// the next frame), clears the window in the color of the last color key and presents, pressed by
// the same KeyPresser. A press is shown by the first frame presented after the loop read it.
// `onKey` runs in the loop when a color key is read (audio_latency plays a sound there). Needs a
// display. Depends on SDL2.
#pragma once

#include "KeyPresser.h"
#include "Spread.h"

#include <functional>

class BareKeyLoop {
public:
    BareKeyLoop(KeyPresser::Options presser, std::function<void(int color)> onKey = {});
    // Runs until the presses are done; 0, or 1 when SDL cannot open the window.
    int run();

    const std::vector<KeyPresser::Press>& presses() const { return presses_; }
    int unseen() const { return unseen_; }
    const Spread& frameIntervalMs() const { return intervals_; }

private:
    KeyPresser::Options presserOptions_;
    std::function<void(int)> onKey_;
    std::vector<KeyPresser::Press> presses_;
    int unseen_ = 0;
    Spread intervals_;
};
