#pragma once

// What the number rule and the value text should give, worked out without
// the store: the grammar by the C library's regular expressions, the numbers
// by its strtod, strtoll and printf. Fuzz programs never call setlocale, so
// the C library reads and writes "." as the store does.

#include "Check.h"

#include <regex.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace oracle {

/// Whether a cell text is a number: at most 255 characters, blanks and tabs,
/// a sign, digits with at least one on either side of an optional point, an
/// optional exponent, nothing after.
inline bool spellsNumber(std::string_view text)
{
    static regex_t rule;
    static const int compiled =
        regcomp(&rule, "^[ \t]*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$", REG_EXTENDED | REG_NOSUB);
    FUZZ_CHECK(compiled == 0);
    if (text.size() > 255 || text.find('\0') != std::string_view::npos)
        return false;
    const std::string terminated(text);
    return regexec(&rule, terminated.c_str(), 0, nullptr, 0) == 0;
}

/// The text without its leading blanks and tabs.
inline std::string withoutBlanks(std::string_view text)
{
    const auto start = text.find_first_not_of(" \t");
    return std::string(start == std::string_view::npos ? std::string_view() : text.substr(start));
}

/// strtod's reading of a number text; nothing when it lies beyond a double.
inline std::optional<double> readReal(const std::string& number)
{
    errno = 0;
    const double value = std::strtod(number.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(value))
        return std::nullopt;
    return value;
}

/// strtoll's reading of a whole number text; nothing beyond 64 bits.
inline std::optional<std::int64_t> readInteger(const std::string& number)
{
    errno = 0;
    const long long value = std::strtoll(number.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return std::nullopt;
    return value;
}

/// The value rounded to 15 significant digits by printf and read back by
/// strtod; infinite when that rounding lies beyond the largest double.
inline double round15(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.14e", value);
    return std::strtod(text, nullptr);
}

/// The whole part of a finite value as a 64-bit integer, through its exact
/// decimal digits; nothing beyond 64 bits.
inline std::optional<std::int64_t> truncated(double value)
{
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", std::trunc(value));
    return readInteger(text);
}

/// Drops trailing zeros after a decimal point, and then a bare point.
inline void dropTrailingZeros(std::string& digits)
{
    if (digits.find('.') == std::string::npos)
        return;
    while (digits.back() == '0')
        digits.pop_back();
    if (digits.back() == '.')
        digits.pop_back();
}

/// The general number form of a finite value, from printf: "%.14e" gives the
/// rounded digits and the exponent they have after rounding; exponents -5 to
/// 14 are written out with "%.*f" to the same 15 digits.
inline std::string generalNumberForm(double value)
{
    if (value == 0.0)
        return "0";
    char scientific[40];
    std::snprintf(scientific, sizeof scientific, "%.14e", value);
    const char* e = std::strchr(scientific, 'e');
    const int exponent = std::atoi(e + 1);
    if (exponent >= -5 && exponent <= 14) {
        char positional[80];
        std::snprintf(positional, sizeof positional, "%.*f", 14 - exponent, value);
        std::string text = positional;
        dropTrailingZeros(text);
        return text;
    }
    std::string text(scientific, static_cast<std::size_t>(e - scientific));
    dropTrailingZeros(text);
    return text + "E" + std::to_string(exponent);
}

} // namespace oracle
