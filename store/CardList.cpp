#include "store/CardList.h"

#include "store/CardFile.h"
#include "store/CardSearch.h"
#include "store/Errors.h"
#include "store/Query.h"
#include "store/Rows.h"

#include <SQLiteCpp/Transaction.h>

#include <sqlite3.h>

#include <climits>
#include <unordered_map>

namespace orvane {
namespace {

constexpr std::size_t kCellCharacters = 200;
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

std::int64_t idOf(const Query& query, int column)
{
    // The editor saves and shows cards by id; one that is no integer would
    // name another card, or none.
    if (!query.holdsInteger(column))
        throw StoreError(StoreError::Code::CardIdNotInteger);
    return query.int64(column);
}

void readIds(Connection& connection, const ListSource& source, ProgressThrottle& progress, ListedCards& listed)
{
    Query rows(connection, orderedIdsStatement(source.terms));
    while (rows.step()) {
        listed.ids.push_back(idOf(rows, 0));
        progress.add(1);
    }
}

void readMatches(Connection& connection, const ListSource& source, std::string_view filter, ProgressThrottle& progress,
                 ListedCards& listed)
{
    Query rows(connection, orderedCardsStatement(source.terms));
    sqlite3_stmt* statement = rows.handle();
    const ResultColumns columns(statement, source.columns);
    const int id = rows.column("id");
    const TextMatcher matcher(filter);
    RowTest holds(matcher, columns, std::nullopt, progress);
    // A row the list can show has an int index, so its place fits 32 bits.
    for (std::int32_t place = 0; rows.step(); ++place) {
        progress.add(1);
        if (holds(statement)) {
            listed.ids.push_back(idOf(rows, id));
            listed.places.push_back(place);
        }
        if (place == INT_MAX)
            break;
    }
}

// Where a line ends: a line feed, a carriage return, or Unicode's line and
// paragraph separators.
std::size_t lineEnd(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r')
            return i;
        if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80'
            && (text[i + 2] == '\xA8' || text[i + 2] == '\xA9'))
            return i;
    }
    return text.size();
}

} // namespace

ListedCards listCards(const ListSource& source, std::string_view filter, const ProgressListener& listener)
{
    Connection connection(source.database);
    // One snapshot: the count and the order agree, whatever others write meanwhile.
    SQLite::Transaction snapshot(connection.db());
    ListedCards listed;
    listed.total = countCards(connection);
    ProgressThrottle progress(listener, listed.total);
    try {
        progress.ask();
        // A sort spills to temporary files instead of holding every key in memory.
        execute(connection, "PRAGMA temp_store=FILE");
        progress.throughStatements(connection, [&] {
            if (filter.empty()) {
                listed.ids.reserve(static_cast<std::size_t>(listed.total));
                readIds(connection, source, progress, listed);
            } else {
                readMatches(connection, source, filter, progress, listed);
                listed.ids.shrink_to_fit();
                listed.places.shrink_to_fit();
            }
        });
    } catch (const Cancelled&) {
        ListedCards cancelled;
        cancelled.total = listed.total;
        cancelled.cancelled = true;
        return cancelled;
    }
    return listed;
}

std::string listCellText(std::string_view valueText)
{
    const std::size_t end = lineEnd(valueText);
    // Characters begin at every byte that does not continue a UTF-8
    // sequence; a byte that is no UTF-8 counts as one, as it shows as one.
    std::size_t characters = 0;
    std::size_t cut = 0;
    while (cut < end) {
        if ((static_cast<unsigned char>(valueText[cut]) & 0xC0) != 0x80) {
            if (characters == kCellCharacters)
                break;
            ++characters;
        }
        ++cut;
    }
    std::string cell(valueText.substr(0, cut));
    if (cut < valueText.size())
        cell += kEllipsis;
    return cell;
}

ListReader::ListReader(const std::string& database) : connection_(database), version_(dataVersion()) {}

std::int64_t ListReader::dataVersion()
{
    Query version(connection_, "PRAGMA data_version");
    version.step();
    return version.int64(0);
}

bool ListReader::changed()
{
    const std::int64_t now = dataVersion();
    const bool changed = now != version_;
    version_ = now;
    return changed;
}

std::vector<std::optional<ListRow>> ListReader::rows(const std::vector<std::string>& columns,
                                                     const std::vector<std::int64_t>& ids)
{
    std::vector<std::optional<ListRow>> rows(ids.size());
    if (ids.empty())
        return rows;
    std::unordered_map<std::int64_t, std::size_t> wanted;
    wanted.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        wanted.emplace(ids[i], i);

    Query page(connection_, cardsWithIdsStatement(ids.size()));
    for (std::size_t i = 0; i < ids.size(); ++i)
        page.bind(static_cast<int>(i) + 1, ids[i]);
    if (!page.step())
        return rows;
    // Named after the first step: the connection stays open while the list
    // does, so a page prepared after another connection changed the fields
    // is prepared again by that step, with the columns as they are now.
    const int idColumn = page.column("id");
    const ResultColumns shown(page.handle(), columns);
    std::string scratch;
    do {
        if (!page.holdsInteger(idColumn))
            continue;
        const auto row = wanted.find(page.int64(idColumn));
        // A file from elsewhere may give two cards one id: the first counts.
        if (row == wanted.end() || rows[row->second])
            continue;
        ListRow& cells = rows[row->second].emplace();
        cells.reserve(shown.size());
        for (std::size_t i = 0; i < shown.size(); ++i)
            cells.push_back(listCellText(shown.text(page.handle(), i, scratch)));
    } while (page.step());
    return rows;
}

} // namespace orvane
