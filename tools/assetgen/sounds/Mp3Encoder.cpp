#include "Mp3Encoder.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace assetgen {

void encodeMp3(const std::filesystem::path& wav, const std::filesystem::path& mp3,
               const Mp3Settings& settings) {
    // Constant bit rate, the source's 44.1 kHz kept (lame would lower it for stereo at low
    // rates) and no replay-gain scan: fixed output, and the LAME header that lets decoders
    // drop the encoder's padding, so loops stay gapless.
    std::vector<std::string> args{
        "lame",       "--quiet",   "--noreplaygain",
        "--cbr",      "-b",        std::to_string(settings.kilobitsPerSecond),
        "-q",         "2",         "--resample",
        "44.1",       "-m",        settings.stereo ? "j" : "m",
        wav.string(), mp3.string()};
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "lame", nullptr, nullptr, argv.data(), environ);
    if (spawned != 0) {
        throw std::runtime_error(std::string("cannot start lame: ") + std::strerror(spawned) +
                                 " (install the lame package)");
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("lost the lame process");
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("lame failed on " + wav.string());
    }
}

} // namespace assetgen
