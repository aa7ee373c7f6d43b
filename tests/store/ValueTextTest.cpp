// The value text of stored numbers and the number rule for cell texts.

#include "CardFileFixture.h"

#include "store/Errors.h"
#include "store/ValueText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace orvane::test {
namespace {

// Runs tables of cases through the conversions between stored numbers and text: formatReal writes
// a double, parseNumber applies the number rule, and integerFromCell and realFromCell turn a cell
// text into the stored value. A text that breaks the rule gives nothing from parseNumber and 0
// from the two cell conversions, while a number out of range throws StoreError. Declared column
// types are mapped to kinds in a table of their own. The last test repeats some conversions while
// CommaLocale holds the process in a locale with a decimal comma.
struct RealText {
    double value;
    const char* text;
};

TEST(ValueText, GeneralNumberForm)
{
    // At most 15 significant digits are written, so 0.1 + 0.2, which is 0.30000000000000004 as a
    // double, reads 0.3. Plain digits run from 0.00001 to below 1E15; outside that the exponent
    // form is used, without a plus sign or padding zeros. Negative zero loses its sign.
    const RealText cases[] = {
        {1.5, "1.5"},
        {100.0, "100"},
        {0.0, "0"},
        {-0.0, "0"},
        {-2.25, "-2.25"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {1e14, "100000000000000"},
        {1e15, "1E15"},
        {2.5e-7, "2.5E-7"},
        {-1.25e300, "-1.25E300"},
        {123456789012345678.0, "1.23456789012346E17"},
        {12.5, "12.5"},
        {0.000123, "0.000123"},
        {-7.0, "-7"},
        // The exponent is taken after rounding: these round up into the next decade.
        {99999999999999.99, "100000000000000"},
        {999999999999999.9, "1E15"},
        {0.0000099999999999999999, "0.00001"},
        {0.0000099999999999, "9.9999999999E-6"},
        {1e100, "1E100"},
        {std::numeric_limits<double>::max(), "1.79769313486232E308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
    };
    for (const RealText& c : cases)
        EXPECT_EQ(formatReal(c.value), c.text) << "value " << c.value;
}

// parseNumber gives the number the text spells, or nothing when the text
// breaks the rule.
struct RuleCase {
    // A std::string, as the cases for the length limit are built at run time.
    std::string text;
    // nullopt means the text breaks the rule, which differs from a valid text worth 0, such as
    // 1e-400.
    std::optional<double> number;
};

TEST(NumberRule, ValidAndInvalidTexts)
{
    // Blanks and tabs may only lead, a point needs a digit on at least one side, and an exponent
    // needs digits. At most 255 characters are accepted, leading blanks included: 254 spaces and a
    // 7 pass, 255 spaces and a 7 do not.
    const RuleCase cases[] = {
        {"42", 42},
        {" 42", 42},
        {"\t \t42", 42},
        {"42 ", std::nullopt},
        {"42\t", std::nullopt},
        {"+7", 7},
        {"-7", -7},
        {"5.", 5},
        {".5", 0.5},
        {"-.5", -0.5},
        {".", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"1e3", 1000},
        {"1E+3", 1000},
        {"2.5e-3", 0.0025},
        {".5e1", 5},
        {"e5", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"1e2.5", std::nullopt},
        {"1,5", std::nullopt},
        {"1.000,5", std::nullopt},
        {"1 000", std::nullopt},
        {"+-1", std::nullopt},
        {"0x10", std::nullopt},
        {"abc", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e-400", 0}, // underflow is a number, not an error
        {std::string(254, ' ') + "7", 7},
        {std::string(255, '1').replace(0, 1, "."), std::stod("." + std::string(254, '1'))},
        {std::string(255, ' ') + "7", std::nullopt},
        {"." + std::string(255, '1'), std::nullopt},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\" (" + std::to_string(c.text.size()) + " characters)");
        const std::optional<double> number = parseNumber(c.text);
        // ASSERT leaves the test on a mismatch, so the dereference below never meets an empty
        // optional.
        ASSERT_EQ(number.has_value(), c.number.has_value());
        if (c.number) {
            EXPECT_EQ(*number, *c.number);
        }
    }
}

struct IntegerCell {
    const char* text;
    std::int64_t stored;
};

TEST(NumberRule, IntegerCells)
{
    // Fractions are cut towards zero, so -3.99 gives -3 and not -4. 9007199254740993 is 2^53 + 1,
    // which no double holds; through a double it would end in 992.
    const IntegerCell cases[] = {
        {"42", 42},
        {" 42", 42},
        {"42 ", 0},
        {"+7", 7},
        {"3.99", 3},
        {"-3.99", -3},
        {"1e3", 1000},
        {"1,5", 0},
        {"0x10", 0},
        {"abc", 0},
        {"", 0},
        {"-0", 0},
        {"1e-400", 0},
        {"0.5e1", 5},
        // Whole numbers within 64 bits go in exactly, not through a double.
        {"3000000000", 3000000000},
        {"9007199254740993", 9007199254740993},
        {"9223372036854775807", INT64_MAX},
        {"+9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"00000000000000000000000000042", 42},
        {"9.2e18", 9200000000000000000},
    };
    for (const IntegerCell& c : cases)
        EXPECT_EQ(integerFromCell(c.text), c.stored) << "text \"" << c.text << "\"";
}

struct RealCell {
    const char* text;
    double stored;
};

TEST(NumberRule, RealCells)
{
    // Rounding to 15 digits would turn the largest double into 1.79769313486232e308, which lies
    // above the range.
    const RealCell cases[] = {
        {"1.5", 1.5},
        {"2.5e-3", 0.0025},
        {".5", 0.5},
        {"1,5", 0},
        {"", 0},
        {"abc", 0},
        {"42 ", 0},
        {"-3", -3},
        {"1e-400", 0},
        {"0.1", 0.1},
        // More than 15 significant digits are rounded to 15.
        {"3.14159265358979323846", 3.14159265358979},
        {"123456789012345678", 1.23456789012346e17},
        {"0.30000000000000004", 0.3},
        // Rounding the largest double would leave the range; it is kept as it is.
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
    };
    // The comparison is exact: 0.30000000000000004 must become the very double that 0.3 spells,
    // not one near it.
    for (const RealCell& c : cases)
        EXPECT_EQ(realFromCell(c.text), c.stored) << "text \"" << c.text << "\"";
}

enum class Kind { Integer, Real };

struct OverflowCase {
    const char* text;
    Kind kind;
    StoreError::Code code;
};

TEST(NumberRule, OutOfRangeFailsTheConversion)
{
    using enum StoreError::Code;
    // The code tells which limit was passed first: 1e19 fits a double but not 64 bits, so it is
    // IntegerOverflow, while 1e999 fits no double and is RealOverflow even for an INTEGER cell.
    const OverflowCase cases[] = {
        {"9223372036854775808", Kind::Integer, IntegerOverflow},
        {"-9223372036854775809", Kind::Integer, IntegerOverflow},
        {"1e19", Kind::Integer, IntegerOverflow},
        {"-1e19", Kind::Integer, IntegerOverflow},
        {"9223372036854775808.0", Kind::Integer, IntegerOverflow},
        // Beyond any double, before it could be cut to an integer.
        {"1e999", Kind::Integer, RealOverflow},
        {"1e999", Kind::Real, RealOverflow},
        {"-1e999", Kind::Real, RealOverflow},
        {"1.8e308", Kind::Real, RealOverflow},
    };
    for (const OverflowCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind == Kind::Integer ? "INTEGER \"" : "REAL \"") + c.text + "\"");
        try {
            if (c.kind == Kind::Integer)
                (void)integerFromCell(c.text);
            else
                (void)realFromCell(c.text);
            // Reached only when nothing was thrown; the failure is recorded and the loop goes on
            // to the next case.
            ADD_FAILURE() << "converted";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.code(), c.code);
            // The conversion is given nothing but the text, so its error carries id 0 and an empty
            // name.
            EXPECT_EQ(e.id(), 0);
            EXPECT_EQ(e.name(), "");
        }
    }
}

TEST(ValueText, ColumnKindFollowsDeclaredType)
{
    // Letter case does not matter, and types beyond the three plain names are sorted too:
    // VARCHAR(20) is Text and DOUBLE is Real. NUMERIC and a column without a declared type are
    // Untyped.
    const struct {
        const char* declared;
        ColumnKind kind;
    } cases[] = {
        {"TEXT", ColumnKind::Text},        {"text", ColumnKind::Text},   {"INTEGER", ColumnKind::Integer},
        {"integer", ColumnKind::Integer},  {"REAL", ColumnKind::Real},   {"real", ColumnKind::Real},
        {"VARCHAR(20)", ColumnKind::Text}, {"DOUBLE", ColumnKind::Real}, {"NUMERIC", ColumnKind::Untyped},
        {nullptr, ColumnKind::Untyped},
    };
    for (const auto& c : cases)
        EXPECT_EQ(columnKind(c.declared), c.kind) << (c.declared ? c.declared : "(none)");
}

// Sets a locale whose decimal point is a comma for the life of the object:
// an installed one if there is one, else one built into a temporary folder.
class CommaLocale {
public:
    CommaLocale()
    {
        // A null name only asks for the current locale. The answer is copied at once, as later
        // setlocale calls may overwrite it.
        const char* saved = std::setlocale(LC_ALL, nullptr);
        saved_ = saved ? saved : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE"})
            if (tryName(name))
                return;
        // localedef is part of glibc; it needs only the locale sources.
        const std::string target = dir_.file("de_DE.UTF-8");
        const std::string command = "localedef -i de_DE -f UTF-8 '" + target + "' >/dev/null 2>&1";
        // Without a built locale active_ stays false, and the test that uses the object is
        // skipped.
        if (std::system(command.c_str()) != 0)
            return;
        const char* oldPath = std::getenv("LOCPATH");
        // Copied into a string, as setenv may invalidate the pointer from getenv.
        oldLocpath_ = oldPath ? std::optional<std::string>(oldPath) : std::nullopt;
        ::setenv("LOCPATH", dir_.path().c_str(), 1);
        // glibc looks for this name inside the LOCPATH folder, so it must equal the file name of
        // target. The outcome is kept in active_.
        tryName("de_DE.UTF-8");
    }
    ~CommaLocale()
    {
        std::setlocale(LC_ALL, saved_.c_str());
        if (oldLocpath_)
            ::setenv("LOCPATH", oldLocpath_->c_str(), 1);
        else
            ::unsetenv("LOCPATH");
    }
    bool active() const noexcept { return active_; }

private:
    // A locale that can be set but has no decimal comma is not enough; the saved one is then set
    // again before the next name is tried.
    bool tryName(const char* name)
    {
        if (std::setlocale(LC_ALL, name) != nullptr && *std::localeconv()->decimal_point == ',')
            active_ = true;
        else
            std::setlocale(LC_ALL, saved_.c_str());
        return active_;
    }

    // Members are destroyed after the destructor's body, so the folder outlasts the use of a
    // locale built in it.
    TempDir dir_;
    std::string saved_;
    std::optional<std::string> oldLocpath_;
    bool active_ = false;
};

TEST(NumberRule, DecimalPointIgnoresTheLocale)
{
    // Declared first, so that the comma is in force for every check below and the destructor also
    // runs when the test is skipped.
    CommaLocale locale;
    if (!locale.active())
        GTEST_SKIP() << "no locale with a decimal comma could be set";
    // strtod follows the locale; with a decimal point in force it would stop at the comma and give
    // 1.
    ASSERT_EQ(std::strtod("1,5", nullptr), 1.5) << "the comma locale is not in force";

    // A conversion that followed the locale would stop at the point here and miss the .5.
    EXPECT_EQ(parseNumber("1.5"), 1.5);
    EXPECT_EQ(parseNumber("1,5"), std::nullopt);
    EXPECT_EQ(realFromCell("2.5e-3"), 0.0025);
    EXPECT_EQ(integerFromCell("3.99"), 3);
    EXPECT_EQ(formatReal(-2.25), "-2.25");
    EXPECT_EQ(formatReal(2.5e-7), "2.5E-7");
}

} // namespace
} // namespace orvane::test
