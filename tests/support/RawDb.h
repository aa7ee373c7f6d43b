#pragma once

// SQLite as any other program sees a card file: a connection with SQLite's
// defaults that never goes through the store, so tests set files up and check
// what a command wrote independently of the code they test.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::test {

/// One plain connection. Values read as SQLite's own text conversion gives
/// them, byte for byte; NULL reads as empty. Every failure throws
/// std::runtime_error with SQLite's message.
class RawDb {
public:
    enum class Open { ReadWrite, ReadOnly, Create };

    explicit RawDb(const std::string& path, Open how = Open::ReadWrite);
    ~RawDb();
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    /// Runs one statement or several.
    void exec(const std::string& sql);
    /// Every row of a query, column by column.
    std::vector<std::vector<std::string>> table(const std::string& sql);
    /// Every row of a query, its columns joined by ", ". Columns taken
    /// through quote() keep their storage class visible ('3', 3 and 3.0 differ).
    std::vector<std::string> rows(const std::string& sql);
    /// The first column of the first row; throws when there is no row.
    std::string value(const std::string& sql);
    /// PRAGMA integrity_check, its lines joined: "ok" when the file is sound.
    std::string integrityCheck();

    /// The user columns of the card with this id in column order, each
    /// through quote(); "<no card>" when there is none.
    std::string quotedCard(std::int64_t id);
    /// Every card as "id: values", in id order: a snapshot to compare before and after.
    std::vector<std::string> allCards();
    std::vector<std::int64_t> cardIds();

    /// A name as an SQL identifier in double quotes, whatever it holds.
    static std::string quoteName(const std::string& name);

    sqlite3* handle() const noexcept { return db_; }

private:
    sqlite3* db_ = nullptr;
};

} // namespace orvane::test
