// The store tunes its connections (temporary store, page cache size) and the
// allocator for speed. None of that may change a result: every fetch, export
// and write here is compared with the same statements on a connection that
// has SQLite's defaults.

#include "CardFileFixture.h"

#include "store/Allocator.h"
#include "store/Editor.h"
#include "store/ValueText.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane::test {
namespace {

// Enough cards that a sort without LIMIT writes several sorted runs and
// merges them, and a deep fetch walks many pages.
constexpr int kCards = 40000;

class DefaultConnection {
public:
    explicit DefaultConnection(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    ~DefaultConnection() { sqlite3_close(db_); }
    DefaultConnection(const DefaultConnection&) = delete;
    DefaultConnection& operator=(const DefaultConnection&) = delete;

    // Each row as the store shows it: the id, then every field's value text.
    std::vector<std::vector<std::string>> rows(const std::string& sql) const
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        std::vector<std::vector<std::string>> result;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                std::string text;
                appendValueText(text, statement, i, columnKind(sqlite3_column_decltype(statement, i)));
                row.push_back(std::move(text));
            }
            result.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        return result;
    }

    void exec(const std::string& sql) const
    {
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }

private:
    sqlite3* db_ = nullptr;
};

class PerformanceSettings : public CardFileFixture {
protected:
    void SetUp() override
    {
        makeCardFile({{"Name", "TEXT"}, {"Count", "INTEGER"}, {"Amount", "REAL"}});
        // Texts of varied length and case, integers with many ties, reals
        // with all their digits; a few NULLs as files from elsewhere hold.
        exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
             std::to_string(kCards) +
             ") INSERT INTO data (field0, field1, field2) SELECT "
             "CASE WHEN i % 997 = 0 THEN NULL ELSE substr('aBcDeFgHiJkLmNoPqRsTuVwXyZ', 1 + i % 26, 1 + i % 9) "
             "|| printf(' %08x ', (i * 2654435761) % 4294967296) || substr('Zebra mango Kiwi', 1 + i % 5, i % 13) END, "
             "(i * 7919) % 101 - 50, (i * 0.000123456789012345 - 1.5) * (i % 7 + 1) FROM n");
    }

    std::vector<std::string> fetchByDefault(const std::string& order, std::int64_t offset) const
    {
        const auto rows = DefaultConnection(path).rows("SELECT id, field0, field1, field2 FROM data ORDER BY " +
                                                       order + " LIMIT 1 OFFSET " + std::to_string(offset));
        return rows.at(0);
    }

    std::string exportByDefault(const std::string& order) const
    {
        std::string bytes;
        for (const auto& row :
             DefaultConnection(path).rows("SELECT field0, field1, field2 FROM data ORDER BY " + order))
            bytes += row[0] + '\t' + row[1] + '\t' + row[2] + '\n';
        return bytes;
    }

    // Every position kind: the ends, the middle, and neighbours across ties.
    void expectShowCardAsByDefault(Editor& editor)
    {
        const std::string order = editor.IsSorted() ? editor.SortOrder : "id";
        for (const std::int64_t position : {0, 1, 57, kCards / 2, kCards / 2 + 1, kCards - 2, kCards - 1}) {
            editor.CardIndex = position;
            editor.ShowCard();
            const std::vector<std::string> expected = fetchByDefault(order, position);
            EXPECT_EQ(std::to_string(editor.CardId), expected[0]) << order << " at " << position;
            EXPECT_EQ(editor.Values, std::vector<std::string>(expected.begin() + 1, expected.end()))
                << order << " at " << position;
        }
    }

    void expectExportAsByDefault(const Editor& editor)
    {
        const std::string target = dir.file("export.txt");
        ASSERT_EQ(editor.ExportCards(target), ExportOutcome::Written);
        EXPECT_TRUE(readBytes(target) == exportByDefault(editor.IsSorted() ? editor.SortOrder : "id"))
            << "export differs, order: " << editor.SortOrder;
    }

    void expectEverythingAsByDefault()
    {
        Editor editor(path);
        editor.Load();
        expectShowCardAsByDefault(editor);
        expectExportAsByDefault(editor);
        editor.Sort({{"Count", "Increasing"}});
        expectShowCardAsByDefault(editor);
        expectExportAsByDefault(editor);
        editor.Sort({{"Name", "Decreasing"}, {"Amount", "Increasing"}});
        expectShowCardAsByDefault(editor);
        expectExportAsByDefault(editor);
    }
};

TEST_F(PerformanceSettings, FetchesAndExportsMatchADefaultConnection)
{
    expectEverythingAsByDefault();
}

TEST_F(PerformanceSettings, ResultsAreTheSameOnceTheAllocatorIsTuned)
{
    // The setting must reach SQLite before it starts, as in main(); every
    // connection of SetUp is closed, so SQLite may be stopped here.
    ASSERT_EQ(sqlite3_shutdown(), SQLITE_OK);
    tuneAllocator();
    expectEverythingAsByDefault();
}

TEST_F(PerformanceSettings, WritesMatchTheSameStatementsOnADefaultConnection)
{
    const std::string twin = dir.file("twin.orvn");
    std::filesystem::copy_file(path, twin);

    Editor editor(path);
    editor.Load();
    editor.CardIndex = kCards / 2;
    editor.ShowCard();
    const std::int64_t edited = editor.CardId;
    editor.Values = {"it's \"new\"", "1e3", "2.5e-3"};
    editor.CardModified = true;
    editor.SaveCard();
    editor.DataCardAdd();
    editor.CardModified = false;
    editor.CardIndex = 3;
    editor.ShowCard();
    const std::int64_t deleted = editor.CardId;
    editor.DataCardDelete();

    const DefaultConnection byDefault(twin);
    const std::string id = std::to_string(edited);
    byDefault.exec("BEGIN; UPDATE data SET field0='it''s \"new\"' WHERE id=" + id +
                   "; UPDATE data SET field1=1000 WHERE id=" + id + "; UPDATE data SET field2=0.0025 WHERE id=" + id +
                   "; COMMIT");
    byDefault.exec("BEGIN; INSERT INTO data DEFAULT VALUES; COMMIT");
    byDefault.exec("BEGIN; DELETE FROM data WHERE id=" + std::to_string(deleted) + "; COMMIT");

    const std::string everything =
        "SELECT id, quote(field0), quote(field1), quote(field2) FROM data ORDER BY id";
    EXPECT_TRUE(quotedRows(path, everything) == quotedRows(twin, everything));
    EXPECT_EQ(quotedRows(path, "SELECT * FROM sqlite_sequence"), quotedRows(twin, "SELECT * FROM sqlite_sequence"));
    EXPECT_EQ(quotedRows(path, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

} // namespace
} // namespace orvane::test
