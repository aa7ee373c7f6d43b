/*
 * Builds the SQL text for reading, ordering, saving and adding cards, checks files and changes
 * against what a save or delete relies on, and creates new card files. The statement builders run
 * nothing: they leave a ? for each value, and the caller binds in the order the marks appear. An
 * ORDER BY list passed as `terms` goes in as it stands, so column names in it must already be
 * quoted with quoteIdentifier(). The refuse functions judge the last change on the connection, so
 * they belong right after it and before the commit.
 */
#include "store/CardFile.h"

#include "store/Connection.h"
#include "store/Query.h"
#include "store/Rows.h"
#include "store/TextCase.h"

#include <SQLiteCpp/Transaction.h>

#include <set>

namespace orvane {

// The name a"b becomes "a""b". The space reserved covers the two outer quotes; each inner quote
// adds one character more.
std::string quoteIdentifier(std::string_view name)
{
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted.push_back('"');
    for (const char c : name) {
        if (c == '"')
            quoted.push_back('"');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

std::string orderedCardsStatement(std::string_view terms)
{
    return "SELECT * FROM data ORDER BY " + std::string(terms);
}

std::string orderedIdsStatement(std::string_view terms)
{
    return "SELECT id FROM data ORDER BY " + std::string(terms);
}

// A count of 3 gives IN (?, ?, ?). A count of 0 gives IN (), which SQLite accepts and which
// matches no card.
std::string cardsWithIdsStatement(std::size_t count)
{
    std::string sql = "SELECT * FROM data WHERE id IN (";
    for (std::size_t i = 0; i < count; ++i)
        sql += i > 0 ? ", ?" : "?";
    sql += ')';
    return sql;
}

std::string cardAtStatement(std::string_view terms, std::int64_t offset)
{
    return orderedCardsStatement(terms) + " LIMIT 1 OFFSET " + std::to_string(offset);
}

// Needs at least one column, since an empty SET list is a syntax error; a save with no changed
// field has to return before it gets here.
std::string updateCardStatement(const std::vector<std::string_view>& columns)
{
    std::string sql = "UPDATE data SET ";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            sql += ", ";
        sql += quoteIdentifier(columns[i]);
        sql += "=?";
    }
    sql += " WHERE id=?";
    return sql;
}

// Two columns and two rows end in VALUES (?, ?), (?, ?), four values to bind. Without columns
// `rows` has no effect: DEFAULT VALUES adds a single card.
std::string insertCardStatement(const std::vector<std::string>& columns, bool returningId, std::size_t rows)
{
    const std::string returning = returningId ? " RETURNING id" : "";
    if (columns.empty())
        return "INSERT INTO data DEFAULT VALUES" + returning;
    std::string sql = "INSERT INTO data (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            sql += ", ";
        sql += quoteIdentifier(columns[i]);
    }
    sql += ") VALUES ";
    for (std::size_t row = 0; row < rows; ++row) {
        sql += row > 0 ? ", (" : "(";
        for (std::size_t i = 0; i < columns.size(); ++i)
            sql += i > 0 ? ", ?" : "?";
        sql += ')';
    }
    sql += returning;
    return sql;
}

// The subquery takes the run with the greatest first not above the id and asks whether it reaches
// that far. With runs 3 to 5 and 9 to 12, id 10 finds last 12 and passes, while id 7 finds last 5
// and fails. This holds only while runs do not overlap, as just one run is looked at.
std::string firstOfIdsStatement(std::string_view terms)
{
    // The range check lets SQLite visit only the ids between the first and
    // the last added, which are all of them in a file whose ids grow.
    std::string sql = "SELECT id FROM data WHERE id BETWEEN ? AND ? AND "
                      "(SELECT last FROM temp.id_runs WHERE first <= data.id ORDER BY first DESC LIMIT 1) >= id "
                      "ORDER BY ";
    sql += terms;
    sql += " LIMIT 1";
    return sql;
}

// The cards are numbered in the inner query, before the id is matched; a WHERE inside it would
// leave one row, always numbered first. ROW_NUMBER() starts at 1, hence the - 1.
std::string positionStatement(std::string_view terms)
{
    return "SELECT position FROM (SELECT id, ROW_NUMBER() OVER (ORDER BY " + std::string(terms)
           + ") - 1 AS position FROM data) WHERE id=?";
}

FieldType fieldTypeFromText(std::string_view stored)
{
    const std::string upper = upperAscii(stored);
    if (upper == "INTEGER")
        return FieldType::Integer;
    if (upper == "REAL")
        return FieldType::Real;
    return FieldType::Text;
}

std::string_view fieldTypeText(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
        return "INTEGER";
    case FieldType::Real:
        return "REAL";
    case FieldType::Text:
        break;
    }
    return "TEXT";
}

std::string_view columnDefinition(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
        return "INTEGER DEFAULT 0";
    case FieldType::Real:
        return "REAL DEFAULT 0.0";
    case FieldType::Text:
        break;
    }
    return "TEXT DEFAULT \"\"";
}

std::string columnNameFor(std::size_t position)
{
    return "field" + std::to_string(position);
}

// Each field brings its own leading comma, so an empty list still gives a valid table with the id
// column alone.
std::string dataTableStatement(const std::vector<FieldDef>& fields)
{
    std::string sql = "CREATE TABLE data (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        sql += ',';
        sql += columnNameFor(i);
        sql += ' ';
        sql += columnDefinition(fields[i].type);
    }
    sql += ");";
    return sql;
}

std::int64_t countCards(Connection& connection)
{
    Query count(connection, kCountCards);
    // COUNT(*) yields one row even for an empty table, so there is a row to read without testing
    // the result.
    count.step();
    return count.int64(count.column("cardcount"));
}

std::int64_t cardIdOf(const Query& query, int column)
{
    if (!query.holdsInteger(column))
        throw StoreError(StoreError::Code::CardIdNotInteger);
    return query.int64(column);
}

void checkFieldColumns(Connection& connection, const std::vector<std::string>& columns)
{
    std::set<std::string> seen;
    for (const std::string& column : columns) {
        // Column names match with ASCII letter case ignored, as SQLite matches them.
        const std::string key = upperAscii(column);
        if (key == "ID")
            throw StoreError(StoreError::Code::ColumnHoldsIds, column);
        if (!seen.insert(key).second)
            throw StoreError(StoreError::Code::ColumnNamedTwice, column);
    }
    Query data(connection, kAllData);
    try {
        const ResultColumns found(data.handle(), columns);
    } catch (const StoreError& missing) {
        // Only the missing column gets the code that speaks of the field list; any other failure
        // passes through unchanged.
        if (missing.code() != StoreError::Code::MissingColumn)
            throw;
        throw StoreError(StoreError::Code::ColumnNotInData, missing.name());
    }
}

void refuseSharedId(Connection& connection, std::int64_t id, StoreError::Code code)
{
    if (connection.changes() > 1)
        throw StoreError(code, id);
}

void refuseNoCard(Connection& connection, std::int64_t id)
{
    if (connection.changes() != 0)
        return;
    // The count of 0 looks the same in both cases, so a lookup by id tells them apart: a card
    // still there means the update was ignored.
    Query card(connection, kCardExists);
    card.bind(1, id);
    throw StoreError(card.step() ? StoreError::Code::SaveIgnored : StoreError::Code::CardGone, id);
}

bool isCardFile(const std::string& path)
{
    Connection connection(path, OpenMode::Existing);
    Query query(connection, kValidityQuery);
    // Indexes and triggers also carry their table's name in tbl_name, so the query counts tables
    // only. Table names are unique, so 3 means that each of them is there.
    return query.step() && query.int64(query.column("tablecount")) == 3;
}

namespace {

void createEmptyTables(Connection& connection)
{
    execute(connection, kCreateLayout);
    execute(connection, kCreateFields);
}

// The field row and the data column of field i both get their name from columnNameFor(i), which is
// what ties them together; changing one side alone would leave fields pointing at no column.
void defineFields(Connection& connection, const std::vector<FieldDef>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        Query insert(connection, kInsertField);
        insert.bind(1, columnNameFor(i));
        insert.bind(2, fields[i].name);
        insert.bind(3, fieldTypeText(fields[i].type));
        insert.run();
    }
    execute(connection, dataTableStatement(fields).c_str());
}

} // namespace

void createCardFile(const std::string& path, const std::vector<FieldDef>& fields)
{
    Connection connection(path, OpenMode::Create);
    {
        SQLite::Transaction transaction(connection.db());
        createEmptyTables(connection);
        transaction.commit();
    }
    // If this second step fails, the file stays behind with two of its three tables, and
    // isCardFile() answers false for it.
    SQLite::Transaction transaction(connection.db());
    defineFields(connection, fields);
    transaction.commit();
}

void createCardFileTables(Connection& connection, const std::vector<FieldDef>& fields)
{
    createEmptyTables(connection);
    defineFields(connection, fields);
}

} // namespace orvane
