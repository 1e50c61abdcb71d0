// The server's cost of verifying runs: CPU time to play replays again by the run model alone, per
// minute of game time (goal: under 0.1 ms), beside the bare cost of only decoding the same
// replays' bytes; and the replays judged a second by one judge a core, all playing at once,
// beside one judge alone. The replays are runs of the built-in player made at start-up.
#include "gameplay/run/ReplayPlayer.h"
#include "server/ReplayMaker.h"

#include <benchmark/benchmark.h>

namespace {

struct Recorded {
    std::vector<std::string> bytes;
    std::vector<Replay> replays;
    double gameMinutes = 0.0;
};

const Recorded& recorded() {
    static const Recorded runs = [] {
        Recorded made;
        for (const MadeRun& run : makeRuns(40, 17, 0.97)) {
            made.bytes.push_back(run.replay.encode());
            made.replays.push_back(run.replay);
            made.gameMinutes += run.replay.lengthSeconds() / 60.0;
        }
        return made;
    }();
    return runs;
}

int playAll(const Recorded& runs) {
    int score = 0;
    for (const Replay& replay : runs.replays) {
        score += ReplayPlayer::play(replay, 7200.0).score;
    }
    return score;
}

void ReplayEventToEvent(benchmark::State& state) {
    const Recorded& runs = recorded();
    for (auto _ : state) {
        benchmark::DoNotOptimize(playAll(runs));
    }
    state.counters["game_min_per_iter"] = runs.gameMinutes;
    state.counters["cpu_ms_per_game_min"] = benchmark::Counter(
        runs.gameMinutes / 1000.0,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Each thread plays the whole set; items are replays.
void ReplaysJudgedPerSecond(benchmark::State& state) {
    const Recorded& runs = recorded();
    for (auto _ : state) {
        benchmark::DoNotOptimize(playAll(runs));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(runs.replays.size()));
}

void DecodeOnlyBaseline(benchmark::State& state) {
    const Recorded& runs = recorded();
    std::size_t presses = 0;
    for (auto _ : state) {
        for (const std::string& bytes : runs.bytes) {
            presses += Replay::decode(bytes).replay->presses.size();
        }
    }
    benchmark::DoNotOptimize(presses);
    state.counters["cpu_ms_per_game_min"] = benchmark::Counter(
        runs.gameMinutes / 1000.0,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(ReplayEventToEvent)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ReplaysJudgedPerSecond)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(ReplaysJudgedPerSecond)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime()
    ->ThreadPerCpu();
BENCHMARK(DecodeOnlyBaseline)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
