// What the server's press-timing check (server/PressTiming) flags, on runs of the built-in player
// as it is (it settles every color exactly AutoPlayer::kDecisionLead before the landing) and with
// human-like timing (the lead drawn around the same mean with a spread of 20, 40 and 60 ms, as
// reaction times vary). Every run is played again from its replay, as the server does, and must
// score the same: all these runs are genuine, and the check is the only thing that tells them
// apart. Each kind also shows the largest share of deciding presses with one lead (within
// PressTiming::kSameLeadWindow; the check flags kSameLeadShare), its median, lowest and highest
// over the runs.
// Usage: press_timing [runs per kind, default 100]
#include "app/GameIdentity.h"
#include "engine/base/ReleasePool.h"
#include "engine/platform/MeasuringView.h"
#include "engine/render/AssetPaths.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/run/ReplayPlayer.h"
#include "server/PressTiming.h"
#include "support/HeadlessWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 240;

struct RunTiming {
    PressTiming::Verdict verdict = PressTiming::Verdict::Human;
    std::size_t decidingPresses = 0;
    double sameLeadShare = 0.0;
    bool replayedAlike = false;
};

std::vector<RunTiming> play(int runs, double spread, std::uint32_t seed) {
    static engine::MeasuringView view(kGameDesignSize);
    enterHeadlessWorld(view, 1'700'000'000 + seed);
    engine::Director* director = engine::Director::getInstance();

    std::vector<Replay> replays;
    std::vector<int> scores;
    AutoPlayer player(0.97, runs, seed, [&](const AutoPlayer::RunResult& result) {
        if (Game* game = Game::running()) {
            replays.push_back(game->getRunRecorder().replay());
            scores.push_back(result.score);
        }
    });
    player.setDecisionSpread(spread);
    director->runWithScene(Game::createScene());
    director->mainLoop(0.0, false);
    player.start();
    while (!director->isEnded() && director->getGameTime() < 200000.0) {
        director->mainLoop(kFrame, false);
    }
    director->reset();
    engine::ReleasePool::getInstance().drain();
    std::vector<RunTiming> timings;
    for (std::size_t i = 0; i < replays.size(); ++i) {
        const ReplayResult again = ReplayPlayer::play(replays[i], 7200.0);
        RunTiming timing;
        timing.replayedAlike = again.accepted && again.score == scores[i];
        const std::vector<double> leads =
            PressTiming::decidingLeads(replays[i], again.pressLandings);
        timing.decidingPresses = leads.size();
        timing.sameLeadShare = PressTiming::sameLeadShare(leads);
        timing.verdict = PressTiming::of(replays[i], again.pressLandings);
        timings.push_back(timing);
    }
    return timings;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = std::clamp(argc > 1 ? std::atoi(argv[1]) : 100, 1, 2000);
    engine::AssetPaths::setRoot(ZUNDRA_ASSET_DIR);
    std::printf("flagged: at least %zu deciding presses, %.0f%% or more of them with leads to the "
                "landing within %.0f ms of each other; or a third of the presses stacked\n",
                PressTiming::kMinDecidingPresses, PressTiming::kSameLeadShare * 100,
                PressTiming::kSameLeadWindow * 1000);
    for (const double spread : {0.0, 0.02, 0.04, 0.06}) {
        const std::vector<RunTiming> timings = play(runs, spread, 11);
        int judged = 0;
        int flagged = 0;
        int alike = 0;
        std::vector<double> shares;
        for (const RunTiming& run : timings) {
            alike += run.replayedAlike ? 1 : 0;
            flagged += run.verdict != PressTiming::Verdict::Human ? 1 : 0;
            if (run.decidingPresses >= PressTiming::kMinDecidingPresses) {
                ++judged;
                shares.push_back(run.sameLeadShare);
            }
        }
        std::sort(shares.begin(), shares.end());
        const std::string kind =
            spread == 0.0
                ? "built-in player (fixed lead)"
                : "human-like, spread " + std::to_string(static_cast<int>(spread * 1000)) + " ms";
        std::printf("%-34s %4zu runs, %4d long enough to judge, %4d flagged; same-lead share "
                    "median %.2f, lowest %.2f, highest %.2f; %d of %zu re-played to the same "
                    "score\n",
                    kind.c_str(), timings.size(), judged, flagged,
                    shares.empty() ? 0.0 : shares[shares.size() / 2],
                    shares.empty() ? 0.0 : shares.front(), shares.empty() ? 0.0 : shares.back(),
                    alike, timings.size());
    }
    return 0;
}
