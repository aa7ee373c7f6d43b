// Find: which card a search shows, on real card files (the letter-case rule
// behind it: TextCaseTest.cpp).

#include "CardFileFixture.h"
#include "support/SessionText.h"
#include "support/Thrown.h"

#include "store/CardFileSession.h"
#include "store/CardSearch.h"
#include "store/Errors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane::test {
namespace {

using Strings = std::vector<std::string>;
constexpr auto Next = FindDirection::Next;
constexpr auto Previous = FindDirection::Previous;
constexpr std::optional<std::size_t> kAnyField;

/// Name (TEXT), Age (INTEGER), Price (REAL), Note (TEXT); five cards, ids 1 to 5.
class FindTest : public CardFileFixture {
protected:
    void SetUp() override
    {
        makeCardFile({{"Name", FieldType::Text},
                      {"Age", FieldType::Integer},
                      {"Price", FieldType::Real},
                      {"Note", FieldType::Text}});
        exec("INSERT INTO data (field0, field1, field2, field3) VALUES "
             "('Anna', 30, 1.5, 'first'), ('Bernd', 41, 2.25, 'meier lives here'), ('Carla', 30, 0.1, 'x'), "
             "('Dora', 55, 100.0, 'MEIER'), ('Emil', 7, 3.5, 'last note')");
    }

    CardFileSession open()
    {
        CardFileSession session(path);
        session.Load();
        return session;
    }
};

// The whole rule of where a search looks and what it reports, on one file.
TEST_F(FindTest, FindsTheNextMatchInTheCurrentOrderAndGoesRound)
{
    const struct {
        const char* what;
        std::int64_t shown; // 1-based card shown before the search
        const char* text;
        std::optional<std::size_t> field;
        FindDirection direction;
        SearchOutcome outcome;
        std::int64_t card; // 1-based card shown afterwards
        bool wrapped;
        std::size_t matchedField;
    } cases[] = {
        {"in the middle card", 1, "carla", kAnyField, Next, SearchOutcome::Found, 3, false, 0},
        {"in the last card", 1, "LAST NOTE", kAnyField, Next, SearchOutcome::Found, 5, false, 3},
        {"in the first card, going round", 3, "anna", kAnyField, Next, SearchOutcome::Found, 1, true, 0},
        {"part of a value", 1, "lives", kAnyField, Next, SearchOutcome::Found, 2, false, 3},
        {"the next of two, not the shown one", 2, "meier", kAnyField, Next, SearchOutcome::Found, 4, false, 3},
        {"round the end, the shown card last", 4, "meier", kAnyField, Next, SearchOutcome::Found, 2, true, 3},
        {"previous", 5, "meier", kAnyField, Previous, SearchOutcome::Found, 4, false, 3},
        {"previous round the start", 2, "meier", kAnyField, Previous, SearchOutcome::Found, 4, true, 3},
        {"previous round the start to the last", 1, "emil", kAnyField, Previous, SearchOutcome::Found, 5, true, 0},
        {"the shown card the only match", 3, "carla", kAnyField, Next, SearchOutcome::Found, 3, true, 0},
        {"the shown card the only match, previous", 3, "carla", kAnyField, Previous, SearchOutcome::Found, 3, true, 0},
        {"not found", 2, "zebra", kAnyField, Next, SearchOutcome::NotFound, 2, false, 0},
        {"not found, previous", 2, "zebra", kAnyField, Previous, SearchOutcome::NotFound, 2, false, 0},
        {"only in the field asked for", 1, "meier", 0, Next, SearchOutcome::NotFound, 1, false, 0},
        {"in the field asked for", 1, "meier", 3, Next, SearchOutcome::Found, 2, false, 3},
        {"an INTEGER by its text", 1, "55", kAnyField, Next, SearchOutcome::Found, 4, false, 1},
        {"a REAL by its text", 1, "2.25", kAnyField, Next, SearchOutcome::Found, 2, false, 2},
        {"a REAL as shown, not as stored", 1, "100.0", kAnyField, Next, SearchOutcome::NotFound, 1, false, 0},
        {"the first field that holds it", 1, "30", kAnyField, Next, SearchOutcome::Found, 3, false, 1},
        {"a number in one field", 1, "1", 2, Next, SearchOutcome::Found, 3, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CardFileSession session = open();
        session.ShowCardAt(c.shown - 1);
        const FindResult result = session.FindCard(c.text, c.field, c.direction);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(status(session), "Card " + std::to_string(c.card) + " of 5");
        EXPECT_EQ(session.state().CardIndex, c.card - 1);
        EXPECT_EQ(session.state().CardId, c.card); // ids follow the positions in this file
        if (c.outcome == SearchOutcome::Found) {
            EXPECT_EQ(result.wrapped, c.wrapped);
            EXPECT_EQ(result.field, c.matchedField);
        }
    }
}

TEST_F(FindTest, TheFoundCardIsShownWithItsValues)
{
    CardFileSession session = open();
    const FindResult result = session.FindCard("meier", kAnyField, Next);
    ASSERT_EQ(result.outcome, SearchOutcome::Found);
    EXPECT_EQ(session.values(), (Strings{"Bernd", "41", "2.25", "meier lives here"}));
    // Shown as a fetch shows it: leaving it unedited writes nothing.
    EXPECT_FALSE(session.CardModified());
    session.NavNext();
    EXPECT_EQ(RawDb(path).quotedCard(2), "'Bernd', 41, 2.25, 'meier lives here'");
}

// The position is the sorted one; Previous walks the sorted order backwards.
TEST_F(FindTest, SearchesInTheSortOrder)
{
    CardFileSession session = open();
    // By Age: Emil 7 (5), Anna 30 (1), Carla 30 (3), Bernd 41 (2), Dora 55 (4).
    session.Sort({{"Age", SortDirection::Increasing}});
    ASSERT_EQ(session.state().CardId, 5);
    const struct {
        FindDirection direction;
        const char* text;
        std::int64_t id, position;
        bool wrapped;
    } steps[] = {
        {Next, "meier", 2, 4, false}, // Bernd, fourth by age
        {Next, "meier", 4, 5, false}, // Dora
        {Next, "meier", 2, 4, true},  // round to Bernd
        {Previous, "r", 3, 3, false}, // Carla before Bernd
        {Previous, "r", 1, 2, false}, // Anna: same age, smaller id
        {Previous, "r", 4, 5, true},  // past Emil (no "r") round to Dora
        {Next, "30", 1, 2, true},     // Dora is last: round to Anna
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.text) + " to id " + std::to_string(step.id));
        const FindResult result = session.FindCard(step.text, kAnyField, step.direction);
        EXPECT_EQ(result.outcome, SearchOutcome::Found);
        EXPECT_EQ(result.wrapped, step.wrapped);
        EXPECT_EQ(session.state().CardId, step.id);
        EXPECT_EQ(status(session), "Card " + std::to_string(step.position) + " of 5");
    }
}

TEST_F(FindTest, FoldsCaseInTheFile)
{
    exec("UPDATE data SET field3='ΣΟΦΊΑ und Ärger' WHERE id=3");
    CardFileSession session = open();
    EXPECT_EQ(session.FindCard("σοφία", kAnyField, Next).outcome, SearchOutcome::Found);
    EXPECT_EQ(session.state().CardId, 3);
    EXPECT_EQ(session.FindCard("ärger", kAnyField, Previous).outcome, SearchOutcome::Found);
    EXPECT_EQ(session.state().CardId, 3);
    // Full folding of the NFC form: ß is ss, and é is é however it was typed.
    exec("UPDATE data SET field3='STRASSE am Cafe\xCC\x81' WHERE id=5");
    EXPECT_EQ(session.FindCard("straße", kAnyField, Next).outcome, SearchOutcome::Found);
    EXPECT_EQ(session.state().CardId, 5);
    EXPECT_EQ(session.FindCard("caf\xC3\xA9", kAnyField, Next).outcome, SearchOutcome::Found);
    EXPECT_EQ(session.state().CardId, 5);
}

// The grid paints the first 1,000 characters; a search reads the whole value.
TEST_F(FindTest, FindsTextDeepInATenMegabyteValue)
{
    std::string value(10'000'000, 'w');
    value.replace(9'000'000, 6, "NeEdLe");
    {
        RawDb db(path);
        sqlite3_stmt* update = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db.handle(), "UPDATE data SET field3=? WHERE id=4", -1, &update, nullptr),
                  SQLITE_OK);
        sqlite3_bind_text64(update, 1, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
        ASSERT_EQ(sqlite3_step(update), SQLITE_DONE);
        sqlite3_finalize(update);
    }
    CardFileSession session = open();
    // Within the one long value the search still asks and can be cancelled.
    int told = 0;
    EXPECT_EQ(session.FindCard("needle", 3, Next, [&](std::int64_t, std::int64_t) { return ++told < 2; }).outcome,
              SearchOutcome::Cancelled);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(status(session), "Card 1 of 5");
    const FindResult result = session.FindCard("needle", 3, Next);
    EXPECT_EQ(result.outcome, SearchOutcome::Found);
    EXPECT_EQ(status(session), "Card 4 of 5");
    EXPECT_EQ(session.values().at(3).size(), value.size());
}

// Values other programs stored are matched by the text the grid shows for
// them: NULL as nothing, a blob by its bytes, 1.5 in an INTEGER field as 1.
TEST_F(FindTest, ForeignValuesMatchByTheirShownText)
{
    fs::remove(path);
    script("INSERT INTO fields (name, fieldname, fieldtype) VALUES ('field0','T','TEXT'),('field1','I','INTEGER'); "
           "CREATE TABLE data (id INTEGER PRIMARY KEY, field0 TEXT, field1 INTEGER); "
           "INSERT INTO data VALUES (1, 'start', 0), (2, NULL, NULL), (3, X'426C6F622D4D65696572', 1.5), "
           "(4, 'end', 7)");
    const struct {
        const char* text;
        SearchOutcome outcome;
        std::int64_t id;
    } cases[] = {
        {"meier", SearchOutcome::Found, 3},   // the blob's bytes
        {"1", SearchOutcome::Found, 3},       // 1.5 in INTEGER shows as 1
        {"1.5", SearchOutcome::NotFound, 1},  // as stored, never shown
        {"null", SearchOutcome::NotFound, 1}, // NULL shows as nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CardFileSession session = open();
        EXPECT_EQ(session.FindCard(c.text, kAnyField, Next).outcome, c.outcome);
        EXPECT_EQ(session.state().CardId, c.id);
    }
}

// Another program adds and deletes cards between two searches: the search
// goes on from the card on screen, and the position and count are the file's.
TEST_F(FindTest, CardsAddedAndDeletedElsewhereMoveNoBoundary)
{
    CardFileSession session = open();
    session.ShowCardAt(2); // Carla, id 3
    RawDb(path).exec("DELETE FROM data WHERE id=1; INSERT INTO data (field0, field3) VALUES ('Fritz', 'Meier too')");
    // Carla is now card 2: a search from her old position, 3, would skip
    // Dora and find Fritz.
    EXPECT_EQ(session.FindCard("meier", kAnyField, Next).outcome, SearchOutcome::Found);
    EXPECT_EQ(session.state().CardId, 4);
    EXPECT_EQ(status(session), "Card 3 of 5");

    RawDb(path).exec("INSERT INTO data (id, field0) VALUES (0, 'Null meier')");
    EXPECT_EQ(session.FindCard("meier", kAnyField, Next).outcome, SearchOutcome::Found);
    EXPECT_EQ(session.state().CardId, 6);
    EXPECT_EQ(status(session), "Card 6 of 6");
    const FindResult round = session.FindCard("meier", kAnyField, Next);
    EXPECT_TRUE(round.wrapped);
    EXPECT_EQ(session.state().CardId, 0);
    EXPECT_EQ(status(session), "Card 1 of 6");
}

// When the shown card itself was deleted elsewhere, the cards after it are
// those from its place on.
TEST_F(FindTest, TheShownCardDeletedElsewhere)
{
    for (const auto direction : {Next, Previous}) {
        SCOPED_TRACE(direction == Next ? "next" : "previous");
        const TempDir folder;
        const std::string file = folder.file("c.orvn");
        fs::copy_file(path, file);
        CardFileSession session(file);
        session.Load();
        session.ShowCardAt(2); // Carla, between Bernd and Dora
        RawDb(file).exec("DELETE FROM data WHERE id=3");
        const FindResult result = session.FindCard("meier", kAnyField, direction);
        EXPECT_EQ(result.outcome, SearchOutcome::Found);
        EXPECT_FALSE(result.wrapped);
        EXPECT_EQ(session.state().CardId, direction == Next ? 4 : 2);
        EXPECT_EQ(status(session), direction == Next ? "Card 3 of 4" : "Card 2 of 4");
    }
}

// The search reads the file, so what was typed is saved first and can be found.
TEST_F(FindTest, PendingEditsAreSavedBeforeTheSearch)
{
    CardFileSession session = open();
    edit(session, 3, "now Findme");
    const FindResult result = session.FindCard("findme", kAnyField, Next);
    EXPECT_EQ(result.outcome, SearchOutcome::Found);
    EXPECT_TRUE(result.wrapped); // the shown card, now saved, is the only match
    EXPECT_FALSE(session.CardModified());
    EXPECT_EQ(RawDb(path).quotedCard(1), "'Anna', 30, 1.5, 'now Findme'");
    EXPECT_EQ(session.values().at(3), "now Findme");
}

// A save that fails moves nothing and keeps what was typed.
TEST_F(FindTest, AFailedSaveMovesNothingAndKeepsTheEdits)
{
    CardFileSession session = open();
    session.ShowCardAt(1);
    edit(session, 0, "Bernd Meier");
    edit(session, 2, "1e999"); // beyond a double: the save fails
    const std::vector<std::string> typed = session.values();
    const std::vector<std::string> before = RawDb(path).allCards();
    const auto error = thrownStoreError([&] { session.FindCard("meier", kAnyField, Next); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), StoreError::Code::RealOverflow);
    EXPECT_EQ(session.values(), typed);
    EXPECT_TRUE(session.CardModified());
    EXPECT_EQ(session.state().CardId, 2);
    EXPECT_EQ(status(session), "Card 2 of 5");
    EXPECT_EQ(RawDb(path).allCards(), before);
}

TEST_F(FindTest, ACancelledSearchMovesNothing)
{
    CardFileSession session = open();
    session.ShowCardAt(1);
    std::int64_t told = 0, total = 0;
    const FindResult result = session.FindCard("meier", kAnyField, Next, [&](std::int64_t, std::int64_t all) {
        ++told;
        total = all;
        return false;
    });
    EXPECT_EQ(result.outcome, SearchOutcome::Cancelled);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(total, 5);
    EXPECT_EQ(session.state().CardId, 2);
    EXPECT_EQ(status(session), "Card 2 of 5");
}

} // namespace
} // namespace orvane::test
