// The store tunes its connections (temporary store, page cache size) and the
// allocator for speed. None of that may change a result: every fetch, export
// and write here is compared with the same statements on a connection that
// has SQLite's defaults.

#include "CardFileFixture.h"

#include "store/Allocator.h"
#include "store/CardFileSession.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace orvane::test {
namespace {

// Enough cards that a sort without LIMIT writes several sorted runs and
// merges them, and a deep fetch walks many pages.
constexpr int kCards = 40000;

class PerformanceSettings : public CardFileFixture {
protected:
    void SetUp() override
    {
        makeCardFile({{"Name", FieldType::Text}, {"Count", FieldType::Integer}, {"Amount", FieldType::Real}});
        // Texts of varied length and case, integers with many ties, reals
        // with all their digits; a few NULLs as files from elsewhere hold.
        exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kCards)
             + ") INSERT INTO data (field0, field1, field2) SELECT "
               "CASE WHEN i % 997 = 0 THEN NULL ELSE substr('aBcDeFgHiJkLmNoPqRsTuVwXyZ', 1 + i % 26, 1 + i % 9) "
               "|| printf(' %08x ', (i * 2654435761) % 4294967296) || substr('Zebra mango Kiwi', 1 + i % 5, i % 13) "
               "END, "
               "(i * 7919) % 101 - 50, (i * 0.000123456789012345 - 1.5) * (i % 7 + 1) FROM n");
    }

    // The id and the three fields, the real printed by SQLite to 15 digits.
    std::vector<std::vector<std::string>> byDefault(const std::string& order, const std::string& limit = "") const
    {
        return RawDb(path).table("SELECT id, field0, field1, printf('%.15g', field2) FROM data "
                                 "ORDER BY "
                                 + order + limit);
    }

    // A value text as the store shows it against SQLite's own text: reals
    // are compared as numbers, as the two print them differently.
    static void expectSameValues(const std::vector<std::string>& shown, const std::vector<std::string>& expected,
                                 const std::string& where)
    {
        ASSERT_EQ(shown.size(), 3u) << where;
        EXPECT_EQ(shown[0], expected[1]) << where;
        EXPECT_EQ(shown[1], expected[2]) << where;
        EXPECT_EQ(std::strtod(shown[2].c_str(), nullptr), std::strtod(expected[3].c_str(), nullptr)) << where;
    }

    // Every position kind: the ends, the middle, and neighbours across ties.
    void expectShowCardAsByDefault(CardFileSession& editor, const std::string& order)
    {
        for (const std::int64_t position : {0, 1, 57, kCards / 2, kCards / 2 + 1, kCards - 2, kCards - 1}) {
            editor.ShowCardAt(position);
            const auto expected = byDefault(order, " LIMIT 1 OFFSET " + std::to_string(position)).at(0);
            const std::string where = order + " at " + std::to_string(position);
            EXPECT_EQ(std::to_string(editor.state().CardId), expected[0]) << where;
            expectSameValues(editor.values(), expected, where);
        }
    }

    void expectExportAsByDefault(const CardFileSession& editor, const std::string& order)
    {
        const std::string target = dir.file("export.txt");
        ASSERT_EQ(editor.ExportCards(target).outcome, ExportOutcome::Written);
        const std::string bytes = readBytes(target);
        const auto expected = byDefault(order);
        std::size_t start = 0;
        for (std::size_t row = 0; row < expected.size(); ++row) {
            const std::size_t end = bytes.find('\n', start);
            ASSERT_NE(end, std::string::npos) << "export ends early, order " << order;
            std::vector<std::string> line;
            for (std::size_t field = start;;) {
                const std::size_t tab = bytes.find('\t', field);
                if (tab == std::string::npos || tab > end) {
                    line.push_back(bytes.substr(field, end - field));
                    break;
                }
                line.push_back(bytes.substr(field, tab - field));
                field = tab + 1;
            }
            expectSameValues(line, expected[row], order + " line " + std::to_string(row + 1));
            if (::testing::Test::HasFailure())
                return;
            start = end + 1;
        }
        EXPECT_EQ(start, bytes.size()) << "export has more lines, order " << order;
    }

    void expectEverythingAsByDefault()
    {
        CardFileSession editor(path);
        editor.Load();
        expectShowCardAsByDefault(editor, "id");
        expectExportAsByDefault(editor, "id");
        editor.Sort({{"Count", SortDirection::Increasing}});
        expectShowCardAsByDefault(editor, "field1 ASC, id ASC");
        expectExportAsByDefault(editor, "field1 ASC, id ASC");
        editor.Sort({{"Name", SortDirection::Decreasing}, {"Amount", SortDirection::Increasing}});
        expectShowCardAsByDefault(editor, "field0 DESC, field2 ASC, id ASC");
        expectExportAsByDefault(editor, "field0 DESC, field2 ASC, id ASC");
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

    CardFileSession editor(path);
    editor.Load();
    editor.ShowCardAt(kCards / 2);
    const std::int64_t edited = editor.state().CardId;
    editor.setValues({"it's \"new\"", "1e3", "2.5e-3"});
    editor.SaveCard();
    editor.ShowCardAt(3);
    const std::int64_t deleted = editor.state().CardId;
    editor.DataCardDelete();
    editor.DataCardAdd();

    RawDb twinDb(twin);
    const std::string id = std::to_string(edited);
    twinDb.exec("BEGIN; UPDATE data SET field0='it''s \"new\"' WHERE id=" + id
                + "; UPDATE data SET field1=1000 WHERE id=" + id + "; UPDATE data SET field2=0.0025 WHERE id=" + id
                + "; COMMIT");
    twinDb.exec("BEGIN; DELETE FROM data WHERE id=" + std::to_string(deleted) + "; COMMIT");
    twinDb.exec("BEGIN; INSERT INTO data DEFAULT VALUES; COMMIT");

    const std::string everything = "SELECT id, quote(field0), quote(field1), quote(field2) FROM data ORDER BY id";
    EXPECT_TRUE(RawDb(path).rows(everything) == RawDb(twin).rows(everything));
    EXPECT_EQ(RawDb(path).rows("SELECT * FROM sqlite_sequence"), RawDb(twin).rows("SELECT * FROM sqlite_sequence"));
    EXPECT_EQ(RawDb(path).rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

} // namespace
} // namespace orvane::test
