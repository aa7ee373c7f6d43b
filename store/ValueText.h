#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace orvane {

/// A number in a cell that no stored type can hold.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// How a column's values are read and shown, from its declared type.
enum class ColumnKind { Text, Integer, Real, Untyped };

/// Classifies a declared column type the way SQLite gives columns affinity;
/// a column with no declared type (or NUMERIC, BLOB) shows each value by its
/// own storage class.
ColumnKind columnKind(const char* declaredType);

/// Rounds to 15 significant decimal digits, the precision card files keep.
double roundTo15(double value);

/// The general number form: 15 significant digits, positional for decimal
/// exponents -5..14 and scientific ("1E15", "-2.5E-7") otherwise, always with
/// "." as the decimal point.
std::string formatReal(double value);
void appendReal(std::string& out, double value);

/// Appends the text by which the value in result column `column` is shown:
/// empty for NULL, text unchanged, integers in decimal, reals in the general
/// number form.
void appendValueText(std::string& out, sqlite3_stmt* statement, int column, ColumnKind kind);

/// The number behind the value text of result column `column` when it is
/// shown as a REAL (infinities included); nothing for NULL and other kinds.
std::optional<double> shownReal(sqlite3_stmt* statement, int column, ColumnKind kind);

/// The number rule for cell texts: optional blanks and tabs, an optional
/// sign, digits with an optional fraction, an optional exponent, nothing
/// after. Returns nothing for a text that breaks the rule; throws
/// ConversionError when the number is beyond the range of a double.
std::optional<double> parseNumber(std::string_view text);

/// The value a REAL cell stores: the number rounded to 15 digits, 0 for a
/// text that is not a number.
double realFromCell(std::string_view text);

/// The value an INTEGER cell stores: a whole number exactly, any other number
/// cut toward zero, 0 for a text that is not a number. Throws ConversionError
/// beyond the 64-bit range.
std::int64_t integerFromCell(std::string_view text);

} // namespace orvane
