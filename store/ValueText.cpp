/*
 * Converts between cell text and numbers: text is matched against a fixed number grammar and then
 * converted, and doubles are written back as text of 15 or of the fewest sufficient digits. The
 * readers go through one internal parser, which gives nothing for text that is no number and
 * throws when a double would overflow. The cell readers turn text that is no number into zero and
 * let overflow throw, while the exact readers report both as outcomes. Column types are sorted
 * separately, by words found in their declaration.
 */
#include "store/ValueText.h"

#include "store/TextCase.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <clocale>

namespace orvane {
namespace {

constexpr std::size_t kMaxNumberLength = 255;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// strtod reads the user's locale decimal point; numbers here always use ".".
locale_t cLocale()
{
    // Created on the first call and kept, so that later conversions share one locale object.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

// Whether `text`, from `pos` to its end, spells a number by the rule;
// `wholeNumber` tells whether it has neither a fraction nor an exponent.
bool matchesNumberRule(std::string_view text, std::size_t pos, bool& wholeNumber)
{
    // At least one digit must stand before or after the point: "5." and ".5" pass, "." and "+" do
    // not. Nothing may follow the number, not even a blank.
    const std::size_t n = text.size();
    if (pos < n && (text[pos] == '+' || text[pos] == '-'))
        ++pos;
    std::size_t digits = 0;
    while (pos < n && isDigit(text[pos])) {
        ++pos;
        ++digits;
    }
    wholeNumber = true;
    if (pos < n && text[pos] == '.') {
        wholeNumber = false;
        ++pos;
        while (pos < n && isDigit(text[pos])) {
            ++pos;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (pos < n && (text[pos] == 'e' || text[pos] == 'E')) {
        wholeNumber = false;
        ++pos;
        if (pos < n && (text[pos] == '+' || text[pos] == '-'))
            ++pos;
        std::size_t exponentDigits = 0;
        while (pos < n && isDigit(text[pos])) {
            ++pos;
            ++exponentDigits;
        }
        // An exponent mark needs digits of its own, so "1e" and "1e+" are refused rather than read
        // as 1.
        if (exponentDigits == 0)
            return false;
    }
    return pos == n;
}

std::size_t skipBlanks(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    return pos;
}

// What parse() found. `whole` is about spelling, not value: "1000" is whole, "1e3" and "1000.0"
// are not. `digits` includes the sign and points into the caller's text, which must outlive it.
struct ParsedNumber {
    double value = 0.0;
    bool whole = false;
    bool underflow = false;  // not zero, yet too small for a double to be more than 0
    std::string_view digits; // the number without leading blanks
};

std::optional<ParsedNumber> parse(std::string_view text)
{
    // The length counts leading blanks too; longer text is taken as no number.
    if (text.size() > kMaxNumberLength)
        return std::nullopt;
    const std::size_t start = skipBlanks(text);
    ParsedNumber parsed;
    if (!matchesNumberRule(text, start, parsed.whole))
        return std::nullopt;
    parsed.digits = text.substr(start);
    const std::string copy(parsed.digits); // strtod needs a terminator
    // strtod sets errno on a range error but does not clear it on success, so an older ERANGE
    // would be mistaken for one of this call.
    errno = 0;
    parsed.value = strtod_l(copy.c_str(), nullptr, cLocale());
    // ERANGE alone does not mean overflow, since it can also come with a tiny result; the value
    // tells the two apart. A tiny result that is not zero is kept as a normal number.
    if (errno == ERANGE && std::isinf(parsed.value))
        throw StoreError(StoreError::Code::RealOverflow);
    parsed.underflow = errno == ERANGE && parsed.value == 0.0;
    return parsed;
}

// "Inf", "+Infinity", "-inf" in any letter case, as exports and languages
// write the infinities; NaN has no such word here.
std::optional<double> infinityWord(std::string_view text)
{
    text.remove_prefix(skipBlanks(text));
    double sign = 1.0;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        sign = text.front() == '-' ? -1.0 : 1.0;
        text.remove_prefix(1);
    }
    // Only the text is lowered, so the words passed in must be lower case. The lengths are
    // compared first, which keeps std::equal inside the word.
    const auto spells = [&](std::string_view word) {
        return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
                   return (a >= 'A' && a <= 'Z' ? static_cast<char>(a + ('a' - 'A')) : a) == b;
               });
    };
    if (spells("inf") || spells("infinity"))
        return sign * std::numeric_limits<double>::infinity();
    return std::nullopt;
}

} // namespace

// The order of the tests decides when a type holds several of the words: "FLOATING POINT" contains
// "INT" and so is Integer, not Real.
ColumnKind columnKind(const char* declaredType)
{
    if (declaredType == nullptr)
        return ColumnKind::Untyped;
    const std::string upper = upperAscii(declaredType);
    if (contains(upper, "INT"))
        return ColumnKind::Integer;
    if (contains(upper, "CHAR") || contains(upper, "CLOB") || contains(upper, "TEXT"))
        return ColumnKind::Text;
    if (contains(upper, "REAL") || contains(upper, "FLOA") || contains(upper, "DOUB"))
        return ColumnKind::Real;
    return ColumnKind::Untyped;
}

// Rounds by writing 15 significant digits and reading them back: 0.30000000000000004 becomes
// 3.00000000000000e-01 and so 0.3.
double roundTo15(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    std::array<char, 32> buffer{};
    const auto end =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific, 14).ptr;
    // Starting from `value` matters at the top of the range: the largest double rounds up to
    // 1.79769313486232e+308, which no longer fits, and from_chars then leaves `rounded` as it was.
    double rounded = value;
    std::from_chars(buffer.data(), end, rounded);
    return rounded;
}

void appendReal(std::string& out, double value)
{
    if (std::isnan(value)) {
        out += "Nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Inf" : "Inf";
        return;
    }
    // Catches negative zero too, which is written without its sign.
    if (value == 0.0) {
        out += '0';
        return;
    }
    // d.dddddddddddddde[+-]x: 15 significant digits, rounded by to_chars.
    std::array<char, 32> buffer{};
    const char* end =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific, 14).ptr;
    const char* p = buffer.data();
    const bool negative = *p == '-';
    if (negative)
        ++p;
    std::array<char, 15> digits{};
    std::size_t count = 0;
    for (; p != end && *p != 'e'; ++p)
        if (isDigit(*p))
            digits[count++] = *p;
    int exponent = 0;
    // from_chars accepts a minus but no plus, so a '+' after the 'e' is stepped over.
    std::from_chars(*p == 'e' && p[1] == '+' ? p + 2 : p + 1, end, exponent);
    // Trailing zeros go, but one digit stays for the output below.
    while (count > 1 && digits[count - 1] == '0')
        --count;

    if (negative)
        out += '-';
    // Exponents from -5 to 14 are written without an exponent. 0.00012 has digits 12 and exponent
    // -4, so three zeros follow "0."; 1500 has digits 15 and exponent 3, so two zeros are added;
    // 1234.5 has its point after four digits.
    if (exponent >= -5 && exponent <= 14) {
        if (exponent < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out.append(digits.data(), count);
        } else {
            const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
            if (count <= integerDigits) {
                out.append(digits.data(), count);
                out.append(integerDigits - count, '0');
            } else {
                out.append(digits.data(), integerDigits);
                out += '.';
                out.append(digits.data() + integerDigits, count - integerDigits);
            }
        }
        return;
    }
    // Other sizes get one digit before the point and an exponent without plus or padding:
    // "1.5E20", "1E-6".
    out += digits[0];
    if (count > 1) {
        out += '.';
        out.append(digits.data() + 1, count - 1);
    }
    out += 'E';
    std::array<char, 8> exponentText{};
    const char* exponentEnd =
        std::to_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent).ptr;
    out.append(exponentText.data(), static_cast<std::size_t>(exponentEnd - exponentText.data()));
}

// Writes the fewest digits that read back as the same double, where appendReal() may lose the last
// ones.
void appendShortestReal(std::string& out, double value)
{
    if (std::isnan(value) || std::isinf(value)) {
        appendReal(out, value);
        return;
    }
    std::array<char, 32> buffer{};
    const char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    out.append(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

std::string formatReal(double value)
{
    std::string text;
    appendReal(text, value);
    return text;
}

// Gives the value unrounded; the infinity words are no numbers here, and overflow throws.
std::optional<double> parseNumber(std::string_view text)
{
    const auto parsed = parse(text);
    if (!parsed)
        return std::nullopt;
    return parsed->value;
}

double realFromCell(std::string_view text)
{
    const auto parsed = parse(text);
    return parsed ? roundTo15(parsed->value) : 0.0;
}

namespace {

// Turns the exception of parse() into an outcome, so that callers can tell text that is no number
// from a number too large.
std::optional<ParsedNumber> parseChecked(std::string_view text, ExactNumber& outcome)
{
    try {
        auto parsed = parse(text);
        outcome = parsed ? ExactNumber::Valid : ExactNumber::NotNumber;
        return parsed;
    } catch (const StoreError&) {
        outcome = ExactNumber::OutOfRange;
        return std::nullopt;
    }
}

} // namespace

// `value` is written only when the outcome is Valid.
ExactNumber exactReal(std::string_view text, double& value)
{
    ExactNumber outcome = ExactNumber::NotNumber;
    const auto parsed = parseChecked(text, outcome);
    if (parsed && parsed->underflow)
        return ExactNumber::OutOfRange; // 1e-400 is no 0
    // The infinity words are tried only for text that is no number, so "1e999" stays OutOfRange
    // instead of becoming infinite.
    if (parsed)
        value = parsed->value;
    else if (const auto infinity = outcome == ExactNumber::NotNumber ? infinityWord(text) : std::nullopt) {
        value = *infinity;
        outcome = ExactNumber::Valid;
    }
    return outcome;
}

ExactNumber exactInteger(std::string_view text, std::int64_t& value)
{
    ExactNumber outcome = ExactNumber::NotNumber;
    const auto parsed = parseChecked(text, outcome);
    if (!parsed)
        return outcome;
    // Plain digits are read straight into 64 bits, because a double would turn 9223372036854775807
    // into 2^63. The plus is dropped since from_chars refuses it.
    if (parsed->whole) {
        std::string_view digits = parsed->digits;
        if (!digits.empty() && digits.front() == '+')
            digits.remove_prefix(1);
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return result.ec == std::errc() ? ExactNumber::Valid : ExactNumber::OutOfRange;
    }
    // "1e3" passes as 1000 and "1.5" does not. Underflow needs its own test: "1e-400" has become
    // 0, which would look whole.
    if (parsed->underflow || std::trunc(parsed->value) != parsed->value)
        return ExactNumber::NotWhole;
    constexpr double limit = 9223372036854775808.0;
    // The bounds differ because -2^63 fits and 2^63 does not; converting a double outside them
    // would be undefined.
    if (parsed->value >= limit || parsed->value < -limit)
        return ExactNumber::OutOfRange;
    value = static_cast<std::int64_t>(parsed->value);
    return ExactNumber::Valid;
}

// Unlike exactInteger(), this drops a fraction toward zero: "2.9" gives 2 and "-2.9" gives -2.
// Text such as "1e400" throws RealOverflow from parse() before the integer range is looked at.
std::int64_t integerFromCell(std::string_view text)
{
    const auto parsed = parse(text);
    if (!parsed)
        return 0;
    if (parsed->whole) {
        // Whole numbers go in exactly, not through a double.
        std::string_view digits = parsed->digits;
        if (!digits.empty() && digits.front() == '+')
            digits.remove_prefix(1);
        std::int64_t value = 0;
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (result.ec == std::errc::result_out_of_range)
            throw StoreError(StoreError::Code::IntegerOverflow);
        return value;
    }
    const double truncated = std::trunc(parsed->value);
    // 2^63 is exactly representable; every double below it in magnitude fits.
    constexpr double limit = 9223372036854775808.0;
    if (truncated >= limit || truncated < -limit)
        throw StoreError(StoreError::Code::IntegerOverflow);
    return static_cast<std::int64_t>(truncated);
}

} // namespace orvane
