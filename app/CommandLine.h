// CommandLine: the options of the zundra program, parsed into engine run options and the game's
// own settings (autoplay, runs, video networks). Parsing never exits or prints: it returns the
// result, with notices for the caller to show, or a one-line message. It also tells demo play
// (the built-in player, an input script, simulated or seeded time) from a person's own, which
// never shares the player's save or the online board. Depends on engine/platform's RunOptions.
#pragma once

#include "engine/platform/RunOptions.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CommandLine {
    engine::RunOptions run;
    std::optional<double> autoplaySkill; // set by --autoplay; 0..1
    int runs = 0;                        // with autoplay: stop after this many runs; 0: never
    std::vector<std::string> videos{"vungle", "adcolony", "chartboost"};
    bool daily = false;       // open on today's run
    std::string watchFile;    // a replay to watch first; empty: none
    std::string exportReplay; // write the saved best run's replay here and exit; empty: no
    bool help = false;
    bool version = false;
    // Lines to show on standard error at start: what the game does that was not asked in words.
    std::vector<std::string> notices;

    // The built-in player at skill 1 never loses: with --runs and no --seconds, the run ends
    // after this much game time.
    static constexpr double kPerfectPlayerSeconds = 3600.0;

    // Play that is not a person's own: the built-in player, an input script, headless (simulated
    // time), a seeded clock or a fixed or jittered frame time.
    bool isDemoPlay() const;
    // Demo play with no --data-dir: it gets a fresh folder of its own.
    bool needsDemoDataFolder() const { return isDemoPlay() && run.dataDir.empty(); }

    // The options after the program name. On failure returns nothing and sets `error`.
    static std::optional<CommandLine> parse(const std::vector<std::string_view>& args,
                                            std::string& error);
    static std::optional<CommandLine> parse(int argc, const char* const* argv, std::string& error);
    // The --help text, with how input scripts are written.
    static std::string usage();
};
