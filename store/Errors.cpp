/*
 * Builds the exceptions the store throws and the text their what() returns. Each constructor first
 * passes its data to summary(), which starts with codeName() and appends whatever was given, then
 * keeps the same data in fields for the accessors. Because what() is composed once during
 * construction, it stays fixed for the life of the exception. The stream operator prints the same
 * code names, so logs and what() agree.
 */
#include "store/Errors.h"

#include <optional>
#include <ostream>
#include <utility>

namespace orvane {
namespace {

// Joins the parts in a fixed order and leaves out absent ones: code ImportNotNumber, number 7 and
// name "Price" give "ImportNotNumber 7 Price".
std::string summary(StoreError::Code code, std::optional<std::int64_t> id, const std::string& name,
                    std::error_code error)
{
    // Appended piece by piece: " " + std::to_string() trips a false
    // -Wrestrict in GCC 12.
    std::string text = codeName(code);
    // Tests presence, not value, so an id of 0 is still printed.
    if (id) {
        text += ' ';
        text += std::to_string(*id);
    }
    if (!name.empty()) {
        text += ' ';
        text += name;
    }
    if (error) {
        text += ": ";
        text += error.message();
    }
    return text;
}

} // namespace

StoreError::StoreError(Code code) : std::runtime_error(summary(code, {}, {}, {})), code_(code) {}

StoreError::StoreError(Code code, std::int64_t id) : std::runtime_error(summary(code, id, {}, {})), code_(code), id_(id)
{
}

// The base class is initialized before the members, so summary() reads `name` before it is moved
// from.
StoreError::StoreError(Code code, std::string name)
    : std::runtime_error(summary(code, {}, name, {})), code_(code), name_(std::move(name))
{
}

StoreError::StoreError(Code code, std::string path, std::error_code systemError)
    : std::runtime_error(summary(code, {}, path, systemError)),
      code_(code),
      name_(std::move(path)),
      systemError_(systemError)
{
}

namespace {

// The first `characters` UTF-8 characters of `text`, and one more when there are more.
std::string beginning(std::string_view text, std::size_t characters)
{
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        // Continuation bytes (10xxxxxx) are skipped, so `count` rises only at the first byte of a
        // character. With `characters` 50 the loop stops at the start of the 52nd, keeping 51
        // whole characters and never splitting one.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == characters + 1)
            break;
    }
    return std::string(text.substr(0, i));
}

} // namespace

// The line takes the number slot of summary(), while id() stays 0. The cell's text is left out of
// what() and is reachable only through cell().
StoreError::StoreError(Code code, std::int64_t line, std::string field, std::string_view cell)
    : std::runtime_error(summary(code, line, field, {})),
      code_(code),
      name_(std::move(field)),
      line_(line),
      cell_(beginning(cell, kCellShown))
{
}

const char* codeName(StoreError::Code code) noexcept
{
    using enum StoreError::Code;
    // Without a default label, compilers can warn when a new code has no name here.
    switch (code) {
    case RealOverflow:
        return "RealOverflow";
    case IntegerOverflow:
        return "IntegerOverflow";
    case CardIdNotInteger:
        return "CardIdNotInteger";
    case SharedIdOnSave:
        return "SharedIdOnSave";
    case SharedIdOnDelete:
        return "SharedIdOnDelete";
    case CardGone:
        return "CardGone";
    case SaveIgnored:
        return "SaveIgnored";
    case ColumnNamedTwice:
        return "ColumnNamedTwice";
    case ColumnHoldsIds:
        return "ColumnHoldsIds";
    case ColumnNotInData:
        return "ColumnNotInData";
    case NewCardWithoutId:
        return "NewCardWithoutId";
    case UnknownField:
        return "UnknownField";
    case MissingColumn:
        return "MissingColumn";
    case NewCardNotFound:
        return "NewCardNotFound";
    case NewCardNotShown:
        return "NewCardNotShown";
    case ExportWrite:
        return "ExportWrite";
    case ImportRead:
        return "ImportRead";
    case ImportNotUtf8:
        return "ImportNotUtf8";
    case ImportUnclosedQuote:
        return "ImportUnclosedQuote";
    case ImportNotInEncoding:
        return "ImportNotInEncoding";
    case ImportRecordTooLong:
        return "ImportRecordTooLong";
    case ImportTooManyCells:
        return "ImportTooManyCells";
    case ImportNotNumber:
        return "ImportNotNumber";
    case ImportNotWholeNumber:
        return "ImportNotWholeNumber";
    case ImportOutOfRange:
        return "ImportOutOfRange";
    case ChangeNotWholeNumber:
        return "ChangeNotWholeNumber";
    case ChangeNotNumber:
        return "ChangeNotNumber";
    case ChangeOutOfRange:
        return "ChangeOutOfRange";
    case FieldsChangedElsewhere:
        return "FieldsChangedElsewhere";
    }
    return "StoreError"; // a value outside the enumeration
}

std::ostream& operator<<(std::ostream& out, StoreError::Code code)
{
    return out << codeName(code);
}

} // namespace orvane
