// Fuzz target: the command line. The input is split at NUL bytes into arguments. Besides not
// crashing, a command line that parses keeps every value inside the range its option allows, and
// one that fails says why.
#include "FuzzCheck.h"
#include "app/CommandLine.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string_view> splitArguments(std::string_view text) {
    std::vector<std::string_view> args;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\0', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        args.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return args;
}

bool inRange(double value, double low, double high) {
    return std::isfinite(value) && value >= low && value <= high;
}

void checkParsed(const CommandLine& line) {
    const engine::RunOptions& run = line.run;
    fuzzCheck(!run.fixedDt || (*run.fixedDt > 0.0 && inRange(*run.fixedDt, 0.0, 1.0)),
              "--fixed-dt above 0, at most 1");
    fuzzCheck(inRange(run.jitter, 0.0, 1.0), "--jitter from 0 to 1");
    fuzzCheck(!run.seconds || inRange(*run.seconds, 0.0, 1.0e9), "--seconds 0 or more");
    fuzzCheck(!run.seed || *run.seed >= 0, "--seed 0 or more");
    fuzzCheck(!line.autoplaySkill || inRange(*line.autoplaySkill, 0.0, 1.0), "skill 0..1");
    fuzzCheck(line.runs >= 0 && (line.runs == 0 || line.autoplaySkill), "--runs with --autoplay");
    if (run.windowSize) {
        fuzzCheck(run.windowSize->width >= 1 && run.windowSize->height >= 1 &&
                      run.windowSize->width <= 16384 && run.windowSize->height <= 16384,
                  "--window within 1..16384");
    }
    for (const std::string& network : line.videos) {
        fuzzCheck(network == "vungle" || network == "adcolony" || network == "chartboost",
                  "--videos names known networks");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> args;
    if (size > 0) {
        args = splitArguments(text);
    }
    std::string error;
    const auto line = CommandLine::parse(args, error);
    if (line) {
        checkParsed(*line);
    } else {
        fuzzCheck(!error.empty(), "a refused command line says why");
    }
    // The argv form must see the same words (they hold no NUL, so C strings carry them whole).
    std::vector<std::string> owned{"zundra"};
    for (std::string_view arg : args) {
        owned.emplace_back(arg);
    }
    std::vector<const char*> argv;
    for (const std::string& arg : owned) {
        argv.push_back(arg.c_str());
    }
    std::string argvError;
    const auto fromArgv = CommandLine::parse(static_cast<int>(argv.size()), argv.data(), argvError);
    fuzzCheck(fromArgv.has_value() == line.has_value() && argvError == error,
              "argv and word forms agree");
    return 0;
}
