/*
 * Sends each line to standard error and to the registered sinks, with the shared settings behind
 * one mutex. Writing copies the sink list and prints under the lock, then releases it and calls
 * the sinks, so a sink can log in turn. A count of calls in flight ties this to removal: a removed
 * sink may still be in a copied list, so the remover waits for the count to reach zero.
 */
#include "engine/base/Log.h"

#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::condition_variable idle;
    int callsInFlight = 0; // sink calls running outside the lock
    bool echo = false;
    bool errors = true;
    std::string programName;
    Log::SinkId nextId = 1;
    // Shared ownership keeps a sink alive for a write that has copied it, even once it is erased
    // here. Sinks run in order of id, so in the order they were added.
    std::map<Log::SinkId, std::shared_ptr<Log::Sink>> sinks;
};

LogState& state() {
    // Built on first use, so other static objects can log while they are being constructed.
    static LogState logState;
    return logState;
}

// The caller holds the state's lock.
void printToStderr(LogLevel level, std::string_view tag, std::string_view line) {
    const LogState& s = state();
    const bool isError = level == LogLevel::Error;
    // Echo lets errors through even when their own switch is off.
    if (!(isError ? s.errors || s.echo : s.echo)) {
        return;
    }
    std::string text;
    if (isError && !s.programName.empty()) {
        text = s.programName + ": ";
    } else {
        text = "[" + std::string(Log::levelName(level)) + "] " + std::string(tag) + ": ";
    }
    text += line;
    text += '\n';
    std::fputs(text.c_str(), stderr);
}

// Set while this thread runs sinks: a sink that removes a sink must not wait for itself.
thread_local bool insideSinks = false;

} // namespace

void Log::debug(std::string_view tag, std::string_view line) {
    write(LogLevel::Debug, tag, line);
}
void Log::info(std::string_view tag, std::string_view line) {
    write(LogLevel::Info, tag, line);
}
void Log::error(std::string_view tag, std::string_view line) {
    write(LogLevel::Error, tag, line);
}

void Log::write(LogLevel level, std::string_view tag, std::string_view line) {
    std::vector<std::shared_ptr<Sink>> sinks;
    {
        std::lock_guard lock(state().mutex);
        sinks.reserve(state().sinks.size());
        for (const auto& [id, sink] : state().sinks) {
            sinks.push_back(sink);
        }
        // Under the lock so lines of different threads never interleave.
        printToStderr(level, tag, line);
        if (sinks.empty()) {
            return;
        }
        // Raised under the same lock as the copy; otherwise a remover could see zero in between
        // and return while this call still holds its sink.
        ++state().callsInFlight;
    }
    // Counts this call out again even if a sink throws.
    struct InFlight {
        // True only for the thread's outermost write. When a sink logs, the inner write leaves
        // insideSinks set, as the outer sink is still running.
        bool outer = !insideSinks;
        InFlight() { insideSinks = true; }
        ~InFlight() {
            insideSinks = !outer;
            std::lock_guard lock(state().mutex);
            if (--state().callsInFlight == 0) {
                state().idle.notify_all();
            }
        }
        InFlight(const InFlight&) = delete;
        InFlight& operator=(const InFlight&) = delete;
    } inFlight;
    for (const auto& sink : sinks) {
        (*sink)(level, tag, line);
    }
}

void Log::setEchoToStderr(bool echo) {
    std::lock_guard lock(state().mutex);
    state().echo = echo;
}

bool Log::isEchoToStderr() {
    std::lock_guard lock(state().mutex);
    return state().echo;
}

void Log::setErrorsToStderr(bool errors) {
    std::lock_guard lock(state().mutex);
    state().errors = errors;
}

void Log::setProgramName(std::string_view name) {
    std::lock_guard lock(state().mutex);
    state().programName = name;
}

Log::SinkId Log::addSink(Sink sink) {
    std::lock_guard lock(state().mutex);
    // Ids count up, so a removed sink's id is not handed to the next one.
    const SinkId id = state().nextId++;
    state().sinks.emplace(id, std::make_shared<Sink>(std::move(sink)));
    return id;
}

void Log::removeSink(SinkId id) {
    std::unique_lock lock(state().mutex);
    state().sinks.erase(id);
    // Once this returns the sink is never called again, so it may hold references to locals.
    if (!insideSinks) {
        // Waits for the calls of all sinks, not only this one. The wait releases the lock, which
        // finishing writers need to lower the count.
        state().idle.wait(lock, [] { return state().callsInFlight == 0; });
    }
}

std::string_view Log::levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Error:
        return "error";
    }
    // Reached only by a value outside the enum.
    return "info";
}

} // namespace engine
