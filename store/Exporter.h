#pragma once

#include "store/Editor.h"
#include "store/ValueText.h"

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

/// Where each named column stands in a result row, and how its values are shown.
class ResultColumns {
public:
    /// Finds every name among the statement's result columns (letter case
    /// ignored, as SQLite does). Throws when one is missing, naming it.
    ResultColumns(sqlite3_stmt* statement, const std::vector<std::string>& names);

    std::size_t size() const noexcept { return index_.size(); }
    /// Appends the value text of entry `i` of the current row.
    void appendText(std::string& out, sqlite3_stmt* statement, std::size_t i) const;
    /// The number behind that text when it shows a REAL.
    std::optional<double> real(sqlite3_stmt* statement, std::size_t i) const;

private:
    std::vector<int> index_;
    std::vector<ColumnKind> kind_;
};

/// The position of a result column by name, letter case ignored; throws
/// "no such column: NAME" when absent.
int resultColumn(sqlite3_stmt* statement, std::string_view name);

/// Writes the rows of `query` on the card file at `database` to `target`,
/// one tab-separated line of `columns` per row. Opens the target before the
/// database, without waiting on it (a FIFO nobody reads cannot be opened);
/// returns CannotOpen when it cannot be created or emptied, and refuses the
/// card file itself (under any name or link) and its journal, WAL and
/// shared-memory files, writing nothing. Throws on a database failure or a
/// failed write, the file then holding every line read before it.
ExportOutcome exportRows(const std::string& database, const std::string& query,
                         const std::vector<std::string>& columns, const std::string& target);

} // namespace orvane
