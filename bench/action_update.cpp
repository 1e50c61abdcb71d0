// action_update: the cost of advancing the engine's actions by one 60 Hz frame, per running
// action. N nodes each run what the game's effects run: an eased move, a rotation and a fade in
// one spawn-like set, plus a repeating delay-then-call chain (the beat) on every tenth node, all
// through the Director's ActionManager on its exact time line. Goal: under 0.2 us per running
// action, so a busy frame of a few hundred actions stays far below the game's 50 us budget.
// Run: bench/action_update. Depends on the engine's scene graph and actions only.
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ColorActions.h"
#include "engine/action/MoveActions.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/action/TransformActions.h"
#include "engine/base/RefPtr.h"
#include "engine/base/ReleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60.0;

void BM_ActionUpdate(benchmark::State& state) {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::ActionManager& actions = director->getActionManager();
    // Actions of nodes outside a running scene are paused: the nodes live in the running one.
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    director->mainLoop(0.0, false);
    std::vector<engine::RefPtr<engine::Node>> nodes;
    long calls = 0;
    for (int i = 0; i < state.range(0); ++i) {
        engine::RefPtr<engine::Node> node(engine::Node::create());
        node->setPosition(static_cast<float>(i % 640), static_cast<float>(i % 1136));
        // Back and forth for ever, so the count of running actions stays the same.
        node->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::EaseSineOut::create(engine::MoveBy::create(0.8, {120, 40})),
            engine::MoveBy::create(0.8, {-120, -40}))));
        node->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.3, 360.0f)));
        node->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::FadeTo::create(0.5, 40), engine::FadeIn::create(0.5))));
        if (i % 10 == 0) {
            node->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::DelayTime::create(0.4), engine::CallFunc::create([&calls] { ++calls; }))));
        }
        scene->addChild(node.get());
        nodes.push_back(node);
    }
    const int running = actions.getNumberOfRunningActions();
    const engine::Vec2 before = nodes.front()->getPosition();
    for (auto _ : state) {
        actions.update(kFrame);
    }
    if (nodes.front()->getPosition() == before && calls == 0) {
        state.SkipWithError("the actions did not run");
    }
    state.counters["actions"] = running;
    state.counters["ns_per_action"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * running,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(calls);
    nodes.clear();
    director->reset();
    engine::ReleasePool::getInstance().drain();
}

} // namespace

BENCHMARK(BM_ActionUpdate)
    ->ArgName("nodes")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
