/*
 * Reads a request body in two passes: the first only measures nesting, the second builds the
 * value. Callers take fields from the parsed object with text().
 */
#include "server/RequestJson.h"

namespace {

// Counts nesting and stops the parse at the first level too deep; builds nothing.
class DepthCheck final : public nlohmann::json::json_sax_t {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    // Returning false makes the parser stop at once. The outer object is level 1 and an array
    // inside it level 2; anything opened inside that array ends the parse.
    bool start_object(std::size_t) override { return ++depth_ <= RequestJson::kMaxDepth; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return --depth_ >= 0; }
    bool start_array(std::size_t) override { return ++depth_ <= RequestJson::kMaxDepth; }
    bool end_array() override { return --depth_ >= 0; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override {
        return false;
    }

private:
    int depth_ = 0;
};

} // namespace

std::optional<nlohmann::json> RequestJson::parseObject(const std::string& body) {
    DepthCheck check;
    if (!nlohmann::json::sax_parse(body, &check)) {
        return std::nullopt;
    }
    // The false turns exceptions off, so a failed parse comes back as a discarded value.
    nlohmann::json value = nlohmann::json::parse(body, nullptr, false);
    // Bodies such as 7 or [1] are valid JSON and pass the depth check, but have no fields to look
    // up.
    if (value.is_discarded() || !value.is_object()) {
        return std::nullopt;
    }
    return value;
}

ApiError RequestJson::notAnObject() {
    return {400, protocol::code::kBadJson, "the body is not one flat JSON object"};
}

std::optional<std::string> RequestJson::text(const nlohmann::json& body, const char* name) {
    const auto found = body.find(name);
    // A field of another type, null included, reads the same as a missing one.
    if (found == body.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}
