#include "store/CardSearch.h"

#include "store/CardFile.h"
#include "store/Connection.h"
#include "store/Errors.h"
#include "store/Query.h"
#include "store/Rows.h"

#include <SQLiteCpp/Transaction.h>

#include <array>
#include <limits>

namespace orvane {
namespace {

// The value text of a card's field, read from the current row.
struct RowReader {
    const Query& query;
    sqlite3_stmt* statement;
    const ResultColumns& columns;
    int idColumn;

    std::int64_t id() const { return cardIdOf(query, idColumn); }

    FoundCard card(std::int64_t position, std::size_t field, bool wrapped) const
    {
        FoundCard found;
        found.position = position;
        found.id = id();
        found.field = field;
        found.wrapped = wrapped;
        found.texts.resize(columns.size());
        found.reals.resize(columns.size());
        for (std::size_t i = 0; i < columns.size(); ++i) {
            columns.appendText(found.texts[i], statement, i);
            found.reals[i] = columns.real(statement, i);
        }
        return found;
    }
};

/// The first field of the current row that holds the text, if any.
class RowTest {
public:
    RowTest(const TextMatcher& matcher, const ResultColumns& columns, std::optional<std::size_t> field,
            ProgressThrottle& progress)
        : matcher_(matcher),
          columns_(columns),
          progress_(progress),
          first_(field.value_or(0)),
          end_(field ? *field + 1 : columns.size())
    {
        if (field && *field >= columns.size())
            throw StoreError(StoreError::Code::UnknownField, std::to_string(*field));
    }

    std::optional<std::size_t> operator()(sqlite3_stmt* statement)
    {
        for (std::size_t i = first_; i < end_; ++i) {
            // Within one huge value too, the progress shows and hears a cancel.
            if (matcher_.foundIn(columns_.text(statement, i, scratch_), [this] { progress_.ask(); }))
                return i;
        }
        return std::nullopt;
    }

private:
    const TextMatcher& matcher_;
    const ResultColumns& columns_;
    ProgressThrottle& progress_;
    std::size_t first_;
    std::size_t end_;
    std::string scratch_;
};

// Steps the order from its first card: under a sort the engine has sorted
// every card before the first comes out, so skipping to the shown one and
// reading the cards before it again for the wrap would sort twice. Cards
// before the shown one are only tested until one matches.
void stepThrough(Connection& connection, const std::vector<std::string>& columns, const CardSearch& search,
                 ProgressThrottle& progress, SearchResult& result)
{
    Query rows(connection, orderedCardsStatement(search.terms));
    sqlite3_stmt* statement = rows.handle();
    const ResultColumns bound(statement, columns);
    const RowReader reader{rows, statement, bound, rows.column("id")};
    const TextMatcher matcher(search.text);
    RowTest test(matcher, bound, search.field, progress);

    // Where the cards after the shown one begin when it is gone, in the
    // order stepped.
    const std::int64_t afterGone =
        search.backward ? result.count - std::max<std::int64_t>(search.shownIndex, 0) : search.shownIndex;
    const auto forwardPosition = [&](std::int64_t p) { return search.backward ? result.count - 1 - p : p; };

    std::optional<FoundCard> beforeShown; // first match up to the shown card: found when the search goes round
    std::optional<FoundCard> fromGap;     // first match from the gone card's place on
    bool shownSeen = false;
    for (std::int64_t position = 0; rows.step(); ++position) {
        progress.add(1);
        if (!shownSeen && search.shownId && reader.id() == *search.shownId) {
            shownSeen = true;
            // The shown card comes last: after every other card, round the order.
            if (!beforeShown)
                if (const auto field = test(statement))
                    beforeShown = reader.card(forwardPosition(position), *field, true);
            continue;
        }
        if (shownSeen) {
            if (const auto field = test(statement)) {
                result.outcome = SearchOutcome::Found;
                result.card = reader.card(forwardPosition(position), *field, false);
                return;
            }
            continue;
        }
        const bool wantBefore = !beforeShown;
        const bool wantGap = !fromGap && position >= afterGone;
        if (!wantBefore && !wantGap)
            continue;
        if (const auto field = test(statement)) {
            if (wantGap)
                fromGap = reader.card(forwardPosition(position), *field, false);
            if (wantBefore)
                beforeShown = reader.card(forwardPosition(position), *field, true);
        }
    }
    if (!shownSeen && fromGap) {
        result.outcome = SearchOutcome::Found;
        result.card = std::move(fromGap);
    } else if (beforeShown) {
        result.outcome = SearchOutcome::Found;
        result.card = std::move(beforeShown);
    }
}

} // namespace

SearchResult searchCards(const std::string& database, const std::vector<std::string>& columns, const CardSearch& search,
                         const ProgressListener& listener)
{
    Connection connection(database);
    // One snapshot: the count and the order agree, whatever others write meanwhile.
    SQLite::Transaction snapshot(connection.db());
    SearchResult result;
    result.count = countCards(connection);
    ProgressThrottle progress(listener, result.count);
    try {
        progress.ask();
        execute(connection, kSortInFiles);
        progress.throughStatements(connection, [&] { stepThrough(connection, columns, search, progress, result); });
    } catch (const Cancelled&) {
        return {SearchOutcome::Cancelled, std::nullopt, result.count};
    }
    return result;
}

} // namespace orvane
