// What a simple press-timing check would flag. A press decides a hop when it is the last before
// the landing; its lead is the time from the press to that landing. The check flags a run of at
// least kMinPresses deciding presses when kFlagShare of them or more share one lead to the
// millisecond, as a program pressing on a timer does (no hand repeats itself that exactly).
// Measured on runs of the built-in player as it is (it settles every color exactly
// AutoPlayer::kDecisionLead before the landing) and with human-like timing (the lead drawn around
// the same mean with a spread of 20, 40 and 60 ms, as reaction times vary). Every run is also
// played again from its replay, as the server would, and must score the same: all these runs are
// genuine, and the check is the only thing that tells them apart. Usage: press_timing [runs per
// kind, default 100]
#include "app/GameIdentity.h"
#include "data/DataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/ReleasePool.h"
#include "engine/platform/MeasuringView.h"
#include "engine/render/AssetPaths.h"
#include "engine/scene/Director.h"
#include "engine/store/KeyValueStore.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/ReplayPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

constexpr std::size_t kMinPresses = 8;
constexpr double kFlagShare = 0.5;
constexpr double kFrame = 1.0 / 240;

struct RunTiming {
    std::vector<double> leads; // one per hop decided by a press
    int score = 0;
    bool replayedAlike = false;
};

Game* currentGame() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        return nullptr;
    }
    for (const auto& child : scene->getChildren()) {
        if (auto* game = dynamic_cast<Game*>(child.get())) {
            return game;
        }
    }
    return nullptr;
}

std::vector<RunTiming> play(int runs, double spread, std::uint32_t seed) {
    static engine::MeasuringView view(kGameDesignSize);
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setView(&view);
    engine::Clock::reset();
    engine::Clock::setSeed(1'700'000'000 + seed);
    engine::KeyValueStore::install(nullptr);
    engine::AudioEngine::install(nullptr);
    DataManager::getInstance()->loadData();

    std::vector<RunTiming> timings;
    std::vector<Replay> replays;
    RunTiming current;
    // The deciding press of the hop in flight: the latest one before its landing.
    double hopLanding = -1.0;
    double lastPress = -1.0;
    std::size_t seenPresses = 0;
    AutoPlayer player(0.97, runs, seed, [&](const AutoPlayer::RunResult& result) {
        if (Game* game = currentGame()) {
            current.score = result.score;
            timings.push_back(current);
            replays.push_back(game->getRunRecorder().replay());
        }
        current = {};
        hopLanding = lastPress = -1.0;
        seenPresses = 0;
    });
    player.setDecisionSpread(spread);
    director->runWithScene(Game::createScene());
    director->mainLoop(0.0, false);
    player.start();
    while (!director->isEnded() && director->getGameTime() < 200000.0) {
        director->mainLoop(kFrame, false);
        Game* game = currentGame();
        if (game == nullptr || !game->isStarted()) {
            continue;
        }
        const Replay& replay = game->getRunRecorder().replay();
        const double landing = game->getHopLandingTime();
        if (landing != hopLanding) {
            // A landing has come: the press before it decided that hop.
            if (lastPress >= 0.0 && hopLanding > lastPress) {
                current.leads.push_back(hopLanding - lastPress);
            }
            hopLanding = landing;
            lastPress = -1.0;
        }
        for (; seenPresses < replay.presses.size(); ++seenPresses) {
            lastPress = replay.timeOf(replay.presses[seenPresses].tick);
        }
    }
    director->reset();
    engine::ReleasePool::getInstance().drain();
    for (std::size_t i = 0; i < timings.size(); ++i) {
        const ReplayResult again = ReplayPlayer::play(replays[i], 7200.0);
        timings[i].replayedAlike = again.accepted && again.score == timings[i].score;
    }
    return timings;
}

// The largest share of the leads that fall in one millisecond.
double commonestShare(const std::vector<double>& leads) {
    std::map<long, int> perMillisecond;
    int most = 0;
    for (const double lead : leads) {
        most = std::max(most, ++perMillisecond[std::lround(lead * 1000)]);
    }
    return static_cast<double>(most) / static_cast<double>(leads.size());
}

double spreadOf(const std::vector<double>& values) {
    double mean = 0.0;
    for (const double v : values) {
        mean += v;
    }
    mean /= static_cast<double>(values.size());
    double square = 0.0;
    for (const double v : values) {
        square += (v - mean) * (v - mean);
    }
    return std::sqrt(square / static_cast<double>(values.size()));
}

} // namespace

int main(int argc, char** argv) {
    const int runs = std::clamp(argc > 1 ? std::atoi(argv[1]) : 100, 1, 2000);
    engine::AssetPaths::setRoot(ZUNDRA_ASSET_DIR);
    std::printf("flagged: at least %zu deciding presses, %.0f%% or more of them with the same lead "
                "to the landing, to the millisecond\n",
                kMinPresses, kFlagShare * 100);
    for (const double spread : {0.0, 0.02, 0.04, 0.06}) {
        const std::vector<RunTiming> timings = play(runs, spread, 11);
        int judged = 0;
        int flagged = 0;
        int alike = 0;
        double spreads = 0.0;
        for (const RunTiming& run : timings) {
            alike += run.replayedAlike ? 1 : 0;
            if (run.leads.size() < kMinPresses) {
                continue;
            }
            ++judged;
            spreads += spreadOf(run.leads);
            flagged += commonestShare(run.leads) >= kFlagShare ? 1 : 0;
        }
        std::printf("%-34s %4zu runs, %4d long enough to judge, %4d flagged; mean lead spread "
                    "%.1f ms; %zu of %zu re-played to the same score\n",
                    spread == 0.0 ? "built-in player (fixed lead)"
                                  : (std::string("human-like, spread ") +
                                     std::to_string(static_cast<int>(spread * 1000)) + " ms")
                                        .c_str(),
                    timings.size(), judged, flagged, judged > 0 ? spreads / judged * 1000 : 0.0,
                    static_cast<std::size_t>(alike), timings.size());
    }
    return 0;
}
