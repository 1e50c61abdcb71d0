/*
 * Runs the game frame by frame: mainLoop() delivers queued input, runs main-thread work, advances
 * the actions to the new game time, applies scene changes, drains the release pool and then draws.
 * Scene changes are only recorded when requested; applyPendingScene() carries them out between two
 * advances of the action manager, so a scene is not torn down inside the callback that asked for
 * its replacement. Input and drawing both work on running_, which may be a transition wrapping the
 * incoming scene.
 */
#include "engine/scene/Director.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/ReleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneDump.h"
#include "engine/scene/TransitionFade.h"
#include "engine/scene/View.h"

#include <cmath>
#include <fstream>

namespace engine {

namespace {

// Scene changes that start further changes within one frame settle within this many rounds.
constexpr int kMaxSceneChangesPerFrame = 8;

} // namespace

Director* Director::getInstance() {
    // Created on first use and never destroyed, so nodes freed late at exit still find it.
    static Director* const instance = new Director();
    return instance;
}

Director::Director() {
    // Passes the action manager's own time on to Clock, so code called during an advance can read
    // the moment reached instead of the frame's end.
    actionManager_.setTimeListener([](double time) { Clock::setGameTime(time); });
}

Director::~Director() = default;

void Director::setAnimationInterval(double seconds) {
    // Zero, negative, infinite or NaN values are ignored and the previous interval stays.
    if (seconds > 0.0 && std::isfinite(seconds)) {
        animationInterval_ = seconds;
    }
}

Vec2 Director::getVisibleOrigin() const {
    return view_ != nullptr ? view_->getVisibleOrigin() : Vec2();
}

Size Director::getVisibleSize() const {
    if (view_ != nullptr) {
        const Size size = view_->getVisibleSize();
        // A view that reports an empty size counts as no view, so callers get the default design
        // size instead of zero.
        if (size.width > 0.0f && size.height > 0.0f) {
            return size;
        }
    }
    return defaultDesignSize_;
}

Size Director::getWinSize() const {
    if (view_ != nullptr) {
        const Size size = view_->getDesignResolutionSize();
        if (size.width > 0.0f && size.height > 0.0f) {
            return size;
        }
    }
    return defaultDesignSize_;
}

void Director::runWithScene(Scene* scene) {
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (scene == nullptr) {
        return;
    }
    // A second request before the change is applied replaces the first, together with its time.
    pending_ = scene;
    pendingTime_ = actionManager_.now();
    // Asked for in a callback: the change takes effect at this exact time, not at the frame's
    // end, so the outgoing scene runs no further than the moment it was left.
    actionManager_.interrupt();
}

TransitionFade* Director::runningTransition() const {
    return running_ ? running_->asTransition() : nullptr;
}

bool Director::inputBlocked() const {
    const TransitionFade* transition = runningTransition();
    return transition != nullptr && !transition->isFinished();
}

void Director::handleInput(const std::vector<InputEvent>& events) {
    // Events are only queued here; mainLoop() delivers them at the start of the next frame.
    input_.insert(input_.end(), events.begin(), events.end());
}

void Director::deliverInput() {
    std::vector<InputEvent> events;
    // Swapping first means an event queued by a handler waits for the next delivery instead of
    // growing the vector being iterated.
    events.swap(input_);
    for (const InputEvent& event : events) {
        // Tested again for each event; events that arrive without a scene or during an unfinished
        // transition are dropped, not saved for later.
        if (!running_ || inputBlocked()) {
            continue;
        }
        // This reference keeps the scene alive through the dispatch, even if a handler causes
        // running_ to be cleared.
        const RefPtr<Scene> root = running_;
        eventDispatcher_.dispatch(event, root.get());
    }
}

void Director::transitionFinished(TransitionFade* transition) {
    // A report from a transition that is no longer running is ignored. Otherwise only a flag is
    // set, and the swap is left to applyPendingScene().
    if (running_.get() == transition) {
        transitionDone_ = true;
        actionManager_.interrupt();
    }
}

// Returns true when anything changed, which tells mainLoop() to advance again. The order matters:
// an unfinished transition is ended first, then a finished one gives way to its incoming scene,
// and only then does the pending scene take over from whatever is running.
bool Director::applyPendingScene() {
    bool changed = false;
    if (pending_) {
        if (TransitionFade* transition = runningTransition();
            transition != nullptr && !transition->isFinished()) {
            // A new change cuts the running transition short at the time it was asked for.
            actionManager_.rewindStartTime(pendingTime_);
            transition->finish();
            changed = true;
        }
    }
    if (transitionDone_) {
        transitionDone_ = false;
        // Holds the transition while running_ is overwritten, as onExit() and cleanup() are still
        // to be called on it.
        const RefPtr<Scene> transition = running_;
        running_ = runningTransition()->getInScene();
        transition->onExit();
        transition->cleanup();
        changed = true;
    }
    if (pending_) {
        // Taken out of pending_ before any scene callback runs, so a replaceScene() made inside
        // onExit() or onEnter() is kept as a new request for the next round.
        const RefPtr<Scene> next = std::move(pending_);
        pending_.reset();
        actionManager_.rewindStartTime(pendingTime_);
        const RefPtr<Scene> previous = running_;
        if (previous) {
            // Touches are cancelled before the old scene exits, while its nodes are still in place
            // to be told.
            eventDispatcher_.cancelAllTouches(previous.get());
        }
        running_ = next;
        if (TransitionFade* transition = next->asTransition()) {
            // The old scene is handed over without being exited here, and is null when the
            // transition is the first scene to run.
            transition->setOutScene(previous.get());
            transition->onEnter();
        } else {
            // Without a transition the old scene is fully exited and cleaned up before the new one
            // enters.
            if (previous) {
                previous->onExitTransitionDidStart();
                previous->onExit();
                previous->cleanup();
            }
            next->onEnter();
            next->onEnterTransitionDidFinish();
        }
        changed = true;
    }
    return changed;
}

void Director::mainLoop(double dt, bool draw) {
    if (ended_ || !animating_) {
        // Input that arrives while stopped is discarded, so old touches are not replayed on
        // resuming. Game time stands still as well.
        input_.clear();
        return;
    }
    deliverInput();
    MainThreadQueue::getInstance().runPending();
    // An invalid or negative step becomes zero: time does not move, but input, queued work and
    // drawing still happen.
    const double step = (dt > 0.0 && std::isfinite(dt)) ? dt : 0.0;
    gameTime_ += step;
    // If a callback calls replaceScene() at 1.02 in a frame going from 1.00 to 1.05, this call
    // stops at 1.02 and the loop below covers the remaining 0.03 with the new scene.
    actionManager_.advanceTo(gameTime_);
    // A scene change stops the advance at its exact time; apply it there and go on to the
    // frame's end.
    for (int round = 0; round < kMaxSceneChangesPerFrame && applyPendingScene(); ++round) {
        actionManager_.advanceTo(gameTime_);
    }
    if (actionManager_.now() < gameTime_) {
        // More changes in one frame than the limit: the rest wait for the next frame.
        actionManager_.advanceTo(gameTime_);
    }
    // Drained after the frame's last callback and scene change, so pooled objects stay valid until
    // then.
    ReleasePool::getInstance().drain();
    ++totalFrames_;
    if (draw) {
        drawFrame();
    }
}

void Director::drawFrame() {
    if (view_ == nullptr) {
        return;
    }
    drawScene();
    view_->endFrame();
}

bool Director::drawFrameTo(const std::string& pngPath) {
    if (view_ == nullptr) {
        return false;
    }
    drawScene();
    // Saved between drawing and endFrame(), because the frame has to be read before it is
    // presented. endFrame() runs even when saving failed, so the frame is still closed.
    const bool saved = view_->saveFrame(pngPath);
    view_->endFrame();
    return saved;
}

void Director::drawScene() {
    if (view_ == nullptr) {
        return;
    }
    // Without a running scene the frame is just this black.
    view_->beginFrame(Color4B(0, 0, 0, 255));
    if (running_) {
        running_->visit(view_->getRenderer(), AffineTransform::identity(),
                        Color4B(255, 255, 255, 255));
    }
}

std::string Director::sceneDumpJson() const {
    return SceneDump::toJson(running_.get());
}

bool Director::writeSceneDump(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << sceneDumpJson() << '\n';
    // Closed before the check, so an error while flushing the last buffered bytes is also
    // reported.
    out.close();
    if (!out) {
        Log::error("scene", "cannot write the scene dump " + path);
        return false;
    }
    return true;
}

// Returns to the state before the first scene; the view and the animation interval are kept.
void Director::reset() {
    pending_.reset();
    transitionDone_ = false;
    if (running_) {
        // running_ is emptied before the exit callbacks, so code they call finds no running scene.
        const RefPtr<Scene> scene = std::move(running_);
        running_.reset();
        if (scene->isRunning()) {
            scene->onExit();
        }
        scene->cleanup();
    }
    eventDispatcher_.reset();
    actionManager_.reset();
    input_.clear();
    gameTime_ = 0.0;
    totalFrames_ = 0;
    animating_ = true;
    ended_ = false;
    // Drained last, to include what the scene and the resets above released.
    ReleasePool::getInstance().drain();
}

} // namespace engine
