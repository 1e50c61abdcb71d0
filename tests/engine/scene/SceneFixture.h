// SceneFixture: the Director with a FakeView and a running scene, plus input helpers.
#pragma once

#include "FakeView.h"
#include "engine/base/RefPtr.h"
#include "engine/base/ReleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace engine::testing {

// The Director is a process-wide singleton, so tests share it. Each test therefore starts and ends
// by resetting it.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        director()->reset();
        // The view is attached before the scene runs.
        director()->setView(&view);
        scene = Scene::create();
        director()->runWithScene(scene.get());
        frame();
    }
    // Order matters: the test's own scene reference goes first, then the Director's state, then
    // its pointer to the view, which dies with this fixture. The pool is drained last, so objects
    // released by the earlier steps do not linger into the next test.
    void TearDown() override {
        scene.reset();
        director()->reset();
        director()->setView(nullptr);
        ReleasePool::getInstance().drain();
    }

    static Director* director() { return Director::getInstance(); }
    void frame(double dt = 0.0, bool draw = false) { director()->mainLoop(dt, draw); }

    // Delivers one event and runs a frame of zero seconds, so its effects are visible on return
    // while no time has passed. Tests that need time call frame(dt) themselves.
    void send(InputEventType type, Vec2 at, int touchId = 0) {
        InputEvent event;
        event.type = type;
        event.location = at;
        event.touchId = touchId;
        director()->handleInput({event});
        frame();
    }
    void down(Vec2 at, int id = 0) { send(InputEventType::TouchBegan, at, id); }
    void move(Vec2 at, int id = 0) { send(InputEventType::TouchMoved, at, id); }
    void up(Vec2 at, int id = 0) { send(InputEventType::TouchEnded, at, id); }
    void key(InputEventType type, KeyCode code) {
        InputEvent event;
        event.type = type;
        event.key = code;
        director()->handleInput({event});
        frame();
    }
    void wheel(Vec2 at, Vec2 delta) {
        InputEvent event;
        event.type = InputEventType::Wheel;
        event.location = at;
        event.delta = delta;
        director()->handleInput({event});
        frame();
    }

    FakeView view;
    RefPtr<Scene> scene;
};

} // namespace engine::testing
