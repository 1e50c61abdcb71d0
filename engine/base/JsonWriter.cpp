/*
 * Builds JSON by appending straight to one string. A stack holds one flag per open object or
 * array, telling whether its next item is the first, and another flag marks that a key was just
 * written; every item consults these before adding its text, which puts the commas in place. Begin
 * and end calls must pair up, and inside an object each value needs a key before it.
 */
#include "engine/base/JsonWriter.h"

#include "engine/base/DecimalText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {

// A value after its key takes no comma, since the key already took it. At the top level the stack
// is empty and nothing is added.
void JsonWriter::separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back()) {
            out_ += ',';
        }
        first_.back() = false;
    }
}

void JsonWriter::beginObject() {
    separate();
    out_ += '{';
    first_.push_back(true);
}

void JsonWriter::endObject() {
    out_ += '}';
    // The enclosing container's flag was cleared when this one opened, so the next sibling gets
    // its comma.
    first_.pop_back();
}

void JsonWriter::beginArray() {
    separate();
    out_ += '[';
    first_.push_back(true);
}

void JsonWriter::endArray() {
    out_ += ']';
    first_.pop_back();
}

void JsonWriter::key(std::string_view name) {
    value(name);
    out_ += ':';
    // Set only after value() has written the name, because separate() inside it would use the flag
    // up.
    afterKey_ = true;
}

void JsonWriter::value(std::string_view text) {
    separate();
    out_ += '"';
    for (const char ch : text) {
        switch (ch) {
        case '"':
            out_ += "\\\"";
            break;
        case '\\':
            out_ += "\\\\";
            break;
        case '\n':
            out_ += "\\n";
            break;
        case '\r':
            out_ += "\\r";
            break;
        case '\t':
            out_ += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(ch) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(ch));
                out_ += escaped;
            } else {
                out_ += ch;
            }
        }
    }
    out_ += '"';
}

void JsonWriter::value(double number) {
    separate();
    if (!std::isfinite(number)) {
        out_ += '0';
        return;
    }
    // Four decimals are finer than any design point or degree anyone reads. A number too large
    // to have decimals left is written as it is (scaled, it would overflow).
    constexpr double kWithDecimals = 1.0e15;
    // For example 1.23456 is scaled to 12345.6, rounded to 12346 and written as 1.2346.
    double rounded =
        std::abs(number) < kWithDecimals ? std::round(number * 10000.0) / 10000.0 : number;
    if (rounded == 0.0) {
        rounded = 0.0; // no "-0"
    }
    // The shortest form of a double takes at most 24 characters, so it fits.
    char buffer[32];
    const auto result = DecimalText::toChars(buffer, buffer + sizeof buffer, rounded);
    out_.append(buffer, result.ptr);
}

void JsonWriter::value(bool flag) {
    separate();
    out_ += flag ? "true" : "false";
}

void JsonWriter::valueNull() {
    separate();
    out_ += "null";
}

void JsonWriter::fixed(double number, int decimals) {
    printed(number, "%.*f", decimals);
}

void JsonWriter::significant(double number, int digits) {
    printed(number, "%.*g", digits);
}

void JsonWriter::printed(double number, const char* format, int precision) {
    separate();
    if (!std::isfinite(number)) {
        out_ += '0';
        return;
    }
    // Room for the largest double in full with any precision anyone asks of a figure.
    char buffer[400];
    const int length = std::snprintf(buffer, sizeof buffer, format, precision, number);
    // snprintf returns the length the whole text needs, which may exceed the buffer, or a negative
    // number on failure; the clamp keeps the append within what was written.
    out_.append(buffer, static_cast<std::size_t>(std::clamp(length, 0, int{sizeof buffer} - 1)));
}

} // namespace engine
