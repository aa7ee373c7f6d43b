#include "store/TextCase.h"

#include <cwctype>

namespace orvane {
namespace {

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Decodes one UTF-8 sequence. A byte that begins no valid sequence stands
// for a lone surrogate, which no valid text holds, so a name that is not
// UTF-8 matches only itself and never a letter that looks alike.
char32_t nextCodePoint(std::string_view text, std::size_t& pos)
{
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80)
        return lead;
    const std::size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (extra > 0 && lead <= 0xF4 && pos + extra <= text.size()) {
        char32_t cp = lead & (0x3F >> extra);
        std::size_t i = 0;
        for (; i < extra && (static_cast<unsigned char>(text[pos + i]) & 0xC0) == 0x80; ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
        if (i == extra && cp >= kLeast[extra] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF)) {
            pos += extra;
            return cp;
        }
    }
    return 0xDC00 | lead;
}

} // namespace

std::string upperAscii(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = upper(c);
    return result;
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const auto x = std::towlower(static_cast<std::wint_t>(nextCodePoint(a, i)));
        const auto y = std::towlower(static_cast<std::wint_t>(nextCodePoint(b, j)));
        if (x != y)
            return false;
    }
    return i == a.size() && j == b.size();
}

} // namespace orvane
