// Log: the platform log. Lines carry a level and a tag; they go to every sink and to standard
// error: error lines always (as "<program>: line" once a program name is set, so a player sees
// every failure), the other lines only when echo is on (the --log option), as "[level] tag: line".
// Thread-safe; sinks are called outside the lock, so a sink may log itself; once removeSink
// returns, that sink is not called again. Depends on the standard library only.
#pragma once

#include <functional>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view tag, std::string_view line)>;
    using SinkId = int;

    static void debug(std::string_view tag, std::string_view line);
    static void info(std::string_view tag, std::string_view line);
    static void error(std::string_view tag, std::string_view line);
    static void write(LogLevel level, std::string_view tag, std::string_view line);

    // Echo on: every line reaches standard error, not only the errors.
    static void setEchoToStderr(bool echo);
    static bool isEchoToStderr();
    // Off only where errors are expected by the thousand (fuzzing); on by default.
    static void setErrorsToStderr(bool errors);
    // The name error lines start with on standard error; empty: errors read "[error] tag: line".
    static void setProgramName(std::string_view name);

    static SinkId addSink(Sink sink);
    static void removeSink(SinkId id);

    static std::string_view levelName(LogLevel level);
};

} // namespace engine
