#pragma once

#include "store/Progress.h"
#include "store/TextCase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace orvane {

class Connection;
class ResultColumns;

/// Which field of a card, read as a result row, holds the wanted text: the
/// one rule by which Find finds a card and the card list's filter keeps one.
class RowTest {
public:
    /// `field`: the one field to look in; none: every field of `columns`.
    /// Throws StoreError (UnknownField) for a field `columns` lacks.
    /// `progress` is asked between the pieces of a huge value.
    RowTest(const TextMatcher& matcher, const ResultColumns& columns, std::optional<std::size_t> field,
            ProgressThrottle& progress);

    /// The first field, in field order, whose value text (whole) in the
    /// current row of `statement` contains the wanted text.
    std::optional<std::size_t> operator()(sqlite3_stmt* statement);

private:
    const TextMatcher& matcher_;
    const ResultColumns& columns_;
    ProgressThrottle& progress_;
    std::size_t first_;
    std::size_t end_;
    std::string scratch_;
};

enum class SearchOutcome {
    Found,    ///< a card matched; the search may have gone round (wrapped)
    NotFound, ///< no card matched
    Cancelled ///< stopped on request; nothing found
};

/// What to look for and where to start.
struct CardSearch {
    std::string text;
    /// The field (position in the columns) to look in; none: any field.
    std::optional<std::size_t> field;
    /// The ORDER BY list of the order to search in: the current order, or
    /// its exact reverse when `backward`.
    std::string terms;
    bool backward = false;
    /// The card shown now; none when no card is shown.
    std::optional<std::int64_t> shownId;
    /// Its 0-based position in the current (forward) order: where the cards
    /// after it begin when it is no longer in the file.
    std::int64_t shownIndex = 0;
};

/// A card a search found, read whole from its row.
struct FoundCard {
    std::int64_t position = 0; ///< 0-based, in the current (forward) order
    std::int64_t id = 0;
    std::size_t field = 0;                    ///< the first field, in field order, that holds the text
    bool wrapped = false;                     ///< reached past the last (first) card, or the shown card itself
    std::vector<std::string> texts;           ///< every field's value text
    std::vector<std::optional<double>> reals; ///< the number behind a REAL's text
};

struct SearchResult {
    SearchOutcome outcome = SearchOutcome::NotFound;
    std::optional<FoundCard> card; ///< set when Found
    std::int64_t count = 0;        ///< cards in the file when it was searched
};

/// Looks for the first card after the shown one, in the order of
/// `search.terms`, whose value text (the text shown for it, whole) in one
/// of `columns` (or in the one field asked for) contains the text, letter
/// case ignored; then from the first card of that order up to the shown card
/// itself. The shown card is found by its id, so cards another program added
/// or deleted since it was shown move no boundary; when it is gone, the
/// cards from its old position on count as after it.
///
/// One read transaction, one statement stepped row by row over the order,
/// stopping at the first match; only the card found is kept. `listener`
/// hears how many cards of all have been read, and may cancel. Throws on a
/// database failure.
SearchResult searchCards(const std::string& database, const std::vector<std::string>& columns, const CardSearch& search,
                         const ProgressListener& listener = {});

} // namespace orvane
