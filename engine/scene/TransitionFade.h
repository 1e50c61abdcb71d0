// TransitionFade: a scene that changes scenes through a color. Over the first half of the
// duration the outgoing scene is covered by the color; over the second the new scene appears from
// it. At the start the outgoing scene gets onExitTransitionDidStart and the new one onEnter; at the
// end, the outgoing one gets onExit and cleanup and the new one onEnterTransitionDidFinish, and
// the Director makes the new scene the running one. Input is held back while it runs.
// Depends on Scene and the Director.
#pragma once

#include "engine/scene/Scene.h"

namespace engine {

class TransitionFade : public Scene {
public:
    static TransitionFade* create(double duration, Scene* scene, Color3B color = Color3B::black());
    std::string_view getKind() const override { return "TransitionFade"; }
    TransitionFade* asTransition() override { return this; }

    Scene* getInScene() const { return inScene_.get(); }
    Scene* getOutScene() const { return outScene_.get(); }
    double getDuration() const { return duration_; }
    bool isFinished() const { return finished_; }
    // The opacity of the color over the scene at a time since the start.
    std::uint8_t coverOpacityAt(double elapsed) const;

    // Set by the Director before the transition enters.
    void setOutScene(Scene* scene);
    // Ends the transition now (a new scene change arrived before it ended).
    void finish();

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld,
               Color4B parentDisplayed) override;
    void writeDumpFields(JsonWriter& json) const override;

protected:
    TransitionFade() = default;
    bool initWithDuration(double duration, Scene* scene, Color3B color);

private:
    RefPtr<Scene> inScene_;
    RefPtr<Scene> outScene_;
    double duration_ = 0.0;
    double startTime_ = 0.0;
    Color3B fadeColor_;
    TimerId finishTimer_ = 0;
    bool finished_ = false;
};

} // namespace engine
