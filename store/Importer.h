#pragma once

#include "store/CardFile.h"
#include "store/Progress.h"
#include "store/TextRecords.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvane {

class Connection;

/// How the file to import is read.
struct ImportOptions {
    Separator separator = Separator::Tab;
    /// The first record names the fields and gives no card.
    bool firstLineNames = false;
    /// The file's encoding, an ICU converter name (TextRecords.h).
    std::string encoding = kUtf8;
};

/// The fields cards are imported into, parallel lists in field order.
struct ImportFields {
    std::vector<std::string> columns;
    std::vector<FieldType> types;
    std::vector<std::string> names;
};

/// Which of a record's cells go to which field, where they are not cell i
/// to field i.
struct CellMap {
    /// The record's cell each field takes; one past any record's end (as
    /// SIZE_MAX) gives the field its default.
    std::vector<std::size_t> cells;
    /// The cells a record may have.
    std::size_t width = 0;
};

/// The ids from first to last.
struct IdRun {
    std::int64_t first = 0;
    std::int64_t last = 0;
    friend bool operator==(const IdRun&, const IdRun&) = default;
};

struct ImportResult {
    bool cancelled = false; ///< stopped on request; nothing was added
    std::int64_t added = 0; ///< cards added
    /// The ids of the cards added, in runs of consecutive ids in increasing
    /// order that neither overlap nor touch: one run where ids grow.
    std::vector<IdRun> ids;
};

/// Hears how an import goes: `done` cards and, in place of a total, `total`
/// bytes of the file have been read so far. A cancel or what it throws ends
/// the import, adding nothing.
using ImportProgress = ProgressListener;

/// A reader's listener for a long command: the bytes read so far count as
/// the total, and the throttle asks when due, so that one long record still
/// shows it goes on and can be cancelled.
RecordReader::ReadListener askingOnBytes(ProgressThrottle& throttle);

/// Whether the cells name the fields, one by one, letter case ignored.
bool holdsFieldNames(const std::vector<std::string>& cells, const std::vector<std::string>& names);

/// Adds a card for every record of `source` to the card file at `database`,
/// all in one transaction: either every card is added or none.
///
/// Cell i goes to field i: a TEXT cell as it stands, an INTEGER cell when it
/// is a whole number in the 64-bit range, a REAL cell when it is a number by
/// the cell rule, every digit kept; an empty cell is the empty value a
/// cleared cell saves (the empty text, 0, 0.0), as is a missing one.
/// Throws StoreError for a record with more cells than there are fields
/// (ImportTooManyCells), a number cell that breaks the rule (ImportNotNumber,
/// ImportNotWholeNumber, ImportOutOfRange, with the line, the field's name
/// and the cell), and the reader's failures (TextRecords.h), a record
/// longer than SQLite's limit included; SQLite's failures as
/// SQLite::Exception. The source is opened before the card file, so a file
/// that cannot be read leaves the card file untouched.
ImportResult importCards(const std::string& database, const ImportFields& fields, TextSample source,
                         const ImportOptions& options, const ImportProgress& progress = {});
/// The same on a connection inside the caller's transaction, from a reader
/// of the source; the caller commits. Throws Cancelled when cancelled.
/// With `map`, the fields take the cells it names.
ImportResult importInto(Connection& connection, const ImportFields& fields, RecordReader& reader,
                        const ImportOptions& options, ProgressThrottle& throttle, const CellMap* map = nullptr);
/// The same from the file at `source`, opened without waiting.
ImportResult importCards(const std::string& database, const ImportFields& fields, const std::string& source,
                         const ImportOptions& options, const ImportProgress& progress = {});

} // namespace orvane
