// JsonWriter: the one JSON writer of the program, for the scene dump, the run lines, the stats
// and the analytics events. Keys and values are written in call order with the commas between
// them; strings are escaped. Numbers: value(double) writes the shortest form of the number
// rounded to four decimals; fixed() and significant() write a set precision, as printf's "%.Nf"
// and "%.Ng" do. A non-finite number is written as 0, so the output is always JSON.
// Depends on the standard library only.
#pragma once

#include <concepts>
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
    template <std::integral T>
    requires(!std::same_as<T, bool>) void value(T number) {
        separate();
        out_ += std::to_string(number);
    }
    void value(bool flag);
    void valueNull();
    // A number with `decimals` digits after the point ("%.Nf").
    void fixed(double number, int decimals);
    // A number with `digits` significant digits, trailing zeros dropped ("%.Ng").
    void significant(double number, int digits);

    template <typename T> void field(std::string_view name, const T& v) {
        key(name);
        value(v);
    }

    const std::string& str() const { return out_; }

private:
    void separate();
    void printed(double number, const char* format, int precision);
    std::string out_;
    std::vector<bool> first_;
    bool afterKey_ = false;
};

} // namespace engine
