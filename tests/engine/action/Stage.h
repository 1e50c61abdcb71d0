// Stage: a running scene in the Director with frame-by-frame driving at chosen frame rates.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/ReleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>

namespace engine::testing {

// How frames divide time: a fixed dt, or a seeded random jitter around a mean.
struct FramePattern {
    std::string name;
    double dt = 1.0 / 60.0;
    double jitter = 0.0;
};

inline void PrintTo(const FramePattern& pattern, std::ostream* out) {
    *out << pattern.name;
}

inline const FramePattern kFrames30{"30Hz", 1.0 / 30.0, 0.0};
inline const FramePattern kFrames144{"144Hz", 1.0 / 144.0, 0.0};
inline const FramePattern kFramesJitter{"jitter", 1.0 / 60.0, 0.012};

class StageTest : public ::testing::Test {
protected:
    void SetUp() override {
        director()->reset();
        scene = Scene::create();
        director()->runWithScene(scene.get());
        director()->mainLoop(0.0, false);
    }
    void TearDown() override {
        scene.reset();
        director()->reset();
        ReleasePool::getInstance().drain();
    }

    static Director* director() { return Director::getInstance(); }
    static double now() { return director()->getActionManager().now(); }

    // Runs frames until game time reaches `until`; the last frame ends exactly there.
    void runFrames(double until, const FramePattern& pattern, unsigned seed = 7) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> spread(-pattern.jitter, pattern.jitter);
        while (director()->getGameTime() < until - 1e-12) {
            double dt = pattern.dt + (pattern.jitter > 0.0 ? spread(random) : 0.0);
            dt = std::min(std::max(dt, 1e-4), until - director()->getGameTime());
            director()->mainLoop(dt, false);
        }
    }

    RefPtr<Scene> scene;
};

} // namespace engine::testing
