#pragma once

#include "store/Errors.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

class Connection;
class Query;

/// The type of a field's values. Card files store it as a text; a stored
/// text other than INTEGER or REAL (in any letter case) is a text field.
enum class FieldType { Text, Integer, Real };

/// The type a stored type text stands for.
FieldType fieldTypeFromText(std::string_view stored);

/// The type text a new card file stores: "TEXT", "INTEGER" or "REAL".
std::string_view fieldTypeText(FieldType type);

/// One field as the user lists it: a free name and a type.
struct FieldDef {
    std::string name;
    FieldType type = FieldType::Text;
};

inline constexpr const char* kCreateLayout =
    "CREATE TABLE layout (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL, "
    "name TEXT COLLATE NOCASE, fieldlist TEXT);";
inline constexpr const char* kCreateFields =
    "CREATE TABLE fields (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL, "
    "name TEXT COLLATE NOCASE, fieldname TEXT, fieldtype TEXT);";
inline constexpr const char* kInsertField = "INSERT INTO fields (name, fieldname, fieldtype) VALUES (?, ?, ?)";
/// Single-quoted constants, so the rule holds on engines that refuse
/// double-quoted string literals.
inline constexpr const char* kValidityQuery =
    "SELECT COUNT(*) AS tablecount FROM sqlite_master WHERE (tbl_name='layout' OR "
    "tbl_name='fields' OR tbl_name='data') AND type='table'";
inline constexpr const char* kSelectFields = "SELECT * FROM fields ORDER BY id";
inline constexpr const char* kCountCards = "SELECT COUNT(*) AS cardcount FROM data";
inline constexpr const char* kFirstCard = "SELECT * FROM data ORDER BY id LIMIT 1";
inline constexpr const char* kInsertCard = "INSERT INTO data DEFAULT VALUES RETURNING id";
/// The ORDER BY list of the cards when no sort is in force.
inline constexpr const char* kOrderById = "id";
/// The same order turned round: the last card by id first.
inline constexpr const char* kOrderByIdReversed = "id DESC";
inline constexpr const char* kDeleteCard = "DELETE FROM data WHERE id=?";
inline constexpr const char* kCardExists = "SELECT 1 FROM data WHERE id=?";
/// Prepared, never run: its result columns are the data table's.
inline constexpr const char* kAllData = "SELECT * FROM data";
/// With no LIMIT, SQLite sorts in runs that it merges through temporary
/// files; held in memory it sorts one long list instead, twice as slow, and
/// keeps every card at once. For statements that read every card.
inline constexpr const char* kSortInFiles = "PRAGMA temp_store=FILE";

/// Writes a column name read from a card file as an SQL identifier that can
/// only ever name a column: wrapped in double quotes, inner quotes doubled.
std::string quoteIdentifier(std::string_view name);

/// Every card in the order of `terms`, an ORDER BY list.
std::string orderedCardsStatement(std::string_view terms);

/// The id of every card in the order of `terms`.
std::string orderedIdsStatement(std::string_view terms);

/// The cards whose ids are bound to its `count` parameters, in no order.
std::string cardsWithIdsStatement(std::size_t count);

/// The one card at the 0-based `offset` in the order of `terms`.
std::string cardAtStatement(std::string_view terms, std::int64_t offset);

/// Writes these columns of one card in one statement: the values are bound
/// first, in this order, the id last.
std::string updateCardStatement(const std::vector<std::string_view>& columns);

/// Adds one card with these columns bound in this order; yields its id
/// unless `returningId` is false. With `rows`, that many cards in one
/// statement, their values bound card after card.
std::string insertCardStatement(const std::vector<std::string>& columns, bool returningId = true, std::size_t rows = 1);

/// Runs of ids, each from first to last, for firstOfIdsStatement().
inline constexpr const char* kCreateIdRuns =
    "CREATE TEMP TABLE id_runs (first INTEGER PRIMARY KEY, last INTEGER NOT NULL)";
inline constexpr const char* kInsertIdRun = "INSERT INTO temp.id_runs VALUES (?, ?)";

/// The id of the first card in the order of `terms` among those whose ids
/// lie in the runs of temp.id_runs and between the ids bound first and
/// second (the smallest and the largest of them).
std::string firstOfIdsStatement(std::string_view terms);

/// The 0-based position in the order of `terms` of the card whose id is bound.
std::string positionStatement(std::string_view terms);

/// The column definition of a field type in the data table.
std::string_view columnDefinition(FieldType type);

/// The name of the column that holds field number `position` (0-based).
std::string columnNameFor(std::size_t position);

/// The CREATE TABLE statement of the data table for these fields, character
/// for character as card files have always been written.
std::string dataTableStatement(const std::vector<FieldDef>& fields);

/// True when the file holds tables named exactly layout, fields and data.
/// Never creates the file. Throws SQLite::Exception when it is no database.
/// Reads nothing but the schema; the field list is read when the file is loaded.
bool isCardFile(const std::string& path);

/// The number of cards in the file. Commands count again after a change
/// instead of adjusting the count, so it always matches what the file holds.
std::int64_t countCards(Connection& connection);

/// The id in `column` of the card in the current row of `query`. Cards are
/// saved and deleted by id; in a file from elsewhere an id that is no integer
/// would be cut to one and name another card, or none: throws StoreError
/// (CardIdNotInteger).
std::int64_t cardIdOf(const Query& query, int column);

/// Checks the columns of a field list, in the data table open on
/// `connection`: a column named twice would let one field's save write the
/// old value over another's edit, the id column would move a card to another
/// id, and a column the data table lacks would fail every fetch (and after
/// Add the edits typed meanwhile would have no card to go to). Throws
/// StoreError (ColumnNamedTwice, ColumnHoldsIds, ColumnNotInData), naming the
/// column.
void checkFieldColumns(Connection& connection, const std::vector<std::string>& columns);

/// After a change to the card `id`: in a file from elsewhere the id column
/// need not be unique, and a change meant for the card on screen must not
/// reach the others that share its id. Throws StoreError with `code` when it
/// did.
void refuseSharedId(Connection& connection, std::int64_t id, StoreError::Code code);

/// After an update of the card `id`: one that reached no card stored
/// nothing, because another program deleted the card (CardGone) or a trigger
/// of the file ignored the change (SaveIgnored). Reporting that as a save
/// would drop the edits without a word, so it throws.
void refuseNoCard(Connection& connection, std::int64_t id);

/// Creates the card-file tables in `path` (created when missing) in two
/// commits: first the empty layout and fields tables, then the field rows
/// together with the data table. Throws on any database failure, after
/// rolling back what the failing step had not committed.
void createCardFile(const std::string& path, const std::vector<FieldDef>& fields);

/// The same statements in the caller's transaction on `connection`, which
/// then holds them all or none.
void createCardFileTables(Connection& connection, const std::vector<FieldDef>& fields);

} // namespace orvane
