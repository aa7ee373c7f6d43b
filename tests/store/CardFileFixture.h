#pragma once

// Shared helpers for the store tests: a temporary folder per test, card files
// made through the store itself, and raw SQLite access that does not go
// through the store, so what a command wrote is checked independently of it.

#include "store/CardFile.h"
#include "support/TempDir.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>


#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace orvane::test {

namespace fs = std::filesystem;

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

/// Runs SQL on a database file, creating it when missing.
inline void execSql(const std::string& path, const std::string& sql)
{
    SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(sql);
}

/// Every row of a query, its columns as text joined by ", ". Columns taken
/// through quote() in the query keep their storage class visible ('3', 3 and
/// 3.0 differ), as quotedCard does.
inline std::vector<std::string> quotedRows(const std::string& path, const std::string& sql)
{
    SQLite::Database db(path, SQLite::OPEN_READONLY);
    SQLite::Statement query(db, sql);
    std::vector<std::string> rows;
    while (query.executeStep()) {
        std::string row;
        for (int i = 0; i < query.getColumnCount(); ++i) {
            if (i > 0)
                row += ", ";
            row += query.getColumn(i).getString();
        }
        rows.push_back(row);
    }
    return rows;
}

/// The user columns of the card with this id, quoted, in column order.
inline std::string quotedCard(const std::string& path, std::int64_t id)
{
    std::string columns;
    {
        SQLite::Database db(path, SQLite::OPEN_READONLY);
        SQLite::Statement info(db, "SELECT name FROM pragma_table_info('data') WHERE name<>'id' ORDER BY cid");
        while (info.executeStep()) {
            if (!columns.empty())
                columns += ", ";
            columns += "quote(" + quoteIdentifier(info.getColumn(0).getString()) + ")";
        }
    }
    const auto rows = quotedRows(path, "SELECT " + columns + " FROM data WHERE id=" + std::to_string(id));
    return rows.empty() ? std::string("<no card>") : rows.front();
}

/// Every card as "id: values", in id order: a snapshot to compare before and after.
inline std::vector<std::string> allCards(const std::string& path)
{
    std::vector<std::string> cards;
    for (const std::string& id : quotedRows(path, "SELECT id FROM data ORDER BY id"))
        cards.push_back(id + ": " + quotedCard(path, std::stoll(id)));
    return cards;
}

inline std::vector<std::int64_t> cardIds(const std::string& path)
{
    std::vector<std::int64_t> ids;
    for (const std::string& id : quotedRows(path, "SELECT id FROM data ORDER BY id"))
        ids.push_back(std::stoll(id));
    return ids;
}

/// A test with its own folder and a card file path inside it.
class CardFileFixture : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("cards.orvn");

    void makeCardFile(const std::vector<FieldDef>& fields) { createCardFile(path, fields); }
    void exec(const std::string& sql) { execSql(path, sql); }
};

} // namespace orvane::test
