#pragma once

#include "store/Connection.h"

#include <cstdint>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace orvane {

/// A prepared statement over a Connection, closed when it goes out of scope.
/// Errors are thrown as SQLite::Exception with the engine's own text.
///
/// Every statement of the store goes through this rather than SQLiteCpp's
/// SQLite::Statement: that one copies a shared pointer and checks bounds for
/// each column read, and reading every value of a card file is measurably
/// slower through it (bench/README.md, "read every value").
class Query {
public:
    Query(Connection& connection, std::string_view sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    /// Moves to the next row; false once the result has ended.
    bool step();
    /// Runs a statement that yields no rows.
    void run();
    /// Makes the statement ready to run again; the bound values stay.
    void reset();

    void bind(int position, std::int64_t value);
    void bind(int position, double value);
    void bind(int position, std::string_view text);
    /// Binds the text without a copy: it must stay until the next reset().
    void bindUnowned(int position, std::string_view text);

    /// The position of the result column `name`, ASCII letter case ignored;
    /// throws StoreError (MissingColumn) when absent.
    int column(std::string_view name) const;
    /// Whether the current row's value in `column` is stored as an integer.
    bool holdsInteger(int column) const noexcept;
    /// The current row's value in `column` as an integer.
    std::int64_t int64(int column) const noexcept;

    sqlite3_stmt* handle() const noexcept { return statement_; }

private:
    void check(int rc) const;

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

} // namespace orvane
