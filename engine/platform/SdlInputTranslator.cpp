/*
 * Converts SDL events to engine input, appending at most one InputEvent per SDL event. translate()
 * picks the case: mouse, wheel and finger positions pass through windowToDesign(), while finger()
 * and lifecycle() keep the state that spans events. Held button, finger ids and background flag
 * must see the events in order, because a move or an end counts only after its beginning.
 * setMapping() has to be current before a position is translated.
 */
#include "engine/platform/SdlInputTranslator.h"

#include <SDL.h>

namespace engine {
namespace {

// Several physical keys can share one KeyCode, such as the digit row and the keypad. Unknown is
// the signal on which translate() drops the key.
KeyCode keyFromScancode(SDL_Scancode code) {
    switch (code) {
    case SDL_SCANCODE_D:
        return KeyCode::D;
    case SDL_SCANCODE_F:
        return KeyCode::F;
    case SDL_SCANCODE_J:
        return KeyCode::J;
    case SDL_SCANCODE_K:
        return KeyCode::K;
    case SDL_SCANCODE_C:
        return KeyCode::C;
    case SDL_SCANCODE_1:
    case SDL_SCANCODE_KP_1:
        return KeyCode::Num1;
    case SDL_SCANCODE_2:
    case SDL_SCANCODE_KP_2:
        return KeyCode::Num2;
    case SDL_SCANCODE_3:
    case SDL_SCANCODE_KP_3:
        return KeyCode::Num3;
    case SDL_SCANCODE_4:
    case SDL_SCANCODE_KP_4:
        return KeyCode::Num4;
    case SDL_SCANCODE_SPACE:
        return KeyCode::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
        return KeyCode::Enter;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
        return KeyCode::Escape;
    case SDL_SCANCODE_F11:
        return KeyCode::F11;
    case SDL_SCANCODE_LEFT:
        return KeyCode::Left;
    case SDL_SCANCODE_RIGHT:
        return KeyCode::Right;
    case SDL_SCANCODE_UP:
        return KeyCode::Up;
    case SDL_SCANCODE_DOWN:
        return KeyCode::Down;
    default:
        return KeyCode::Unknown;
    }
}

InputEvent touch(InputEventType type, int id, Vec2 at) {
    InputEvent e;
    e.type = type;
    e.touchId = id;
    e.location = at;
    return e;
}

} // namespace

void SdlInputTranslator::setMapping(Size windowSize, const ShowAllViewport& viewport) {
    windowSize_ = windowSize;
    viewport_ = viewport;
}

// Window units are scaled to output pixels first: with a window 800 wide and an output 1600 wide,
// sx is 2 and x = 100 becomes pixel 200. A zero window size uses a scale of 1, which avoids
// dividing by zero.
Vec2 SdlInputTranslator::windowToDesign(Vec2 window) const {
    const Size out = viewport_.getOutputSize();
    const float sx = windowSize_.width > 0.0f ? out.width / windowSize_.width : 1.0f;
    const float sy = windowSize_.height > 0.0f ? out.height / windowSize_.height : 1.0f;
    return viewport_.pixelToDesign({window.x * sx, window.y * sy});
}

void SdlInputTranslator::lifecycle(bool background, std::vector<InputEvent>& out) {
    // Window and app events can both announce the same change, so only a flip of the stored state
    // gets through.
    if (background == background_) {
        return;
    }
    background_ = background;
    InputEvent e;
    e.type = background ? InputEventType::Background : InputEventType::Foreground;
    out.push_back(e);
}

void SdlInputTranslator::finger(const SDL_TouchFingerEvent& e, std::vector<InputEvent>& out) {
    // SDL gives finger positions as fractions of the window, so 0.25 in a window 800 wide is x =
    // 200 before mapping.
    const Vec2 at = windowToDesign({e.x * windowSize_.width, e.y * windowSize_.height});
    const std::int64_t key = e.fingerId;
    auto found = fingers_.find(key);
    if (e.type == SDL_FINGERDOWN) {
        // A second down for a finger already tracked is dropped, so its touch keeps its id and
        // begins once.
        if (found != fingers_.end()) {
            return;
        }
        const auto taken = [this](int id) {
            for (const auto& entry : fingers_) {
                if (entry.second == id) {
                    return true;
                }
            }
            return false;
        };
        // Takes the lowest free id, starting at 1 because 0 belongs to the mouse. With 1, 2 and 3
        // down, lifting 2 makes the next finger 2 again.
        int id = 1;
        while (taken(id)) {
            ++id;
        }
        fingers_.emplace(key, id);
        out.push_back(touch(InputEventType::TouchBegan, id, at));
        return;
    }
    // A move or lift without a recorded down has no touch id, so it produces nothing.
    if (found == fingers_.end()) {
        return;
    }
    if (e.type == SDL_FINGERMOTION) {
        out.push_back(touch(InputEventType::TouchMoved, found->second, at));
    } else {
        // Only SDL_FINGERUP is left here, given the three types translate() passes on. The id is
        // read from the entry before erase() invalidates it.
        out.push_back(touch(InputEventType::TouchEnded, found->second, at));
        fingers_.erase(found);
    }
}

void SdlInputTranslator::translate(const SDL_Event& event, std::vector<InputEvent>& out) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        // Touch screens also send mouse events; the finger events already carry those touches.
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
            !mouseDown_) {
            mouseDown_ = true;
            out.push_back(touch(InputEventType::TouchBegan, 0,
                                windowToDesign({static_cast<float>(event.button.x),
                                                static_cast<float>(event.button.y)})));
        }
        break;
    case SDL_MOUSEMOTION:
        // Hovering produces no touch: moves count only between a left press and its release.
        if (event.motion.which != SDL_TOUCH_MOUSEID && mouseDown_) {
            out.push_back(touch(InputEventType::TouchMoved, 0,
                                windowToDesign({static_cast<float>(event.motion.x),
                                                static_cast<float>(event.motion.y)})));
        }
        break;
    case SDL_MOUSEBUTTONUP:
        // A release without a recorded press is ignored, which keeps each TouchEnded paired with a
        // TouchBegan.
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
            mouseDown_) {
            mouseDown_ = false;
            out.push_back(touch(InputEventType::TouchEnded, 0,
                                windowToDesign({static_cast<float>(event.button.x),
                                                static_cast<float>(event.button.y)})));
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        finger(event.tfinger, out);
        break;
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) {
            break;
        }
        // A flipped direction means SDL's values have the opposite sign, and multiplying by -1
        // restores the usual one.
        const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        InputEvent e;
        e.type = InputEventType::Wheel;
        e.location = windowToDesign(
            {static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY)});
        // Scrolling up (away from the player) shows what is above: the content moves down.
        e.delta = {-event.wheel.preciseX * flip * kWheelStep,
                   -event.wheel.preciseY * flip * kWheelStep};
        out.push_back(e);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const KeyCode key = keyFromScancode(event.key.keysym.scancode);
        // A held key yields one KeyDown, since SDL marks the later ones as repeats.
        if (key == KeyCode::Unknown || event.key.repeat != 0) {
            break;
        }
        InputEvent e;
        e.type = event.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp;
        e.key = key;
        out.push_back(e);
        break;
    }
    // A minimised window may come back as restored or maximised, so both count as foreground.
    // lifecycle() absorbs the maximise of a window that was never hidden.
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
            lifecycle(true, out);
        } else if (event.window.event == SDL_WINDOWEVENT_RESTORED ||
                   event.window.event == SDL_WINDOWEVENT_MAXIMIZED) {
            lifecycle(false, out);
        } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            InputEvent e;
            e.type = InputEventType::Quit;
            out.push_back(e);
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        lifecycle(true, out);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        lifecycle(false, out);
        break;
    case SDL_QUIT: {
        InputEvent e;
        e.type = InputEventType::Quit;
        out.push_back(e);
        break;
    }
    default:
        break;
    }
}

} // namespace engine
