// KeyPressProbe: the game as a player runs it, in a window: the real frame loop, SDL's event queue
// and vsync as the display gives it, with the built-in player keeping a run going, while a
// KeyPresser presses color keys (a color other than the character's, early enough in a hop that
// the built-in player does not answer it). A press counts as shown at the first presented frame
// whose pixels show the character in the new color (read back from the window before that frame is
// presented); the frame whose game state first had the new color is noted too, so a press handled
// at once but covered for a while by an effect passing over the character can be told apart.
// Every frame is timed too: the interval between presents and the frame's own work
// (input read to frame complete, GPU included). Needs a display (run under Xvfb). Depends on the
// game library and SDL2.
#pragma once

#include "KeyPresser.h"
#include "Spread.h"

#include <filesystem>

class KeyPressProbe {
public:
    struct Options {
        KeyPresser::Options presser;
        bool musicOff = false; // the music switch off, so only effects sound
        std::filesystem::path dataDir;
    };

    explicit KeyPressProbe(Options options);
    // Plays until the presses are done (or 90 s pass); the game's exit status.
    int run();

    const std::vector<KeyPresser::Press>& presses() const { return presses_; }
    int unseen() const { return unseen_; }
    const Spread& frameIntervalMs() const { return intervals_; }
    const Spread& frameWorkMs() const { return work_; }
    // Frames presented more than 1.5 median intervals after the one before: they missed the
    // display's refresh (a stutter).
    int missedFrames() const;

private:
    class ProbeApp;

    Options options_;
    std::vector<KeyPresser::Press> presses_;
    int unseen_ = 0;
    Spread intervals_;
    Spread work_;
};
