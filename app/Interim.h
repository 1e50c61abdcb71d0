// Interim: the blank scene that opens the app. It shows only black; once the fade that brings it
// in has ended it waits 0.35 s, asks for the banner and hands over to the Game scene (or the
// scene the launch asked for: today's run, a run to watch).
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

#include <functional>

class Interim : public engine::Layer {
public:
    using SceneMaker = std::function<engine::Scene*()>;

    static engine::Scene* createScene(SceneMaker next = {});
    static Interim* create(SceneMaker next = {});

    bool init() override;
    void onEnterTransitionDidFinish() override;

private:
    Interim() = default;

    SceneMaker next_;
};
