/*
 * Runs two scenes side by side for the length of a fade, drawing the outgoing one in the first
 * half and the incoming one in the second under a colored cover. onEnter starts the clock and a
 * timer; finish then retires the outgoing scene and reports to the Director. The finished_ flag
 * decides who is responsible for the scenes: until it is set, leaving or cleaning up the
 * transition does the same to both.
 */
#include "engine/scene/TransitionFade.h"

#include "engine/base/JsonWriter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>

namespace engine {

TransitionFade* TransitionFade::create(double duration, Scene* scene, Color3B color) {
    auto* transition = new TransitionFade();
    return finishCreate(transition, transition->initWithDuration(duration, scene, color));
}

bool TransitionFade::initWithDuration(double duration, Scene* scene, Color3B color) {
    if (scene == nullptr || !Scene::init()) {
        return false;
    }
    inScene_ = scene;
    duration_ = std::max(duration, 0.0);
    fadeColor_ = color;
    return true;
}

void TransitionFade::setOutScene(Scene* scene) {
    outScene_ = scene;
}

// Rises to full at the halfway point and falls back to zero. With a duration of 1 s, 0.25 s gives
// 0.5 and so 128, 0.5 s gives 255, and 0.75 s gives 128 again. A zero duration returns early to
// avoid dividing by zero.
std::uint8_t TransitionFade::coverOpacityAt(double elapsed) const {
    if (duration_ <= 0.0) {
        return 0;
    }
    const double half = duration_ / 2.0;
    const double cover = elapsed < half ? elapsed / half : 1.0 - (elapsed - half) / half;
    return static_cast<std::uint8_t>(std::lround(std::clamp(cover, 0.0, 1.0) * 255.0));
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    startTime_ = Director::getInstance()->getActionManager().now();
    // The outgoing scene is only told that its exit begins; it keeps running until finish, while
    // the incoming one already runs.
    if (outScene_) {
        outScene_->onExitTransitionDidStart();
    }
    inScene_->onEnter();
    finishTimer_ = scheduleOnce([this] { finish(); }, duration_);
}

void TransitionFade::finish() {
    if (finished_) {
        return;
    }
    // Set before any callback, so a nested call returns at once and an onExit from here on leaves
    // the incoming scene running.
    finished_ = true;
    unschedule(finishTimer_);
    // Holds a reference so the transition outlives the callbacks below, even if the Director lets
    // go of it.
    const RefPtr<TransitionFade> keep(this);
    if (outScene_) {
        // Moved to a local first, so the member is already null while the scene's exit hooks run.
        const RefPtr<Scene> out = std::move(outScene_);
        outScene_.reset();
        if (out->isRunning()) {
            out->onExit();
        }
        out->cleanup();
    }
    inScene_->onEnterTransitionDidFinish();
    Director::getInstance()->transitionFinished(this);
}

void TransitionFade::onExit() {
    Scene::onExit();
    if (finished_) {
        return;
    }
    // Left before its end (the Director was reset): both scenes leave with it.
    if (outScene_ && outScene_->isRunning()) {
        outScene_->onExit();
    }
    if (inScene_->isRunning()) {
        inScene_->onExit();
    }
}

void TransitionFade::cleanup() {
    unschedule(finishTimer_);
    if (!finished_) {
        if (outScene_) {
            outScene_->cleanup();
        }
        inScene_->cleanup();
    }
    Scene::cleanup();
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToWorld,
                           Color4B parentDisplayed) {
    const double elapsed = Director::getInstance()->getGameTime() - startTime_;
    // The swap falls where the cover is opaque, so it is not seen. Without an outgoing scene the
    // first half shows only the cover.
    Scene* shown = elapsed < duration_ / 2.0 ? outScene_.get() : inScene_.get();
    if (finished_) {
        shown = inScene_.get();
    }
    if (shown != nullptr) {
        shown->visit(renderer, parentToWorld, parentDisplayed);
    }
    const std::uint8_t cover = finished_ ? 0 : coverOpacityAt(elapsed);
    // Drawn after the scene so that it lies on top.
    if (cover > 0) {
        const Director* director = Director::getInstance();
        renderer.fillRect(Rect(director->getVisibleOrigin(), director->getVisibleSize()),
                          Color4B(fadeColor_, cover));
    }
}

void TransitionFade::writeDumpFields(JsonWriter& json) const {
    json.field("duration", duration_);
}

} // namespace engine
