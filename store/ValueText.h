#pragma once

#include "store/Errors.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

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

/// The shortest text that reads back to exactly this double ("0.1",
/// "0.30000000000000004", "1e+308", "-0"); "Inf" and "-Inf" as shown.
void appendShortestReal(std::string& out, double value);

/// The number rule for cell texts: optional blanks and tabs, an optional
/// sign, digits with an optional fraction, an optional exponent, nothing
/// after. Returns nothing for a text that breaks the rule; throws
/// StoreError (RealOverflow) when the number is beyond the range of a double.
std::optional<double> parseNumber(std::string_view text);

/// The value a REAL cell stores: the number rounded to 15 digits, 0 for a
/// text that is not a number.
double realFromCell(std::string_view text);

/// The value an INTEGER cell stores: a whole number exactly, any other number
/// cut toward zero, 0 for a text that is not a number. Throws StoreError
/// (IntegerOverflow) beyond the 64-bit range.
std::int64_t integerFromCell(std::string_view text);

/// How a cell text reads as an exact value for a number field, with no
/// guess: what the number rule and the field's range make of it.
enum class ExactNumber { Valid, NotNumber, NotWhole, OutOfRange };

/// A REAL cell read exactly, every digit kept (no rounding to 15). The
/// infinities also as words ("Inf", "-Infinity", any letter case); a number
/// too small to be anything but 0 (1e-400) is OutOfRange like a too large one.
ExactNumber exactReal(std::string_view text, double& value);

/// An INTEGER cell read exactly: a whole number (a fraction or exponent is
/// fine when the value is whole) within the 64-bit range.
ExactNumber exactInteger(std::string_view text, std::int64_t& value);

} // namespace orvane
