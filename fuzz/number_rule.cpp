// The number rule on any text, and the round trip of the value text: every
// finite REAL and every 64-bit INTEGER survives being shown and saved. The
// expected values come from the C library (Oracle.h), not from the store.
#include "Check.h"
#include "Oracle.h"

#include "store/Errors.h"
#include "store/ValueText.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

void anyText(std::string_view text)
{
    const bool valid = oracle::spellsNumber(text);
    const std::string number = oracle::withoutBlanks(text);
    const std::optional<double> value = valid ? oracle::readReal(number) : 0.0;
    const bool beyondDouble = !value.has_value();

    try {
        const std::optional<double> parsed = orvane::parseNumber(text);
        FUZZ_CHECK(!beyondDouble);
        FUZZ_CHECK(parsed.has_value() == valid);
        if (parsed)
            FUZZ_CHECK(*parsed == *value);
    } catch (const orvane::StoreError& e) {
        FUZZ_CHECK(e.code() == orvane::StoreError::Code::RealOverflow);
        FUZZ_CHECK(beyondDouble);
    }

    try {
        const double real = orvane::realFromCell(text);
        FUZZ_CHECK(!beyondDouble);
        const double expected = valid ? oracle::round15(*value) : 0.0;
        // Within the last 15-digit step below the largest double the rounded
        // value does not exist; the number is kept as read.
        FUZZ_CHECK(real == expected || (std::isinf(expected) && real == *value));
    } catch (const orvane::StoreError& e) {
        FUZZ_CHECK(e.code() == orvane::StoreError::Code::RealOverflow);
        FUZZ_CHECK(beyondDouble);
    }

    // A whole number is read exactly; any other is cut toward zero.
    std::optional<std::int64_t> expected = 0;
    if (beyondDouble) {
        expected.reset();
    } else if (valid) {
        const bool whole = number.find_first_of(".eE") == std::string::npos;
        expected = whole ? oracle::readInteger(number) : oracle::truncated(*value);
    }
    try {
        const std::int64_t integer = orvane::integerFromCell(text);
        FUZZ_CHECK(expected.has_value());
        FUZZ_CHECK(integer == *expected);
    } catch (const orvane::StoreError& e) {
        FUZZ_CHECK(e.code() == orvane::StoreError::Code::RealOverflow
                   || e.code() == orvane::StoreError::Code::IntegerOverflow);
        FUZZ_CHECK(!expected.has_value());
    }
}

void realRoundTrip(double value)
{
    if (!std::isfinite(value))
        return;
    const std::string text = orvane::formatReal(value);
    FUZZ_CHECK(text == oracle::generalNumberForm(value));
    const double rounded = oracle::round15(value);
    try {
        FUZZ_CHECK(orvane::realFromCell(text) == rounded);
    } catch (const orvane::StoreError& e) {
        FUZZ_CHECK(e.code() == orvane::StoreError::Code::RealOverflow);
        // Only a value whose 15-digit form lies beyond the largest double.
        FUZZ_CHECK(std::isinf(rounded));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    anyText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (size >= 8) {
        double real;
        std::int64_t integer;
        std::memcpy(&real, data, 8);
        std::memcpy(&integer, data, 8);
        realRoundTrip(real);
        FUZZ_CHECK(orvane::integerFromCell(std::to_string(integer)) == integer);
    }
    return 0;
}
