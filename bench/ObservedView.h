// ObservedView: a View that hands every call to a WindowView and lets a benchmark watch the
// frame loop from inside: the input each poll returned, the moment a frame is complete but not yet
// presented (the window's renderer can still be read), and the moment presenting returned. The
// loop drives it exactly as it drives the window. Main thread only. Depends on the engine platform.
#pragma once

#include "engine/platform/WindowView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ObservedView final : public engine::View {
public:
    struct Hooks {
        std::function<void(const std::vector<engine::InputEvent>&)> polled;
        std::function<void(engine::WindowView&)> beforePresent;
        std::function<void()> presented;
    };

    ObservedView(std::unique_ptr<engine::WindowView> window, Hooks hooks);

    engine::Size getFrameSize() const override { return window_->getFrameSize(); }
    void setDesignResolutionSize(float width, float height,
                                 engine::ResolutionPolicy policy) override {
        window_->setDesignResolutionSize(width, height, policy);
    }
    engine::Size getDesignResolutionSize() const override {
        return window_->getDesignResolutionSize();
    }
    engine::Vec2 getVisibleOrigin() const override { return window_->getVisibleOrigin(); }
    engine::Size getVisibleSize() const override { return window_->getVisibleSize(); }
    engine::Renderer& getRenderer() override { return window_->getRenderer(); }
    void beginFrame(engine::Color4B clearColor) override { window_->beginFrame(clearColor); }
    void finishFrame() override { window_->finishFrame(); }
    void endFrame() override;
    bool isFrameUnchanged() const override { return window_->isFrameUnchanged(); }
    void dropFrame() override { window_->dropFrame(); }
    const engine::FrameCost* getFrameCost() const override { return window_->getFrameCost(); }
    bool saveFrame(const std::string& pngPath) override { return window_->saveFrame(pngPath); }
    void pollEvents(std::vector<engine::InputEvent>& out) override;

    engine::WindowView& window() { return *window_; }

private:
    std::unique_ptr<engine::WindowView> window_;
    Hooks hooks_;
};
