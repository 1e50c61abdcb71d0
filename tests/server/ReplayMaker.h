// ReplayMaker: real replays for the server tests, from runs of the built-in player played in this
// test process on a measuring view (the server will play them again in its own). The player
// presses with a person's spread of timing (spread, in seconds) unless told 0, so that the
// server's press-timing check lets the runs onto the board. With `dailyAt` (seconds since the
// epoch), the runs are of that day's daily track.
#pragma once

#include "app/GameIdentity.h"
#include "engine/base/ReleasePool.h"
#include "engine/platform/MeasuringView.h"
#include "engine/render/AssetPaths.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/Game.h"
#include "support/HeadlessWorld.h"

#include <optional>
#include <vector>

struct MadeRun {
    Replay replay;
    int score = 0;
    int level = 0;
};

// The headless world a run is made in: the Director on a measuring view, the clock from
// clockSeed, no store, no sound, the game's data fresh.
inline engine::Director* madeRunWorld(std::int64_t clockSeed) {
    static engine::MeasuringView view(kGameDesignSize);
    engine::AssetPaths::setRoot(ZUNDRA_ASSET_DIR);
    enterHeadlessWorld(view, clockSeed);
    return engine::Director::getInstance();
}

inline std::vector<MadeRun> makeRuns(int runs, std::uint32_t seed, double skill = 0.93,
                                     double spread = 0.04,
                                     std::optional<std::int64_t> dailyAt = std::nullopt) {
    engine::Director* director = madeRunWorld(dailyAt.value_or(1'700'000'000 + seed));
    std::vector<MadeRun> made;
    AutoPlayer player(skill, runs, seed, [&made](const AutoPlayer::RunResult& result) {
        if (Game* game = Game::running()) {
            made.push_back({game->getRunRecorder().replay(), result.score, result.level});
        }
    });
    player.setDecisionSpread(spread);
    director->runWithScene(dailyAt ? Game::createDailyScene() : Game::createScene());
    director->mainLoop(0.0, false);
    player.start();
    while (!director->isEnded() && director->getGameTime() < 50000.0) {
        director->mainLoop(0.25, false);
    }
    director->reset();
    engine::ReleasePool::getInstance().drain();
    return made;
}
