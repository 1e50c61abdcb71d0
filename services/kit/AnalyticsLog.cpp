/*
 * Appends analytics events to a file, one JSON object per line, each stamped with the engine
 * clock's time.
 */
#include "services/kit/AnalyticsLog.h"

#include "engine/base/Clock.h"
#include "engine/base/JsonWriter.h"
#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"

namespace kit {

AnalyticsLog::AnalyticsLog(std::filesystem::path file) : file_(std::move(file)) {}

// Parameters go into their own nested object, so a parameter named "time" or "event" cannot clash
// with the outer keys. With no parameters that object is still written, empty.
std::string AnalyticsLog::jsonLine(double time, const std::string& event,
                                   const EventParameters& parameters) {
    engine::JsonWriter json;
    json.beginObject();
    json.key("time");
    json.fixed(time, 3); // milliseconds
    json.field("event", event);
    json.key("parameters");
    json.beginObject();
    for (const auto& [key, value] : parameters) {
        json.field(key, value);
    }
    json.endObject();
    json.endObject();
    return json.str();
}

void AnalyticsLog::append(const std::string& event, const EventParameters& parameters) {
    std::string error;
    // The append stands first in the condition, so it is tried for every event, even after a
    // failure; only the error message is limited to the first one.
    if (!engine::RegularFile::append(
            file_, jsonLine(engine::Clock::now(), event, parameters) + '\n', error) &&
        !failureReported_) {
        failureReported_ = true;
        engine::Log::error("kit", "cannot append to " + file_.string() + " (" + error +
                                      "); analytics events are not kept");
    }
}

} // namespace kit
