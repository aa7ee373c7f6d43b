// The text rules every part of the program shares: which bytes are UTF-8,
// and how letter case is ignored in values and names.

#include "store/TextCase.h"
#include "store/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane::test {
namespace {

// Letter case is ignored in every script by full case folding of the NFC
// form; the comparison never needs the user's locale.
TEST(CaseFolding, MatchesLettersOfEveryCase)
{
    const struct {
        const char* value;
        const char* wanted;
        bool found;
    } cases[] = {
        {"Ärger im Büro", "ärger", true},
        {"ärger", "ÄRGER", true},
        {"ΣΟΦΙΑ", "σοφια", true},
        {"οδός", "ΟΔΌΣ", true},               // final sigma folds as sigma
        {"ПРИВЕТ, мир", "привет, МИР", true}, // Cyrillic
        {"ԱՐԵՎ", "արեվ", true},               // Armenian
        {"Ǆemal", "ǆ", true},                 // a digraph letter, upper and title case
        {"ǅemal", "ǄE", true},
        {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8", true}, // Deseret, four bytes each
        {"5 \xE2\x84\xAA", "5 k", true},                // the Kelvin sign is a K
        {"STRAẞE", "straße", true},                     // capital sharp s
        {"Straße", "STRASSE", true},                    // ß is ss, one letter for two
        {"STRASSE", "ß", true},
        {"Gruß", "GRUSS", true},
        {"\xEF\xAC\x81nden", "fin", true}, // the ligature fi is f and i
        {"finden", "\xEF\xAC\x81", true},
        {"Caf\xC3\xA9 au lait", "cafe\xCC\x81", true}, // é as one character or as e and U+0301
        {"Cafe\xCC\x81 au lait", "CAF\xC3\x89", true},
        {"CAFE\xCC\x81", "caf\xC3\xA9", true},
        {"Caf\xC3\xA9", "cafe", false}, // an accent is not nothing
        {"Cafe\xCC\x81", "cafe", false},
        {"Meier", "meyer", false},
        {"", "a", false},
        {"any", "", true},
        {"\xFFMeier\xC3", "meier", true}, // bytes that are no UTF-8 stand for themselves
        {"\xFF"
         "A\xCC\x81",
         "\xC3\xA1", true},                   // and leave the text after them as it is
        {"\xC3(", "\xC3\xA4", false},         // a broken "ä" is not one
        {"x\xE2\x82", "\xE2\x82\xAC", false}, // nor a cut euro sign
        {"e\xC3", "E\xC3", true},             // a cut sequence matches itself, case aside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " / " + c.wanted);
        EXPECT_EQ(TextMatcher(c.wanted).foundIn(c.value), c.found);
    }
}

// A long value is folded a piece at a time: wherever the pieces end, the same
// matches as whole, marks kept with their letter, and the caller hears
// between two pieces.
TEST(CaseFolding, PiecesMatchAsTheWhole)
{
    const struct {
        const char* value;
        const char* wanted;
    } cases[] = {
        {"Cafe\xCC\x81 au lait", "CAF\xC3\x89"},     // e and U+0301 are é
        {"Caf\xC3\xA9 au lait", "cafe"},             // é is not e
        {"eine Straße", "STRASSE"},                  // one letter for two
        {"\xEF\xAC\x81nden", "fin"},                 // a ligature
        {"ΟΔΌΣ οδ", "όσ ο"},                         // Greek
        {"你好世界", "好世"},                        // no ASCII at all
        {"\xFF\x41\xCC\x81\xFF", "\xC3\xA1\xFF"},    // bytes that are no UTF-8
        {"x\xE2\x82 \xE2\x82\xAC", "\xE2\x82 \xE2"}, // a cut sequence
    };
    for (const auto& c : cases) {
        const TextMatcher matcher(c.wanted);
        // Cuts fall at every place of the text, after ASCII and after
        // two-byte letters.
        for (std::size_t pad = 0; pad < 12; ++pad) {
            std::string umlauts;
            for (std::size_t i = 0; i < pad; ++i)
                umlauts += "\xC3\xB6";
            for (const std::string& filler : {std::string(pad, 'x'), umlauts}) {
                const std::string value = filler + c.value + filler;
                SCOPED_TRACE(value + " / " + c.wanted);
                const bool whole = matcher.foundIn(value);
                EXPECT_EQ(whole, foldCase(value).find(foldCase(c.wanted)) != std::string::npos);
                for (const std::size_t piece : {8U, 9U, 13U}) {
                    int between = 0;
                    const auto count = [&] { ++between; };
                    EXPECT_EQ(matcher.foundIn(value, count, piece), whole) << "pieces of " << piece;
                    if (!whole) {
                        EXPECT_GE(between, static_cast<int>(value.size() / piece) - 1);
                    }
                }
            }
        }
    }
}

// Every ASCII capital folds, the first and last of them too, and nothing
// next to them does.
TEST(CaseFolding, EveryAsciiCapitalAndNothingElse)
{
    for (int c = 1; c < 128; ++c) {
        const std::string byte(1, static_cast<char>(c));
        const std::string expected(1, static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
        EXPECT_EQ(foldCase(byte), expected) << "byte " << c;
        EXPECT_TRUE(TextMatcher(byte).foundIn(expected)) << "byte " << c;
    }
    EXPECT_TRUE(TextMatcher("Z").foundIn("lazy"));
    EXPECT_TRUE(TextMatcher("zoo").foundIn("ZOO"));
    EXPECT_FALSE(TextMatcher("[").foundIn("{"));
    EXPECT_FALSE(TextMatcher("@").foundIn("`"));
}

// Names are the same when they fold to the same text, whole.
TEST(CaseFolding, NamesAreTheSameWhole)
{
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"Ärger", "ärger", true},      {"ΟΔΟΣ", "οδος", true},
        {"Straße", "STRASSE", true},   {"Caf\xC3\xA9", "CAFE\xCC\x81", true},
        {"Name", "Name ", false},      {"Name", "Nam", false},
        {"N\xFF", "N\xC3\xBF", false}, // a byte that is no UTF-8 is no ÿ
        {"N\xFF", "n\xFF", true},      {"", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(sameName(c.a, c.b), c.same);
        EXPECT_EQ(sameName(c.b, c.a), c.same);
    }
}

// One UTF-8 rule, whether the bytes come whole or one at a time.
TEST(Utf8, SequencesWholeAndByteByByteAgree)
{
    const struct {
        const char* what;
        std::string bytes;
        bool wellFormed;
    } cases[] = {
        {"ASCII", "plain", true},
        {"two, three and four bytes", "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80", true},
        {"the last code point", "\xF4\x8F\xBF\xBF", true},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"an overlong slash", "\xC0\xAF", false},
        {"an overlong three-byte form", "\xE0\x80\xAF", false},
        {"a surrogate", "\xED\xA0\x80", false},
        {"a lone continuation byte", "a\x80", false},
        {"a byte that begins nothing", "\xFF", false},
        {"a sequence cut at the end", "\xE2\x82", false},
        {"a sequence cut by ASCII", "\xE2(\xAC", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool whole = true;
        for (std::size_t at = 0; at < c.bytes.size() && whole;) {
            const std::size_t length = utf8SequenceAt(c.bytes, at);
            whole = length > 0;
            at += length;
        }
        Utf8Checker checker;
        bool streamed = true;
        for (const char byte : c.bytes)
            streamed = streamed && checker.add(static_cast<unsigned char>(byte));
        streamed = streamed && checker.atBoundary();
        EXPECT_EQ(whole, c.wellFormed);
        EXPECT_EQ(streamed, c.wellFormed);
    }
}

} // namespace
} // namespace orvane::test
