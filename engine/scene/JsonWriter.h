// JsonWriter: a small streaming writer for the scene dump. Keys and values are written in call
// order; strings are escaped; non-finite numbers are written as 0.
// Depends on the standard library only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class JsonWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view name);
    void value(std::string_view text);
    void value(const char* text) { value(std::string_view(text)); }
    void value(double number);
    void value(int number);
    void value(bool flag);
    void valueNull();

    template <typename T> void field(std::string_view name, T v) {
        key(name);
        value(v);
    }

    const std::string& str() const { return out_; }

private:
    void separate();
    std::string out_;
    std::vector<bool> first_;
    bool afterKey_ = false;
};

} // namespace engine
