#pragma once

// What a program with no overhead of its own would do for each command:
// sqlite3_open_v2 with SQLite's defaults (no pragma, no config), then
// prepare, step and finalize of exactly the statements the command issues,
// then sqlite3_close. The statement texts come from the store's own
// constants and builders, so the two sides always run the same SQL.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

class BareDb {
public:
    explicit BareDb(const std::string& path);
    ~BareDb();
    BareDb(const BareDb&) = delete;
    BareDb& operator=(const BareDb&) = delete;
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

class BareStatement {
public:
    BareStatement(const BareDb& db, const std::string& sql);
    ~BareStatement();
    BareStatement(const BareStatement&) = delete;
    BareStatement& operator=(const BareStatement&) = delete;
    /// True while there is a row; throws on an error.
    bool step();
    sqlite3_stmt* get() const { return st_; }

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

/// A value as SaveCard binds it, converted beforehand so the bare side does
/// no conversion of its own.
struct TypedValue {
    int kind = SQLITE_TEXT; // SQLITE_TEXT, SQLITE_INTEGER or SQLITE_FLOAT
    std::string text;
    std::int64_t integer = 0;
    double real = 0.0;
};

/// Load: the field list, the count and the first card.
void bareLoad(const std::string& path);
/// ShowCard: the card at `offset` in the order of `terms`.
void bareShow(const std::string& path, const std::string& terms, std::int64_t offset);
/// SaveCard: one update of these columns in one transaction.
void bareSave(const std::string& path, const std::vector<std::string>& columns, const std::vector<TypedValue>& values,
              std::int64_t id);
/// Add (and Copy, which issues the same statements): the insert, the count
/// and the fetch of the new last card. Returns the new card's id.
std::int64_t bareAdd(const std::string& path);
/// Delete: the delete, the count and the fetch of the new last card.
void bareDelete(const std::string& path, std::int64_t id);
/// Find with no match: the count, then every card in the order of `terms`,
/// each user field's text as SQLite gives it tested by the store's own
/// letter-case rule. Returns the cards that held `wanted` (none, when timed).
std::int64_t bareSearch(const std::string& path, const std::string& terms, const std::string& wanted);
/// SQLite's own rebuild of the data table, as its documentation gives it:
/// in one transaction CREATE the new table from `columns` (each a column's
/// definition), INSERT ... SELECT `selected` (the id first) from data, DROP
/// data, RENAME the new table to data.
void bareRebuild(const std::string& path, const std::vector<std::string>& columns, const std::string& selected);
/// Runs statements as they are, in one transaction.
void bareScript(const std::string& path, const std::string& sql);
/// The plainest export: SQLite's own text of each value through stdio.
void bareExport(const std::string& path, const std::string& query, const std::string& target);

} // namespace bench
