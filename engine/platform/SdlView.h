// SdlView: what the window view and the headless view share: one SDL window, its SdlRenderer,
// the design resolution (show-all) and input translated to design points. Subclasses create the
// window and pick the renderer. Main thread only. Depends on SDL2 and engine/render.
#pragma once

#include "engine/platform/SdlInputTranslator.h"
#include "engine/platform/SdlVideo.h"
#include "engine/scene/View.h"

#include <memory>

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

class SdlRenderer;

class SdlView : public View {
public:
    ~SdlView() override;
    SdlView(const SdlView&) = delete;
    SdlView& operator=(const SdlView&) = delete;

    Size getFrameSize() const override;
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy) override;
    Size getDesignResolutionSize() const override;
    Vec2 getVisibleOrigin() const override;
    Size getVisibleSize() const override;

    Renderer& getRenderer() override;
    void beginFrame(Color4B clearColor) override;
    void finishFrame() override;
    void endFrame() override;
    bool isFrameUnchanged() const override;
    void dropFrame() override;
    const FrameCost* getFrameCost() const override;
    // Reads the frame being drawn: call it before endFrame() in a view that presents.
    bool saveFrame(const std::string& pngPath) override;
    void pollEvents(std::vector<InputEvent>& out) override;

    SdlRenderer& getSdlRenderer();
    SDL_Window* getWindow() const { return window_.get(); }
    // True when presenting waits for the display's refresh.
    bool hasVsync() const;

protected:
    struct WindowDestroyer {
        void operator()(SDL_Window* w) const;
    };
    using WindowPtr = std::unique_ptr<SDL_Window, WindowDestroyer>;

    // Takes the window and a renderer made for it; `present` shows frames on screen.
    SdlView(std::unique_ptr<SdlVideo> video, WindowPtr window, SDL_Renderer* renderer,
            bool present);
    SdlView(std::unique_ptr<SdlVideo> video, WindowPtr window,
            std::unique_ptr<SdlRenderer> renderer, bool present);
    // Events a subclass acts on itself before they are translated (F11 in a window).
    virtual void onEvent(const SDL_Event& event);

private:
    void updateMapping();

    std::unique_ptr<SdlVideo> video_;
    WindowPtr window_;
    std::unique_ptr<SdlRenderer> renderer_;
    SdlInputTranslator input_;
    bool present_;
    bool firstFrameLogged_ = false;
};

} // namespace engine
