// SdlInputTranslator: turns SDL events into the engine's InputEvents in design points. The mouse
// is touch 0 (left button down, motion while down, up); fingers are touches 1, 2, ... in the order
// they land; keys map by physical position (scancodes) to KeyCode, key repeats are dropped; the
// wheel and trackpad scroll become Wheel events in design points; minimise/restore and the app
// background/foreground events become Background/Foreground (once per change); close is Quit.
// Window coordinates are scaled to output pixels (high-DPI) and then through the inverse
// show-all mapping, y flipped. Depends on SDL2.
#pragma once

#include "engine/base/Size.h"
#include "engine/input/InputEvent.h"
#include "engine/render/ShowAllViewport.h"

#include <cstdint>
#include <map>
#include <vector>

union SDL_Event;
struct SDL_TouchFingerEvent;

namespace engine {

class SdlInputTranslator {
public:
    // Design points a wheel notch scrolls.
    static constexpr float kWheelStep = 60.0f;

    // The window's size in window coordinates and the show-all mapping of its output pixels.
    void setMapping(Size windowSize, const ShowAllViewport& viewport);
    Vec2 windowToDesign(Vec2 window) const;

    void translate(const SDL_Event& event, std::vector<InputEvent>& out);

private:
    void lifecycle(bool background, std::vector<InputEvent>& out);
    void finger(const SDL_TouchFingerEvent& e, std::vector<InputEvent>& out);

    Size windowSize_;
    ShowAllViewport viewport_;
    bool mouseDown_ = false;
    bool background_ = false;
    std::map<std::int64_t, int> fingers_; // SDL finger id -> touch id
};

} // namespace engine
