#pragma once

// The card list beside the editor: which cards it lists, in which order, and
// the texts of the rows on screen, read a page at a time.

#include "store/Connection.h"
#include "store/Progress.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

/// What a list shows: the card file, the columns of its fields in field
/// order and the ORDER BY list of the editor's current order.
struct ListSource {
    std::string database;
    std::vector<std::string> columns;
    std::string terms;

    bool operator==(const ListSource&) const = default;
};

/// The cards a list holds, in the current order. Held compactly: an id per
/// card, and only under a filter the place of each in the whole order.
struct ListedCards {
    std::vector<std::int64_t> ids;
    /// Under a filter, each card's 0-based place in the whole order; empty
    /// when every card is listed, each at its own index.
    std::vector<std::int32_t> places;
    std::int64_t total = 0; ///< cards in the file when it was read
    bool cancelled = false; ///< the listener said stop; nothing was listed

    std::int64_t placeOf(std::size_t row) const
    {
        return places.empty() ? static_cast<std::int64_t>(row) : places[row];
    }
};

/// Lists the ids of the cards in the order of `source.terms`: every card, or
/// with a `filter` those Find would find holding it in any field (RowTest,
/// the same rule). One read transaction and one statement; `listener` hears
/// how many of all cards have been read and may cancel, which ends the
/// listing with `cancelled` set. Throws on a database failure, and
/// StoreError (CardIdNotInteger) for an id that is no integer.
ListedCards listCards(const ListSource& source, std::string_view filter, const ProgressListener& listener = {});

/// What a list cell shows of a value text: its first line, at most 200
/// characters, with an ellipsis when anything is left out.
std::string listCellText(std::string_view valueText);

/// The texts of one card in the list, one per field (listCellText).
using ListRow = std::vector<std::string>;

/// Reads the pages of a list and tells when the file changed, on one
/// connection kept open while the list is (a connection holds no lock
/// between statements, so other programs and the editor's commands write as
/// before).
class ListReader {
public:
    /// Throws when the file cannot be opened.
    explicit ListReader(const std::string& database);

    /// True when a change was committed to the file since the reader was
    /// made or last asked, by another program or by a command of this one:
    /// SQLite's data_version, which counts every other connection's commits,
    /// in any journal mode.
    bool changed();

    /// The rows of the cards with these ids, in the same order, read in one
    /// statement; nothing for a card no longer in the file.
    std::vector<std::optional<ListRow>> rows(const std::vector<std::string>& columns,
                                             const std::vector<std::int64_t>& ids);

private:
    std::int64_t dataVersion();

    Connection connection_;
    std::int64_t version_;
};

} // namespace orvane
