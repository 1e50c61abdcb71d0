// DisplayName: the rule for the names shown on the board. 1 to 16 characters of UTF-8: letters of
// the Latin, Greek and Cyrillic alphabets (what the game's fonts draw), digits, single spaces
// between words and the marks - _ . ' ! ? # & ( ). So no control, bidirectional, invisible or
// combining characters can reach another player's screen. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

class DisplayName {
public:
    static constexpr std::size_t kMaxCharacters = 16;

    // Empty when the name may be shown, else why not.
    static std::string refusal(std::string_view name);
};
