/*
 * Reads a text of timed commands into a list of ScriptCommand values, and writes the help for that
 * language. load() reads the whole file and passes it to parse(), which cuts it into lines, drops
 * comments, splits the words and has parseLine() check each command. The first bad line ends the
 * parse with its number and reason, and no partial script is returned. The kCommands table serves
 * both parseLine() and syntax(), so the help lists the same commands the parser accepts.
 */
#include "engine/platform/InputScript.h"

#include "engine/base/DecimalText.h"
#include "engine/base/ShortQuote.h"

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

namespace engine {
namespace {

// The shape of what follows a command name. A new value needs a case in both parseLine() and
// syntax().
enum class Arguments { None, Point, Key, File };

struct CommandForm {
    std::string_view name;
    ScriptCommandType type;
    Arguments arguments;
};

// The help lists the commands in this order. A new row also needs the array size raised.
constexpr std::array<CommandForm, 12> kCommands{{
    {"tap", ScriptCommandType::Tap, Arguments::Point},
    {"down", ScriptCommandType::Down, Arguments::Point},
    {"move", ScriptCommandType::Move, Arguments::Point},
    {"up", ScriptCommandType::Up, Arguments::Point},
    {"key", ScriptCommandType::Key, Arguments::Key},
    {"keydown", ScriptCommandType::KeyDown, Arguments::Key},
    {"keyup", ScriptCommandType::KeyUp, Arguments::Key},
    {"background", ScriptCommandType::Background, Arguments::None},
    {"foreground", ScriptCommandType::Foreground, Arguments::None},
    {"screenshot", ScriptCommandType::Screenshot, Arguments::File},
    {"dump", ScriptCommandType::Dump, Arguments::File},
    {"quit", ScriptCommandType::Quit, Arguments::None},
}};

// The text in lines of at most 90 characters, broken at spaces, the later ones indented by two.
std::string wrapped(const std::string& text) {
    constexpr std::size_t kWidth = 90;
    std::string out;
    std::size_t wordStart = 0;
    std::string line;
    // The loop runs one step past the text, so the last word is added like one followed by a
    // space; the size test comes first, so text[i] is not read there.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ') {
            const std::string word = text.substr(wordStart, i - wordStart);
            // The 1 is the joining space: a line of 84 characters still takes a word of 5, making
            // 90, but not one of 6. A word too long for any line is not split.
            if (!line.empty() && line.size() + 1 + word.size() > kWidth) {
                out += line + "\n";
                line = "  " + word;
            } else {
                line += (line.empty() ? "" : " ") + word;
            }
            wordStart = i + 1;
        }
    }
    return out + line + "\n";
}

// The carriage return counts as space, so lines ending in CR LF parse like others. The line feed
// is absent because parse() has already cut there.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The words are views into the line, so they must not outlive the script text; whatever a command
// keeps is copied or converted.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && !isSpace(line[i])) {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

std::optional<double> parseNumber(std::string_view word) {
    double value = 0.0;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = DecimalText::fromChars(word.data(), end, value);
    // The whole word must be used up, so a number with trailing letters such as 1.5s is refused,
    // and so are infinities and NaN.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Points are kept as floats: a number beyond float range would become an infinite point.
std::optional<double> parseCoordinate(std::string_view word) {
    const auto value = parseNumber(word);
    if (!value || std::fabs(*value) > std::numeric_limits<float>::max()) {
        return std::nullopt;
    }
    return value;
}

// The match is exact, so case matters. The pointer leads into the constant table and stays valid.
const CommandForm* findCommand(std::string_view name) {
    for (const CommandForm& form : kCommands) {
        if (form.name == name) {
            return &form;
        }
    }
    return nullptr;
}

// Fills `command` from the words of one line; returns the reason when the line is bad.
std::optional<std::string> parseLine(const std::vector<std::string_view>& words,
                                     ScriptCommand& command) {
    // The caller must pass at least one word; parse() skips empty lines before it calls this.
    const auto time = parseNumber(words[0]);
    if (!time) {
        return "bad time " + shortQuote(words[0]) + " (seconds expected)";
    }
    if (*time < 0.0) {
        return "negative time " + shortQuote(words[0]);
    }
    command.time = *time;
    if (words.size() < 2) {
        return std::string("missing command after the time");
    }
    const CommandForm* form = findCommand(words[1]);
    if (form == nullptr) {
        return "unknown command " + shortQuote(words[1]);
    }
    command.type = form->type;
    // The time and the command name are not arguments: "0.5 tap 100 200" has four words, so given
    // is 2.
    const std::size_t given = words.size() - 2;
    const std::string name(form->name);
    switch (form->arguments) {
    case Arguments::None:
        if (given != 0) {
            return name + " takes no arguments";
        }
        break;
    case Arguments::Point: {
        if (given != 2) {
            return name + " needs X and Y";
        }
        const auto x = parseCoordinate(words[2]);
        const auto y = parseCoordinate(words[3]);
        if (!x || !y) {
            // When both coordinates are bad, X is the one reported.
            return "bad coordinate " + shortQuote(!x ? words[2] : words[3]);
        }
        command.point = {static_cast<float>(*x), static_cast<float>(*y)};
        break;
    }
    case Arguments::Key:
        if (given != 1) {
            return name + " needs one key name";
        }
        command.key = keyCodeFromName(words[2]);
        if (command.key == KeyCode::Unknown) {
            return "unknown key " + shortQuote(words[2]);
        }
        break;
    case Arguments::File:
        if (given != 1) {
            return name + " needs one file name";
        }
        // The name is a single word cut from a line without its comment, so it can hold neither a
        // space nor a #.
        command.file = std::string(words[2]);
        break;
    }
    return std::nullopt;
}

} // namespace

// Each command is followed by placeholders for its arguments, as in "tap X Y, down X Y". The
// design size is shown in whole points, with any fraction cut off.
std::string InputScript::syntax(Size designSize) {
    std::string commands;
    for (const CommandForm& form : kCommands) {
        commands += commands.empty() ? "" : ", ";
        commands += form.name;
        switch (form.arguments) {
        case Arguments::None:
            break;
        case Arguments::Point:
            commands += " X Y";
            break;
        case Arguments::Key:
            commands += " KEY";
            break;
        case Arguments::File:
            commands += " FILE";
            break;
        }
    }
    std::string keys;
    for (const std::string_view name : keyCodeNames()) {
        keys += keys.empty() ? "" : " ";
        keys += name;
    }
    const std::string area = std::to_string(static_cast<int>(designSize.width)) + " x " +
                             std::to_string(static_cast<int>(designSize.height));
    return "One command a line: TIME COMMAND ARGS, TIME in seconds of game time since the start\n"
           "(never going back), X Y in design points (" +
           area +
           ", y up); # starts a comment that\n"
           "runs to the end of the line.\n" +
           wrapped("Commands: " + commands + ".") + wrapped("KEY: " + keys + ".");
}

std::optional<InputScript> InputScript::parse(std::string_view text, std::string& error) {
    InputScript script;
    int lineNumber = 0;
    double lastTime = 0.0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        // Without a final line feed, end is text.size(), so start passes the end and the loop
        // stops.
        start = end + 1;
        // Blank and comment lines are counted too, so the number in an error matches what an
        // editor shows.
        ++lineNumber;
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        const auto words = splitWords(line);
        if (words.empty()) {
            continue;
        }
        ScriptCommand command;
        command.line = lineNumber;
        auto reason = parseLine(words, command);
        // Equal times are accepted and keep their order in the file, so the list is sorted by time
        // without a sorting step.
        if (!reason && command.time < lastTime) {
            reason = "time " + shortQuote(words[0]) + " is earlier than the line before";
        }
        if (reason) {
            error = "line " + std::to_string(lineNumber) + ": " + *reason;
            return std::nullopt;
        }
        lastTime = command.time;
        script.commands_.push_back(std::move(command));
    }
    return script;
}

std::optional<InputScript> InputScript::load(const std::string& path, std::string& error) {
    std::error_code ignored;
    std::ifstream in(path, std::ios::binary);
    // Opening a directory as a stream can succeed on POSIX systems, so it is tested separately.
    // The error code keeps that test from throwing.
    if (!in || std::filesystem::is_directory(path, ignored)) {
        error = "cannot read input script " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file sets the fail bit on text, not on in, so it passes the check below and gives a
    // script without commands.
    text << in.rdbuf();
    if (in.bad()) {
        error = "cannot read input script " + path;
        return std::nullopt;
    }
    auto script = parse(text.str(), error);
    if (!script) {
        error = path + " " + error;
    }
    return script;
}

} // namespace engine
