// Director: the one running scene and the frame. mainLoop(dt, draw) is one frame: deliver the
// input passed in by handleInput(), run the main-thread queue, advance the clock, actions and timed
// calls by dt at exact times, apply a pending scene change, drain the release pool, and draw if
// asked. Scene changes are queued and applied between frames; the new scene starts at the exact
// time it was asked for. While animation is stopped (app in background) a frame does nothing.
// Without a view the visible area is the app's design area at (0, 0), as the app handed it in.
// A named singleton, frame thread only. Depends on base, input, action, render and scene.
#pragma once

#include "engine/action/ActionManager.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/input/InputEvent.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class View;
class TransitionFade;

class Director {
public:
    static Director* getInstance();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    void setView(View* view) { view_ = view; }
    View* getView() const { return view_; }
    // The design area while there is no view (or its view has no design size yet).
    void setDefaultDesignSize(Size size) { defaultDesignSize_ = size; }
    void setDisplayStats(bool display) { displayStats_ = display; }
    bool isDisplayStats() const { return displayStats_; }
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }

    Vec2 getVisibleOrigin() const;
    Size getVisibleSize() const;
    Size getWinSize() const; // the design size

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    // What is shown: the scene, or the transition while one runs.
    Scene* getRunningScene() const { return running_.get(); }
    bool hasPendingScene() const { return static_cast<bool>(pending_); }

    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }

    // Input for the next frame, in design points.
    void handleInput(const std::vector<InputEvent>& events);
    void mainLoop(double dt, bool draw);
    // Draws the running scene into the view without advancing time.
    void drawFrame();
    // Draws like drawFrame() and writes that frame as PNG before the view presents it; false
    // (logged by the view) when it cannot be written.
    bool drawFrameTo(const std::string& pngPath);
    // Begins a frame and draws the running scene into it, leaving the view's endFrame() (which
    // presents) to the caller: the window loop times the frame's work in between.
    void drawScene();

    std::string sceneDumpJson() const;
    bool writeSceneDump(const std::string& path) const;

    std::uint64_t getTotalFrames() const { return totalFrames_; }
    double getGameTime() const { return gameTime_; }
    ActionManager& getActionManager() { return actionManager_; }
    EventDispatcher& getEventDispatcher() { return eventDispatcher_; }

    // Called by a TransitionFade when it ends.
    void transitionFinished(TransitionFade* transition);
    // Leaves the running scene and clears every queue, timer and time (tests, shutdown).
    void reset();

private:
    Director();
    ~Director();
    void deliverInput();
    // True when the running scene changed.
    bool applyPendingScene();
    // The running scene when it is a fade between scenes, else null.
    TransitionFade* runningTransition() const;
    bool inputBlocked() const;

    View* view_ = nullptr;
    Size defaultDesignSize_;
    RefPtr<Scene> running_;
    RefPtr<Scene> pending_;
    double pendingTime_ = 0.0;
    bool transitionDone_ = false;
    ActionManager actionManager_;
    EventDispatcher eventDispatcher_;
    std::vector<InputEvent> input_;
    double animationInterval_ = 1.0 / 60.0;
    double gameTime_ = 0.0;
    std::uint64_t totalFrames_ = 0;
    bool displayStats_ = false;
    bool animating_ = true;
    bool ended_ = false;
};

} // namespace engine
