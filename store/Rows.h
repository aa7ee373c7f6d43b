#pragma once

// Reading result rows; used inside the store only.

#include "store/ValueText.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace orvane {

/// The position of a result column by name, ASCII letter case ignored as
/// SQLite does; throws StoreError (MissingColumn) when absent.
int resultColumn(sqlite3_stmt* statement, std::string_view name);

/// The text of a result column: its bytes exactly, empty for NULL.
std::string columnText(sqlite3_stmt* statement, int column);

/// Appends the text by which the value in result column `column` is shown:
/// empty for NULL, text unchanged, integers in decimal, reals in the general
/// number form.
void appendValueText(std::string& out, sqlite3_stmt* statement, int column, ColumnKind kind);

/// As appendValueText, but a REAL in the shortest text that reads back to
/// the same double, so nothing of it is lost.
void appendExactText(std::string& out, sqlite3_stmt* statement, int column, ColumnKind kind);

/// The number behind the value text of result column `column` when it is
/// shown as a REAL (infinities included); nothing for NULL and other kinds.
std::optional<double> shownReal(sqlite3_stmt* statement, int column, ColumnKind kind);

/// Where each named column stands in a result row, and how its values are shown.
class ResultColumns {
public:
    /// Finds every name among the statement's result columns. Throws
    /// StoreError (MissingColumn) when one is missing, naming it.
    ResultColumns(sqlite3_stmt* statement, const std::vector<std::string>& names);

    std::size_t size() const noexcept { return index_.size(); }
    /// Appends the value text of entry `i` of the current row.
    void appendText(std::string& out, sqlite3_stmt* statement, std::size_t i) const;
    /// Appends its exact text (appendExactText).
    void appendExactText(std::string& out, sqlite3_stmt* statement, std::size_t i) const;
    /// The value text of entry `i` of the current row: the engine's own
    /// bytes for text, else written into `scratch`. Valid until the next step.
    std::string_view text(sqlite3_stmt* statement, std::size_t i, std::string& scratch) const;
    /// The number behind that text when it shows a REAL.
    std::optional<double> real(sqlite3_stmt* statement, std::size_t i) const;

private:
    std::vector<int> index_;
    std::vector<ColumnKind> kind_;
};

} // namespace orvane
