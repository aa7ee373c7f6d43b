/*
 * Wraps one SQLite connection, opened in the constructor and closed in the destructor, and turns
 * its errors into exceptions. Queries build on one another: table() steps the statement and copies
 * out the text, rows() joins each row into a line, and the card helpers assemble their results
 * from rows(). Since these return copies, no statement stays open between calls.
 */
#include "support/RawDb.h"

#include <stdexcept>

namespace orvane::test {

namespace {

int flagsFor(RawDb::Open how)
{
    switch (how) {
    case RawDb::Open::ReadOnly:
        return SQLITE_OPEN_READONLY;
    case RawDb::Open::Create:
        return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    case RawDb::Open::ReadWrite:
        break;
    }
    return SQLITE_OPEN_READWRITE;
}

} // namespace

RawDb::RawDb(const std::string& path, Open how)
{
    if (sqlite3_open_v2(path.c_str(), &db_, flagsFor(how), nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must be closed here
        // because a throwing constructor never runs the destructor. The message is copied first,
        // as it belongs to the handle.
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error(message + ": " + path);
    }
}

RawDb::~RawDb()
{
    sqlite3_close(db_);
}

void RawDb::exec(const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

std::vector<std::vector<std::string>> RawDb::table(const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    // Compiles only the first statement in sql; text after it is ignored, so scripts belong in
    // exec().
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db_));
    std::vector<std::vector<std::string>> result;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
            // The byte count keeps zero bytes inside a value, which a plain C string would cut
            // off.
            row.emplace_back(text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, i)))
                                  : std::string());
        }
        result.push_back(std::move(row));
    }
    // Finalized before the check so the statement is released on failure too; the connection still
    // holds the error text.
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db_));
    return result;
}

std::vector<std::string> RawDb::rows(const std::string& sql)
{
    std::vector<std::string> lines;
    for (const auto& row : table(sql)) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i)
            line += (i > 0 ? ", " : "") + row[i];
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string RawDb::value(const std::string& sql)
{
    const auto result = table(sql);
    if (result.empty() || result.front().empty())
        throw std::runtime_error("no row: " + sql);
    return result.front().front();
}

std::string RawDb::integrityCheck()
{
    std::string result;
    for (const std::string& line : rows("PRAGMA integrity_check"))
        result += (result.empty() ? "" : "\n") + line;
    return result;
}

std::string RawDb::quotedCard(std::int64_t id)
{
    std::string columns;
    // For columns field0 and field1 this builds quote("field0"), quote("field1"), in table order.
    for (const std::string& name : rows("SELECT name FROM pragma_table_info('data') WHERE name<>'id' ORDER BY cid"))
        columns += (columns.empty() ? "quote(" : ", quote(") + quoteName(name) + ")";
    const auto card = rows("SELECT " + columns + " FROM data WHERE id=" + std::to_string(id));
    return card.empty() ? std::string("<no card>") : card.front();
}

std::vector<std::string> RawDb::allCards()
{
    std::vector<std::string> cards;
    // The ids are all read before the loop starts, so quotedCard() runs its queries with no other
    // statement open.
    for (const std::string& id : rows("SELECT id FROM data ORDER BY id"))
        cards.push_back(id + ": " + quotedCard(std::stoll(id)));
    return cards;
}

std::vector<std::int64_t> RawDb::cardIds()
{
    std::vector<std::int64_t> ids;
    for (const std::string& id : rows("SELECT id FROM data ORDER BY id"))
        ids.push_back(std::stoll(id));
    return ids;
}

std::string RawDb::quoteName(const std::string& name)
{
    std::string quoted = "\"";
    for (const char c : name) {
        // An inner quote is doubled: a"b becomes "a""b".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

} // namespace orvane::test
