/*
 * Wraps one SQLite statement from compilation to release and turns the engine's result codes into
 * exceptions. A caller binds values, steps through the rows while step() says true, reads the
 * current row, and calls reset() before the next run. Preparing, binding and resetting pass
 * through check(), while step() sorts its own codes, since it has two good outcomes.
 */
#include "store/Query.h"

#include "store/Rows.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

namespace orvane {

Query::Query(Connection& connection, std::string_view sql) : db_(connection.handle())
{
    // A failed prepare leaves the statement null, so throwing here, where the destructor will not
    // run, leaks nothing.
    check(sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr));
}

Query::~Query()
{
    sqlite3_finalize(statement_);
}

bool Query::step()
{
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw SQLite::Exception(db_, rc);
}

void Query::run()
{
    while (step()) {
    }
}

void Query::reset()
{
    // SQLite repeats the error of a failed step here, so a reset after one throws as well.
    check(sqlite3_reset(statement_));
}

void Query::bind(int position, std::int64_t value)
{
    check(sqlite3_bind_int64(statement_, position, value));
}

void Query::bind(int position, double value)
{
    check(sqlite3_bind_double(statement_, position, value));
}

void Query::bind(int position, std::string_view text)
{
    // An empty view may point nowhere, which SQLite would bind as NULL.
    check(sqlite3_bind_text(statement_, position, text.data() ? text.data() : "", static_cast<int>(text.size()),
                            SQLITE_TRANSIENT));
}

void Query::bindUnowned(int position, std::string_view text)
{
    check(sqlite3_bind_text(statement_, position, text.data() ? text.data() : "", static_cast<int>(text.size()),
                            SQLITE_STATIC));
}

int Query::column(std::string_view name) const
{
    return resultColumn(statement_, name);
}

bool Query::holdsInteger(int column) const noexcept
{
    return sqlite3_column_type(statement_, column) == SQLITE_INTEGER;
}

std::int64_t Query::int64(int column) const noexcept
{
    return sqlite3_column_int64(statement_, column);
}

void Query::check(int rc) const
{
    if (rc != SQLITE_OK)
        throw SQLite::Exception(db_, rc);
}

} // namespace orvane
