// audio_latency: from a key press entering SDL's event queue to the first sample of its sound
// leaving the mixer, in the game's real playback path: the game in its window loop
// (KeyPressProbe, music switched off so only effects sound) with OpenAL Soft's own output device,
// here its null backend (ALSOFT_DRIVERS=null: a mixer thread that mixes one period whenever a
// period of real time has passed, as a sound card takes them, and discards the result). The
// effect's play call is caught on its way to OpenAL (this program defines alSourcePlay and hands
// it on), and the mixer is watched from the pressing thread: the first moment the source's sample
// offset has moved is when its first samples left the mixer. Prints that distribution, its two
// parts (press to play call; play call to mixed), the mixing period OpenAL granted, and what a
// real device would add after the mixer from the period settings (the periods queued ahead of the
// new one). With --bare, the baseline: the trivial SDL loop playing a sound through a bare OpenAL
// source on the same device and period settings. The last line is `result:` with the figures
// bench/measure collects. Needs a display (run under Xvfb).
// Usage: audio_latency [--bare] [PRESSES] (default 100).
#include "BareKeyLoop.h"
#include "KeyPressProbe.h"
#include "engine/audio/openal/LowLatencyConfig.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

// The periods the engine asks OpenAL Soft for (engine/audio/openal/LowLatencyConfig).
constexpr int kPeriods = 3;

struct PlayCall {
    ALuint source;
    ALint buffer;
    double at;
};

std::mutex playMutex;
std::vector<PlayCall> playCalls;
std::thread::id mainThread;

struct Heard {
    double call = -1.0;  // the effect's play call
    double mixed = -1.0; // its first samples left the mixer
    ALint buffer = 0;
};

// The first effect played on the frame thread after `pushed`, then its first mix.
Heard watchMixer(double pushed) {
    Heard heard;
    PlayCall call{0, 0, -1.0};
    const double giveUp = pushed + 0.25;
    while (call.at < 0.0 && KeyPresser::now() < giveUp) {
        {
            std::lock_guard lock(playMutex);
            for (const PlayCall& c : playCalls) {
                if (c.at >= pushed) {
                    call = c;
                    break;
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    if (call.at < 0.0) {
        return heard;
    }
    heard.call = call.at;
    heard.buffer = call.buffer;
    while (KeyPresser::now() < giveUp) {
        ALint offset = 0;
        alGetSourcei(call.source, AL_SAMPLE_OFFSET, &offset);
        if (offset > 0) {
            heard.mixed = KeyPresser::now();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    return heard;
}

// The game in its window, music off.
int runGame(const KeyPresser::Options& presser) {
    std::random_device seed;
    KeyPressProbe::Options options;
    options.presser = presser;
    options.musicOff = true;
    options.dataDir =
        std::filesystem::temp_directory_path() / ("zundra-audio-latency-" + std::to_string(seed()));
    KeyPressProbe probe(options);
    const int status = probe.run();
    std::error_code ignored;
    std::filesystem::remove_all(options.dataDir, ignored);
    return status;
}

// The trivial SDL loop with a bare OpenAL device, context and source, playing a tone on every
// key (the time to the first mix does not depend on the samples).
int runBare(const KeyPresser::Options& presser) {
    // The same mixing period as the game's device asks for.
    const engine::openal::LowLatencyConfig lowLatency;
    ALCdevice* device = alcOpenDevice(nullptr);
    const ALCint attributes[] = {ALC_FREQUENCY, 48000, ALC_REFRESH, 200, 0};
    ALCcontext* context = device != nullptr ? alcCreateContext(device, attributes) : nullptr;
    if (context == nullptr) {
        std::fprintf(stderr, "audio_latency: no OpenAL device\n");
        return 1;
    }
    alcMakeContextCurrent(context);
    std::vector<short> tone(48000 / 4);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        tone[i] = static_cast<short>(8000.0 * std::sin(static_cast<double>(i) * 0.0575));
    }
    ALuint buffer = 0;
    ALuint source = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, tone.data(), static_cast<ALsizei>(tone.size() * 2),
                 48000);
    alGenSources(1, &source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    BareKeyLoop loop(presser, [source](int) {
        alSourceStop(source);
        alSourceRewind(source);
        alSourcePlay(source);
    });
    const int status = loop.run();
    alDeleteSources(1, &source);
    alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    return status;
}

// The swap sound is the effect most presses start; another one (a landing, a beat) started in
// the same frame now and then comes first and is left out.
bool report(const std::vector<Heard>& heard, int refreshHz, bool bare) {
    std::vector<std::pair<ALint, int>> counts;
    for (const Heard& h : heard) {
        auto it = std::find_if(counts.begin(), counts.end(),
                               [&h](const auto& c) { return c.first == h.buffer; });
        if (it == counts.end()) {
            counts.push_back({h.buffer, 1});
        } else {
            it->second += 1;
        }
    }
    if (counts.empty()) {
        std::printf("audio_latency: no effect was heard\n");
        return false;
    }
    const ALint swap =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    Spread total;
    Spread toCall;
    Spread toMix;
    for (const Heard& h : heard) {
        if (h.buffer == swap) {
            total.add(1000.0 * h.mixed);
            toCall.add(1000.0 * h.call);
            toMix.add(1000.0 * (h.mixed - h.call));
        }
    }
    const double periodMs = refreshHz > 0 ? 1000.0 / refreshHz : 0.0;
    std::printf("%s: %zu presses heard (%zu others left out)\n",
                bare ? "bare SDL + OpenAL" : "game", total.size(), heard.size() - total.size());
    std::printf("key event to first sample leaving the mixer: p50 %.1f ms, p99 %.1f ms, max %.1f "
                "ms\n",
                total.median(), total.percentile(0.99), total.max());
    std::printf("  key event to play call: p50 %.1f ms, p99 %.1f ms; play call to mixed: p50 %.1f "
                "ms, p99 %.1f ms\n",
                toCall.median(), toCall.percentile(0.99), toMix.median(), toMix.percentile(0.99));
    std::printf("mixing period granted: %.2f ms (%d Hz); a real device plays a mixed period after "
                "the periods queued ahead of it, up to %d x %.2f = %.1f ms more, plus its own "
                "converter latency\n",
                periodMs, refreshHz, kPeriods - 1, periodMs, (kPeriods - 1) * periodMs);
    std::printf("result: p50=%.2f p99=%.2f max=%.2f call99=%.2f mix99=%.2f period=%.2f\n",
                total.median(), total.percentile(0.99), total.max(), toCall.percentile(0.99),
                toMix.percentile(0.99), periodMs);
    return true;
}

} // namespace

// Every play call of the engine comes here first (this definition wins over libopenal's at link
// time); it notes the effects the frame thread starts and hands the call on.
extern "C" void alSourcePlay(ALuint source) {
    using Play = void (*)(ALuint);
    static const auto real = reinterpret_cast<Play>(dlsym(RTLD_NEXT, "alSourcePlay"));
    if (std::this_thread::get_id() == mainThread) {
        ALint buffer = 0;
        alGetSourcei(source, AL_BUFFER, &buffer);
        std::lock_guard lock(playMutex);
        playCalls.push_back({source, buffer, KeyPresser::now()});
        if (playCalls.size() > 64) {
            playCalls.erase(playCalls.begin(), playCalls.begin() + 32);
        }
    }
    real(source);
}

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "audio_latency: needs a display (run it under Xvfb)\n");
        return 1;
    }
    mainThread = std::this_thread::get_id();
    // OpenAL Soft's own output thread, on a machine with or without a sound card.
    setenv("ALSOFT_DRIVERS", "null", 0);
    KeyPresser::Options presser;
    const bool bare = KeyPresser::parseArguments(argc, argv, presser);
    std::vector<Heard> heard;
    int refreshHz = 0;
    presser.afterPush = [&heard, &refreshHz](double pushed) {
        if (refreshHz == 0) {
            if (ALCcontext* context = alcGetCurrentContext()) {
                alcGetIntegerv(alcGetContextsDevice(context), ALC_REFRESH, 1, &refreshHz);
            }
        }
        Heard h = watchMixer(pushed);
        if (h.mixed >= 0.0) {
            h.call -= pushed;
            h.mixed -= pushed;
            heard.push_back(h);
        }
    };
    const int status = bare ? runBare(presser) : runGame(presser);
    return report(heard, refreshHz, bare) ? status : 1;
}
