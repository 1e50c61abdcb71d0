/*
 * Holds CommandLine::parse to its rules: accepted arguments give a filled CommandLine, refused
 * ones give no value and one exact line of error. Short forms and refusals run from tables, the
 * refusals as one GoogleTest case each. Further tests cover what follows from several options
 * together, such as the time limit, the notices and demo play, and what the usage text must
 * mention. Each call gets an error string of its own, so no state passes between cases.
 */
#include "app/CommandLine.h"

#include "support/ParamName.h"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Uses the list form of parse, which has no program name in front: the first element is already an
// option, and {} means nothing was typed.
std::optional<CommandLine> parse(std::vector<std::string_view> args, std::string& error) {
    return CommandLine::parse(args, error);
}

TEST(CommandLine, NoOptionsMeansAWindowWithEveryVideoNetwork) {
    std::string error;
    const auto c = parse({}, error);
    // Stops here on failure, because the lines below read through the optional, which is undefined
    // behaviour when it is empty.
    ASSERT_TRUE(c) << error;
    EXPECT_FALSE(c->run.headless);
    EXPECT_FALSE(c->run.fixedDt);
    EXPECT_FALSE(c->run.seconds);
    EXPECT_FALSE(c->autoplaySkill);
    EXPECT_EQ(c->runs, 0);
    EXPECT_EQ(c->videos, (std::vector<std::string>{"vungle", "adcolony", "chartboost"}));
    EXPECT_FALSE(c->help);
    EXPECT_FALSE(c->version);
}

TEST(CommandLine, TakesEveryOption) {
    std::string error;
    // Values after a space and after an equals sign are mixed with bare flags, so an option that
    // consumed one argument too many or too few would upset those behind it.
    const auto c = parse({"--data-dir",
                          "/tmp/d",
                          "--assets",
                          "/opt/zundra",
                          "--headless",
                          "--fixed-dt",
                          "0.02",
                          "--jitter=0.004",
                          "--seconds",
                          "30",
                          "--seed",
                          "1700000000",
                          "--input",
                          "in.txt",
                          "--autoplay=0.75",
                          "--runs",
                          "3",
                          "--screenshot",
                          "shot.png",
                          "--log",
                          "--stats",
                          "stats.json",
                          "--videos",
                          "chartboost,vungle",
                          "--window",
                          "450x800",
                          "--fullscreen"},
                         error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->run.dataDir, "/tmp/d");
    EXPECT_EQ(c->run.assetDir, "/opt/zundra");
    EXPECT_TRUE(c->run.headless);
    EXPECT_DOUBLE_EQ(*c->run.fixedDt, 0.02);
    EXPECT_DOUBLE_EQ(c->run.jitter, 0.004);
    EXPECT_DOUBLE_EQ(*c->run.seconds, 30.0);
    EXPECT_EQ(*c->run.seed, 1700000000);
    EXPECT_EQ(c->run.inputScript, "in.txt");
    EXPECT_DOUBLE_EQ(*c->autoplaySkill, 0.75);
    EXPECT_EQ(c->runs, 3);
    EXPECT_EQ(c->run.screenshot, "shot.png");
    EXPECT_TRUE(c->run.log);
    EXPECT_EQ(c->run.stats, "stats.json");
    EXPECT_EQ(c->videos, (std::vector<std::string>{"chartboost", "vungle"}));
    EXPECT_EQ(*c->run.windowSize, engine::Size(450.0f, 800.0f));
    EXPECT_TRUE(c->run.fullscreen);
}

// One accepted command line; check may look at whichever fields matter to the row, and what names
// the row when it fails, since the rows share one test.
struct GoodCase {
    std::vector<std::string_view> args;
    std::function<bool(const CommandLine&)> check;
    const char* what;
};

TEST(CommandLine, SmallerForms) {
    // An optional compared with a plain value is false when empty, so skill 0, seconds 0 and seed
    // 0 pass only if they were really stored. --autoplay reads the next argument as its skill
    // unless that is an option: 0.9 gives 0.9, while --headless leaves the skill at 1.0 and still
    // takes effect itself. Of --seconds=1 and --seconds=2 the later one stays, and adcolony named
    // twice is listed once.
    const GoodCase cases[] = {
        {{"--autoplay"},
         [](const CommandLine& c) { return c.autoplaySkill == 1.0; },
         "default skill"},
        {{"--autoplay=0"}, [](const CommandLine& c) { return c.autoplaySkill == 0.0; }, "skill 0"},
        {{"--videos", "none"}, [](const CommandLine& c) { return c.videos.empty(); }, "no videos"},
        {{"--videos=adcolony,adcolony"},
         [](const CommandLine& c) { return c.videos == std::vector<std::string>{"adcolony"}; },
         "duplicates once"},
        {{"--seconds", "0"},
         [](const CommandLine& c) { return c.run.seconds == 0.0; },
         "zero seconds"},
        {{"--seconds=1", "--seconds=2"},
         [](const CommandLine& c) { return c.run.seconds == 2.0; },
         "the last one wins"},
        {{"--help"}, [](const CommandLine& c) { return c.help; }, "help"},
        {{"--version"}, [](const CommandLine& c) { return c.version; }, "version"},
        {{"--seed", "0"}, [](const CommandLine& c) { return c.run.seed == 0; }, "seed 0"},
        {{"--autoplay", "0.9"},
         [](const CommandLine& c) { return c.autoplaySkill == 0.9; },
         "skill after a space, as every other value"},
        {{"--autoplay", "--headless"},
         [](const CommandLine& c) { return c.autoplaySkill == 1.0 && c.run.headless; },
         "an option after --autoplay is no skill"},
        {{"-h"}, [](const CommandLine& c) { return c.help; }, "short help"},
    };
    for (const GoodCase& g : cases) {
        std::string error;
        const auto c = CommandLine::parse(g.args, error);
        ASSERT_TRUE(c) << g.what << ": " << error;
        EXPECT_TRUE(g.check(*c)) << g.what;
    }
}

// One refused command line with the full text of its error. The views must point at string
// literals or other storage that outlives the registration, because GoogleTest keeps the
// parameters until the tests run.
struct BadCase {
    std::vector<std::string_view> args;
    const char* error;
};

// Joins the arguments with single spaces, so "--speed" and "2" become "--speed 2". The failure
// printout and the test name are both built on it, so two rows must not come out the same after
// paramName: GoogleTest rejects duplicate names in a suite.
std::string describe(const BadCase& c) {
    std::string args;
    for (std::string_view arg : c.args) {
        args += (args.empty() ? "" : " ") + std::string(arg);
    }
    return args;
}

void PrintTo(const BadCase& c, std::ostream* out) {
    *out << paramName(describe(c));
}

class CommandLineBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(CommandLineBad, GivesOneLineAndNoResult) {
    std::string error;
    EXPECT_FALSE(CommandLine::parse(GetParam().args, error));
    // The exact comparison also fixes how bad input is quoted: the escape byte in the --window row
    // comes back as a question mark, and the 31-character --seconds value is cut to its first 20
    // characters followed by dots.
    EXPECT_EQ(error, GetParam().error);
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

// A value may begin with a single dash but may not be an option: --seconds -1 is read and refused
// for its range, while --input --headless counts as a missing value. The --fixed-dt rows probe
// both ends of 0.0001 to 1, with 0.000099 just below and 2 above. A trailing comma, as in
// "vungle,", leaves an empty second name, which is refused, and none is not accepted beside
// another name.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineBad,
    ::testing::Values(
        BadCase{{"--speed", "2"}, "unknown option '--speed' (see --help)"},
        BadCase{{"--speed=2"}, "unknown option '--speed' (see --help)"},
        BadCase{{"play"}, "unexpected argument 'play' (see --help)"},
        BadCase{{"-v"}, "unexpected argument '-v' (see --help)"},
        BadCase{{"--seconds"}, "--seconds needs a value (see --help)"},
        BadCase{{"--input", "--headless"}, "--input needs a value (see --help)"},
        BadCase{{"--seconds", "ten"}, "--seconds needs seconds, 0 or more, not 'ten'"},
        BadCase{{"--seconds", "-1"}, "--seconds needs seconds, 0 or more, not '-1'"},
        BadCase{{"--seconds", "nan"}, "--seconds needs seconds, 0 or more, not 'nan'"},
        BadCase{{"--fixed-dt", "0"}, "--fixed-dt needs seconds from 0.0001 to 1, not '0'"},
        BadCase{{"--fixed-dt", "1e-17"}, "--fixed-dt needs seconds from 0.0001 to 1, not '1e-17'"},
        BadCase{{"--fixed-dt", "0.000099"},
                "--fixed-dt needs seconds from 0.0001 to 1, not '0.000099'"},
        BadCase{{"--fixed-dt", "2"}, "--fixed-dt needs seconds from 0.0001 to 1, not '2'"},
        BadCase{{"--fixed-dt", "1/60"}, "--fixed-dt needs seconds from 0.0001 to 1, not '1/60'"},
        BadCase{{"--seconds", "123456789012345678901234567890x"},
                "--seconds needs seconds, 0 or more, not '12345678901234567890'..."},
        BadCase{{"--window", "4\x1b[2J"},
                "--window needs WIDTHxHEIGHT in pixels, e.g. 450x800, not '4?[2J'"},
        BadCase{{"--jitter", "-0.1"}, "--jitter needs seconds from 0 to 1, not '-0.1'"},
        BadCase{{"--seed", "1.5"}, "--seed needs a whole number of seconds, 0 or more, not '1.5'"},
        BadCase{{"--seed", "-3"}, "--seed needs a whole number of seconds, 0 or more, not '-3'"},
        BadCase{{"--seed", "99999999999999999999"},
                "--seed needs a whole number of seconds, 0 or more, not '99999999999999999999'"},
        BadCase{{"--autoplay=1.5"}, "--autoplay needs a skill from 0 to 1, not '1.5'"},
        BadCase{{"--autoplay="}, "--autoplay needs a skill from 0 to 1, not ''"},
        BadCase{{"--autoplay", "high"}, "--autoplay needs a skill from 0 to 1, not 'high'"},
        BadCase{{"--autoplay", "--runs", "0"}, "--runs needs a whole number of 1 or more, not '0'"},
        BadCase{{"--runs", "2"}, "--runs works only with --autoplay"},
        BadCase{{"--videos", "unity"},
                "--videos takes vungle, adcolony, chartboost or none, not 'unity'"},
        BadCase{{"--videos", "vungle,"},
                "--videos takes vungle, adcolony, chartboost or none, not ''"},
        BadCase{{"--videos", "none,vungle"},
                "--videos takes vungle, adcolony, chartboost or none, not 'none'"},
        BadCase{{"--window", "450"},
                "--window needs WIDTHxHEIGHT in pixels, e.g. 450x800, not '450'"},
        BadCase{{"--window", "0x800"},
                "--window needs WIDTHxHEIGHT in pixels, e.g. 450x800, not '0x800'"},
        BadCase{{"--window", "450x800x2"},
                "--window needs WIDTHxHEIGHT in pixels, e.g. 450x800, not '450x800x2'"},
        BadCase{{"--screenshot="}, "an empty file name was given"},
        BadCase{{"--headless=yes"}, "--headless takes no value"}),
    [](const auto& c) { return paramName(describe(c.param)); });

// The built-in player at skill 1 never loses: --runs alone would never end.
TEST(CommandLine, APerfectPlayersRunsEndAfterAnHourAndSaySo) {
    struct Case {
        std::vector<std::string_view> args;
        std::optional<double> seconds;
        bool said;
    };
    // The hour is filled in only when skill 1, --runs and no --seconds come together. --autoplay
    // --runs 2 thus gets 3600 seconds and a notice, an explicit 10 stays 10 without one, and
    // neither skill 0.99 nor a missing --runs adds a limit.
    const Case cases[] = {
        {{"--autoplay", "--runs", "2"}, CommandLine::kPerfectPlayerSeconds, true},
        {{"--autoplay=1", "--runs", "2"}, CommandLine::kPerfectPlayerSeconds, true},
        {{"--autoplay", "--runs", "2", "--seconds", "10"}, 10.0, false},
        {{"--autoplay=0.99", "--runs", "2"}, std::nullopt, false},
        {{"--autoplay"}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto parsed = CommandLine::parse(c.args, error);
        ASSERT_TRUE(parsed) << error;
        EXPECT_EQ(parsed->run.seconds, c.seconds) << c.args[0] << " " << c.args.size();
        EXPECT_EQ(parsed->notices.size(), c.said ? 1u : 0u) << c.args[0] << " " << c.args.size();
    }
    EXPECT_DOUBLE_EQ(CommandLine::kPerfectPlayerSeconds, 3600.0) << "--help says an hour";
}

// Demo play is every way of playing that is not a person's own, in a window, in real time.
TEST(CommandLine, DemoPlayIsThePlayerOrAScriptOrSimulatedOrSeededTime) {
    // ownFolder is whether a separate data folder is needed: demo play that was given no
    // --data-dir.
    struct Case {
        std::vector<std::string_view> args;
        bool demo;
        bool ownFolder;
    };
    // A jitter of 0 is the same as none, so it does not count, and --export-replay is no demo play
    // even beside --headless, which is one when alone. The last row gathers options that must
    // leave the answer at no, even all together.
    const Case cases[] = {
        {{}, false, false},
        {{"--autoplay=0.9"}, true, true},
        {{"--input", "in.txt"}, true, true},
        {{"--headless"}, true, true},
        {{"--seed", "1"}, true, true},
        {{"--fixed-dt", "0.02"}, true, true},
        {{"--jitter", "0.004"}, true, true},
        {{"--jitter", "0"}, false, false},
        {{"--headless", "--data-dir", "/tmp/d"}, true, false},
        {{"--data-dir", "/tmp/d"}, false, false},
        {{"--export-replay", "best.zrp", "--headless"}, false, false},
        {{"--daily"}, false, false},
        {{"--seconds", "30", "--videos", "none", "--window", "450x800", "--log", "--fullscreen",
          "--stats", "s.json", "--screenshot", "s.png"},
         false,
         false},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto parsed = CommandLine::parse(c.args, error);
        ASSERT_TRUE(parsed) << error;
        const std::string what = c.args.empty() ? "no options" : std::string(c.args[0]);
        EXPECT_EQ(parsed->isDemoPlay(), c.demo) << what;
        EXPECT_EQ(parsed->needsDemoDataFolder(), c.ownFolder) << what;
    }
}

TEST(CommandLine, UsageNamesEveryOption) {
    const std::string usage = CommandLine::usage();
    for (const char* option :
         {"--data-dir", "--assets", "--headless", "--fixed-dt", "--jitter", "--seconds", "--seed",
          "--input", "--autoplay", "--runs", "--screenshot", "--log", "--stats", "--videos",
          "--window", "--fullscreen", "-h, --help", "--version"}) {
        EXPECT_NE(usage.find(option), std::string_view::npos) << option;
    }
}

// A newcomer writes an input script from --help alone.
TEST(CommandLine, UsageTellsHowAnInputScriptIsWritten) {
    const std::string usage = CommandLine::usage();
    for (const char* word :
         {"TIME COMMAND ARGS", "# starts a comment", "tap X Y", "down X Y", "move X Y", "up X Y",
          "key KEY", "keydown KEY", "keyup KEY", "background", "foreground", "screenshot FILE",
          "dump FILE", "quit", "KEY: d f j k", "space enter escape f11"}) {
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    }
    // Lines are measured in bytes, so a character outside ASCII counts for more than one of the
    // 96.
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 96u) << line;
    }
}

// The size after --window may be left out, at the end or before another option. windowSize then
// stays empty, which tells this case from any size that was typed.
TEST(CommandLine, WindowAloneAsksForTheDefaultWindow) {
    for (const std::vector<std::string_view>& args :
         {std::vector<std::string_view>{"--window"},
          std::vector<std::string_view>{"--window", "--fullscreen"}}) {
        std::string error;
        const auto c = CommandLine::parse(args, error);
        ASSERT_TRUE(c) << error;
        EXPECT_FALSE(c->run.headless);
        EXPECT_FALSE(c->run.windowSize);
    }
}

TEST(CommandLine, ReadsArgv) {
    // The count of 4 includes the program name, which parse skips; read as an argument, zundra
    // would be refused like play above. The array has no closing null pointer, so the count alone
    // marks its end.
    const char* argv[] = {"zundra", "--headless", "--seconds", "5"};
    std::string error;
    const auto c = CommandLine::parse(4, argv, error);
    ASSERT_TRUE(c) << error;
    EXPECT_TRUE(c->run.headless);
    EXPECT_DOUBLE_EQ(*c->run.seconds, 5.0);
}

} // namespace
