#pragma once

// Changing the fields of a card file that holds cards: adding, renaming,
// retyping, moving and deleting fields, all of one change in one transaction.

#include "store/CardFile.h"
#include "store/Progress.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvane {

/// One field of the list a change makes: where its values come from and
/// what it is to become.
struct PlannedField {
    std::string column;               ///< its column in data; empty for a field the change adds
    FieldType from = FieldType::Text; ///< the type its values have now; unused when added
    std::string name;
    FieldType type = FieldType::Text;

    bool added() const noexcept { return column.empty(); }
    /// Its values are to be converted to another type.
    bool retyped() const noexcept { return !added() && type != from; }
};

/// The changes the user collects before any reaches the file: the field list
/// as it is, then as each change leaves it. Positions are those of the list
/// as it stands when the change is made.
class FieldChanges {
public:
    /// Starts from the fields as the file has them, parallel lists in field order.
    FieldChanges(std::vector<std::string> columns, std::vector<FieldType> types, std::vector<std::string> names);

    /// The list as the changes so far leave it.
    const std::vector<PlannedField>& fields() const noexcept { return fields_; }
    /// The columns of the list the changes started from, in field order.
    const std::vector<std::string>& originalColumns() const noexcept { return columns_; }
    const std::vector<FieldType>& originalTypes() const noexcept { return types_; }
    const std::vector<std::string>& originalNames() const noexcept { return names_; }

    /// A new field at the end of the list.
    void add(std::string name, FieldType type);
    void rename(std::size_t field, std::string name);
    void changeType(std::size_t field, FieldType type);
    /// Swaps the field with the one before it (after it); false at the edge.
    bool moveUp(std::size_t field);
    bool moveDown(std::size_t field);
    /// Removes the field; false, removing nothing, when it is the last one.
    bool remove(std::size_t field);

    /// Whether the list differs from the one the changes started from.
    bool changesAnything() const;
    /// Whether the data table must be rebuilt: a field is deleted or retyped.
    bool rebuildsTable() const;

private:
    std::vector<std::string> columns_;
    std::vector<FieldType> types_;
    std::vector<std::string> names_;
    std::vector<PlannedField> fields_;
};

struct FieldChangeResult {
    bool cancelled = false;           ///< stopped on request; nothing changed
    std::vector<std::string> columns; ///< the fields' columns in the new field order
};

/// How many cards hold a value in `column` other than the empty one a new
/// card holds for a field of `type` (NULL counts as empty).
std::int64_t cardsHoldingValues(const std::string& path, const std::string& column, FieldType type);

/// Applies `changes` to the card file at `path` in one transaction: the file
/// is left as before or as after, never between.
///
/// Renames and moves change only the rows of fields; an added field gets a
/// column "field" followed by the next number no column of data uses,
/// holding the type's default on every card. When a field is deleted or
/// retyped the data table is rebuilt as SQLite documents it (the old table
/// renamed, the new one created in the card-file shape, every card copied
/// with its id, the old one dropped), keeping the AUTOINCREMENT counter,
/// every column no field names, and the indexes and triggers on it.
///
/// A retyped field's values are converted card by card: to TEXT always (a
/// REAL as the shortest text that reads back to it), to INTEGER or REAL by
/// the import's number rule, an empty text becoming the type's default;
/// NULLs and blobs stay. The first value that does not convert refuses the
/// whole change with StoreError ChangeNotWholeNumber, ChangeNotNumber or
/// ChangeOutOfRange: line() is the card's 1-based position in id order,
/// name() the field's new name, cell() the value's text.
///
/// Throws StoreError FieldsChangedElsewhere when the file's field list is no
/// longer the one the changes started from, CardIdNotInteger when a card's
/// id is no integer (a rebuild would give it another); SQLite's failures as
/// SQLite::Exception. `progress` hears the cards copied of all cards during
/// a rebuild; false from it cancels.
FieldChangeResult applyFieldChanges(const std::string& path, const FieldChanges& changes,
                                    const ProgressListener& progress = {});

} // namespace orvane
