// Json: a small reader for the files the game writes (scene dumps, report lines): objects, arrays,
// strings with the usual escapes, numbers, true, false and null. A malformed text throws.
#pragma once

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// Turns JSON text into a tree of values by recursive descent and answers lookups on it.
// parseValue() picks a branch by the first character and calls itself for nested values; the
// helpers share the position `at` and move it past what they consume, so the next call starts
// where the last one stopped. A node fills the members for its own type and leaves the others at
// their defaults, so reading it as another type gives 0, false or empty.
struct Json {
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0.0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> fields;

    // An absent key gives one shared Null value instead of throwing, so lookups can be chained
    // through absent levels; the index form below throws std::out_of_range instead.
    const Json& operator[](const std::string& key) const {
        static const Json missing;
        const auto it = fields.find(key);
        return it == fields.end() ? missing : it->second;
    }
    const Json& operator[](std::size_t index) const { return items.at(index); }
    // Cuts the fraction off toward zero: 2.9 gives 2 and -2.9 gives -2.
    int integer() const { return static_cast<int>(number); }
    const std::string& str() const { return text; }

    static Json parse(const std::string& text) {
        std::size_t at = 0;
        Json value = parseValue(text, at);
        skipSpace(text, at);
        // White space may follow the value, nothing else: "{} x" stops at 3 of 4 characters and
        // throws.
        if (at != text.size()) {
            throw std::runtime_error("trailing text in JSON");
        }
        return value;
    }

    static Json parseFile(const std::string& path) {
        std::ifstream in(path);
        if (!in) {
            throw std::runtime_error("cannot read " + path);
        }
        std::stringstream buffer;
        buffer << in.rdbuf();
        return parse(buffer.str());
    }

    // Every node of a scene dump below (and including) this one that passes the test, depth
    // first, children in draw order.
    std::vector<const Json*> find(const std::function<bool(const Json&)>& test) const {
        std::vector<const Json*> found;
        collect(test, found);
        return found;
    }

    // Every node below (and including) this one that passes the test, children in draw order.
    void collect(const std::function<bool(const Json&)>& test,
                 std::vector<const Json*>& found) const {
        if (test(*this)) {
            // The pointers lead into this tree, so they hold only while its root lives unchanged.
            found.push_back(this);
        }
        // A node without "children" yields the shared Null, whose empty items end the recursion.
        for (const Json& child : (*this)["children"].items) {
            child.collect(test, found);
        }
    }

private:
    static void skipSpace(const std::string& s, std::size_t& at) {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\n' || s[at] == '\t' || s[at] == '\r')) {
            ++at;
        }
    }

    static void expect(const std::string& s, std::size_t& at, char c) {
        skipSpace(s, at);
        if (at >= s.size() || s[at] != c) {
            throw std::runtime_error(std::string("expected '") + c + "' in JSON");
        }
        ++at;
    }

    static std::string parseString(const std::string& s, std::size_t& at) {
        expect(s, at, '"');
        std::string out;
        while (at < s.size() && s[at] != '"') {
            char c = s[at++];
            if (c == '\\' && at < s.size()) {
                const char e = s[at++];
                switch (e) {
                case 'n':
                    c = '\n';
                    break;
                case 't':
                    c = '\t';
                    break;
                case 'r':
                    c = '\r';
                    break;
                case 'b':
                    c = '\b';
                    break;
                case 'f':
                    c = '\f';
                    break;
                case 'u': {
                    // Four hex digits: 0041 is 65 and becomes 'A', while 00e9 is 233 and becomes
                    // '?', as does each half of a surrogate pair.
                    const auto code = std::strtol(s.substr(at, 4).c_str(), nullptr, 16);
                    // In a text cut short this can pass the end; the loop then stops and the
                    // closing expect() throws.
                    at += 4;
                    c = code < 128 ? static_cast<char>(code) : '?';
                    break;
                }
                default:
                    // A quote, backslash or slash stands for itself.
                    c = e;
                    break;
                }
            }
            out += c;
        }
        // The loop ends at a quote or at the end of the text, so an unterminated string throws
        // here.
        expect(s, at, '"');
        return out;
    }

    static Json parseValue(const std::string& s, std::size_t& at) {
        skipSpace(s, at);
        if (at >= s.size()) {
            throw std::runtime_error("unexpected end of JSON");
        }
        Json value;
        const char c = s[at];
        if (c == '{') {
            value.type = Type::Object;
            ++at;
            skipSpace(s, at);
            // At the end of the text s[at] reads the terminating null, so a lone "{" goes on to
            // parseString(), which throws.
            if (s[at] == '}') {
                ++at;
                return value;
            }
            while (true) {
                std::string key = parseString(s, at);
                expect(s, at, ':');
                // A repeated key replaces the earlier value.
                value.fields[key] = parseValue(s, at);
                skipSpace(s, at);
                if (s[at] == ',') {
                    ++at;
                    continue;
                }
                expect(s, at, '}');
                return value;
            }
        }
        if (c == '[') {
            value.type = Type::Array;
            ++at;
            skipSpace(s, at);
            // Tested before the loop because parseValue() would reject the bracket; for the same
            // reason "[1,]" throws.
            if (s[at] == ']') {
                ++at;
                return value;
            }
            while (true) {
                value.items.push_back(parseValue(s, at));
                skipSpace(s, at);
                if (s[at] == ',') {
                    ++at;
                    continue;
                }
                expect(s, at, ']');
                return value;
            }
        }
        if (c == '"') {
            value.type = Type::String;
            value.text = parseString(s, at);
            return value;
        }
        for (const char* word : {"true", "false", "null"}) {
            const std::string w(word);
            if (s.compare(at, w.size(), w) == 0) {
                at += w.size();
                value.type = w == "null" ? Type::Null : Type::Bool;
                value.boolean = w == "true";
                return value;
            }
        }
        char* end = nullptr;
        // strtod stops at the first character that can't continue the number: for "12,5" in an
        // array, `end` is at the comma and `at` advances by 2.
        value.number = std::strtod(s.c_str() + at, &end);
        if (end == s.c_str() + at) {
            throw std::runtime_error("bad JSON value");
        }
        value.type = Type::Number;
        at = static_cast<std::size_t>(end - s.c_str());
        return value;
    }
};
