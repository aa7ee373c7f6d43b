// The number rule on any text, and its round trip with the value text:
// every finite REAL and every 64-bit INTEGER survives being shown and saved.
#include "Check.h"

#include "store/ValueText.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace {

void anyText(std::string_view text)
{
    try {
        const auto number = orvane::parseNumber(text);
        const double real = orvane::realFromCell(text);
        FUZZ_CHECK(number.has_value() || real == 0.0);
        if (number)
            FUZZ_CHECK(real == orvane::roundTo15(*number));
    } catch (const orvane::ConversionError&) {
    }
    try {
        const std::int64_t integer = orvane::integerFromCell(text);
        if (!orvane::parseNumber(text))
            FUZZ_CHECK(integer == 0);
    } catch (const orvane::ConversionError&) {
    }
}

void realRoundTrip(double value)
{
    if (!std::isfinite(value))
        return;
    const double rounded = orvane::roundTo15(value);
    const std::string text = orvane::formatReal(value);
    try {
        FUZZ_CHECK(orvane::realFromCell(text) == rounded);
    } catch (const orvane::ConversionError&) {
        // Only a value whose 15-digit form lies beyond the largest double.
        FUZZ_CHECK(std::fabs(value) > 1.79769313486231e308);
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
