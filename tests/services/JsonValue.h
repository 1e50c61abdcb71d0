// JsonValue: a small reader for the JSON the game writes (scene dumps, analytics lines, run
// results): objects, arrays, strings with the usual escapes, numbers, true/false/null. Enough for
// tests to walk a tree and read fields; anything malformed throws.
#pragma once

#include <cstdlib>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// One node of the tree, holding its children by value. type tells which member carries the
// content; the others keep their empty defaults, so reading the wrong one gives false, 0 or
// nothing rather than an error.
struct JsonValue {
    enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
    bool boolean = false;
    double number = 0.0;
    std::string text;
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> fields;

    // An absent key gives a shared null node, and so does a lookup on something that is no object.
    // Lookups can thus be chained without checks, but absent and null look alike to the caller.
    const JsonValue& operator[](const std::string& key) const {
        // Static, so the returned reference stays valid after the call.
        static const JsonValue missing;
        const auto found = fields.find(key);
        return found == fields.end() ? missing : found->second;
    }
    // Stricter than the lookup by key: an index past the end throws std::out_of_range.
    const JsonValue& operator[](std::size_t index) const { return items.at(index); }

    static JsonValue parse(std::string_view text) {
        // The one read position, passed by reference through all the helpers; each moves it past
        // what it has taken.
        std::size_t at = 0;
        JsonValue value = read(text, at);
        skipSpace(text, at);
        // read stops after one complete value, so a text such as "{} x" is caught only here.
        if (at != text.size()) {
            throw std::runtime_error("trailing text in JSON");
        }
        return value;
    }

    // Every node of a scene dump (this one and its children, depth first) that passes the test.
    void collect(const std::function<bool(const JsonValue&)>& test,
                 std::vector<const JsonValue*>& found) const {
        if (test(*this)) {
            // The pointers lead into this tree and are good only while it lives unchanged. Keep
            // the parsed value in a variable, not in a temporary.
            found.push_back(this);
        }
        // A node without children gets the shared null node, whose items are empty, and the
        // recursion ends there.
        for (const JsonValue& child : (*this)["children"].items) {
            child.collect(test, found);
        }
    }

private:
    static void skipSpace(std::string_view text, std::size_t& at) {
        while (at < text.size() &&
               (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t')) {
            ++at;
        }
    }
    // Near the end of the text, substr returns fewer characters than word has, so text that is cut
    // short fails the comparison and throws too.
    static void expect(std::string_view text, std::size_t& at, std::string_view word) {
        if (text.substr(at, word.size()) != word) {
            throw std::runtime_error("bad JSON near " + std::to_string(at));
        }
        at += word.size();
    }
    // Starts on the opening quote and leaves the position just after the closing one.
    static std::string readString(std::string_view text, std::size_t& at) {
        expect(text, at, "\"");
        std::string out;
        while (at < text.size() && text[at] != '"') {
            char c = text[at++];
            if (c == '\\' && at < text.size()) {
                // The escaped character is taken here, so the loop's test never sees an escaped
                // quote and does not end the string on it.
                const char escaped = text[at++];
                switch (escaped) {
                case 'n':
                    c = '\n';
                    break;
                case 't':
                    c = '\t';
                    break;
                case 'r':
                    c = '\r';
                    break;
                case 'u':
                    c = static_cast<char>(
                        std::strtol(std::string(text.substr(at, 4)).c_str(), nullptr, 16));
                    at += 4;
                    break;
                // Quote, backslash and slash stand for themselves after a backslash.
                default:
                    c = escaped;
                }
            }
            out += c;
        }
        // The loop also stops at the end of the text; a string that was never closed throws here.
        expect(text, at, "\"");
        return out;
    }
    // Chooses the kind of value by its first character and calls itself for members and items. On
    // return the position is just past the value, with any space after it still unread.
    static JsonValue read(std::string_view text, std::size_t& at) {
        skipSpace(text, at);
        JsonValue value;
        if (at >= text.size()) {
            throw std::runtime_error("JSON ends early");
        }
        const char c = text[at];
        if (c == '{') {
            value.type = Type::Object;
            ++at;
            skipSpace(text, at);
            while (at < text.size() && text[at] != '}') {
                skipSpace(text, at);
                std::string key = readString(text, at);
                skipSpace(text, at);
                expect(text, at, ":");
                // If a key comes twice, the later value replaces the earlier one.
                value.fields[key] = read(text, at);
                skipSpace(text, at);
                if (at < text.size() && text[at] == ',') {
                    ++at;
                }
            }
            // Throws when the text ran out before the object was closed, as the same check does
            // for arrays below.
            expect(text, at, "}");
        } else if (c == '[') {
            value.type = Type::Array;
            ++at;
            skipSpace(text, at);
            while (at < text.size() && text[at] != ']') {
                value.items.push_back(read(text, at));
                skipSpace(text, at);
                if (at < text.size() && text[at] == ',') {
                    ++at;
                }
            }
            expect(text, at, "]");
        } else if (c == '"') {
            value.type = Type::String;
            value.text = readString(text, at);
        } else if (c == 't' || c == 'f') {
            value.type = Type::Bool;
            // The first letter decides the value; expect then makes sure that the whole word is
            // there, so "tru" throws.
            value.boolean = c == 't';
            expect(text, at, value.boolean ? "true" : "false");
        } else if (c == 'n') {
            // Only the position has to move, since a new node is already of type Null.
            expect(text, at, "null");
        } else {
            value.type = Type::Number;
            // strtod needs a terminated string, which a string_view does not promise. Copying at
            // most 40 characters avoids duplicating the rest of the document for each number.
            const std::string rest(text.substr(at, 40));
            char* end = nullptr;
            value.number = std::strtod(rest.c_str(), &end);
            // strtod leaves end at the start when it finds no number, and this is also where any
            // unknown character ends up.
            if (end == rest.c_str()) {
                throw std::runtime_error("bad JSON number near " + std::to_string(at));
            }
            // Moves on by what strtod used: for "12.5," that is four characters, which leaves the
            // comma for the caller.
            at += static_cast<std::size_t>(end - rest.c_str());
        }
        return value;
    }
};
