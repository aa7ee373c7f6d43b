#include "store/Utf8.h"

namespace orvane {
namespace {

/// What a lead byte begins: how many continuation bytes follow (0 for ASCII,
/// -1 for a byte that begins no sequence) and the range of the first of them,
/// which rules out overlong forms, surrogates and what lies beyond U+10FFFF.
struct Lead {
    int need;
    unsigned char low;
    unsigned char high;
};

Lead leadOf(unsigned char byte)
{
    if (byte < 0x80)
        return {0, 0x80, 0xBF};
    if (byte >= 0xC2 && byte <= 0xDF)
        return {1, 0x80, 0xBF};
    if (byte >= 0xE0 && byte <= 0xEF)
        return {2, static_cast<unsigned char>(byte == 0xE0 ? 0xA0 : 0x80),
                static_cast<unsigned char>(byte == 0xED ? 0x9F : 0xBF)};
    if (byte >= 0xF0 && byte <= 0xF4)
        return {3, static_cast<unsigned char>(byte == 0xF0 ? 0x90 : 0x80),
                static_cast<unsigned char>(byte == 0xF4 ? 0x8F : 0xBF)};
    return {-1, 0, 0};
}

} // namespace

std::size_t utf8SequenceAt(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const Lead lead = leadOf(byte(at));
    if (lead.need <= 0)
        return lead.need == 0 ? 1 : 0;
    const auto length = static_cast<std::size_t>(lead.need) + 1;
    if (length > text.size() - at)
        return 0;
    if (byte(at + 1) < lead.low || byte(at + 1) > lead.high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    return length;
}

bool Utf8Checker::add(unsigned char byte)
{
    if (need_ == 0) {
        const Lead lead = leadOf(byte);
        if (lead.need < 0)
            return false;
        need_ = lead.need;
        low_ = lead.low;
        high_ = lead.high;
        return true;
    }
    if (byte < low_ || byte > high_)
        return false;
    low_ = 0x80;
    high_ = 0xBF;
    --need_;
    return true;
}

} // namespace orvane
