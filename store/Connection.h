#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <string>

namespace orvane {

enum class OpenMode {
    Existing, ///< the file must exist already; nothing is created
    Create    ///< a missing file is created
};

/// One connection to a card file, held for the length of a single command.
/// Card files may come from anyone, so every connection is hardened the same
/// way before the first statement runs. Throws SQLite::Exception with the
/// engine's own text when the file cannot be opened.
class Connection {
public:
    explicit Connection(const std::string& path, OpenMode mode = OpenMode::Existing);

    SQLite::Database& db() noexcept { return db_; }
    sqlite3* handle() const noexcept { return db_.getHandle(); }

    /// The rows the last INSERT, UPDATE or DELETE changed.
    std::int64_t changes() const noexcept;

    /// Has SQLite call `handler` with `context` about every `instructions`
    /// steps of its virtual machine; a non-zero answer interrupts the
    /// statement (SQLITE_INTERRUPT). A null handler removes it.
    void setProgressHandler(int instructions, int (*handler)(void*), void* context) noexcept;

private:
    SQLite::Database db_;
};

/// Runs a statement on a connection: exec plus the engine's error text on failure.
void execute(Connection& connection, const char* sql);

} // namespace orvane
