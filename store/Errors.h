#pragma once

#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace orvane {

/// A failure the store finds itself, as opposed to one SQLite reports (those
/// arrive as SQLite::Exception with the engine's own text). code() says what
/// went wrong and the data beside it which card, field or file; the windows
/// word each code for the user. what() names the code and its data, for
/// developers and logs.
class StoreError : public std::runtime_error {
public:
    enum class Code {
        /// A number typed into a cell beyond the range of a double.
        RealOverflow,
        /// A number typed into an INTEGER cell beyond the 64-bit range.
        IntegerOverflow,
        /// A card whose id is no integer: saving or deleting it by id would
        /// reach another card or none, so it is not shown.
        CardIdNotInteger,
        /// Several rows of a foreign file share the shown card's id(); none
        /// was saved.
        SharedIdOnSave,
        /// As SharedIdOnSave, for a delete; none was deleted.
        SharedIdOnDelete,
        /// A save that reached no card: card id() was deleted by another
        /// program. Nothing was written.
        CardGone,
        /// A save that reached no card: a trigger of the file ignored the
        /// change to card id(). Nothing was written.
        SaveIgnored,
        /// The field list names the column name() twice: a save would write
        /// one field over another.
        ColumnNamedTwice,
        /// The field list names the id column, as name(): a save would move
        /// the card to another id.
        ColumnHoldsIds,
        /// The field list names the column name(), which the data table
        /// lacks: no card could be shown, and after Add what was typed would
        /// have no card to go to.
        ColumnNotInData,
        /// An insert that gave the new card no integer id; it was rolled back.
        NewCardWithoutId,
        /// No field of the card file has the user-facing name name().
        UnknownField,
        /// The field list names the column name(), which a query's result
        /// does not hold.
        MissingColumn,
        /// Card id(), just added, is not in the card list.
        NewCardNotFound,
        /// Card id(), just added, is not at the position that shows it.
        NewCardNotShown,
        /// A write of the export file name() failed; systemError() says why.
        ExportWrite,
        /// The file name() to import cannot be opened or read; systemError() says why.
        ImportRead,
        /// Line line() of the file to import holds bytes that are not UTF-8.
        ImportNotUtf8,
        /// A quoted cell that begins on line line() is not closed before the file ends.
        ImportUnclosedQuote,
        /// Line line() of the file to import holds bytes that the encoding
        /// name() (an ICU converter name) cannot convert.
        ImportNotInEncoding,
        /// The record that begins on line line() holds more bytes than a card can.
        ImportRecordTooLong,
        /// Line line() has more cells than the card file has fields.
        ImportTooManyCells,
        /// The cell() on line line() for the number field name() is no number.
        ImportNotNumber,
        /// The cell() on line line() for the INTEGER field name() is a
        /// number but not a whole one.
        ImportNotWholeNumber,
        /// The cell() on line line() for the number field name() is beyond
        /// the range the field holds.
        ImportOutOfRange,
        /// The card at position line() in id order holds cell() in the
        /// field name(), which is to become INTEGER: it is no whole number.
        ChangeNotWholeNumber,
        /// As ChangeNotWholeNumber for a field that is to become REAL: no number.
        ChangeNotNumber,
        /// As ChangeNotWholeNumber: a number beyond what the new type holds.
        ChangeOutOfRange,
        /// Another program changed the card file's fields since they were read.
        FieldsChangedElsewhere,
    };

    explicit StoreError(Code code);
    StoreError(Code code, std::int64_t id);
    StoreError(Code code, std::string name);
    StoreError(Code code, std::string path, std::error_code systemError);
    /// A failure at a place in a file to import: its line, the field and
    /// the cell's text (cut, see cell()).
    StoreError(Code code, std::int64_t line, std::string field, std::string_view cell);

    Code code() const noexcept { return code_; }
    /// The card the failure concerns; 0 when none.
    std::int64_t id() const noexcept { return id_; }
    /// The field, column or file the failure names; empty when none.
    const std::string& name() const noexcept { return name_; }
    /// The system's error behind the failure; none (0) for most codes.
    std::error_code systemError() const noexcept { return systemError_; }
    /// The 1-based line of a file to import; 0 when none.
    std::int64_t line() const noexcept { return line_; }
    /// The beginning of the cell the failure concerns: at most
    /// kCellShown + 1 characters, so that a longer cell can be told apart.
    const std::string& cell() const noexcept { return cell_; }
    static constexpr std::size_t kCellShown = 50;

private:
    Code code_;
    std::int64_t id_ = 0;
    std::string name_;
    std::error_code systemError_;
    std::int64_t line_ = 0;
    std::string cell_;
};

/// The code's name as it stands in the source, for logs and test output.
const char* codeName(StoreError::Code code) noexcept;
std::ostream& operator<<(std::ostream& out, StoreError::Code code);

} // namespace orvane
