// Fuzz target: the input-script parser on arbitrary text. Besides not crashing, a script that
// parses has commands in script order with times that are finite, not negative and never go
// backwards, and points that are finite; a script that fails names a line that exists.
#include "FuzzCheck.h"
#include "engine/platform/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

int lineCount(std::string_view text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

void checkScript(const engine::InputScript& script, int lines) {
    double lastTime = 0.0;
    int lastLine = 0;
    for (const engine::ScriptCommand& command : script.getCommands()) {
        fuzzCheck(std::isfinite(command.time) && command.time >= 0.0, "time finite, not negative");
        fuzzCheck(command.time >= lastTime, "times never go backwards");
        fuzzCheck(command.line > lastLine && command.line <= lines, "lines in script order");
        fuzzCheck(std::isfinite(command.point.x) && std::isfinite(command.point.y),
                  "points are finite");
        lastTime = command.time;
        lastLine = command.line;
    }
}

void checkError(const std::string& error, int lines) {
    fuzzCheck(error.rfind("line ", 0) == 0, "an error starts with its line");
    const int line = std::atoi(error.c_str() + 5);
    fuzzCheck(line >= 1 && line <= lines, "an error names a line that exists");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto script = engine::InputScript::parse(text, error);
    if (script) {
        checkScript(*script, lineCount(text));
    } else {
        checkError(error, lineCount(text));
    }
    return 0;
}
