// Interim: the blank scene that opens the app. It shows only black; once the fade that brings it
// in has ended it waits 0.35 s, asks for the banner and hands over to the Game scene.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class Interim : public engine::Layer {
public:
    static engine::Scene* createScene();
    static Interim* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;

private:
    Interim() = default;
};
