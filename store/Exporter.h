#pragma once

#include "store/Progress.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvane {

enum class ExportOutcome {
    Written,              ///< every card written and the file closed
    Cancelled,            ///< stopped on request; the file holds the cards written
    CannotOpen,           ///< the target could not be created or emptied; nothing written
    IsOpenCardFile,       ///< the target is the card file itself, under any name; nothing written
    BelongsToOpenCardFile ///< the target is the card file's journal, WAL or shared-memory file; nothing written
};

/// How the cards are written.
enum class ExportFormat {
    Tabs, ///< a line per card, values as shown, separated by tabs; nothing quoted
    Csv   ///< RFC 4180: a line of field names, then a line per card, CRLF, exact numbers
};

/// The format a file name asks for by itself: Csv when it ends in ".csv",
/// letter case ignored.
bool namesCsv(const std::string& target);

/// What an export came to.
struct ExportResult {
    ExportOutcome outcome = ExportOutcome::CannotOpen;
    std::int64_t written = 0; ///< cards whose whole line reached the target
    std::int64_t total = 0;   ///< the cards expected, or all read when more
};

/// Hears how an export goes: `done` cards of `total` have reached the
/// target; it is asked while the export reads cards or waits for the target
/// to take them.
using ExportProgress = ProgressListener;

/// Writes the rows of `query` on the card file at `database` to `target`,
/// one tab-separated line of `columns` per row; `expected` is the number of
/// cards the caller counts, for `listener`.
///
/// Opens the target before the database, without waiting on it (a FIFO
/// nobody reads cannot be opened); returns CannotOpen when it cannot be
/// created, and refuses the card file itself (under any name or link) and
/// its journal, WAL and shared-memory files, writing nothing. An existing
/// target is emptied only once the first card has been read, or the card
/// file has turned out to hold none, so a card file that cannot be read
/// leaves it as it was.
///
/// Never waits on the target without asking `listener`: a pipe or device
/// that takes nothing can be cancelled. A cancelled export leaves what
/// reached the target, and then the whole cards already read as far as the
/// target takes them without waiting (a plain file ends with a whole card).
/// A reader that goes away is a failed write (EPIPE), never the end of the
/// program. Throws on a database failure or a failed write, the file then
/// holding every line read before it.
///
/// With ExportFormat::Csv the first line holds `fieldNames`, every line ends
/// in CRLF, a cell holding a comma, a quote, CR or LF is quoted with its
/// quotes doubled, and a REAL is written in the shortest text that reads
/// back to the same double; texts go out byte for byte, with no byte-order
/// mark.
ExportResult exportRows(const std::string& database, const std::string& query, const std::vector<std::string>& columns,
                        const std::string& target, const ExportProgress& listener = {}, std::int64_t expected = 0,
                        ExportFormat format = ExportFormat::Tabs, const std::vector<std::string>& fieldNames = {});

} // namespace orvane
