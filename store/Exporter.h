#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvane {

enum class ExportOutcome {
    Written,              ///< every card written and the file closed
    CannotOpen,           ///< the target could not be created or emptied; nothing written
    IsOpenCardFile,       ///< the target is the card file itself, under any name; nothing written
    BelongsToOpenCardFile ///< the target is the card file's journal, WAL or shared-memory file; nothing written
};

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
