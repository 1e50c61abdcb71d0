/*
 * Translates between key codes and their text names through one table, searched from the top in
 * both directions. Lookups by name ignore case, while the names given out keep the table's
 * spelling. What the table lacks becomes KeyCode::Unknown or "unknown".
 */
#include "engine/input/InputEvent.h"

#include <array>
#include <cctype>
#include <utility>

namespace engine {
namespace {

// A new key needs the count raised too; its place here sets its place in keyCodeNames().
constexpr std::array<std::pair<KeyCode, std::string_view>, 17> kKeyNames{{
    {KeyCode::D, "d"},
    {KeyCode::F, "f"},
    {KeyCode::J, "j"},
    {KeyCode::K, "k"},
    {KeyCode::C, "c"},
    {KeyCode::Num1, "1"},
    {KeyCode::Num2, "2"},
    {KeyCode::Num3, "3"},
    {KeyCode::Num4, "4"},
    {KeyCode::Space, "space"},
    {KeyCode::Enter, "enter"},
    {KeyCode::Escape, "escape"},
    {KeyCode::F11, "f11"},
    {KeyCode::Left, "left"},
    {KeyCode::Right, "right"},
    {KeyCode::Up, "up"},
    {KeyCode::Down, "down"},
}};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast matters: tolower is undefined for the negative values a plain char may hold.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

KeyCode keyCodeFromName(std::string_view name) {
    for (const auto& [key, keyName] : kKeyNames) {
        if (equalsIgnoringCase(keyName, name)) {
            return key;
        }
    }
    return KeyCode::Unknown;
}

std::vector<std::string_view> keyCodeNames() {
    std::vector<std::string_view> names;
    for (const auto& entry : kKeyNames) {
        names.push_back(entry.second);
    }
    return names;
}

std::string_view keyCodeName(KeyCode key) {
    for (const auto& [code, keyName] : kKeyNames) {
        if (code == key) {
            return keyName;
        }
    }
    // Not a table entry, yet keyCodeFromName() turns it back into Unknown by finding no match.
    return "unknown";
}

} // namespace engine
