/*
 * Joins one SDL window, its renderer and the input translator into a view. Frame calls go straight
 * to the renderer, which also holds the design size. Input depends on a mapping built from the
 * window size, output size and design size, so updateMapping() must run again whenever one of them
 * changes.
 */
#include "engine/platform/SdlView.h"

#include "engine/base/Log.h"
#include "engine/render/SdlRenderer.h"

#include <SDL.h>

namespace engine {

void SdlView::WindowDestroyer::operator()(SDL_Window* w) const {
    SDL_DestroyWindow(w);
}

Renderer& SdlView::getRenderer() {
    return *renderer_;
}

SdlRenderer& SdlView::getSdlRenderer() {
    return *renderer_;
}

SdlView::SdlView(std::unique_ptr<SdlVideo> video, WindowPtr window, SDL_Renderer* renderer,
                 bool present)
    : SdlView(std::move(video), std::move(window), std::make_unique<SdlRenderer>(renderer),
              present) {}

SdlView::SdlView(std::unique_ptr<SdlVideo> video, WindowPtr window,
                 std::unique_ptr<SdlRenderer> renderer, bool present)
    : video_(std::move(video)), window_(std::move(window)), renderer_(std::move(renderer)),
      present_(present) {
    // Gives the translator a valid mapping before the first poll.
    updateMapping();
}

SdlView::~SdlView() {
    // The renderer goes before its window, and both before SDL's video is released.
    renderer_.reset();
    // video_ outlives this body: members are destroyed after it, so SDL's video is still up here.
    window_.reset();
}

Size SdlView::getFrameSize() const {
    return renderer_->queryOutputSize();
}

void SdlView::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    renderer_->setDesignSize({width, height});
    updateMapping();
}

Size SdlView::getDesignResolutionSize() const {
    return renderer_->getDesignSize();
}

// Show-all keeps the whole design area on screen.
Vec2 SdlView::getVisibleOrigin() const {
    return {0.0f, 0.0f};
}
Size SdlView::getVisibleSize() const {
    return renderer_->getDesignSize();
}

void SdlView::beginFrame(Color4B clearColor) {
    renderer_->beginFrame(clearColor);
}

void SdlView::finishFrame() {
    renderer_->finishFrame();
}

void SdlView::endFrame() {
    renderer_->endFrame(present_);
    // One line that start-up measurements wait for.
    if (!firstFrameLogged_ && renderer_->isStarted()) {
        firstFrameLogged_ = true;
        Log::info("platform", present_ ? "first frame presented" : "first frame drawn");
    }
}

// A view that does not present answers false whatever the renderer says.
bool SdlView::isFrameUnchanged() const {
    return present_ && renderer_->isFrameUnchanged();
}

void SdlView::dropFrame() {
    renderer_->dropFrame();
}

const FrameCost* SdlView::getFrameCost() const {
    return &renderer_->getFrameCost();
}

bool SdlView::saveFrame(const std::string& pngPath) {
    return renderer_->saveFrame(pngPath);
}

// Window size and output size are read separately because they differ on high-DPI displays: a
// window 400 wide may have 800 pixels of output.
void SdlView::updateMapping() {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_.get(), &w, &h);
    input_.setMapping({static_cast<float>(w), static_cast<float>(h)},
                      ShowAllViewport(renderer_->getDesignSize(), renderer_->queryOutputSize()));
}

void SdlView::onEvent(const SDL_Event&) {}

void SdlView::pollEvents(std::vector<InputEvent>& out) {
    SDL_Event event;
    bool mapped = false;
    while (SDL_PollEvent(&event) != 0) {
        // The hook runs before the mapping is refreshed, so a size it changes is already counted
        // when this event refreshes the mapping.
        onEvent(event);
        if (event.type == SDL_WINDOWEVENT) {
            // Shown, exposed, resized or moved: what the window showed may be gone.
            renderer_->requestRedraw();
        }
        // The first event of each poll refreshes the mapping, and after it only window events do,
        // so a burst of mouse motion costs one refresh.
        if (!mapped || event.type == SDL_WINDOWEVENT) {
            // Sizes change on resize and when the window moves to another display.
            updateMapping();
            mapped = true;
        }
        input_.translate(event, out);
    }
}

// Asks the renderer SDL has attached to the window; with none attached, or if the query fails, the
// answer is false.
bool SdlView::hasVsync() const {
    SDL_RendererInfo info{};
    SDL_Renderer* r = SDL_GetRenderer(window_.get());
    return r != nullptr && SDL_GetRendererInfo(r, &info) == 0 &&
           (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

} // namespace engine
