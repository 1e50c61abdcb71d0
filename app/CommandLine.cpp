/*
 * Turns the program's arguments into one CommandLine, or stops at the first problem with a
 * one-line message. parse walks the arguments once and sorts each into an option with a value or a
 * bare flag, and Parser checks the text and writes straight into the result through a reference.
 * Rules that tie several options together are tested after the walk, so the order of the options
 * does not matter to them. Any failure drops the whole result, so a caller never gets half-read
 * settings.
 */
#include "app/CommandLine.h"

#include "app/GameIdentity.h"
#include "engine/base/DecimalText.h"
#include "engine/base/ShortQuote.h"
#include "engine/platform/AppRunner.h"
#include "engine/platform/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

using engine::shortQuote;

// The names, ranges and defaults in this text are written by hand: a change in Parser or to
// kPerfectPlayerSeconds needs the same change here.
constexpr std::string_view kUsage =
    R"(Usage: zundra [options]
  --data-dir DIR        folder of save.db and the services' local files (default
                        $XDG_DATA_HOME/zundra, else ~/.local/share/zundra; demo play without
                        it gets a fresh folder, removed at exit)
  --assets DIR          folder of the game's pictures, sounds and fonts (default: the one
                        installed with the program)
  --headless            no window and no audio device; time is simulated, frames are not paced
  --fixed-dt SECONDS    advance this much game time per frame (headless default 1/60)
  --jitter SECONDS      headless: vary each frame's dt randomly by up to this much
  --seconds S           stop after S seconds
  --seed N              the game's clock starts at N seconds since the epoch
  --input FILE          scripted input: lines of TIME COMMAND ARGS
  --autoplay[=SKILL]    a built-in player that presses the right color with probability SKILL
                        (0..1, default 1; also --autoplay SKILL)
  --runs N              with --autoplay: stop after N finished runs (at skill 1, which never
                        loses, after an hour of game time unless --seconds says otherwise)
  --screenshot FILE     write the last frame as PNG at exit
  --log                 copy the platform log to standard error
  --stats FILE          at exit write JSON figures about frames and time
  --videos LIST         networks that report a rewarded video ready: vungle,adcolony,chartboost
                        or none (default all)
  --daily               open on today's run: the day's track, the same for every player
  --watch FILE          watch the run a replay file holds (changes nothing saved), then play on
  --export-replay FILE  write the replay of the saved best run to FILE and exit
  --window [WxH]        play in a window (the default), WxH pixels large (default 450x800)
  --fullscreen          start in full screen (F11 toggles)
  -h, --help            show this text
  --version             show the version

Demo play (--autoplay, --input, --headless, --seed, --fixed-dt or --jitter) never sends a run
to the online leaderboard, and without --data-dir never touches the player's own save.

Standard output: with --autoplay, one JSON line a finished run, each starting with {"run":
(grep '^{"run"' takes them alone); the video networks' own lines (onVungle..., onAdColony...,
onChartboost... and their reward: and error: lines) are printed there too.

Keys: the four color buttons, as they sit on screen:   D J   or   1 2
                                                       F K        3 4
Space or Enter starts and retries, Escape leaves the gallery and the settings, F11 toggles
full screen.
)";

constexpr double kMaxFrameSeconds = 1.0;
constexpr int kMaxWindowSide = 16384;

// Takes the text only when the whole of it is one finite number: for 1.5s reading stops at the s,
// ptr is not end, and nothing is returned. The isfinite test matters most for --autoplay, whose
// checks for below 0 and above 1 are both false for NaN and would let it through.
std::optional<double> parseDouble(std::string_view text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = engine::DecimalText::fromChars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// As strict as parseDouble: std::from_chars takes a minus sign but no plus sign or leading space,
// and a number too large for 64 bits is an error, not a wrapped value. Since -5 passes here,
// callers check the lower bound themselves.
std::optional<std::int64_t> parseInteger(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// Keeps only a reference to the CommandLine it fills, so that object must outlive it. A new option
// with a value needs a branch in option and its name in takesValue; a new flag needs only a branch
// in flag. Where a method returns an optional string, a string is an error and nothing means
// success.
class Parser {
public:
    explicit Parser(CommandLine& out) : out_(out) {}

    // Returns the error of one option with its value, or nothing when it was taken.
    std::optional<std::string> option(std::string_view name, std::string_view value) {
        if (name == "--data-dir") {
            return path(value, out_.run.dataDir);
        }
        if (name == "--assets") {
            return path(value, out_.run.assetDir);
        }
        if (name == "--input") {
            return path(value, out_.run.inputScript);
        }
        if (name == "--screenshot") {
            return path(value, out_.run.screenshot);
        }
        if (name == "--stats") {
            return path(value, out_.run.stats);
        }
        if (name == "--fixed-dt") {
            // Shorter frames would stop time: a large game time plus a tiny step is itself.
            return seconds(
                name, value,
                {engine::AppRunner::kMinFrameDt, kMaxFrameSeconds, "seconds from 0.0001 to 1"},
                out_.run.fixedDt);
        }
        if (name == "--jitter") {
            std::optional<double> jitter;
            auto error =
                seconds(name, value, {0.0, kMaxFrameSeconds, "seconds from 0 to 1"}, jitter);
            out_.run.jitter = jitter.value_or(0.0);
            return error;
        }
        if (name == "--seconds") {
            return seconds(name, value, {0.0, 1.0e9, "seconds, 0 or more"}, out_.run.seconds);
        }
        if (name == "--seed") {
            const auto seed = parseInteger(value);
            if (!seed || *seed < 0) {
                return "--seed needs a whole number of seconds, 0 or more, not " +
                       shortQuote(value);
            }
            out_.run.seed = *seed;
            return std::nullopt;
        }
        if (name == "--runs") {
            const auto runs = parseInteger(value);
            // The upper bound keeps the number within int, so the cast below loses nothing. 0 is
            // refused because in CommandLine it stands for no limit.
            if (!runs || *runs < 1 || *runs > 1000000000) {
                return "--runs needs a whole number of 1 or more, not " + shortQuote(value);
            }
            out_.runs = static_cast<int>(*runs);
            return std::nullopt;
        }
        if (name == "--videos") {
            return videos(value);
        }
        if (name == "--watch") {
            return path(value, out_.watchFile);
        }
        if (name == "--export-replay") {
            return path(value, out_.exportReplay);
        }
        if (name == "--window") {
            return window(value);
        }
        if (name == "--autoplay") {
            const auto skill = parseDouble(value);
            if (!skill || *skill < 0.0 || *skill > 1.0) {
                return "--autoplay needs a skill from 0 to 1, not " + shortQuote(value);
            }
            out_.autoplaySkill = *skill;
            return std::nullopt;
        }
        return "unknown option " + shortQuote(name) + " (see --help)";
    }

    // Options without a value; false when `name` is not one of them.
    bool flag(std::string_view name) {
        if (name == "--headless") {
            out_.run.headless = true;
        } else if (name == "--log") {
            out_.run.log = true;
        } else if (name == "--fullscreen") {
            out_.run.fullscreen = true;
        } else if (name == "--help") {
            out_.help = true;
        } else if (name == "--version") {
            out_.version = true;
        } else if (name == "--autoplay") {
            out_.autoplaySkill = 1.0;
        } else if (name == "--daily") {
            out_.daily = true;
        } else {
            return false;
        }
        return true;
    }

    // The answer decides whether parse may use up the next argument as a value. --autoplay is left
    // out because its value may be missing, so parse names it beside each call.
    static bool takesValue(std::string_view name) {
        return name == "--data-dir" || name == "--assets" || name == "--input" ||
               name == "--screenshot" || name == "--stats" || name == "--fixed-dt" ||
               name == "--jitter" || name == "--seconds" || name == "--seed" || name == "--runs" ||
               name == "--videos" || name == "--window" || name == "--watch" ||
               name == "--export-replay";
    }

private:
    // An empty name must be refused because an empty string in CommandLine means the option was
    // not given: --watch= would otherwise be silently ignored. Whether the file or folder exists
    // is not looked at here.
    static std::optional<std::string> path(std::string_view value, std::string& target) {
        if (value.empty()) {
            return std::string("an empty file name was given");
        }
        target = std::string(value);
        return std::nullopt;
    }

    // Both ends belong to the range. The text is not made from min and max, so the three must be
    // changed together.
    struct Range {
        double min;
        double max;
        std::string_view text; // how the range reads in a message
    };

    static std::optional<std::string> seconds(std::string_view name, std::string_view value,
                                              Range range, std::optional<double>& target) {
        const auto v = parseDouble(value);
        const bool inRange = v && *v >= range.min && *v <= range.max;
        if (!inRange) {
            return std::string(name) + " needs " + std::string(range.text) + ", not " +
                   shortQuote(value);
        }
        target = *v;
        return std::nullopt;
    }

    // Stores the list only once every name in it is known, in the order given and with repeats
    // dropped. The word none counts only as the whole value: in none,vungle it is an unknown
    // network. It stores an empty list, unlike leaving --videos out, which keeps all three.
    std::optional<std::string> videos(std::string_view value) {
        static const std::vector<std::string_view> kNetworks{"vungle", "adcolony", "chartboost"};
        std::vector<std::string> chosen;
        if (value == "none") {
            out_.videos = chosen;
            return std::nullopt;
        }
        std::size_t start = 0;
        // Equality lets the empty name after a final comma be seen and refused: with vungle and a
        // comma, 7 characters, the comma is at 6, start becomes 7 and the item is empty. An empty
        // value fails the same way on the first pass.
        while (start <= value.size()) {
            std::size_t end = value.find(',', start);
            if (end == std::string_view::npos) {
                end = value.size();
            }
            const std::string_view item = value.substr(start, end - start);
            bool known = false;
            for (std::string_view network : kNetworks) {
                known = known || network == item;
            }
            if (!known) {
                return "--videos takes vungle, adcolony, chartboost or none, not " +
                       shortQuote(item);
            }
            if (std::find(chosen.begin(), chosen.end(), item) == chosen.end()) {
                chosen.emplace_back(item);
            }
            start = end + 1;
        }
        out_.videos = chosen;
        return std::nullopt;
    }

    // Splits at the first x, so 450x800 gives 450 and 800. A second x stays in the height and
    // parseInteger refuses it: 450x800x2 leaves 800x2.
    std::optional<std::string> window(std::string_view value) {
        const std::size_t x = value.find('x');
        const auto w =
            x == std::string_view::npos ? std::nullopt : parseInteger(value.substr(0, x));
        const auto h =
            x == std::string_view::npos ? std::nullopt : parseInteger(value.substr(x + 1));
        if (!w || !h || *w < 1 || *h < 1 || *w > kMaxWindowSide || *h > kMaxWindowSide) {
            return "--window needs WIDTHxHEIGHT in pixels, e.g. 450x800, not " + shortQuote(value);
        }
        out_.run.windowSize = engine::Size(static_cast<float>(*w), static_cast<float>(*h));
        return std::nullopt;
    }

    CommandLine& out_;
};

} // namespace

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string_view>& args,
                                              std::string& error) {
    CommandLine result;
    Parser parser(result);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "-h") {
            result.help = true;
            continue;
        }
        // Turns away plain words, single-dash options other than -h, and a bare --, which has only
        // two characters.
        if (arg.size() < 3 || arg.substr(0, 2) != "--") {
            error = "unexpected argument " + shortQuote(arg) + " (see --help)";
            return std::nullopt;
        }
        // Only the first = splits, so --input=a=b names the file a=b.
        const std::size_t equals = arg.find('=');
        std::optional<std::string> problem;
        if (equals != std::string_view::npos) {
            const std::string_view name = arg.substr(0, equals);
            if (!Parser::takesValue(name) && name != "--autoplay") {
                // flag is called to learn whether the name is known. It also sets that flag, which
                // has no effect, since both outcomes are errors and the result is dropped.
                problem = parser.flag(name)
                              ? std::string(name) + " takes no value"
                              : "unknown option " + shortQuote(name) + " (see --help)";
            } else {
                problem = parser.option(name, arg.substr(equals + 1));
            }
        } else if (Parser::takesValue(arg) || arg == "--autoplay") {
            // Only a leading -- marks the next argument as another option. So --seconds -5 takes
            // -5 as its value and gets the range message, and a value that itself begins with --
            // has to be joined with =.
            if (i + 1 < args.size() && args[i + 1].substr(0, 2) != "--") {
                problem = parser.option(arg, args[++i]);
            } else if (arg == "--autoplay") {
                parser.flag(arg);           // alone, the default skill
            } else if (arg != "--window") { // alone, it asks for the default window
                problem = std::string(arg) + " needs a value (see --help)";
            }
        } else if (!parser.flag(arg)) {
            problem = "unknown option " + shortQuote(arg) + " (see --help)";
        }
        if (problem) {
            error = *problem;
            return std::nullopt;
        }
    }
    if (result.runs > 0 && !result.autoplaySkill) {
        error = "--runs works only with --autoplay";
        return std::nullopt;
    }
    if (!result.watchFile.empty() && (result.autoplaySkill || result.daily)) {
        error = "--watch plays the replay's run by itself, without --autoplay or --daily";
        return std::nullopt;
    }
    if (!result.exportReplay.empty() &&
        (result.autoplaySkill || result.daily || !result.watchFile.empty() ||
         !result.run.inputScript.empty())) {
        error = "--export-replay writes the file and exits: it plays nothing";
        return std::nullopt;
    }
    // Only a skill of exactly 1 gets this limit: --autoplay --runs 3 sets 3600 seconds and adds a
    // notice, while --autoplay=0.9 --runs 3 gets neither. The run count is kept in both cases.
    if (result.runs > 0 && result.autoplaySkill == 1.0 && !result.run.seconds) {
        result.run.seconds = kPerfectPlayerSeconds;
        result.notices.push_back(
            "at skill 1 the built-in player never loses, so --runs alone would not end: "
            "stopping after an hour of game time (--seconds sets another end)");
    }
    return result;
}

// Starts at 1 because argv[0] is the program name. The views point into argv, and what parse keeps
// is copied into strings of its own.
std::optional<CommandLine> CommandLine::parse(int argc, const char* const* argv,
                                              std::string& error) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    return parse(args, error);
}

// main turns headless on for an export, so the export test must come first, or an export would
// count as demo play and look for the best run in a fresh, empty folder. The seed counts as soon
// as it is given, even --seed 0, while --jitter 0 does not.
bool CommandLine::isDemoPlay() const {
    // Writing the best run's replay plays nothing: it reads the player's own save, on purpose.
    if (!exportReplay.empty()) {
        return false;
    }
    return autoplaySkill || !run.inputScript.empty() || run.headless || run.seed || run.fixedDt ||
           run.jitter > 0.0;
}

std::string CommandLine::usage() {
    return std::string(kUsage) + "\nInput scripts (--input FILE):\n" +
           engine::InputScript::syntax(kGameDesignSize);
}
