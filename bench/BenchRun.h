// BenchRun: the starting point of the benchmarks that measure the game itself: a Game scene on
// the given offscreen view (so pictures have their sizes), a fixed clock seed, a memory store,
// silent sound, and a run started with the built-in player (skill 1) keeping it going.
// Header only; depends on the engine and the Game scene.
#pragma once

#include "engine/audio/null/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/Game.h"
#include "support/HeadlessWorld.h"

#include <memory>

struct BenchRun {
    Game* game = nullptr;
    std::unique_ptr<AutoPlayer> player;
};

inline BenchRun startBenchRun(engine::View& view) {
    view.setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
    enterHeadlessWorld(view, 1'700'000'000, std::make_unique<engine::null::AudioEngine>());
    engine::Director* director = engine::Director::getInstance();

    director->runWithScene(Game::createScene());
    director->mainLoop(0.0, false);
    BenchRun run;
    run.game = Game::running();
    run.player = std::make_unique<AutoPlayer>(1.0, 0, 1, [](const AutoPlayer::RunResult&) {});
    run.player->start();
    run.game->startGame();
    return run;
}
