// DumpReader: reads the game's scene dump (JSON) into a tree of plain values, enough for tests to
// find nodes by kind, file, text or tag and read their fields. Accepts the JSON the dump writes
// (objects, arrays, strings with simple escapes, numbers, true/false/null); anything else throws.
#pragma once

#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// Parses by recursive descent: value() looks at the next character, picks the kind of value, and
// calls itself for the members of objects and the items of arrays. The result is a tree that owns
// its data and no longer needs the reader. Searches then follow the "children" field of each node
// and return pointers into that tree, so the caller must keep the tree alive and unchanged while
// using them.
struct DumpValue {
    // Tells which field below was filled. The others keep their defaults, so reading the text of a
    // number gives an empty string, not an error.
    enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
    bool boolean = false;
    double number = 0.0;
    std::string text;
    std::vector<DumpValue> items;
    std::map<std::string, DumpValue> fields;

    // An absent key gives a shared Null value, so chained lookups work on nodes that lack a field,
    // and read as 0, false or empty text.
    const DumpValue& operator[](const std::string& key) const {
        static const DumpValue missing;
        const auto it = fields.find(key);
        return it == fields.end() ? missing : it->second;
    }
    // Unlike a lookup by key, an index past the end throws std::out_of_range, also on a value that
    // is no array.
    const DumpValue& operator[](std::size_t index) const { return items.at(index); }
    std::string str() const { return text; }
    // Cuts towards zero: 319.9 gives 319 and -2.5 gives -2.
    int integer() const { return static_cast<int>(number); }
};

class DumpReader {
public:
    static DumpValue readFile(const std::string& path) {
        std::ifstream in(path);
        if (!in) {
            throw std::runtime_error("no dump at " + path);
        }
        std::stringstream buffer;
        buffer << in.rdbuf();
        DumpReader reader(buffer.str());
        return reader.value();
    }

    // Every node of the tree (depth first, in draw order) that satisfies the test.
    static std::vector<const DumpValue*> find(const DumpValue& node,
                                              const std::function<bool(const DumpValue&)>& test) {
        std::vector<const DumpValue*> found;
        collect(node, test, found);
        return found;
    }

private:
    explicit DumpReader(std::string text) : text_(std::move(text)) {}

    static void collect(const DumpValue& node, const std::function<bool(const DumpValue&)>& test,
                        std::vector<const DumpValue*>& found) {
        if (test(node)) {
            found.push_back(&node);
        }
        // A node without children yields the empty Null value here, which ends the recursion.
        for (const DumpValue& child : node["children"].items) {
            collect(child, test, found);
        }
    }

    void skipSpace() {
        // The cast is needed because isspace is undefined for negative char values, such as bytes
        // above 127 where char is signed.
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])) != 0) {
            ++at_;
        }
    }

    // Returns the next character after white space without consuming it. Afterwards at_ is a valid
    // index; at the end of the text it throws, which also ends the loops over unclosed objects and
    // arrays.
    char peek() {
        skipSpace();
        if (at_ >= text_.size()) {
            throw std::runtime_error("dump ends early");
        }
        return text_[at_];
    }

    void expect(char c) {
        if (peek() != c) {
            throw std::runtime_error(std::string("dump: expected ") + c);
        }
        ++at_;
    }

    DumpValue value() {
        DumpValue v;
        const char c = peek();
        if (c == '{') {
            v.type = DumpValue::Type::Object;
            ++at_;
            while (peek() != '}') {
                std::string key = string();
                expect(':');
                // If a key comes twice, emplace keeps the first value.
                v.fields.emplace(std::move(key), value());
                if (peek() == ',') {
                    ++at_;
                }
            }
            expect('}');
        } else if (c == '[') {
            v.type = DumpValue::Type::Array;
            ++at_;
            while (peek() != ']') {
                v.items.push_back(value());
                if (peek() == ',') {
                    ++at_;
                }
            }
            expect(']');
        } else if (c == '"') {
            v.type = DumpValue::Type::String;
            v.text = string();
        } else if (text_.compare(at_, 4, "true") == 0 || text_.compare(at_, 5, "false") == 0) {
            v.type = DumpValue::Type::Bool;
            v.boolean = text_[at_] == 't';
            at_ += v.boolean ? 4 : 5;
        } else if (text_.compare(at_, 4, "null") == 0) {
            at_ += 4;
        } else {
            v.type = DumpValue::Type::Number;
            std::size_t used = 0;
            // The piece of 32 characters saves copying the whole rest of the text for each number.
            // stod reports how much it used: "12.5," gives 4, so at_ stops at the comma. Text that
            // is no number throws here.
            v.number = std::stod(text_.substr(at_, 32), &used);
            at_ += used;
        }
        return v;
    }

    std::string string() {
        expect('"');
        std::string out;
        // Reads text_ directly, because peek() would drop spaces inside the string. If the closing
        // quote is missing, the expect() after the loop throws.
        while (at_ < text_.size() && text_[at_] != '"') {
            char c = text_[at_++];
            if (c == '\\' && at_ < text_.size()) {
                const char escaped = text_[at_++];
                switch (escaped) {
                case 'n':
                    c = '\n';
                    break;
                case 't':
                    c = '\t';
                    break;
                case 'u':
                    c = static_cast<char>(std::stoi(text_.substr(at_, 4), nullptr, 16));
                    at_ += 4;
                    break;
                default:
                    // Quotes, backslashes and slashes stand for themselves.
                    c = escaped;
                    break;
                }
            }
            out += c;
        }
        expect('"');
        return out;
    }

    std::string text_;
    // Index of the next unread character; parsing only moves it forward.
    std::size_t at_ = 0;
};
