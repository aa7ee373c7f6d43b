// The card list: which cards it lists in which order, the texts of a page of
// rows, what it notices of other programs, and that its filter keeps exactly
// the cards Find finds.

#include "CardFileFixture.h"
#include "support/SessionText.h"

#include "store/CardFileSession.h"
#include "store/CardList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvane::test {
namespace {

using Ids = std::vector<std::int64_t>;
using Cells = std::vector<std::string>;

const std::string kEllipsis = "\xE2\x80\xA6";

/// Name (TEXT), Age (INTEGER), Price (REAL); cards with ids 2, 3, 5, 8, 9 and
/// ties in Age, so a sort must fall back on the id.
class CardListTest : public CardFileFixture {
protected:
    void SetUp() override
    {
        makeCardFile({{"Name", FieldType::Text}, {"Age", FieldType::Integer}, {"Price", FieldType::Real}});
        exec("INSERT INTO data (id, field0, field1, field2) VALUES "
             "(2, 'Dora', 30, 1.5), (3, 'anna', 41, 0.1), (5, 'Carla', 30, 2.25), (8, 'Bernd', 41, 0.0), "
             "(9, 'emil meier', 30, 100.0)");
        session.Load();
    }

    ListSource source() const { return {path, session.state().ColumnNames, session.orderTerms()}; }

    CardFileSession session{path};
};

TEST_F(CardListTest, ListsTheIdsInTheCurrentOrder)
{
    const struct {
        const char* what;
        std::vector<SortCriterion> sort;
        Ids ids;
    } cases[] = {
        {"by id", {}, {2, 3, 5, 8, 9}},
        // Capitals sort before small letters, as the engine compares bytes.
        {"by name", {{"Name", SortDirection::Increasing}}, {8, 5, 2, 3, 9}},
        {"ties in age follow the id", {{"Age", SortDirection::Increasing}}, {2, 5, 9, 3, 8}},
        {"decreasing, ties still by increasing id", {{"Age", SortDirection::Decreasing}}, {3, 8, 2, 5, 9}},
        {"two keys", {{"Age", SortDirection::Decreasing}, {"Price", SortDirection::Increasing}}, {8, 3, 2, 5, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.sort.empty())
            session.Unsort();
        else
            session.Sort(c.sort);
        const ListedCards listed = listCards(source(), "");
        EXPECT_EQ(listed.ids, c.ids);
        EXPECT_TRUE(listed.places.empty());
        EXPECT_EQ(listed.total, 5);
        // The list's order is the editor's: its n-th row is the editor's card n.
        for (std::size_t row = 0; row < listed.ids.size(); ++row) {
            session.ShowCardAt(static_cast<std::int64_t>(row));
            EXPECT_EQ(session.state().CardId, listed.ids[row]);
        }
    }
}

TEST_F(CardListTest, FilterKeepsTheMatchingCardsWithTheirPlaces)
{
    session.Sort({{"Age", SortDirection::Increasing}}); // 2, 5, 9, 3, 8
    const struct {
        const char* filter;
        Ids ids;
        std::vector<std::int32_t> places;
    } cases[] = {
        {"A", {2, 5, 3}, {0, 1, 3}},                         // Dora, Carla, anna: letter case ignored
        {"MEIER", {9}, {2}},         {"41", {3, 8}, {3, 4}}, // an INTEGER by its text
        {"0.1", {3}, {3}},                                   // a REAL as shown
        {"100.0", {}, {}},                                   // shown as 100
        {"zebra", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        const ListedCards listed = listCards(source(), c.filter);
        EXPECT_EQ(listed.ids, c.ids);
        EXPECT_EQ(listed.places, c.places);
        EXPECT_EQ(listed.total, 5);
    }
}

TEST_F(CardListTest, ListingStopsWhenTheListenerSaysSo)
{
    for (const char* filter : {"", "a"}) {
        const ListedCards listed = listCards(source(), filter, [](std::int64_t, std::int64_t) { return false; });
        EXPECT_TRUE(listed.cancelled);
        EXPECT_TRUE(listed.ids.empty());
        std::int64_t heard = -1;
        const ListedCards whole = listCards(source(), filter, [&](std::int64_t, std::int64_t total) {
            heard = total;
            return true;
        });
        EXPECT_FALSE(whole.cancelled);
        EXPECT_EQ(heard, 5);
    }
}

TEST(ListCellText, FirstLineCutTo200Characters)
{
    const std::string ae = "\xC3\xA4"; // two bytes, one character
    std::string twoHundredAe;
    for (int i = 0; i < 200; ++i)
        twoHundredAe += ae;
    const struct {
        const char* what;
        std::string value;
        std::string cell;
    } cases[] = {
        {"empty", "", ""},
        {"short", "Hamburg", "Hamburg"},
        {"second line left out", "first\nsecond", "first" + kEllipsis},
        {"carriage return", "first\r\nsecond", "first" + kEllipsis},
        {"paragraph separator", "first\xE2\x80\xA9second", "first" + kEllipsis},
        {"a line break at the end", "only\n", "only" + kEllipsis},
        {"exactly 200", std::string(200, 'x'), std::string(200, 'x')},
        {"201 cut", std::string(201, 'x'), std::string(200, 'x') + kEllipsis},
        {"characters, not bytes", twoHundredAe, twoHundredAe},
        {"characters cut whole", twoHundredAe + ae, twoHundredAe + kEllipsis},
        {"bytes that are no UTF-8 kept",
         "a\xFF\xFE"
         "b",
         "a\xFF\xFE"
         "b"},
        {"a long value", std::string(5'000'000, 'y'), std::string(200, 'y') + kEllipsis},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(listCellText(c.value), c.cell);
    }
}

TEST_F(CardFileFixture, PageShowsEveryKindOfValueAsTheGridDoes)
{
    script("INSERT INTO fields (name, fieldname, fieldtype) VALUES "
           "('t','T','TEXT'),('i','I','INTEGER'),('r','R','REAL'),('u','U','TEXT'); "
           "CREATE TABLE data (id INTEGER PRIMARY KEY, t TEXT, i INTEGER, r REAL, u); "
           "INSERT INTO data VALUES (1, NULL, NULL, NULL, NULL), "
           "(2, x'61FF62', 7, 0.30000000000000004, x'0001'), "
           "(3, 'line one' || char(10) || 'line two', -5, 1e15, 2.5), "
           "(4, printf('%.300c', 'z'), 'text in integer', 'x', 12)");
    ListReader reader(path);
    const std::vector<std::string> columns{"t", "i", "r", "u"};
    const auto rows = reader.rows(columns, {4, 2, 99, 1, 3});
    ASSERT_EQ(rows.size(), 5U);
    // Each value read as its column's kind, as the grid reads it.
    EXPECT_EQ(rows[0], (Cells{std::string(200, 'z') + kEllipsis, "0", "0", "12"}));
    EXPECT_EQ(rows[1], (Cells{"a\xFF"
                              "b",
                              "7", "0.3", std::string("\0\1", 2)}));
    EXPECT_FALSE(rows[2]) << "no card has id 99";
    EXPECT_EQ(rows[3], (Cells{"", "", "", ""}));
    EXPECT_EQ(rows[4], (Cells{"line one" + kEllipsis, "-5", "1E15", "2.5"}));
}

TEST_F(CardListTest, AnotherProgramAddingAndDeletingBetweenTwoPages)
{
    ListReader reader(path);
    EXPECT_FALSE(reader.changed());
    const ListedCards before = listCards(source(), "");
    const auto first = reader.rows(session.state().ColumnNames, {before.ids[0], before.ids[1]});
    EXPECT_EQ(first[1], (Cells{"anna", "41", "0.1"}));
    EXPECT_FALSE(reader.changed()) << "reading changes nothing";

    exec("DELETE FROM data WHERE id=5; INSERT INTO data (id, field0, field1, field2) VALUES (4, 'Fritz', 1, 1.0); "
         "UPDATE data SET field0='Anna' WHERE id=3");
    EXPECT_TRUE(reader.changed());
    EXPECT_FALSE(reader.changed()) << "told once";

    // The second page, read by the ids listed before: the deleted card is
    // missing, the others as the file holds them now.
    const auto second = reader.rows(session.state().ColumnNames, {before.ids[2], before.ids[3]});
    EXPECT_FALSE(second[0]);
    EXPECT_EQ(second[1], (Cells{"Bernd", "41", "0"}));
    EXPECT_EQ(reader.rows(session.state().ColumnNames, {3})[0], (Cells{"Anna", "41", "0.1"}));

    // Listed again, the new card stands in its place in the order.
    EXPECT_EQ(listCards(source(), "").ids, (Ids{2, 3, 4, 8, 9}));

    // The editor's own commands are other connections too.
    session.ShowCardAt(1);
    edit(session, 0, "Anne");
    session.NavNext();
    EXPECT_TRUE(reader.changed());

    // Fields added and deleted since the reader last read: a page has the
    // columns the file has now, on the connection kept open.
    exec("ALTER TABLE data ADD COLUMN field3 TEXT DEFAULT ''; UPDATE data SET field3='new' WHERE id=2; "
         "ALTER TABLE data DROP COLUMN field1");
    EXPECT_TRUE(reader.changed());
    EXPECT_EQ(reader.rows({"field0", "field2", "field3"}, {2, 3})[0], (Cells{"Dora", "1.5", "new"}));
}

// Shows the card a list row names, as a move does, also when the list is
// out of date.
TEST_F(CardListTest, ShowsTheListedCardWhereverItStands)
{
    session.Sort({{"Name", SortDirection::Increasing}}); // 8, 5, 2, 3, 9
    EXPECT_TRUE(session.ShowListedCard(2, 2));
    EXPECT_EQ(status(session), "Card 3 of 5");
    EXPECT_EQ(session.state().CardId, 2);

    // Another program renamed a card so that card 2 moved one place on.
    exec("UPDATE data SET field0='Dorothea' WHERE id=2; UPDATE data SET field0='Ben' WHERE id=3");
    EXPECT_TRUE(session.ShowListedCard(2, 2));
    EXPECT_EQ(status(session), "Card 4 of 5");
    EXPECT_EQ(session.values()[0], "Dorothea");

    // The edits go first, to the card they were made on.
    edit(session, 0, "Dora");
    EXPECT_TRUE(session.ShowListedCard(9, 4));
    EXPECT_EQ(RawDb(path).value("SELECT field0 FROM data WHERE id=2"), "Dora");
    EXPECT_EQ(status(session), "Card 5 of 5");

    // A card deleted meanwhile is not shown; nothing moves.
    exec("DELETE FROM data WHERE id=5");
    EXPECT_FALSE(session.ShowListedCard(5, 1));
    EXPECT_EQ(session.state().CardId, 9);
    EXPECT_EQ(status(session), "Card 5 of 5");
}

// One rule decides for Find and the list's filter: for each text, the cards
// Find visits going round the order are exactly the cards the filter keeps.
TEST_F(CardFileFixture, FindAndTheFilterAgree)
{
    script("INSERT INTO fields (name, fieldname, fieldtype) VALUES ('a','A','TEXT'),('b','B','REAL'),('c','C','TEXT'); "
           "CREATE TABLE data (id INTEGER PRIMARY KEY, a TEXT, b REAL, c); "
           "INSERT INTO data VALUES (1, 'STRASSE', 1.5, NULL), (2, 'Straße', 0.30000000000000004, 'x'), "
           "(3, 'ΣΊΣΥΦΟΣ', 1e15, x'C4'), (4, 'σίσυφος', NULL, 'İstanbul'), (5, x'61FF', 2, 'a' || char(10) || 'b'), "
           "(6, '', 100.0, 'ǅ'), (7, 'ǆ', -0.0, 'ǲ')");
    CardFileSession find(path);
    find.Load();
    const ListSource source{path, find.state().ColumnNames, find.orderTerms()};
    for (const char* text : {"strasse", "STRAßE", "ß", "σίσυφος", "ΣΊΣΥΦΟΣ", "ς", "1e15", "0.3", "100", "\xFF", "\xC4",
                             "i̇stanbul", "istanbul", "a\nb", "Ǆ", "ǆ", "-0", "1.5", "x"}) {
        SCOPED_TRACE(text);
        std::set<std::int64_t> found;
        find.NavFirst();
        for (int i = 0; i < 8; ++i) {
            const FindResult result = find.FindCard(text, std::nullopt, FindDirection::Next);
            if (result.outcome != SearchOutcome::Found || !found.insert(find.state().CardId).second)
                break;
        }
        const ListedCards listed = listCards(source, text);
        EXPECT_EQ(std::set<std::int64_t>(listed.ids.begin(), listed.ids.end()), found);
    }
}

} // namespace
} // namespace orvane::test
