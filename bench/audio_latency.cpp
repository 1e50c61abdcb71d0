// audio_latency: measures how long a played effect takes to leave the mixer.
// 1. Loopback device: the mix is rendered in blocks of one mixing period (48 kHz / 200 = 240
//    frames); an effect is played between blocks and the first sample that sounds is found. This
//    is the delay the engine and OpenAL Soft add from the play call to mixed output.
// 2. The default device: the period it granted and the output latency it reports
//    (ALC_SOFT_device_clock), i.e. what a real device adds after the mixer.
// It also times the play call itself. Usage: audio_latency [effect.mp3] (default: a test tone).
#include "engine/audio/openal/AudioEngine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

using engine::openal::AudioEngine;
using Clock = std::chrono::steady_clock;

constexpr int kBlock = AudioEngine::kFrequency / AudioEngine::kRefreshHz;
constexpr int kTrials = 50;

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

void measureLoopback(const std::filesystem::path& file) {
    auto audio = AudioEngine::createLoopback();
    if (!audio) {
        std::printf("loopback: not available\n");
        return;
    }
    audio->preloadEffect(file.string());
    std::vector<float> block(static_cast<std::size_t>(kBlock) * 2);
    std::vector<double> mixMs;
    std::vector<double> callUs;
    for (int trial = 0; trial < kTrials; ++trial) {
        const auto before = Clock::now();
        const auto id = audio->playEffect(file.string());
        callUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - before).count());
        if (id == AudioEngine::kNoEffect) {
            std::printf("loopback: %s does not play\n", file.c_str());
            return;
        }
        int frames = 0;
        bool heard = false;
        while (!heard && frames < AudioEngine::kFrequency) {
            audio->renderLoopback(block.data(), kBlock);
            for (int i = 0; i < kBlock && !heard; ++i) {
                heard = std::abs(block[static_cast<std::size_t>(2 * i)]) > 1e-4f;
                frames += heard ? 0 : 1;
            }
        }
        mixMs.push_back(1000.0 * frames / AudioEngine::kFrequency);
        audio->stopEffect(id);
        for (int i = 0; i < 4; ++i) {
            audio->renderLoopback(block.data(), kBlock);
        }
    }
    std::printf("loopback: play call to first mixed sample: p50 %.2f ms, max %.2f ms\n",
                percentile(mixMs, 0.5), percentile(mixMs, 1.0));
    std::printf("loopback: playEffect call (cached buffer): p50 %.1f us, max %.1f us\n",
                percentile(callUs, 0.5), percentile(callUs, 1.0));
}

void measureDevice() {
    auto audio = AudioEngine::create();
    if (!audio) {
        std::printf("device: none opens\n");
        return;
    }
    const int refresh = audio->mixerRefreshHz();
    const double periodMs = refresh > 0 ? 1000.0 / refresh : -1.0;
    const double latencyMs = 1000.0 * audio->deviceLatencySeconds();
    std::printf("device: period %.2f ms (%d Hz granted, %d asked), reported output latency "
                "%.2f ms\n",
                periodMs, refresh, AudioEngine::kRefreshHz, latencyMs);
    if (periodMs > 0 && latencyMs >= 0) {
        std::printf("device: play call to sound leaving the device, worst case: %.2f ms\n",
                    periodMs + latencyMs);
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path file = argc > 1 ? std::filesystem::path(argv[1])
                                                : std::filesystem::path(ZUNDRA_SOURCE_DIR) /
                                                      "tests/engine/audio/fixtures/tone.mp3";
    measureLoopback(std::filesystem::absolute(file));
    measureDevice();
    return 0;
}
