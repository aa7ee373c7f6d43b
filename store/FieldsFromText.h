#pragma once

// What a text file's columns make as the fields of a new card file: a guess
// whether its first line names them, and the type each column's cells fit.

#include "store/CardFile.h"
#include "store/Importer.h"

#include <optional>
#include <string>
#include <vector>

namespace orvane {

/// Whether a first record reads as a line of field names: every cell holds
/// something, no cell is a number by the import's rule and no two cells are
/// the same name (letter case ignored).
bool looksLikeFieldNames(const std::vector<std::string>& cells);

/// The type a column's cells fit: INTEGER when every cell that is not empty
/// imports into an INTEGER field, REAL when every one imports into a REAL
/// field, TEXT otherwise. A column with no cell at all, and one where a cell
/// would lose the zeros that begin it ("01067"), is TEXT.
class ColumnTypeGuess {
public:
    void add(std::string_view cell);
    FieldType type() const noexcept;

private:
    enum class Seen { Nothing, Integers, Reals, Text };
    Seen seen_ = Seen::Nothing;
};

/// A text file read as columns.
struct TextColumns {
    /// The cells of the first line when it names the fields, else none; a
    /// file may have more columns than names.
    std::vector<std::string> names;
    /// One per column: as many as the widest record has cells.
    std::vector<FieldType> types;
    /// The records that would become cards.
    std::int64_t records = 0;
};

/// Reads the whole of `source` as the import would (options) and guesses
/// each column's type from its cells. Hears `progress` as the import does
/// (cards, bytes read in place of a total); nothing when it was cancelled.
/// Throws what the import's reader throws (TextRecords.h), ImportTooManyCells
/// for a record wider than a card file can be.
std::optional<TextColumns> readColumns(TextSample source, const ImportOptions& options,
                                       const ProgressListener& progress = {});

/// For a field that takes no cell of the records: it holds its default.
inline constexpr std::size_t kNoCell = static_cast<std::size_t>(-1);

/// A new card file at `path` holding `fields` and, one per record of
/// `source`, its cards: the field at i takes the record's cell cells[i]
/// (kNoCell: none); a record may have up to `width` cells. All in one
/// transaction: when a record is refused (Importer.h), the database fails or
/// the import is cancelled, a file that was not there before is removed
/// again, and one that was is left as it was.
ImportResult createCardFileFromText(const std::string& path, const std::vector<FieldDef>& fields,
                                    const std::vector<std::size_t>& cells, std::size_t width, TextSample source,
                                    const ImportOptions& options, const ImportProgress& progress = {});

} // namespace orvane
