// DecimalText: std::to_chars and std::from_chars for double (shortest round-trip text, and its
// reading back), also where the standard library lacks them: the browser build's libc++ has only
// the integer overloads. toChars/fromChars use the standard ones where they exist
// (__cpp_lib_to_chars), else the portable versions, which give the same results through
// printf and strtod in the "C" locale the game never leaves. Depends on the C library only.
#pragma once

#include <charconv>

namespace engine {

class DecimalText {
public:
    static std::to_chars_result toChars(char* first, char* last, double value);
    static std::from_chars_result fromChars(const char* first, const char* last, double& value);

    // The portable versions, always built so that tests hold them to the standard ones.
    static std::to_chars_result portableToChars(char* first, char* last, double value);
    static std::from_chars_result portableFromChars(const char* first, const char* last,
                                                    double& value);
};

} // namespace engine
