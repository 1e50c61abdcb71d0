// MeasuringView: a view with nothing to show, for re-playing recorded runs on a server or in a
// test: the design area is the visible area (as show-all gives), pictures have their sizes
// (MeasuringRenderer), frames draw nothing and no input arrives. Needs no video driver.
// Depends on engine/render.
#pragma once

#include "engine/render/MeasuringRenderer.h"
#include "engine/scene/View.h"

namespace engine {

class MeasuringView final : public View {
public:
    explicit MeasuringView(Size design) : design_(design) {}

    Size getFrameSize() const override { return design_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy) override {
        design_ = Size(width, height);
    }
    Size getDesignResolutionSize() const override { return design_; }
    Vec2 getVisibleOrigin() const override { return {}; }
    Size getVisibleSize() const override { return design_; }

    Renderer& getRenderer() override { return renderer_; }
    void beginFrame(Color4B) override {}
    void endFrame() override {}
    // Nothing is drawn, so there is no frame to write: false, with one log line.
    bool saveFrame(const std::string& pngPath) override;
    void pollEvents(std::vector<InputEvent>&) override {}

private:
    Size design_;
    MeasuringRenderer renderer_;
};

} // namespace engine
