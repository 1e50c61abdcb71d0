/*
 * Gives a new scene the Director's window size, then lets Node's own initialization decide whether
 * creation succeeds.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

Scene* Scene::create() {
    auto* scene = new Scene();
    return finishCreate(scene, scene->init());
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return Node::init();
}

} // namespace engine
