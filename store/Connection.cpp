#include "store/Connection.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

namespace orvane {
namespace {

int openFlags(OpenMode mode)
{
    // A connection lives inside one command on one thread, so SQLite need
    // not lock it on every call (bench/README.md has what that saves).
    int flags = SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX;
    if (mode == OpenMode::Create)
        flags |= SQLite::OPEN_CREATE;
    return flags;
}

void configure(sqlite3* db, int option, int value)
{
    const int rc = sqlite3_db_config(db, option, value, nullptr);
    if (rc != SQLITE_OK)
        throw SQLite::Exception(db, rc);
}

} // namespace

Connection::Connection(const std::string& path, OpenMode mode)
    // A short busy wait rides out a momentary lock; a longer one would look like a hang.
    : db_(path, openFlags(mode), 250)
{
    sqlite3* db = db_.getHandle();
    // A card file from elsewhere must not be able to run code or corrupt itself
    // through its schema; none of these settings changes what is stored.
    configure(db, SQLITE_DBCONFIG_DEFENSIVE, 1);
    configure(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0);
    configure(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0);
    // A sorted fetch keeps the cards before its position in a temporary
    // b-tree, far faster in memory than in a file. Every command reads each
    // page about once, so a small page cache serves as well as the default
    // 2 MB and stays in the processor's cache (bench/README.md has the
    // figures for both).
    execute(*this, "PRAGMA temp_store=MEMORY; PRAGMA cache_size=-128");
}

std::int64_t Connection::changes() const noexcept
{
    return sqlite3_changes64(db_.getHandle());
}

void Connection::setProgressHandler(int instructions, int (*handler)(void*), void* context) noexcept
{
    sqlite3_progress_handler(db_.getHandle(), instructions, handler, context);
}

void execute(Connection& connection, const char* sql)
{
    connection.db().exec(sql);
}

} // namespace orvane
