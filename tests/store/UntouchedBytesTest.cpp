// An edit changes only the part of a value the user changed: the beginning
// and end left as shown keep their stored bytes, also bytes that are not
// UTF-8, which the windows show as U+FFFD, one for each byte.

#include "store/UntouchedBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane::test {
namespace {

#define FFFD "\xEF\xBF\xBD"

struct Edit {
    const char* what;
    std::string stored;
    std::string edited;
    std::string expected;
};

TEST(UntouchedBytes, OnlyTheChangedPartTakesTheEditedText)
{
    const Edit cases[] = {
        {"UTF-8 throughout: the edited text", "abc", "abX", "abX"},
        {"UTF-8 throughout, all typed over", "abc", "", ""},
        {"a character typed at the end",
         "a\xFF"
         "b",
         "a" FFFD "bQ",
         "a\xFF"
         "bQ"},
        {"a character typed at the beginning",
         "a\xFF"
         "b",
         "Qa" FFFD "b",
         "Qa\xFF"
         "b"},
        {"a character typed beside the byte",
         "a\xFF"
         "b",
         "a" FFFD "Qb",
         "a\xFF"
         "Qb"},
        {"the byte typed over",
         "a\xFF"
         "b",
         "aXb", "aXb"},
        {"the byte deleted",
         "a\xFF"
         "b",
         "ab", "ab"},
        {"bytes at both ends, the middle edited",
         "\xFF"
         "abc\xFE",
         FFFD "aXc" FFFD,
         "\xFF"
         "aXc\xFE"},
        {"a sequence cut short",
         "\xE2\x82"
         "A",
         FFFD FFFD "AQ",
         "\xE2\x82"
         "AQ"},
        {"an overlong form", "\xC0\xAF", FFFD FFFD "!", "\xC0\xAF!"},
        {"a surrogate", "\xED\xA0\x80", FFFD FFFD FFFD "!", "\xED\xA0\x80!"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", FFFD FFFD FFFD FFFD "!", "\xF4\x90\x80\x80!"},
        {"a byte typed over by a character of the same lead bytes", "\xFF", "\xEF\xBF\xBC", "\xEF\xBF\xBC"},
        {"left as shown", "x\xFFy\xFE", "x" FFFD "y" FFFD, "x\xFFy\xFE"},
        {"a U+FFFD typed beside the byte", "a\xFF", "a" FFFD FFFD, "a\xFF" FFFD},
        {"UTF-8 around a byte, an accent changed", "\xC3\xA9\xFF\xC3\xA9", "\xC3\xA8" FFFD "\xC3\xA9",
         "\xC3\xA8\xFF\xC3\xA9"},
        {"everything typed over", "\xFF\xFE", "new", "new"},
        {"a value emptied", "\xFF", "", ""},
    };
    for (const Edit& c : cases)
        EXPECT_EQ(keepUntouchedBytes(c.stored, c.edited), c.expected) << c.what;
}

// Wherever the typed-over U+FFFD stands (behind characters of several bytes,
// beside another byte that is no UTF-8, at the end), every other stored byte
// stays and no character of several bytes is cut.
TEST(UntouchedBytes, AReplacementCharacterTypedOverAnywhere)
{
    const Edit cases[] = {
        {"behind two-byte characters", "\xC3\xA4\xC3\xB6\xFF\xC3\xBC", "\xC3\xA4\xC3\xB6X\xC3\xBC",
         "\xC3\xA4\xC3\xB6X\xC3\xBC"},
        {"the second of two, the first kept", "\xFE\xC3\xA4\xFF\xC3\xB6", FFFD "\xC3\xA4X\xC3\xB6",
         "\xFE\xC3\xA4X\xC3\xB6"},
        {"the first of two, the second kept", "\xC3\xA4\xFF\xE6\x97\xA5\xFE", "\xC3\xA4X\xE6\x97\xA5" FFFD,
         "\xC3\xA4X\xE6\x97\xA5\xFE"},
        {"at the end, behind a three-byte character", "\xE6\x97\xA5\xFF", "\xE6\x97\xA5X", "\xE6\x97\xA5X"},
        {"by a character of three bytes",
         "a\xFF"
         "b",
         "a\xE6\x97\xA5"
         "b",
         "a\xE6\x97\xA5"
         "b"},
        {"one of three bytes of a cut sequence",
         "\xC3\xA4\xE2\x82"
         "A",
         "\xC3\xA4" FFFD "XA", "\xC3\xA4\xE2XA"},
    };
    for (const Edit& c : cases)
        EXPECT_EQ(keepUntouchedBytes(c.stored, c.edited), c.expected) << c.what;
}

} // namespace
} // namespace orvane::test
