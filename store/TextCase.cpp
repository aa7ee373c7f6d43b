#include "store/TextCase.h"

#include "store/Utf8.h"

// ICU rather than a table of our own: it is on every system that runs the
// windows (Qt's core library links it), it follows each Unicode release with
// the system, and its folding and normalization depend on no locale. The
// store still needs no Qt.
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/normalizer2.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace orvane {
namespace {

constexpr std::array<char, 128> asciiFolded()
{
    std::array<char, 128> table{};
    for (int c = 0; c < 128; ++c)
        table[static_cast<std::size_t>(c)] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return table;
}
constexpr std::array<char, 128> kAsciiFolded = asciiFolded();

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void check(UErrorCode status)
{
    // Only a lack of memory or of ICU's data gets here.
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("ICU: ") + u_errorName(status));
}

const icu::Normalizer2& nfc()
{
    static const icu::Normalizer2* const instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
        check(status);
        return n;
    }();
    return *instance;
}

// Folds well-formed UTF-8 of at most INT32_MAX bytes, the length ICU counts in.
void appendFoldedPiece(std::string& out, std::string_view piece, std::string& scratch)
{
    const icu::StringPiece source(piece.data(), static_cast<std::int32_t>(piece.size()));
    UErrorCode status = U_ZERO_ERROR;
    icu::StringPiece normal = source;
    const bool isNormal = nfc().isNormalizedUTF8(source, status);
    check(status);
    if (!isNormal) {
        scratch.clear();
        icu::StringByteSink<std::string> sink(&scratch);
        nfc().normalizeUTF8(0, source, sink, nullptr, status);
        check(status);
        normal = icu::StringPiece(scratch.data(), static_cast<std::int32_t>(scratch.size()));
    }
    icu::StringByteSink<std::string> sink(&out);
    icu::CaseMap::utf8Fold(U_FOLD_CASE_DEFAULT, normal, sink, nullptr, status);
    check(status);
}

// Well-formed UTF-8 that is not all ASCII.
void appendFoldedUnicode(std::string& out, std::string_view text, std::string& scratch)
{
    // No value SQLite holds is longer; a longer text is cut before a
    // character, where only marks split from their letter can go unmatched.
    constexpr auto kPiece = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 2);
    while (text.size() > kPiece) {
        std::size_t cut = kPiece;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        appendFoldedPiece(out, text.substr(0, cut), scratch);
        text.remove_prefix(cut);
    }
    appendFoldedPiece(out, text, scratch);
}

// The last place in (from, to] where a text may be cut and folded in two
// pieces with the same outcome as whole: before a character that nothing
// before it combines with (every ASCII character is one), or before a byte
// that begins no sequence. Where a piece holds no such place (marks only),
// before a character.
std::size_t foldingCut(std::string_view text, std::size_t from, std::size_t to)
{
    std::size_t characterStart = to;
    for (std::size_t at = to; at > from; --at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80)
            return at;
        if ((byte & 0xC0) == 0x80)
            continue;
        const std::size_t length = utf8SequenceAt(text, at);
        if (length == 0)
            return at;
        if (characterStart == to)
            characterStart = at;
        auto c = static_cast<UChar32>(byte & (0x7F >> length));
        for (std::size_t i = 1; i < length; ++i)
            c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        if (nfc().hasBoundaryBefore(c))
            return at;
    }
    return characterStart;
}

} // namespace

void appendFolded(std::string& out, std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::string scratch;
    std::size_t i = 0;
    while (i < text.size()) {
        // ASCII is its own NFC form and folds by a table.
        std::size_t start = i;
        while (i < text.size() && byte(i) < 0x80)
            out.push_back(kAsciiFolded[byte(i++)]);
        if (i == text.size())
            return;
        // The character before the first that is not ASCII may take the marks
        // after it (e and U+0301 make é), so it goes with them; before any
        // other ASCII character the NFC form can be cut.
        if (i > start) {
            out.pop_back();
            start = i - 1;
        } else {
            start = i;
        }
        while (i < text.size() && byte(i) >= 0x80) {
            const std::size_t length = utf8SequenceAt(text, i);
            if (length == 0)
                break;
            i += length;
        }
        if (i - start == 1 && byte(start) < 0x80)
            out.push_back(kAsciiFolded[byte(start)]); // a bare byte that is not UTF-8 follows
        else if (i > start)
            appendFoldedUnicode(out, text.substr(start, i - start), scratch);
        // Bytes that begin no sequence stay as they are.
        while (i < text.size() && byte(i) >= 0x80 && utf8SequenceAt(text, i) == 0)
            out.push_back(text[i++]);
    }
}

std::string foldCase(std::string_view text)
{
    std::string folded;
    folded.reserve(text.size());
    appendFolded(folded, text);
    return folded;
}

TextMatcher::TextMatcher(std::string_view wanted) : wanted_(foldCase(wanted)) {}

bool TextMatcher::foundIn(std::string_view value) const
{
    folded_.clear();
    appendFolded(folded_, value);
    return folded_.find(wanted_) != std::string::npos;
}

bool TextMatcher::foundIn(std::string_view value, const std::function<void()>& between, std::size_t piece) const
{
    if (value.size() <= piece)
        return foundIn(value);
    // The folded text's last bytes stay before the next piece, for a match
    // across the cut.
    const std::size_t overlap = wanted_.empty() ? 0 : wanted_.size() - 1;
    folded_.clear();
    std::size_t done = 0;
    while (done < value.size()) {
        const std::size_t end = value.size() - done <= piece ? value.size() : foldingCut(value, done, done + piece);
        appendFolded(folded_, value.substr(done, end - done));
        if (folded_.find(wanted_) != std::string::npos)
            return true;
        folded_.erase(0, folded_.size() - std::min(folded_.size(), overlap));
        done = end;
        if (done < value.size())
            between();
    }
    return false;
}

bool sameName(std::string_view a, std::string_view b)
{
    return foldCase(a) == foldCase(b);
}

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

} // namespace orvane
