#include "services/kit/AnalyticsLog.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"

#include <array>
#include <cstdio>
#include <fstream>

namespace kit {

namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                std::array<char, 8> escaped{};
                std::snprintf(escaped.data(), escaped.size(), "\\u%04x",
                              static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += escaped.data();
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

} // namespace

AnalyticsLog::AnalyticsLog(std::filesystem::path file) : file_(std::move(file)) {}

std::string AnalyticsLog::jsonLine(double time, const std::string& event,
                                   const EventParameters& parameters) {
    std::array<char, 32> seconds{};
    std::snprintf(seconds.data(), seconds.size(), "%.3f", time);
    std::string line = "{\"time\":" + std::string(seconds.data()) + ",\"event\":" + quoted(event) +
                       ",\"parameters\":{";
    bool first = true;
    for (const auto& [key, value] : parameters) {
        if (!first) {
            line += ',';
        }
        first = false;
        line += quoted(key) + ':' + quoted(value);
    }
    line += "}}";
    return line;
}

void AnalyticsLog::append(const std::string& event, const EventParameters& parameters) {
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    out << jsonLine(engine::Clock::now(), event, parameters) << '\n';
    out.close();
    if (!out && !failureReported_) {
        failureReported_ = true;
        engine::Log::error("kit", "cannot append to " + file_.string() +
                                      "; analytics events are not kept");
    }
}

} // namespace kit
