/*
 * Converts doubles to and from text, through the standard library where it has the floating-point
 * overloads, otherwise through snprintf and strtod. The portable writer looks for the fewest
 * digits that read back equal, lays them out both plainly and in scientific form, and keeps the
 * shorter. The portable reader first finds where the number ends, then gives strtod just that
 * piece, since strtod alone accepts more than from_chars does. Both rely on a point as the decimal
 * sign.
 */
#include "engine/base/DecimalText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace engine {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The word must be in lower case, as only the input's letters are folded. The length is checked
// first because the range need not end in a null character.
bool startsWithWord(const char* first, const char* last, const char* word) {
    const std::size_t n = std::strlen(word);
    if (static_cast<std::size_t>(last - first) < n) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const char c = first[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != word[i]) {
            return false;
        }
    }
    return true;
}

// The end of the longest prefix from_chars (chars_format::general) reads as a number, or null.
const char* numberEnd(const char* first, const char* last) {
    const char* p = first;
    if (p < last && *p == '-') {
        ++p;
    }
    // The longer word is tried first; otherwise "infinity" would end after "inf" and leave "inity"
    // unread.
    if (startsWithWord(p, last, "infinity")) {
        return p + 8;
    }
    if (startsWithWord(p, last, "inf")) {
        return p + 3;
    }
    if (startsWithWord(p, last, "nan")) {
        return p + 3;
    }
    // Digits on one side of the point are enough: ".5" and "5." are numbers, while "." alone is
    // not. A leading '+' is refused too, as it is neither a minus nor a digit.
    const char* digits = p;
    while (p < last && isDigit(*p)) {
        ++p;
    }
    bool any = p > digits;
    if (p < last && *p == '.') {
        const char* fraction = ++p;
        while (p < last && isDigit(*p)) {
            ++p;
        }
        any = any || p > fraction;
    }
    if (!any) {
        return nullptr;
    }
    // The exponent belongs to the number only if it has a digit: "2e+3" is taken whole, while
    // "2e+" ends after the 2.
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* e = p + 1;
        if (e < last && (*e == '+' || *e == '-')) {
            ++e;
        }
        const char* exponent = e;
        while (e < last && isDigit(*e)) {
            ++e;
        }
        if (e > exponent) {
            p = e;
        }
    }
    return p;
}

} // namespace

std::to_chars_result DecimalText::toChars(char* first, char* last, double value) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, value);
#else
    return portableToChars(first, last, value);
#endif
}

std::from_chars_result DecimalText::fromChars(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    return portableFromChars(first, last, value);
#endif
}

std::to_chars_result DecimalText::portableToChars(char* first, char* last, double value) {
    std::string text;
    // signbit finds the sign of a NaN and of negative zero, which a comparison with 0 cannot tell.
    if (std::isnan(value)) {
        text = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        text = value < 0 ? "-inf" : "inf";
    } else if (value == 0.0) {
        text = std::signbit(value) ? "-0" : "0";
    } else {
        // The fewest significant digits that read back as the same double; printf rounds them
        // to nearest, as to_chars chooses among the shortest.
        char scientific[40];
        // The last pass prints 17 significant digits, which are enough to identify any double, so
        // the loop always leaves a text that reads back equal.
        for (int precision = 0; precision < 17; ++precision) {
            std::snprintf(scientific, sizeof scientific, "%.*e", precision, value);
            if (std::strtod(scientific, nullptr) == value) {
                break;
            }
        }
        const char* s = scientific;
        const bool negative = *s == '-';
        if (negative) {
            ++s;
        }
        std::string digits;
        for (; *s != 'e'; ++s) {
            if (*s != '.') {
                digits += *s;
            }
        }
        // The digits are kept without their point, and the exponent says where it goes: 1234.5
        // prints as "1.2345e+03", giving digits "12345", exponent 3 and n 5, so the split below
        // makes "1234.5".
        const int exponent = std::atoi(s + 1);
        const int n = static_cast<int>(digits.size());
        std::string fixed;
        if (exponent >= n - 1) {
            // A whole number is written with all its exact digits, as printf("%.0f") does; the
            // length is that of the shortest digits padded with zeros.
            char whole[400];
            std::snprintf(whole, sizeof whole, "%.0f", std::fabs(value));
            fixed = whole;
        } else if (exponent >= 0) {
            fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                    digits.substr(static_cast<std::size_t>(exponent + 1));
        } else {
            // For 0.00123 the digits are "123" and the exponent -3, so two zeros follow the point.
            // The result has 7 characters against 8 for "1.23e-03" and wins; 0.0001 loses to
            // "1e-04".
            fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        }
        std::string sci = digits.substr(0, 1);
        if (n > 1) {
            sci += "." + digits.substr(1);
        }
        char power[16];
        std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+',
                      exponent < 0 ? -exponent : exponent);
        sci += power;
        // The shorter of the two, fixed on a tie, as to_chars without a format chooses.
        text = (negative ? "-" : "") + (sci.size() < fixed.size() ? sci : fixed);
    }
    // Nothing is written when the text does not fit, and no null character is added when it does.
    if (static_cast<std::size_t>(last - first) < text.size()) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

std::from_chars_result DecimalText::portableFromChars(const char* first, const char* last,
                                                      double& value) {
    const char* end = numberEnd(first, last);
    if (end == nullptr) {
        return {first, std::errc::invalid_argument};
    }
    // The copy ends where the number does, so strtod cannot read on: of "0x10" it sees only "0",
    // not a hexadecimal 16.
    const std::string text(first, end);
    errno = 0;
    const double read = std::strtod(text.c_str(), nullptr);
    // strtod may also report ERANGE for a tiny result that is still a valid double, so only
    // overflow to infinity and underflow to zero are refused. The caller's value is then left as
    // it was.
    if (errno == ERANGE && (std::isinf(read) || read == 0.0)) {
        return {end, std::errc::result_out_of_range};
    }
    value = read;
    return {end, std::errc()};
}

} // namespace engine
