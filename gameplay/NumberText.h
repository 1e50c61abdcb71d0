// The texts the run shows with a number in them: "%02d" inside a fixed frame, and reading back a
// label that shows a count. Depends on the standard library only.
#pragma once

#include <string>
#include <string_view>

// The number padded to at least two digits ("07", "123"), between a prefix and a suffix.
std::string twoDigitText(std::string_view prefix, int number, std::string_view suffix = {});

// The leading decimal digits of a text as a number; 0 when it does not start with one.
int leadingNumber(std::string_view text);
