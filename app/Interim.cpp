/*
 * Opens with an empty layer that replaces itself by a scene built on demand. create stores the
 * maker, and onEnterTransitionDidFinish runs the timed handover that calls it.
 */
#include "app/Interim.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Sequence.h"
#include "engine/scene/Director.h"
#include "engine/scene/TransitionFade.h"
#include "gameplay/Game.h"
#include "services/ServicesBridge.h"

engine::Scene* Interim::createScene(SceneMaker next) {
    auto* scene = engine::Scene::create();
    if (Interim* layer = Interim::create(std::move(next))) {
        scene->addChild(layer);
    }
    return scene;
}

Interim* Interim::create(SceneMaker next) {
    auto* layer = new Interim();
    // Calling an empty std::function throws, so next_ is given the normal game scene when no maker
    // was passed.
    layer->next_ = next ? std::move(next) : SceneMaker(&Game::createScene);
    return engine::finishCreate(layer, layer->init());
}

bool Interim::init() {
    return engine::Layer::init();
}

void Interim::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // After GameApp's 0.5 s fade the wait of 0.35 s puts the handover at about 0.85 s; next_ runs
    // only then.
    runAction(
        engine::Sequence::create(engine::DelayTime::create(0.35), engine::CallFunc::create([this] {
                                     ServicesBridge::showAdmobBanner();
                                     engine::Director::getInstance()->replaceScene(
                                         engine::TransitionFade::create(0.5, next_()));
                                 })));
}
