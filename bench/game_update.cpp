// The cost of one game update (a frame's input, actions and timed calls, without drawing) at the
// busiest moment of a run: the built-in player keeps a run going past level 4, so both star fields
// scroll and every landing bursts, while new-best fireworks (and, in the heaviest case, a
// game-over burst) are set off again as they end. Pictures have their sizes from an offscreen view;
// sound is the null backend. Run: build with -DZUNDRA_BENCH=ON, then bench/game_update (goal: under
// 50 us a frame).
#include "BenchRun.h"
#include "app/GameIdentity.h"
#include "engine/audio/null/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/base/ReleasePool.h"
#include "engine/platform/HeadlessView.h"
#include "engine/render/AssetPaths.h"
#include "engine/scene/Director.h"
#include "gameplay/Game.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr double kFrame = 1.0 / 60.0;
// The fireworks last about 2.8 s; set them off again as they end.
constexpr int kFramesPerFlourish = 180;

// range(0): 0 is the run alone; 1 adds the new-best fireworks; 2 the game-over burst as well
// (which a real run never shows while landings still burst: the heaviest case there is).
void BM_GameUpdate(benchmark::State& state) {
    const auto flourishes = state.range(0);
    engine::AssetPaths::setRoot(ZUNDRA_ASSET_DIR);
    auto view = engine::HeadlessView::make(kGameDesignSize);
    if (!view) {
        state.SkipWithError("no offscreen view");
        return;
    }
    const BenchRun run = startBenchRun(*view);
    Game* game = run.game;
    engine::Director* director = engine::Director::getInstance();
    while (game->getLevel() < 5 && !game->isGameOver()) {
        director->mainLoop(kFrame, false);
    }
    if (game->isGameOver()) {
        state.SkipWithError("the run ended before level 5");
        return;
    }

    int frame = 0;
    for (auto _ : state) {
        if (flourishes > 0 && frame % kFramesPerFlourish == 0) {
            engine::Random draws = engine::Random::shared();
            game->animateNewHiscoreNotif(draws, game->getTravelTime());
            if (flourishes > 1) {
                game->animateGameOverBurst(draws);
            }
        }
        director->mainLoop(kFrame, false);
        frame += 1;
    }
    state.counters["nodes"] = static_cast<double>(game->getChildrenCount());
    state.counters["actions"] =
        static_cast<double>(director->getActionManager().getNumberOfRunningActions());
    director->reset();
    director->setView(nullptr);
    engine::ReleasePool::getInstance().drain();
}

BENCHMARK(BM_GameUpdate)
    ->ArgName("flourishes")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
