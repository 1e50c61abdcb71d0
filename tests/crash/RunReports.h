// RunReports: what the built-in player reported on standard output, one JSON line a finished run:
// {"run":1,"score":37,"level":7,"platforms":52,"stars":6,"end":"wrong-color"}, with
// ,"saved":false before the brace when the run's save could not be written. A line cut short by
// a kill is left out. Test support.
#pragma once

#include "support/ChildProcess.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

struct RunReports {
    int runs = 0;
    int stars = 0;
    int bestScore = 0;
    int unsaved = 0;
    bool lastUnsaved = false;
};

inline RunReports readRunReports(const std::filesystem::path& out) {
    RunReports reported;
    for (const std::string& line : completeLines(readFileText(out))) {
        int run = 0;
        int score = 0;
        int level = 0;
        int platforms = 0;
        int stars = 0;
        if (std::sscanf(line.c_str(),
                        R"({"run":%d,"score":%d,"level":%d,"platforms":%d,"stars":%d)", &run,
                        &score, &level, &platforms, &stars) == 5) {
            reported.runs += 1;
            reported.stars += stars;
            reported.bestScore = std::max(reported.bestScore, score);
            reported.lastUnsaved = line.find(R"("saved":false)") != std::string::npos;
            reported.unsaved += reported.lastUnsaved ? 1 : 0;
        }
    }
    return reported;
}
