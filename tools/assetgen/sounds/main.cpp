// Synthesizes every sound of the game, writes each as WAV to a scratch folder and encodes it to
// MP3 in ASSET_DIR with lame. Deterministic: fixed seeds, no clock, fixed encoder options.
// Prints each file's peak and loudness. Depends on Effects, MusicLoop, WavFile and Mp3Encoder.
#include "Effects.h"
#include "LameTag.h"
#include "Mp3Encoder.h"
#include "MusicLoop.h"
#include "Signal.h"
#include "WavFile.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

void report(const std::string& file, const Mono& signal) {
    std::printf("%-12s %5.2f s  peak %5.2f  loudest 50 ms %6.1f dBFS\n", file.c_str(),
                static_cast<double>(signal.size()) / kSampleRate, peakOf(signal),
                loudestRmsDb(signal, 0.05));
}

// Two MP3 frames of the loop's own music on either side of it: the decoder's warm-up.
constexpr std::size_t kLoopMargin = 2304;

Stereo withLoopMargins(const Stereo& loop) {
    const auto extend = [](const Mono& side) {
        Mono out(side.end() - static_cast<std::ptrdiff_t>(kLoopMargin), side.end());
        out.insert(out.end(), side.begin(), side.end());
        out.insert(out.end(), side.begin(),
                   side.begin() + static_cast<std::ptrdiff_t>(kLoopMargin));
        return out;
    };
    return {extend(loop.left), extend(loop.right)};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: assetgen_sounds ASSET_DIR\n";
        return 2;
    }
    try {
        const fs::path out = argv[1];
        const fs::path scratch =
            fs::temp_directory_path() / ("zundra-assetgen-" + std::to_string(getpid()));
        fs::create_directories(scratch);
        const auto effect = [&](const std::string& name, const Mono& signal) {
            report(name + ".mp3", signal);
            writeWav(scratch / (name + ".wav"), signal);
            encodeMp3(scratch / (name + ".wav"), out / (name + ".mp3"), {96, false});
        };
        effect("thump", makeThump());
        effect("tsk", makeTick());
        effect("clap", makeClap());
        effect("bling1", makeBling());
        effect("chiang", makeCrash());

        const Stereo music = MusicLoop().render();
        report("bgm-1.mp3", music.left);
        writeWav(scratch / "bgm-1.wav", withLoopMargins(music));
        encodeMp3(scratch / "bgm-1.wav", out / "bgm-1.mp3", {96, true});
        extendEncoderTrim(out / "bgm-1.mp3", static_cast<int>(kLoopMargin),
                          static_cast<int>(kLoopMargin));
        fs::remove_all(scratch);
    } catch (const std::exception& error) {
        std::cerr << "assetgen_sounds: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
