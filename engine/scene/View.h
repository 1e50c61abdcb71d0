// View: the display the Director draws into: a window, or the offscreen surface of headless runs.
// Implemented by the platform layer.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/input/InputEvent.h"
#include "engine/render/FrameCost.h"
#include "engine/render/Renderer.h"

#include <string>
#include <vector>

namespace engine {

enum class ResolutionPolicy {
    ShowAll // the whole design area scaled uniformly to fit, with bands where aspects differ
};

class View {
public:
    virtual ~View() = default;

    virtual Size getFrameSize() const = 0; // pixels
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy) = 0;
    virtual Size getDesignResolutionSize() const = 0;
    // The part of the design area that is on screen. With show-all this is the whole design area.
    virtual Vec2 getVisibleOrigin() const = 0;
    virtual Size getVisibleSize() const = 0;

    virtual Renderer& getRenderer() = 0;
    virtual void beginFrame(Color4B clearColor) = 0;
    // Returns once the frame drawn so far is complete, on the GPU too, so its whole cost can be
    // timed before endFrame() presents it. Views without a GPU have nothing to wait for.
    virtual void finishFrame() {}
    virtual void endFrame() = 0; // presents the frame
    // True when the frame begun would show exactly what the display shows now; views that cannot
    // tell say false.
    virtual bool isFrameUnchanged() const { return false; }
    // Leaves the frame begun undrawn (instead of endFrame()): what the display shows stays.
    virtual void dropFrame() {}
    // What the last frame sent cost the rasterizer; null for views that draw nothing.
    virtual const FrameCost* getFrameCost() const { return nullptr; }
    // Writes the frame being drawn as PNG, before endFrame() presents it (a view that never
    // presents keeps its last frame readable); false (with one log line) when it cannot.
    virtual bool saveFrame(const std::string& pngPath) = 0;

    // Appends the input that arrived since the last call, in design points.
    virtual void pollEvents(std::vector<InputEvent>& out) = 0;
};

} // namespace engine
