// InputScript: the parsed input script, one command per line as `TIME COMMAND ARGS`, '#' starts a
// comment. The whole text is checked before anything runs: the first bad line is reported with
// its number and the reason. Times never go backwards, so commands are kept in script order.
// Depends on the standard library and InputEvent's key names.
#pragma once

#include "engine/base/Size.h"
#include "engine/platform/ScriptCommand.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class InputScript {
public:
    // The script, or nothing with `error` set to "line N: reason".
    static std::optional<InputScript> parse(std::string_view text, std::string& error);
    // Reads and parses a file; errors start with the file name.
    static std::optional<InputScript> load(const std::string& path, std::string& error);

    const std::vector<ScriptCommand>& getCommands() const { return commands_; }

    // How a script is written, for --help: the line form (points in a design area of this size),
    // every command with its arguments and every key name.
    static std::string syntax(Size designSize);

private:
    std::vector<ScriptCommand> commands_;
};

} // namespace engine
