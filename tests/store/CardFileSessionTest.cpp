// The card-file session: the editor state and its commands, on real card files.

#include "CardFileFixture.h"
#include "support/SessionText.h"
#include "support/Thrown.h"

#include "store/CardFileSession.h"
#include "store/Errors.h"
#include "store/ValueText.h"

#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane::test {
namespace {

using Strings = std::vector<std::string>;
using Ids = std::vector<std::int64_t>;

// Base of the session tests below. A test prepares the card file with raw SQL or through the
// store, opens a session on it, runs commands, and then compares two things: what the session says
// it shows, and what a separate raw connection reads from the file. Both sides are needed, because
// a session could show a value it had not stored.
class EditorTest : public CardFileFixture {
protected:
    // Load runs in here, so an error from loading leaves through this call; the tests of files
    // that must be refused rely on that. The session is returned by value from a named local, so
    // CardFileSession has to stay movable or copyable.
    CardFileSession open(const std::string& file)
    {
        CardFileSession editor(file);
        editor.Load();
        return editor;
    }
    // Reads the fixture's file as it stands at the moment of the call, so rows a test inserts
    // beforehand are part of what gets loaded, and rows inserted afterwards play the part of
    // another program's writes.
    CardFileSession open() { return open(path); }

    /// A copy of the card file in `folder`, so each case of a table starts
    /// from the same file.
    std::string copyInto(const TempDir& folder) const
    {
        const std::string file = folder.file("c.orvn");
        // With no options given, copy_file throws when the target exists. The file name is fixed,
        // so each case needs a folder of its own; the loops declare their TempDir inside the loop
        // body for this.
        fs::copy_file(path, file);
        return file;
    }

    /// The ids in the editor's current order, found by showing each position.
    static Ids idsInOrder(CardFileSession& editor)
    {
        // This walks the session itself, so afterwards the last card is the one shown. A test that
        // cares about the position has to check it before calling this, and a Sort that follows
        // starts from the last position.
        Ids ids;
        for (std::int64_t i = 0; i < editor.state().CardCount; ++i) {
            editor.ShowCardAt(i);
            ids.push_back(editor.state().CardId);
        }
        return ids;
    }
};

/// Name (TEXT), Age (INTEGER), Price (REAL).
class ThreeFields : public EditorTest {
protected:
    // Leaves a file with three fields and no cards, stored in columns field0, field1 and field2 in
    // the order given here. A derived fixture that inserts cards has to run this first, or there
    // is no data table to insert into.
    void SetUp() override
    {
        makeCardFile({{"Name", FieldType::Text}, {"Age", FieldType::Integer}, {"Price", FieldType::Real}});
    }
};

// ---------------------------------------------------------------- loading

TEST_F(ThreeFields, LoadsACardFileWithNoCards)
{
    CardFileSession editor = open();
    EXPECT_EQ(editor.state().FieldNames, (Strings{"Name", "Age", "Price"}));
    EXPECT_EQ(editor.state().ColumnNames, (Strings{"field0", "field1", "field2"}));
    EXPECT_EQ(editor.state().ColumnTypes,
              (std::vector<FieldType>{FieldType::Text, FieldType::Integer, FieldType::Real}));
    EXPECT_EQ(editor.state().CardCount, 0);
    // Straight after Load an empty file has position 0. Showing or navigating in an empty file
    // moves it to -1, as later tests check, so code that asks whether a card is shown can't go by
    // position 0 alone.
    EXPECT_EQ(editor.state().CardIndex, 0);
    EXPECT_EQ(editor.state().CardId, 0);
    EXPECT_EQ(editor.values(), (Strings{"", "", ""}));
    EXPECT_EQ(status(editor), "Card 0 of 0");
    EXPECT_FALSE(editor.CardModified());
    EXPECT_FALSE(editor.IsSorted());
}

TEST_F(ThreeFields, LoadShowsTheCardWithTheSmallestId)
{
    // The ids are inserted out of order: 7 is written first and 3 is the smallest. Showing the
    // first row written would give card 7, so only an order by id passes.
    exec("INSERT INTO data (id, field0, field1, field2) VALUES "
         "(7,'g',7,7.5),(3,'c',3,0.25),(9,'i',9,9.0),(4,'d',4,4.0),(12,'l',12,12.0)");
    CardFileSession editor = open();
    EXPECT_EQ(editor.state().CardCount, 5);
    EXPECT_EQ(editor.state().CardId, 3);
    EXPECT_EQ(editor.values(), (Strings{"c", "3", "0.25"}));
    EXPECT_EQ(status(editor), "Card 1 of 5");
}

TEST_F(EditorTest, LoadsAnEmptyFieldsTable)
{
    // The column x is not listed in the fields table, so there is nothing to show for it, yet its
    // two rows still count as cards. SQLite numbers them 1 and 2, which is where the expected
    // CardId comes from.
    script("CREATE TABLE data (id INTEGER PRIMARY KEY, x TEXT); INSERT INTO data (x) VALUES ('a'), ('b')");
    CardFileSession editor = open();
    EXPECT_TRUE(editor.state().FieldNames.empty());
    EXPECT_TRUE(editor.values().empty());
    EXPECT_EQ(editor.state().CardCount, 2);
    EXPECT_EQ(editor.state().CardId, 1);
    EXPECT_EQ(status(editor), "Card 1 of 2");
}

TEST_F(EditorTest, LowerCaseTypesAreHandledAsTheirUpperCase)
{
    script("INSERT INTO fields (name, fieldname, fieldtype) VALUES "
           "('field0','T','text'),('field1','I','integer'),('field2','R','real'); "
           "CREATE TABLE data (id INTEGER PRIMARY KEY, field0 text, field1 integer, field2 real); "
           "INSERT INTO data VALUES (1, 'x', 5, 0.5)");
    CardFileSession editor = open();
    EXPECT_EQ(editor.state().ColumnTypes,
              (std::vector<FieldType>{FieldType::Text, FieldType::Integer, FieldType::Real}));
    EXPECT_EQ(editor.values(), (Strings{"x", "5", "0.5"}));

    // Each text gives a different result if its type is not recognised. As TEXT, "07" keeps its
    // leading zero; as INTEGER, "7.9" is cut to 7; as REAL, "2.50" becomes 2.5.
    editor.setValues({"07", "7.9", "2.50"});
    editor.SaveCard();
    EXPECT_EQ(RawDb(path).quotedCard(1), "'07', 7, 2.5");
}

TEST_F(EditorTest, DuplicateFieldNamesGetARowEach)
{
    // The two fields share a name, so only the columns field0 and field1 tell them apart. Values
    // must therefore be matched to fields by position: a lookup by name would give both rows the
    // same value.
    makeCardFile({{"Name", FieldType::Text}, {"Name", FieldType::Integer}});
    exec("INSERT INTO data (field0, field1) VALUES ('a', 1)");
    CardFileSession editor = open();
    EXPECT_EQ(editor.state().FieldNames, (Strings{"Name", "Name"}));
    EXPECT_EQ(editor.values(), (Strings{"a", "1"}));
}

// Without a card the missing column would show only after Add, when the
// fetch of the new card fails and what was typed has no card to go to.
TEST_F(EditorTest, AColumnMissingFromDataIsRefusedWithOrWithoutCards)
{
    script("INSERT INTO fields (name, fieldname, fieldtype) VALUES ('field0','A','TEXT'),('field5','B','TEXT'); "
           "CREATE TABLE data (id INTEGER PRIMARY KEY, field0 TEXT)");
    // The order of the two passes matters: the card inserted in the second stays in the file, so
    // the pass without cards has to come first.
    for (const bool withCard : {false, true}) {
        SCOPED_TRACE(withCard ? "one card" : "no cards");
        if (withCard)
            exec("INSERT INTO data (field0) VALUES ('a')");
        try {
            open();
            FAIL() << "loading succeeded";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.code(), StoreError::Code::ColumnNotInData);
            // The error carries the column's name, field5, and not the name the user sees for the
            // field, which is B.
            EXPECT_EQ(e.name(), "field5");
        }
    }
    // The one card is the one inserted by the second pass. A refused load must not have added or
    // removed any.
    EXPECT_EQ(RawDb(path).rows("SELECT count(*) FROM data").at(0), "1");
}

TEST_F(EditorTest, LoadFailsOnAFileWithoutTheTables)
{
    // The raw connection opens with Create, so this statement also brings the file into being, as
    // a valid database that lacks the store's tables. The expected error is therefore SQLite's own
    // exception and not a StoreError.
    exec("CREATE TABLE other (x)");
    EXPECT_THROW(open(), SQLite::Exception);
}

// ---------------------------------------------------------------- showing

TEST_F(ThreeFields, ShowCardClampsThePositionAndNamesTheCard)
{
    // The ids have gaps so that a position can't pass for an id: position 2 holds id 5, while id 2
    // stands at position 0.
    exec("INSERT INTO data (id, field0) VALUES (2,'two'),(3,'three'),(5,'five'),(8,'eight'),(9,'nine')");
    // With five cards the valid positions are 0 to 4, so -4 shows position 0, and both 5 and 99
    // show position 4. All cases run in one session, each starting from the card the case before
    // it left on screen.
    const struct {
        std::int64_t index, shownIndex, id;
        const char* name;
        const char* status;
    } cases[] = {
        {2, 2, 5, "five", "Card 3 of 5"}, {-4, 0, 2, "two", "Card 1 of 5"}, {99, 4, 9, "nine", "Card 5 of 5"},
        {4, 4, 9, "nine", "Card 5 of 5"}, {5, 4, 9, "nine", "Card 5 of 5"},
    };
    CardFileSession editor = open();
    for (const auto& c : cases) {
        SCOPED_TRACE("CardIndex " + std::to_string(c.index));
        editor.ShowCardAt(c.index);
        EXPECT_EQ(editor.state().CardIndex, c.shownIndex);
        EXPECT_EQ(editor.state().CardId, c.id);
        EXPECT_EQ(editor.values().at(0), c.name);
        EXPECT_EQ(status(editor), c.status);
    }
}

TEST_F(ThreeFields, ShowCardWithNoCardsChangesNothingOnScreen)
{
    CardFileSession editor = open();
    editor.setValues({"typed", "1", "2"});
    // Taken while the position is still 0. Showing a card in the empty file changes the position
    // to -1, and the status line must read the same for both, "Card 0 of 0".
    const std::string before = status(editor);
    editor.ShowCardAt(3);

    EXPECT_EQ(editor.state().CardIndex, -1);
    EXPECT_EQ(editor.state().CardId, 0);
    EXPECT_EQ(editor.values(), (Strings{"typed", "1", "2"}));
    EXPECT_EQ(status(editor), before);
    EXPECT_TRUE(editor.CardModified()); // nothing could be saved
    EXPECT_TRUE(RawDb(path).cardIds().empty());
}

TEST_F(ThreeFields, ShowCardWritesTheValueTexts)
{
    // Card 1 stores 0.1 + 0.2, which as a double is 0.30000000000000004 but is shown as 0.3. Card
    // 2 is all NULL and shows empty texts. Card 3 has an integer too large for 32 bits, and card 4
    // the smallest 64-bit integer.
    exec("INSERT INTO data (id, field0, field1, field2) VALUES "
         "(1, 'line' || char(10) || 'it''s \"quoted\"', -7, 0.1 + 0.2), "
         "(2, NULL, NULL, NULL), "
         "(3, '', 3000000000, 1e15), "
         "(4, 'Zoë', -9223372036854775808, -1.25e300)");
    // This row gets id 5 and takes the columns' defaults. It shows "0" in both number fields where
    // the NULL card shows nothing, so the two must not be confused when the texts are made.
    exec("INSERT INTO data DEFAULT VALUES");
    const Strings expected[] = {
        {"line\nit's \"quoted\"", "-7", "0.3"},       {"", "", ""},   {"", "3000000000", "1E15"},
        {"Zoë", "-9223372036854775808", "-1.25E300"}, {"", "0", "0"},
    };
    CardFileSession editor = open();
    for (std::int64_t i = 0; i < 5; ++i) {
        editor.ShowCardAt(i);
        EXPECT_EQ(editor.values(), expected[i]) << "card " << i + 1;
    }
}

// ---------------------------------------------------------------- saving

TEST_F(ThreeFields, SaveCardWritesEveryFieldByItsType)
{
    // Text is stored exactly as typed, spaces included. An integer ignores leading spaces and
    // loses its fraction towards zero, so "3.99" gives 3 and "-3.99" gives -3, while "1e3" is read
    // whole as 1000. A real that is not a number throughout stores 0: "1,5" gives 0.0 and not 1.0.
    // "1e-400" is too small for a double and also ends as 0.0.
    const struct {
        Strings values;
        const char* stored;
    } cases[] = {
        {{"Ann", "34", "1.5"}, "'Ann', 34, 1.5"},
        {{"O'Brien; \"x\"", "3.99", "2.5e-3"}, "'O''Brien; \"x\"', 3, 0.0025"},
        {{"", "", ""}, "'', 0, 0.0"},
        {{" 42 ", " 42", "1,5"}, "' 42 ', 42, 0.0"},
        {{"a\nb\tc", "-3.99", "3.14159265358979323846"}, "'a\nb\tc', -3, 3.14159265358979"},
        {{"12", "1e3", "100"}, "'12', 1000, 100.0"},
        {{"big", "9223372036854775807", "1e-400"}, "'big', 9223372036854775807, 0.0"},
        {{"wide", "3000000000", "123456789012345678"}, "'wide', 3000000000, 1.23456789012346e+17"},
    };
    exec("INSERT INTO data (field0, field1, field2) VALUES ('first', 1, 1.0), ('second', 2, 2.0)");
    CardFileSession editor = open();
    // Editing the second card leaves the first as a witness: a save that missed its condition on
    // the id, or fell back to the first card, would change the row checked at the end of each
    // case.
    editor.NavLast();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        editor.setValues(c.values);
        editor.SaveCard();
        EXPECT_FALSE(editor.CardModified());
        EXPECT_EQ(RawDb(path).quotedCard(2), c.stored);
        EXPECT_EQ(RawDb(path).quotedCard(1), "'first', 1, 1.0");
    }
}

class FiveFields : public EditorTest {
protected:
    void SetUp() override
    {
        // The field that fails is C, the third, with two fields before it and two after. A save
        // that wrote field by field would already have stored A and B by the time C was refused.
        makeCardFile({{"A", FieldType::Text},
                      {"B", FieldType::Real},
                      {"C", FieldType::Integer},
                      {"D", FieldType::Text},
                      {"E", FieldType::Real}});
        // The second card gives Next somewhere to go. If the failed save did not stop the command,
        // the session would show id 2 instead of staying on 1.
        exec("INSERT INTO data (field0, field1, field2, field3, field4) VALUES ('a', 1.5, 2, 'd', 2.5), "
             "('next', 0.0, 0, '', 0.0)");
    }
};

TEST_F(FiveFields, ASaveFailingOnTheThirdFieldChangesNothing)
{
    // The first case is refused by SQLite through a trigger, the other two by the store before the
    // value can be stored. 9223372036854775808 is one more than the largest 64-bit integer, and
    // 1e999 is far above the largest double, about 1.8e308.
    const struct {
        const char* what;
        const char* setup;
        const char* third;
        std::optional<StoreError::Code> code; // the store's own refusal, if it is one
    } cases[] = {
        {"the engine refuses the update",
         "CREATE TRIGGER refuse BEFORE UPDATE OF field2 ON data BEGIN SELECT RAISE(ABORT, 'boom'); END", "7",
         std::nullopt},
        {"an integer beyond 64 bits", "", "9223372036854775808", StoreError::Code::IntegerOverflow},
        {"a number beyond the double range", "", "1e999", StoreError::Code::RealOverflow},
    };
    // Read once for all the cases, so each case has to put card 1 back to these values before the
    // next one starts.
    const Strings before = RawDb(path).allCards();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(c.setup);
        CardFileSession editor = open();
        const Strings edited = {"A2", "9.5", c.third, "D2", "8.5"};
        editor.setValues(edited);

        try {
            editor.NavNext();
            FAIL() << "the save succeeded";
        } catch (const SQLite::Exception& e) {
            // An SQLite error is accepted only in the case that names no store code. The check for
            // "boom" then makes sure it came from the trigger and not from some other failure of
            // the engine.
            EXPECT_FALSE(c.code);
            EXPECT_NE(std::string(e.what()).find("boom"), std::string::npos) << e.what();
        } catch (const StoreError& e) {
            // An optional without a value equals no code, so a StoreError in the trigger's case
            // fails here too.
            EXPECT_EQ(e.code(), c.code);
        }

        EXPECT_EQ(RawDb(path).allCards(), before);
        EXPECT_EQ(editor.values(), edited);
        EXPECT_TRUE(editor.CardModified());
        EXPECT_EQ(editor.state().CardId, 1);
        EXPECT_EQ(status(editor), "Card 1 of 2");

        // Once the cause is gone the next attempt saves the whole card.
        exec("DROP TRIGGER IF EXISTS refuse");
        // Only the third text is mended. The other four edits are still pending from before the
        // failure, so the whole edited card reaches the file only if the session kept them.
        edit(editor, 2, "7");
        editor.NavNext();
        EXPECT_EQ(RawDb(path).quotedCard(1), "'A2', 9.5, 7, 'D2', 8.5");
        EXPECT_EQ(editor.state().CardId, 2);
        // Puts card 1 back as it was when the cards were read before the loop; without it the next
        // case would compare against values this one has saved.
        exec("UPDATE data SET field0='a', field1=1.5, field2=2, field3='d', field4=2.5 WHERE id=1");
    }
}

TEST_F(ThreeFields, LeavingAnUntouchedCardKeepsNulls)
{
    // NULL is shown as an empty text, and an empty text that is saved becomes '', 0 or 0.0 by the
    // field's type. Writing back the shown texts would therefore turn this card into those values
    // just by leaving it.
    exec("INSERT INTO data (field0, field1, field2) VALUES (NULL, NULL, NULL), ('b', 2, 2.0)");
    CardFileSession editor = open();
    EXPECT_EQ(editor.values(), (Strings{"", "", ""}));
    editor.NavNext();
    EXPECT_FALSE(editor.CardModified());
    EXPECT_EQ(RawDb(path).quotedCard(1), "NULL, NULL, NULL");
    EXPECT_EQ(RawDb(path).quotedCard(2), "'b', 2, 2.0");
}

// A text typed and then put back as it was shown is no edit: leaving the
// card writes nothing, so what another program stored stays as it was.
TEST_F(ThreeFields, TextsPutBackAsShownWriteNothing)
{
    exec("INSERT INTO data (field0, field1, field2) VALUES (NULL, 1, 1.0), ('b', 2, 2.0)");
    CardFileSession editor = open();
    editor.edit(0, "changed");
    editor.edit(1, "9");
    EXPECT_TRUE(editor.CardModified());
    // Field 0 holds NULL, which was shown as an empty text. Typing the empty text back counts as
    // unedited, so the NULL stays; comparing with the stored value instead of the shown text would
    // store ''.
    editor.edit(0, "");
    editor.edit(1, "1");
    EXPECT_FALSE(editor.CardModified());
    editor.NavNext();
    // By now card 2 is shown. This save has nothing pending either, so it must leave card 1 alone
    // as well as card 2.
    editor.SaveCard();
    EXPECT_EQ(RawDb(path).quotedCard(1), "NULL, 1, 1.0");
}

// What the user typed is saved by whatever leaves the card; typing alone
// makes the card edited, nothing else has to say so.
TEST_F(ThreeFields, AnEditAloneIsSavedByEveryCommandThatLeavesTheCard)
{
    exec("INSERT INTO data (field0, field1, field2) VALUES ('c1', 1, 1.0), ('c2', 2, 2.0), ('c3', 3, 3.0)");
    // Cancelling Pick and plain SaveCard stay on the card, the others move or show something new;
    // all of them must save first. The table holds plain function pointers, so the lambdas can't
    // capture anything and get the session as their argument.
    const struct {
        const char* what;
        void (*run)(CardFileSession&);
    } commands[] = {
        {"First", [](CardFileSession& e) { e.NavFirst(); }},
        {"Prev", [](CardFileSession& e) { e.NavPrev(); }},
        {"Next", [](CardFileSession& e) { e.NavNext(); }},
        {"Last", [](CardFileSession& e) { e.NavLast(); }},
        {"Pick", [](CardFileSession& e) { e.NavPick(3); }},
        {"Pick cancelled", [](CardFileSession& e) { e.NavPick(std::nullopt); }},
        {"Add", [](CardFileSession& e) { e.DataCardAdd(); }},
        {"Copy", [](CardFileSession& e) { e.DataCardCopy(); }},
        {"Sort",
         [](CardFileSession& e) {
             e.Sort({{"Age", SortDirection::Decreasing}});
         }},
        {"Close or Exit", [](CardFileSession& e) { e.SaveCard(); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.what);
        TempDir caseDir;
        const std::string file = copyInto(caseDir);
        CardFileSession editor = open(file);
        // Starts from the middle of three cards, so that First, Prev, Next and Last each have
        // another card to go to and really leave this one.
        editor.NavNext();
        EXPECT_FALSE(editor.CardModified());
        editor.edit(0, "typed");
        editor.edit(2, "2.5");
        EXPECT_TRUE(editor.CardModified());

        c.run(editor);

        EXPECT_EQ(RawDb(file).quotedCard(2), "'typed', 2, 2.5");
        EXPECT_EQ(RawDb(file).quotedCard(1), "'c1', 1, 1.0");
        // Only a copy holds texts the file does not have yet.
        EXPECT_EQ(editor.CardModified(), std::string(c.what) == "Copy");
    }
}

TEST_F(ThreeFields, SaveCardWithNoCardsWritesNothingAndKeepsTheFlag)
{
    CardFileSession editor = open();
    editor.setValues({"typed", "1", "2"});
    // There is no card to write to, so the save returns without an error. The edited flag has to
    // stay set, since clearing it would claim that the typed texts had been stored.
    editor.SaveCard();
    EXPECT_TRUE(editor.CardModified());
    EXPECT_TRUE(RawDb(path).cardIds().empty());
}

TEST_F(ThreeFields, IdsBeyond32BitsNameOnlyTheirOwnCard)
{
    // 3000000000 and 3000000000 - 2^32 agree in their low 32 bits.
    exec("INSERT INTO data (id, field0, field1, field2) VALUES "
         "(-1294967296, 'wrapped', 1, 1.0), (5, 'five', 5, 5.0), (3000000000, 'big', 3, 3.0)");
    CardFileSession editor = open();
    // The negative id is the smallest, so its card comes first. It is also what 3000000000 turns
    // into when squeezed into 32 bits: 3000000000 - 4294967296 = -1294967296.
    EXPECT_EQ(editor.state().CardId, -1294967296);

    editor.NavLast();
    ASSERT_EQ(editor.state().CardId, 3000000000);
    EXPECT_EQ(editor.values(), (Strings{"big", "3", "3"}));
    editor.setValues({"edited", "33", "3.5"});
    // Leaving the card saves it by its id. If the id lost its upper bits on the way to the
    // statement, the edit would land on the card with the negative id, which is why that row is
    // checked next.
    editor.NavFirst();
    EXPECT_EQ(RawDb(path).quotedCard(3000000000), "'edited', 33, 3.5");
    EXPECT_EQ(RawDb(path).quotedCard(-1294967296), "'wrapped', 1, 1.0");
    EXPECT_EQ(RawDb(path).quotedCard(5), "'five', 5, 5.0");

    // A negative id is a real card too: its edits are saved, not dropped.
    editor.setValues({"negative", "-1", "-1.5"});
    editor.NavNext();
    EXPECT_FALSE(editor.CardModified());
    EXPECT_EQ(RawDb(path).quotedCard(-1294967296), "'negative', -1, -1.5");
    EXPECT_EQ(RawDb(path).quotedCard(5), "'five', 5, 5.0");

    editor.NavLast();
    // Deletion depends on the full id in the same way. Afterwards position 2 no longer exists, so
    // the session falls back to position 1, which is card 5.
    editor.DataCardDelete();
    EXPECT_EQ(RawDb(path).cardIds(), (Ids{-1294967296, 5}));
    EXPECT_EQ(editor.state().CardId, 5);
    EXPECT_EQ(status(editor), "Card 2 of 2");
}

TEST_F(EditorTest, ACardWhoseIdOthersShareIsNeitherSavedNorDeleted)
{
    // A file from elsewhere whose id column is not a key.
    exec("CREATE TABLE layout (x); CREATE TABLE fields (id INTEGER PRIMARY KEY, name, fieldname, fieldtype);"
         "INSERT INTO fields VALUES (1, 'field0', 'Name', 'TEXT');"
         "CREATE TABLE data (id INTEGER, field0 TEXT);"
         "INSERT INTO data VALUES (1, 'first'), (1, 'twin'), (2, 'other');");
    CardFileSession editor = open();
    ASSERT_EQ(editor.state().CardId, 1);
    editor.setValues({"edited"});
    // An update by id 1 would overwrite both the first row and its twin. The session can't tell
    // which of them is shown, so it must refuse and keep the edit pending.
    const auto saveRefused = thrownStoreError([&] { editor.NavNext(); });
    ASSERT_TRUE(saveRefused);
    EXPECT_EQ(saveRefused->code(), StoreError::Code::SharedIdOnSave);
    EXPECT_EQ(saveRefused->id(), 1);
    EXPECT_TRUE(editor.CardModified());
    EXPECT_EQ(editor.values(), (Strings{"edited"}));

    const auto deleteRefused = thrownStoreError([&] { editor.DataCardDelete(); });
    ASSERT_TRUE(deleteRefused);
    EXPECT_EQ(deleteRefused->code(), StoreError::Code::SharedIdOnDelete);
    EXPECT_EQ(deleteRefused->id(), 1);
    // The id column here is not the table's key, so rowid is separate from it and gives the order
    // of insertion even though two ids are equal. All three rows must still be there with their
    // old texts.
    EXPECT_EQ(RawDb(path).value("SELECT group_concat(field0, ',') FROM (SELECT field0 FROM data ORDER BY rowid)"),
              "first,twin,other");
}

TEST_F(EditorTest, ValuesLeftAsShownWriteWhatTheyWereReadFrom)
{
    // Text that is not UTF-8, written by another program, and infinities,
    // which no cell text can spell.
    script("INSERT INTO fields (name, fieldname, fieldtype) VALUES "
           "('field0','Name','TEXT'),('field1','High','REAL'),('field2','Low','REAL'),('field3','Max','REAL'); "
           "CREATE TABLE data (id INTEGER PRIMARY KEY, field0 TEXT, field1 REAL, field2 REAL, field3 REAL); "
           "INSERT INTO data VALUES (1, CAST(x'41FF42' AS TEXT), 9e999, -9e999, 1.7976931348623157e308), "
           "(2, 'next', 0, 0, 0)");
    // The text is compared by its bytes and the numbers inside SQL, where each comparison gives 1
    // or 0. SQLite reads 9e999 as infinity. The shown text of a double is shortened, so comparing
    // texts would miss a change in the last digits.
    const std::string stored = "SELECT hex(field0), field1 = 9e999, field2 = -9e999, "
                               "field3 = 1.7976931348623157e308 FROM data WHERE id = 1";
    // A 0 in the expected row marks the number that was edited, and a 1 a number that must still
    // equal its original exactly. Only the edited field may differ from the first case.
    const struct {
        const char* what;
        std::vector<std::pair<std::size_t, std::string>> edits; // field, new text
        Strings row;
    } cases[] = {
        {"nothing edited", {}, {"41FF42", "1", "1", "1"}},
        {"another field edited", {{2, "-1.5"}}, {"41FF42", "1", "0", "1"}},
        {"the text edited", {{0, "AB"}}, {"4142", "1", "1", "1"}},
        {"an infinity edited to a number", {{1, "2.5"}}, {"41FF42", "0", "1", "1"}},
        // Typed, "Inf" is no number: it stores 0 as any such text does.
        {"a number typed as Inf", {{3, "Inf"}}, {"41FF42", "1", "1", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir caseDir;
        const std::string file = copyInto(caseDir);
        CardFileSession editor = open(file);
        // The shown maximum, 1.79769313486232E308, is rounded up from 1.7976931348623157e308 and
        // lies beyond the double range, so reading it back could not restore the value. In the
        // first string the literal is split after \xFF because a hex escape takes in all hex
        // digits that follow, and B is one.
        ASSERT_EQ(editor.values(), (Strings{"A\xFF"
                                            "B",
                                            "Inf", "-Inf", "1.79769313486232E308"}));
        for (const auto& [field, text] : c.edits)
            edit(editor, field, text);

        editor.NavNext();

        EXPECT_FALSE(editor.CardModified());
        const auto rows = RawDb(file).table(stored);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front(), c.row);
        EXPECT_EQ(RawDb(file).rows("PRAGMA integrity_check"), Strings{"ok"});
    }
}

TEST_F(EditorTest, ACopyTakesTheValuesAsTheyAreStored)
{
    script("INSERT INTO fields (name, fieldname, fieldtype) VALUES ('field0','Name','TEXT'),('field1','High','REAL'); "
           "CREATE TABLE data (id INTEGER PRIMARY KEY AUTOINCREMENT, field0 TEXT, field1 REAL); "
           "INSERT INTO data (field0, field1) VALUES (CAST(x'41FF42' AS TEXT), -9e999)");
    CardFileSession editor = open();
    editor.DataCardCopy();
    // Copy leaves the new card's values pending, so the copy reaches the file only when the
    // session moves off it. Both rows must then hold the same bytes and the same infinity, though
    // neither can be rebuilt from the shown text.
    editor.NavFirst();
    EXPECT_EQ(RawDb(path).rows("SELECT hex(field0) || ' ' || (field1 = -9e999) FROM data ORDER BY id"),
              (Strings{"41FF42 1", "41FF42 1"}));
}

TEST_F(EditorTest, ATextWithANulByteKeepsEveryByte)
{
    makeCardFile({{"Note", FieldType::Text}, {"Tag", FieldType::Text}});
    exec("INSERT INTO data (field0, field1) VALUES ('a' || char(0) || 'b', 'x')");
    const struct {
        const char* what;
        void (*act)(CardFileSession&);
    } cases[] = {
        {"another field saved",
         [](CardFileSession& e) {
             edit(e, 1, "y");
             e.SaveCard();
         }},
        // The copy is written whole, the text through the same statements.
        {"copied",
         [](CardFileSession& e) {
             e.DataCardCopy();
             e.NavFirst();
         }},
        {"copied, another field of the copy edited",
         [](CardFileSession& e) {
             e.DataCardCopy();
             edit(e, 1, "y");
             e.NavFirst();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir caseDir;
        const std::string file = copyInto(caseDir);
        CardFileSession editor = open(file);
        // The length 3 is passed explicitly: building the string from the literal alone would stop
        // at the NUL and expect just "a".
        EXPECT_EQ(editor.values(), (Strings{std::string("a\0b", 3), "x"}));
        c.act(editor);
        EXPECT_FALSE(editor.CardModified());
        // Checks every row, so in the copying cases both the source and the copy are covered. hex
        // shows the bytes after the NUL: 61 is a, 00 the NUL and 62 is b. A text bound by its C
        // string length would end as 61.
        for (const std::string& note : RawDb(file).rows("SELECT typeof(field0) || ' ' || hex(field0) FROM data"))
            EXPECT_EQ(note, "text 610062");
        EXPECT_EQ(RawDb(file).integrityCheck(), "ok");
    }
}

// ---------------------------------------------------------------- navigation

using Command = void (CardFileSession::*)();

TEST_F(ThreeFields, NavigationStaysWithinTheCards)
{
    // Ten cards with ids 1 to 10, so the card at position i has id i + 1. The checks below use
    // this to derive the id and the status line from the position alone.
    for (int i = 1; i <= 10; ++i)
        exec("INSERT INTO data (field0) VALUES ('c" + std::to_string(i) + "')");
    const struct {
        const char* what;
        std::int64_t from;
        Command command;
        std::int64_t to;
    } cases[] = {
        {"First", 3, &CardFileSession::NavFirst, 0},        {"Last", 3, &CardFileSession::NavLast, 9},
        {"Next", 3, &CardFileSession::NavNext, 4},          {"Prev", 3, &CardFileSession::NavPrev, 2},
        {"Prev at first", 0, &CardFileSession::NavPrev, 0}, {"Next at last", 9, &CardFileSession::NavNext, 9},
    };
    CardFileSession editor = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case goes to its own starting position first, so the cases don't depend on each
        // other. The last one ends at position 9, and the edit after the loop relies on that to
        // land on card 10.
        editor.ShowCardAt(c.from);
        (editor.*c.command)();
        EXPECT_EQ(editor.state().CardIndex, c.to);
        EXPECT_EQ(editor.state().CardId, c.to + 1);
        EXPECT_EQ(status(editor), "Card " + std::to_string(c.to + 1) + " of 10");
    }

    // Staying on the last card still saves it and reads it back.
    edit(editor, 0, "saved");
    editor.NavNext();
    EXPECT_EQ(RawDb(path).quotedCard(10), "'saved', 0, 0.0");
    EXPECT_FALSE(editor.CardModified());
}

TEST_F(ThreeFields, NavigationWithOneCardOrNone)
{
    const Command commands[] = {&CardFileSession::NavFirst, &CardFileSession::NavPrev, &CardFileSession::NavNext,
                                &CardFileSession::NavLast};
    {
        CardFileSession empty = open();
        for (const Command command : commands) {
            (empty.*command)();
            // In an empty file each of the four commands leaves the position at -1, Next and Last
            // included. Clamping to the last position gives the same number: 0 cards - 1.
            EXPECT_EQ(empty.state().CardIndex, -1);
            EXPECT_EQ(status(empty), "Card 0 of 0");
        }
        EXPECT_FALSE(empty.CanPick());
        empty.NavPick(1);
        EXPECT_EQ(empty.state().CardIndex, -1);
    }

    // The block above has already closed the first session, so this card is seen by a fresh Load
    // and not by a session that still believes the file is empty.
    exec("INSERT INTO data (field0) VALUES ('only')");
    CardFileSession one = open();
    for (const Command command : commands) {
        (one.*command)();
        EXPECT_EQ(one.state().CardIndex, 0);
        EXPECT_EQ(status(one), "Card 1 of 1");
    }
    // Pick does nothing at all with one card, not even save.
    EXPECT_FALSE(one.CanPick());
    edit(one, 0, "pending");
    one.NavPick(1);
    EXPECT_TRUE(one.CardModified());
    EXPECT_EQ(RawDb(path).quotedCard(1), "'only', 0, 0.0");
}

TEST_F(ThreeFields, PickChoosesAPositionAndClampsIt)
{
    for (int i = 1; i <= 12; ++i)
        exec("INSERT INTO data (field0) VALUES ('c" + std::to_string(i) + "')");
    CardFileSession editor = open();
    ASSERT_TRUE(editor.CanPick());

    // Pick numbers cards from 1 and positions start at 0, so 5 goes to position 4. With twelve
    // cards 13 and 99 are held at position 11, and 0 and -3 at position 0. The cancelled case
    // comes last and expects the position the case before it left, so the order of the table
    // matters.
    const struct {
        std::optional<std::int64_t> number;
        std::int64_t index;
    } cases[] = {{5, 4}, {12, 11}, {13, 11}, {99, 11}, {1, 0}, {0, 0}, {-3, 0}, {std::nullopt, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number ? std::to_string(*c.number) : "cancelled");
        editor.NavPick(c.number);
        EXPECT_EQ(editor.state().CardIndex, c.index);
        EXPECT_EQ(status(editor), "Card " + std::to_string(c.index + 1) + " of 12");
    }

    // Cancel keeps the position but saves pending edits and reloads the card.
    editor.NavPick(7);
    exec("UPDATE data SET field1 = 70 WHERE id = 7"); // another program
    editor.NavPick(std::nullopt);
    // The session had shown card 7 with 0 in Age before the other program wrote 70. A cancelled
    // Pick that only kept the position, without fetching again, would still show the old value.
    EXPECT_EQ(editor.values(), (Strings{"c7", "70", "0"}));
    editor.setValues({"saved", "1", "1"});
    editor.NavPick(std::nullopt);
    EXPECT_EQ(editor.state().CardIndex, 6);
    EXPECT_EQ(editor.values(), (Strings{"saved", "1", "1"}));
    EXPECT_EQ(RawDb(path).quotedCard(7), "'saved', 1, 1.0");
}

// ---------------------------------------------------------------- add, delete, copy

class ThreeCards : public ThreeFields {
protected:
    // Adds cards 1 to 3 to the three fields. The numbers differ from card to card, so a value
    // written to the wrong card can be recognised.
    void SetUp() override
    {
        ThreeFields::SetUp();
        exec("INSERT INTO data (field0, field1, field2) VALUES ('a', 1, 1.5), ('b', 2, 2.5), ('c', 3, 3.5)");
    }
};

// A move or a new order whose save fails leaves the position and the order
// as they were, with the card that is still on screen: once the value is
// mended, Next goes to the second card, not past it.
TEST_F(ThreeCards, AFailedSaveMovesNothing)
{
    const struct {
        const char* what;
        void (*command)(CardFileSession&);
    } cases[] = {
        {"Next", [](CardFileSession& e) { e.NavNext(); }},
        {"Last", [](CardFileSession& e) { e.NavLast(); }},
        {"Pick", [](CardFileSession& e) { e.NavPick(3); }},
        {"Sort",
         [](CardFileSession& e) {
             e.Sort({{"Name", SortDirection::Decreasing}});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CardFileSession editor = open();
        editor.setValues({"a2", "9223372036854775808", "1.5"}); // no 64-bit integer

        // The save comes before the move or the new order in each command. The checks below look
        // for traces of a command that had already gone ahead: another position, or an order
        // marked as sorted.
        const auto refused = thrownStoreError([&] { c.command(editor); });
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->code(), StoreError::Code::IntegerOverflow);
        EXPECT_EQ(editor.state().CardIndex, 0);
        EXPECT_FALSE(editor.IsSorted());
        EXPECT_EQ(status(editor), "Card 1 of 3");
        EXPECT_EQ(RawDb(path).quotedCard(1), "'a', 1, 1.5");

        edit(editor, 1, "7");
        editor.NavNext();
        EXPECT_EQ(editor.state().CardId, 2);
        EXPECT_EQ(RawDb(path).quotedCard(1), "'a2', 7, 1.5");
        // Undoes the mended save for the next case; the price was set to its own value, so it
        // needs no reset.
        exec("UPDATE data SET field0='a', field1=1 WHERE id=1");
    }
}

TEST_F(ThreeCards, ASaveThatReachesNoCardFailsAndKeepsTheEdits)
{
    // In both cases the UPDATE ends without an SQLite error and changes no row: either the row is
    // gone, or RAISE(IGNORE) skips it. The count of changed rows is the only sign, and whether the
    // card still exists separates CardGone from SaveIgnored.
    const struct {
        const char* what;
        const char* elsewhere; // run by another program while card 2 is shown
        StoreError::Code code;
    } cases[] = {
        {"the card was deleted", "DELETE FROM data WHERE id=2", StoreError::Code::CardGone},
        {"a trigger ignores the update", "CREATE TRIGGER keep BEFORE UPDATE ON data BEGIN SELECT RAISE(IGNORE); END",
         StoreError::Code::SaveIgnored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir caseDir;
        const std::string file = copyInto(caseDir);
        CardFileSession editor = open(file);
        editor.NavNext();
        RawDb(file).exec(c.elsewhere);
        // Read after the other program's step, since in the first case that step has removed card
        // 2 already. What is compared later is only what the failed save did.
        const Strings before = RawDb(file).allCards();
        const Strings edited = {"b2", "22", "2.25"};
        editor.setValues(edited);

        const auto refused = thrownStoreError([&] { editor.NavNext(); });
        ASSERT_TRUE(refused) << "the save was reported as done";
        EXPECT_EQ(refused->code(), c.code);
        EXPECT_EQ(refused->id(), 2);

        EXPECT_TRUE(editor.CardModified());
        EXPECT_EQ(editor.values(), edited);
        EXPECT_EQ(editor.state().CardId, 2);
        EXPECT_EQ(status(editor), "Card 2 of 3");
        EXPECT_EQ(RawDb(file).allCards(), before);
        EXPECT_EQ(RawDb(file).rows("PRAGMA integrity_check"), Strings{"ok"});
        // The command that failed, run again, fails again: nothing is lost quietly.
        const auto again = thrownStoreError([&] { editor.SaveCard(); });
        ASSERT_TRUE(again);
        EXPECT_EQ(again->code(), c.code);
        EXPECT_TRUE(editor.CardModified());
    }
}

TEST_F(ThreeCards, AddShowsTheNewCardWithItsDefaults)
{
    CardFileSession editor = open();
    editor.setValues({"a2", "11", "1.25"});

    // The pending edits are saved to card 1 before the new card is made and shown. In the opposite
    // order they would be on screen with the new card as their target, and could end up in card 4.
    editor.DataCardAdd();

    EXPECT_EQ(editor.state().CardCount, 4);
    EXPECT_EQ(editor.state().CardIndex, 3);
    EXPECT_EQ(editor.state().CardId, 4);
    EXPECT_EQ(editor.values(), (Strings{"", "0", "0"}));
    EXPECT_EQ(status(editor), "Card 4 of 4");
    EXPECT_FALSE(editor.CardModified()); // nothing typed on it yet: leaving it writes nothing
    EXPECT_EQ(RawDb(path).allCards(),
              (Strings{"1: 'a2', 11, 1.25", "2: 'b', 2, 2.5", "3: 'c', 3, 3.5", "4: '', 0, 0.0"}));
}

TEST_F(ThreeFields, AddOnAnEmptyCardFileDropsWhatWasTyped)
{
    CardFileSession editor = open();
    editor.setValues({"typed", "5", "6"});

    editor.DataCardAdd();

    EXPECT_EQ(status(editor), "Card 1 of 1");
    EXPECT_EQ(editor.values(), (Strings{"", "0", "0"}));
    // Moving would save anything still pending. The card keeps its defaults, which shows that the
    // typed texts were dropped and not merely hidden. Copy differs here: on an empty file it keeps
    // what was typed.
    editor.NavFirst();
    EXPECT_EQ(RawDb(path).allCards(), (Strings{"1: '', 0, 0.0"}));
}

TEST_F(ThreeCards, DeleteShowsTheCardThatTakesItsPlace)
{
    // The position stays and the next card moves into it: deleting position 1 of cards 1, 2, 3
    // shows card 3. Only when the last card goes is there none to move up, so position 2 becomes 1
    // and card 2 is shown.
    const struct {
        const char* what;
        std::int64_t index;
        Ids remaining;
        std::int64_t shownId;
        Strings shownValues;
        const char* status;
    } cases[] = {
        {"middle", 1, {1, 3}, 3, {"c", "3", "3.5"}, "Card 2 of 2"},
        {"last", 2, {1, 2}, 2, {"b", "2", "2.5"}, "Card 2 of 2"},
        {"first", 0, {2, 3}, 2, {"b", "2", "2.5"}, "Card 1 of 2"},
    };
    const Strings before = RawDb(path).allCards();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir caseDir;
        const std::string file = copyInto(caseDir);
        CardFileSession editor = open(file);
        editor.ShowCardAt(c.index);
        // Pending edits of the deleted card go with it; no other card changes.
        editor.setValues({"lost", "99", "99"});

        editor.DataCardDelete();

        EXPECT_EQ(RawDb(file).cardIds(), c.remaining);
        EXPECT_EQ(editor.state().CardCount, 2);
        EXPECT_EQ(editor.state().CardId, c.shownId);
        EXPECT_EQ(editor.values(), c.shownValues);
        EXPECT_EQ(status(editor), c.status);
        EXPECT_FALSE(editor.CardModified());
        // Each remaining card must be one of the cards as they were at the start. If the pending
        // "lost" texts were saved to the card that takes the deleted one's place, its line would
        // not be found there.
        for (const std::string& card : RawDb(file).allCards())
            EXPECT_NE(std::find(before.begin(), before.end(), card), before.end()) << card;
    }
}

TEST_F(ThreeFields, DeletingTheOnlyCardLeavesAnEmptyView)
{
    exec("INSERT INTO data (field0) VALUES ('only')");
    CardFileSession editor = open();
    editor.DataCardDelete();
    EXPECT_EQ(editor.state().CardCount, 0);
    EXPECT_EQ(editor.state().CardIndex, -1);
    EXPECT_EQ(editor.state().CardId, 0);
    EXPECT_EQ(editor.values(), (Strings{"", "", ""}));
    EXPECT_EQ(status(editor), "Card 0 of 0");
    EXPECT_TRUE(RawDb(path).cardIds().empty());

    EXPECT_FALSE(editor.CanDelete());
    // With no card shown the command does nothing and raises no error, so a caller that skips
    // CanDelete comes to no harm.
    EXPECT_NO_THROW(editor.DataCardDelete());
}

TEST_F(ThreeCards, DeleteCountsTheCardsAnotherProgramAddedMeanwhile)
{
    CardFileSession editor = open();
    // The session has counted 3 cards by now and the file holds 4. After the delete the count must
    // be 3; subtracting one from the session's own number would give 2 and put card 4 out of reach
    // of Last.
    exec("INSERT INTO data (field0, field1, field2) VALUES ('d', 4, 4.5)");

    editor.DataCardDelete();

    EXPECT_EQ(RawDb(path).cardIds(), (Ids{2, 3, 4}));
    EXPECT_EQ(editor.state().CardCount, 3);
    EXPECT_EQ(status(editor), "Card 1 of 3");
    editor.NavLast();
    EXPECT_EQ(editor.state().CardId, 4);
    EXPECT_EQ(editor.values(), (Strings{"d", "4", "4.5"}));
    EXPECT_EQ(status(editor), "Card 3 of 3");
}

TEST_F(ThreeCards, IdsOfDeletedCardsAreNotReused)
{
    CardFileSession editor = open();
    editor.NavLast();
    editor.DataCardDelete();
    // Card 3 was the last one, so its id is free again. SQLite's plain choice, the largest id plus
    // one, would give 3 a second time; the new card must get 4, so that an id remembered elsewhere
    // can't come to mean another card.
    editor.DataCardAdd();
    EXPECT_EQ(editor.state().CardId, 4);
    EXPECT_EQ(RawDb(path).cardIds(), (Ids{1, 2, 4}));
}

TEST_F(ThreeCards, CopyTakesUnsavedEditsToSourceAndCopy)
{
    CardFileSession editor = open();
    editor.NavNext();
    editor.setValues({"b'2", "22", "2.25"});

    // Two things happen to the typed texts: they are saved to the source, card 2, and they become
    // pending edits on the new card 4. Until the session leaves card 4, its row holds the column
    // defaults.
    editor.DataCardCopy();

    EXPECT_EQ(editor.state().CardId, 4);
    EXPECT_EQ(status(editor), "Card 4 of 4");
    EXPECT_EQ(editor.values(), (Strings{"b'2", "22", "2.25"}));
    EXPECT_TRUE(editor.CardModified());
    EXPECT_EQ(RawDb(path).quotedCard(2), "'b''2', 22, 2.25");
    EXPECT_EQ(RawDb(path).quotedCard(4), "'', 0, 0.0"); // not saved yet

    editor.NavFirst();
    EXPECT_EQ(RawDb(path).quotedCard(4), "'b''2', 22, 2.25");
    EXPECT_EQ(RawDb(path).quotedCard(1), "'a', 1, 1.5");
    EXPECT_EQ(RawDb(path).quotedCard(3), "'c', 3, 3.5");
}

TEST_F(ThreeFields, CopyOnAnEmptyCardFileKeepsWhatWasTyped)
{
    CardFileSession editor = open();
    editor.setValues({"typed", "5", ""});
    // There is no source card to save, so only the second half of a copy applies: a card is added
    // and the typed texts stay on screen as its edits. The empty Price is stored as 0.0 when the
    // card is left.
    editor.DataCardCopy();
    EXPECT_EQ(status(editor), "Card 1 of 1");
    EXPECT_EQ(editor.values(), (Strings{"typed", "5", ""}));
    editor.NavFirst();
    EXPECT_EQ(RawDb(path).allCards(), (Strings{"1: 'typed', 5, 0.0"}));
}

// ---------------------------------------------------------------- sorting

class NameAgeCity : public EditorTest {
protected:
    void SetUp() override
    {
        // Ages and cities repeat on purpose of the sort checks: cards 2 and 5 share name and age,
        // and cards 1 and 3 share age and city, so the order among them comes from a further key
        // or from the id.
        makeCardFile({{"Name", FieldType::Text}, {"Age", FieldType::Integer}, {"City", FieldType::Text}});
        // Text sorts byte by byte (capitals first); ties fall back to id.
        exec("INSERT INTO data (field0, field1, field2) VALUES "
             "('bob', 30, 'Oslo'), ('Ann', 25, 'Bergen'), ('ann', 30, 'Oslo'), "
             "('Bob', 40, 'Alta'), ('Ann', 25, 'oslo')");
    }
};

TEST_F(NameAgeCity, SortBuildsTheOrderAndTheDescription)
{
    // By Age decreasing and then Name, Bob(4) at 40 comes first, then ann(3) before bob(1) at 30,
    // then Ann(2) and Ann(5) at 25, settled by id. A field named twice is kept twice, but the
    // second mention can't change anything. In the last case "name" finds the field Name, while
    // the description repeats the key as it was given.
    const struct {
        std::vector<SortCriterion> criteria;
        const char* order;
        const char* description;
        Ids ids;
    } cases[] = {
        {{{"City", SortDirection::Increasing}}, "\"field2\" ASC, id ASC", "City : Increasing\n", {4, 2, 1, 3, 5}},
        {{{"Age", SortDirection::Decreasing}, {"Name", SortDirection::Increasing}},
         "\"field1\" DESC, \"field0\" ASC, id ASC",
         "Age : Decreasing\nName : Increasing\n",
         {4, 3, 1, 2, 5}},
        {{{"Name", SortDirection::Decreasing}, {"Name", SortDirection::Increasing}},
         "\"field0\" DESC, \"field0\" ASC, id ASC",
         "Name : Decreasing\nName : Increasing\n",
         {1, 3, 4, 2, 5}},
        {{{"name", SortDirection::Increasing}}, "\"field0\" ASC, id ASC", "name : Increasing\n", {2, 5, 4, 3, 1}},
    };
    CardFileSession editor = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        editor.Sort(c.criteria);
        EXPECT_EQ(editor.state().SortOrder, c.order);
        EXPECT_EQ(description(editor), c.description);
        EXPECT_EQ(idsInOrder(editor), c.ids);
    }
}

TEST_F(EditorTest, SortByEitherOfTwoNamesDifferingInCaseUsesTheFirst)
{
    makeCardFile({{"Price", FieldType::Real}, {"price", FieldType::Real}});
    exec("INSERT INTO data (field0, field1) VALUES (1.0, 9.0), (2.0, 8.0)");
    CardFileSession editor = open();
    // The key is spelled exactly like the second field, yet the first match without regard to case
    // wins. By field0 decreasing card 2 (2.0) comes before card 1 (1.0); by field1 the order would
    // be 1, 2.
    editor.Sort({{"price", SortDirection::Decreasing}});
    EXPECT_EQ(editor.state().SortOrder, "\"field0\" DESC, id ASC");
    EXPECT_EQ(description(editor), "price : Decreasing\n");
    EXPECT_EQ(idsInOrder(editor), (Ids{2, 1}));
}

TEST_F(EditorTest, ASortKeyIsNeverTakenForANameItBegins)
{
    // Either order of the two fields, so neither the first nor the last
    // match found can pass for the right one.
    for (const bool shortFirst : {true, false}) {
        TempDir caseDir;
        const std::string file = caseDir.file("c.orvn");
        const std::string shortName = "Price", longName = "Price incl";
        createCardFile(file, {{shortFirst ? shortName : longName, FieldType::Real},
                              {shortFirst ? longName : shortName, FieldType::Real}});
        // The short field orders the cards 1, 2, 3; the long one 3, 2, 1.
        RawDb(file).exec(shortFirst ? "INSERT INTO data (field0, field1) VALUES (1.0, 30.0), (2.0, 20.0), (3.0, 10.0)"
                                    : "INSERT INTO data (field0, field1) VALUES (30.0, 1.0), (20.0, 2.0), (10.0, 3.0)");
        const std::string shortColumn = shortFirst ? "\"field0\"" : "\"field1\"";
        const std::string longColumn = shortFirst ? "\"field1\"" : "\"field0\"";
        const struct {
            const char* key;
            // A reference to one of the two strings above, which have to outlive this table; they
            // are declared in the same pass of the loop, so they do.
            const std::string& column;
            Ids ids;
        } cases[] = {
            {"Price", shortColumn, {1, 2, 3}},
            {"pRICE", shortColumn, {1, 2, 3}},
            {"Price incl", longColumn, {3, 2, 1}},
            {"PRICE INCL", longColumn, {3, 2, 1}},
        };
        CardFileSession editor = open(file);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.key) + (shortFirst ? ", short name first" : ", long name first"));
            editor.Sort({{c.key, SortDirection::Increasing}});
            EXPECT_EQ(editor.state().SortOrder, c.column + " ASC, id ASC");
            EXPECT_EQ(idsInOrder(editor), c.ids);
        }
        // Neither is a key for something longer or shorter than itself.
        for (const char* key : {"Pric", "Price in", "Price incl.", "Price incl "}) {
            SCOPED_TRACE(key);
            // These keys are a beginning of a name, or a name with one character more. Each must
            // be refused as unknown: taking the nearest field would sort by something the user did
            // not ask for.
            const auto error = thrownStoreError([&] { editor.Sort({{key, SortDirection::Increasing}}); });
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code(), StoreError::Code::UnknownField);
        }
    }
}

TEST_F(EditorTest, ASortKeyMatchesOnlyItsOwnBytes)
{
    // A byte that is no UTF-8 is no letter: it never matches one that looks alike.
    const struct {
        // Each key must find the field with the same bytes, though the first field looks alike
        // when decoded loosely. FF read as a single-byte character is the same letter as C3 BF. C1
        // 81 spells code 41 hex, a plain A, in two bytes where one would do. E2 82 is the first
        // two bytes of E2 82 AC.
        const char* what;
        const char* first;
        const char* second;
        const char* key;
        const char* order;
    } cases[] = {
        {"a lone byte FF, after a y with diaeresis", "N\xC3\xBF", "N\xFF", "N\xFF", "\"field1\" ASC, id ASC"},
        {"the y with diaeresis itself", "N\xC3\xBF", "N\xFF", "N\xC3\xBF", "\"field0\" ASC, id ASC"},
        {"an overlong A, after a plain A", "NA", "N\xC1\x81", "N\xC1\x81", "\"field1\" ASC, id ASC"},
        {"a cut-off sequence, after a whole one", "N\xE2\x82\xAC", "N\xE2\x82", "N\xE2\x82", "\"field1\" ASC, id ASC"},
        {"letter case is still ignored", "Price", "N\xFF", "pRICE", "\"field0\" ASC, id ASC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir caseDir;
        const std::string file = caseDir.file("c.orvn");
        createCardFile(file, {{c.first, FieldType::Integer}, {c.second, FieldType::Integer}});
        RawDb(file).exec("INSERT INTO data (field0, field1) VALUES (1, 2), (2, 1)");
        CardFileSession editor = open(file);
        editor.Sort({{c.key, SortDirection::Increasing}});
        EXPECT_EQ(editor.state().SortOrder, c.order);
        EXPECT_EQ(description(editor), std::string(c.key) + " : Increasing\n");
    }
}

// The text card 1 showed in a row is no "as shown" on card 2: typed
// there, it is an edit of card 2 and is saved.
TEST_F(NameAgeCity, CardOnesTextsTypedOnCardTwoAreSaved)
{
    using Act = void (*)(CardFileSession&);
    // Each way starts on card 1 and has to end on card 2. With five cards, Last shows card 5 and
    // three times Prev goes through 4 and 3 to 2. In the last case card 1 is saved with Rome
    // first, so the text to repeat is Rome and not the Oslo it was loaded with.
    const struct {
        const char* way;
        Act reach; // from card 1 to card 2
        Strings typed;
        const char* cardOne; // as stored afterwards
    } cases[] = {
        {"Next", [](CardFileSession& e) { e.NavNext(); }, {"bob", "30", "Oslo"}, "'bob', 30, 'Oslo'"},
        {"Pick", [](CardFileSession& e) { e.NavPick(2); }, {"bob", "30", "Oslo"}, "'bob', 30, 'Oslo'"},
        {"Last, then back",
         [](CardFileSession& e) {
             e.NavLast();
             e.NavPrev();
             e.NavPrev();
             e.NavPrev();
         },
         {"bob", "30", "Oslo"},
         "'bob', 30, 'Oslo'"},
        {"after card 1 was edited and saved",
         [](CardFileSession& e) {
             edit(e, 2, "Rome");
             e.NavNext();
         },
         {"bob", "30", "Rome"},
         "'bob', 30, 'Rome'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        TempDir caseDir;
        const std::string file = copyInto(caseDir);
        CardFileSession editor = open(file);
        c.reach(editor);
        ASSERT_EQ(editor.state().CardId, 2);
        // The texts are typed one field at a time, so each is compared with what card 2 shows. Had
        // the session kept card 1's texts for the comparison, all three would look untouched and
        // nothing would be saved.
        for (std::size_t field = 0; field < c.typed.size(); ++field)
            edit(editor, field, c.typed[field]);

        editor.NavFirst();

        EXPECT_FALSE(editor.CardModified());
        EXPECT_EQ(RawDb(file).quotedCard(2), "'bob', 30, '" + c.typed[2] + "'");
        EXPECT_EQ(RawDb(file).quotedCard(1), c.cardOne);
        // First shows card 1, which holds these very texts, so the same list serves for both
        // cards.
        EXPECT_EQ(editor.values(), c.typed);
    }
}

TEST_F(NameAgeCity, SortAndUnsortKeepThePosition)
{
    CardFileSession editor = open();
    editor.ShowCardAt(2);
    ASSERT_EQ(editor.state().CardId, 3);

    editor.Sort({{"City", SortDirection::Increasing}});
    // The position is kept and the card is not: position 2 held card 3 before the sort and holds
    // card 1 after it.
    EXPECT_EQ(editor.state().CardIndex, 2);
    EXPECT_EQ(editor.state().CardId, 1); // Alta, Bergen, Oslo(1), Oslo(3), oslo
    EXPECT_EQ(status(editor), "Card 3 of 5");

    editor.NavFirst();
    EXPECT_EQ(editor.state().CardId, 4);
    editor.NavNext();
    editor.Unsort();
    EXPECT_FALSE(editor.IsSorted());
    EXPECT_EQ(description(editor), "");
    EXPECT_EQ(editor.state().CardIndex, 1);
    EXPECT_EQ(editor.state().CardId, 2);
    EXPECT_EQ(status(editor), "Card 2 of 5");
}

TEST_F(NameAgeCity, EmptyCriteriaKeepTheEarlierOrder)
{
    CardFileSession editor = open();
    editor.Sort({{"Age", SortDirection::Decreasing}});
    // Under Age decreasing the shown card is Bob(4), with 40, so this edit belongs to card 4. The
    // check of the file below looks for its old name there.
    edit(editor, 0, "pending");

    editor.Sort({});

    EXPECT_EQ(editor.state().SortOrder, "\"field1\" DESC, id ASC");
    EXPECT_EQ(description(editor), "Age : Decreasing\n");
    EXPECT_TRUE(editor.CardModified()); // nothing was shown again, so nothing saved
    EXPECT_EQ(RawDb(path).quotedCard(4), "'Bob', 40, 'Alta'");
}

TEST_F(NameAgeCity, APendingEditLandsOnTheCardItWasMadeOn)
{
    CardFileSession editor = open();
    editor.setValues({"zed", "30", "Oslo"});
    // The edit must be saved while card 1 is still the shown one. By Name the first position
    // belongs to Ann(2), so a sort that took effect before the save would put "zed" on card 2.
    editor.Sort({{"Name", SortDirection::Increasing}});
    EXPECT_EQ(RawDb(path).quotedCard(1), "'zed', 30, 'Oslo'");
    EXPECT_EQ(editor.state().CardId, 2);
}

TEST_F(EditorTest, SortNeedsTwoCardsAndTwoFields)
{
    // Both conditions have to hold: five cards with a single field can't be sorted, nor can a
    // single card with two fields. Two of each is the smallest file that can.
    const struct {
        const char* what;
        std::vector<FieldDef> fields;
        int cards;
        bool canSort;
    } cases[] = {
        {"no cards", {{"A", FieldType::Text}, {"B", FieldType::Text}}, 0, false},
        {"one card", {{"A", FieldType::Text}, {"B", FieldType::Text}}, 1, false},
        {"one field", {{"A", FieldType::Text}}, 5, false},
        {"two of each", {{"A", FieldType::Text}, {"B", FieldType::Text}}, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir caseDir;
        const std::string file = caseDir.file("c.orvn");
        createCardFile(file, c.fields);
        for (int i = 0; i < c.cards; ++i)
            RawDb(file).exec("INSERT INTO data DEFAULT VALUES");
        CardFileSession editor = open(file);
        EXPECT_EQ(editor.CanSort(), c.canSort);
    }
}

TEST_F(NameAgeCity, UnderASortAddAndCopyShowTheNewCard)
{
    // Age increasing: Ann(2) 25, Ann(5) 25, bob(1) 30, ann(3) 30, Bob(4) 40.
    // A new card's Age is 0, so it sorts first, not last.
    CardFileSession editor = open();
    editor.Sort({{"Age", SortDirection::Increasing}});
    editor.NavLast();
    ASSERT_EQ(editor.state().CardId, 4);

    editor.DataCardAdd();
    EXPECT_EQ(editor.state().CardId, 6);
    EXPECT_EQ(editor.state().CardIndex, 0);
    EXPECT_EQ(status(editor), "Card 1 of 6");
    EXPECT_EQ(editor.values(), (Strings{"", "0", ""}));
    editor.setValues({"New", "0", "Tromsø"});
    // Leaving the new card saves it with Age 0, so it stays first and Bob(4), with 40, is still
    // the last card. The next edit is made on him.
    editor.NavLast();
    EXPECT_EQ(RawDb(path).quotedCard(6), "'New', 0, 'Tromsø'");
    EXPECT_EQ(RawDb(path).quotedCard(4), "'Bob', 40, 'Alta'");

    // A copy of Bob(4), edited to 35: until it is saved the copy (id 7) holds
    // Age 0, so it stands right after New(6).
    editor.setValues({"Bob", "35", "Alta"});
    editor.DataCardCopy();
    EXPECT_EQ(editor.state().CardId, 7);
    EXPECT_EQ(editor.state().CardIndex, 1);
    EXPECT_EQ(status(editor), "Card 2 of 7");
    EXPECT_EQ(editor.values(), (Strings{"Bob", "35", "Alta"}));
    editor.NavFirst();
    EXPECT_EQ(RawDb(path).quotedCard(7), "'Bob', 35, 'Alta'");
    EXPECT_EQ(RawDb(path).quotedCard(4), "'Bob', 35, 'Alta'");
    EXPECT_EQ(RawDb(path).quotedCard(6), "'New', 0, 'Tromsø'");
}

TEST_F(NameAgeCity, UnderASortAPendingEditThatMovesItsCardDoesNotHideTheNewCard)
{
    // The shown card's saved edit moves it across the new card's place in
    // the order; the new card must still be the one shown and filled.
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "Copy" : "Add");
        TempDir caseDir;
        const std::string file = copyInto(caseDir);
        CardFileSession editor = open(file);
        editor.Sort({{"Age", SortDirection::Increasing}});
        ASSERT_EQ(editor.state().CardId, 2); // Ann, 25: first
        // Ann(2) stood first with 25, so a new card with Age 0 would go before her, to position 0.
        // Saved with -1 she stays in front, and the new card belongs at position 1. The place has
        // to be looked up after the save, by the new card's id.
        editor.setValues({"Ann", "-1", "Bergen"});

        if (copy)
            editor.DataCardCopy();
        else
            editor.DataCardAdd();

        // Now Ann(2) -1, new(6) 0, Ann(5) 25, ...
        EXPECT_EQ(editor.state().CardId, 6);
        EXPECT_EQ(editor.state().CardIndex, 1);
        EXPECT_EQ(status(editor), "Card 2 of 6");
        edit(editor, 0, "Filled");
        editor.NavLast();
        EXPECT_EQ(RawDb(file).quotedCard(2), "'Ann', -1, 'Bergen'");
        // A copy takes Age and City from the edited source, so it is saved with -1 and Bergen; an
        // added card keeps its defaults for both. Only the name was typed after the command.
        EXPECT_EQ(RawDb(file).quotedCard(6), copy ? "'Filled', -1, 'Bergen'" : "'Filled', 0, ''");
    }
}

// ---------------------------------------------------------------- what a save writes

// Values other programs store, each in a field of each type, once in a column
// declared with the field's type and once in a column declared with none.
// Leaving the card, whichever way, after a click into the grid and an edit of
// another field, must keep each of them: its type and its bytes.
class ForeignValues : public EditorTest {
protected:
    static constexpr const char* kKinds[] = {
        "NULL",
        "x'00FF41'", // a blob
        "x'01'",
        "'12abc'", // text in a number field
        "'n/a'",
        "1.5",                     // shown as 1 in an INTEGER field
        "0.30000000000000004",     // shown as 0.3
        "12",                      // a number in a text field
        "'a' || char(0) || 'b'",   // a NUL byte inside a text
        "CAST(x'41FF42' AS TEXT)", // no UTF-8
        "9e999",
        "-9e999",
        "9223372036854775807",
    };
    static constexpr const char* kTypes[] = {"TEXT", "INTEGER", "REAL"};

    std::vector<std::string> columns; // every column but Note's

    // Builds one column for each value, type and way of declaring: 13 values x 3 types x 2 ways =
    // 78 columns beside note. The lists of fields, columns, names and values grow in step inside
    // the loop; a piece added to only one of them would shift values into the wrong columns.
    void SetUp() override
    {
        std::string fields = "('note','Note','TEXT')";
        std::string table = "CREATE TABLE data (id INTEGER PRIMARY KEY AUTOINCREMENT, note TEXT";
        std::string names = "note";
        std::string odd = "'odd'";
        for (const bool declared : {true, false})
            for (const char* type : kTypes)
                for (std::size_t k = 0; k < std::size(kKinds); ++k) {
                    // The name tells the case in a failure message: d or u for declared or not,
                    // the first letter of the type, and the index of the value. dT7, for example,
                    // is the value 12 in a column declared TEXT, where SQLite stores it as text;
                    // in uT7 it stays an integer.
                    const std::string column = std::string(declared ? "d" : "u") + type[0] + std::to_string(k);
                    columns.push_back(column);
                    fields += ",('" + column + "','" + column + "','" + type + "')";
                    table += ", " + column + (declared ? std::string(" ") + type : "");
                    names += ", " + column;
                    odd += std::string(", ") + kKinds[k];
                }
        // The odd values go into card 2, between two cards that hold only a note. So each way of
        // leaving has a neighbour on the side it moves to, and Delete has another card to remove.
        script("INSERT INTO fields (name, fieldname, fieldtype) VALUES " + fields + "; " + table
               + "); "
                 "INSERT INTO data (note) VALUES ('first'); "
                 "INSERT INTO data ("
               + names + ") VALUES (" + odd
               + "); "
                 "INSERT INTO data (note) VALUES ('last')");
    }

    /// typeof, quote and hex of each value of card 2: its type and its bytes.
    Strings oddCard(const std::string& file)
    {
        Strings values;
        RawDb db(file);
        for (const std::string& column : columns)
            values.push_back(column + " "
                             + db.value("SELECT typeof(" + column + ") || ' ' || quote(" + column + ") || ' ' || hex("
                                        + column + ") FROM data WHERE id = 2"));
        return values;
    }
};

TEST_F(ForeignValues, LeavingACardKeepsEveryValueNobodyEdited)
{
    using Leave = void (*)(CardFileSession&);
    const struct {
        const char* way;
        Leave leave;
    } cases[] = {
        {"Next", [](CardFileSession& e) { e.NavNext(); }},
        {"Prev", [](CardFileSession& e) { e.NavPrev(); }},
        {"First", [](CardFileSession& e) { e.NavFirst(); }},
        {"Last", [](CardFileSession& e) { e.NavLast(); }},
        {"Pick", [](CardFileSession& e) { e.NavPick(3); }},
        {"Pick, cancelled", [](CardFileSession& e) { e.NavPick(std::nullopt); }},
        {"Sort",
         [](CardFileSession& e) {
             e.Sort({{"Note", SortDirection::Decreasing}});
         }},
        {"Unsort", // the card is left, sorted first, clicked again and left by Unsort
         [](CardFileSession& e) {
             // The saved note is "seen", so the decreasing order is seen, last, first. The sort
             // keeps position 1, which now shows the card "last"; First then brings card 2 back,
             // and Unsort has to leave it once more.
             e.Sort({{"Note", SortDirection::Decreasing}});
             e.NavFirst();
             e.Unsort();
         }},
        {"Close or Exit", [](CardFileSession& e) { e.SaveCard(); }},
        {"Add", [](CardFileSession& e) { e.DataCardAdd(); }},
        {"Copy", [](CardFileSession& e) { e.DataCardCopy(); }},
        {"Delete of another card", // left for the last card, which is deleted; shown, clicked and left again
         [](CardFileSession& e) {
             e.NavNext();
             e.DataCardDelete();
             // A failed ASSERT returns only from this lambda; the checks after the call would
             // still run.
             ASSERT_EQ(e.state().CardId, 2);
             e.NavFirst();
         }},
    };
    // Taken from the original file, which no session touches here, so it holds for the copy used
    // in each case. Card 2 is the one read, so a card added by Add or Copy does not disturb the
    // comparison.
    const Strings before = oddCard(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        TempDir caseDir;
        const std::string file = copyInto(caseDir);
        CardFileSession editor = open(file);
        editor.NavNext();
        ASSERT_EQ(editor.state().CardId, 2);
        // Without a real edit the save would write nothing at all, and the odd values would
        // survive untested. Editing the note forces an UPDATE of this card, which must leave the
        // other 78 columns out.
        edit(editor, 0, "seen");

        c.leave(editor);

        EXPECT_EQ(oddCard(file), before);
        EXPECT_EQ(RawDb(file).value("SELECT note FROM data WHERE id = 2"), "seen");
        EXPECT_EQ(RawDb(file).integrityCheck(), "ok");
    }
}

TEST_F(ForeignValues, ACardOnlyClickedWritesNothing)
{
    const std::string before = readBytes(path);
    CardFileSession editor = open();
    for (int round = 0; round < 3; ++round) {
        // Leaves and revisits the card with the odd values, at position 1, without typing.
        // Comparing shown texts with stored values instead of with what was shown would take many
        // of them for edits.
        for (std::int64_t position : {1, 0, 2, 1}) {
            editor.ShowCardAt(position);
        }
        editor.SaveCard();
        EXPECT_FALSE(editor.CardModified());
    }
    // The whole file is compared byte by byte, so even an UPDATE that stored equal values could be
    // noticed. Comparing inside EXPECT_TRUE keeps the binary contents out of the message when it
    // fails.
    EXPECT_TRUE(readBytes(path) == before) << "the file was written";
}

class NameCountAmount : public EditorTest {
protected:
    void SetUp() override
    {
        makeCardFile({{"Name", FieldType::Text}, {"Count", FieldType::Integer}, {"Amount", FieldType::Real}});
        exec("INSERT INTO data (field0, field1, field2) VALUES ('Ann', 1, 1.5), ('Bob', 2, 2.5)");
    }
};

// Another program changes the shown card between its fetch and its save.
TEST_F(NameCountAmount, AnotherProgramsChangesToFieldsNobodyEditedStay)
{
    // Only the fields whose text differs from what was shown go into the save, so the other
    // program's values in the rest survive. In the second case both sides changed field1: the
    // typed 7 replaces 41, while 4.5 in field2 stays. In the last case the text is typed back, so
    // nothing is written and the other program's name remains.
    const struct {
        const char* what;
        std::vector<std::pair<std::size_t, std::string>> edits; // field, text typed here
        const char* elsewhere;
        const char* stored;
    } cases[] = {
        {"Amount typed, Name and Count changed elsewhere",
         {{2, "9.75"}},
         "UPDATE data SET field0 = 'Ann Other', field1 = 41 WHERE id = 1",
         "'Ann Other', 41, 9.75"},
        {"the same field changed on both sides: the edit wins",
         {{1, "7"}},
         "UPDATE data SET field1 = 41, field2 = 4.5 WHERE id = 1",
         "'Ann', 7, 4.5"},
        {"a click without typing", {}, "UPDATE data SET field0 = NULL, field2 = 'x' WHERE id = 1", "NULL, 1, 'x'"},
        {"an edit typed back to what was shown",
         {{0, "Annie"}, {0, "Ann"}},
         "UPDATE data SET field0 = 'Ann Other' WHERE id = 1",
         "'Ann Other', 1, 1.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir caseDir;
        const std::string file = copyInto(caseDir);
        CardFileSession editor = open(file);
        // This has to run after the session has loaded the card and before the edits. Done
        // earlier, the session would simply show the new values, and there would be no conflict to
        // settle.
        RawDb(file).exec(c.elsewhere);
        for (const auto& [field, text] : c.edits)
            edit(editor, field, text);

        editor.NavNext();

        EXPECT_FALSE(editor.CardModified());
        EXPECT_EQ(RawDb(file).quotedCard(1), c.stored);
        EXPECT_EQ(RawDb(file).quotedCard(2), "'Bob', 2, 2.5");
    }
}

// The fields of a card are written by one statement, so a save costs the
// same whatever number of fields stayed as they were.
TEST_F(NameCountAmount, ASaveIsOneUpdate)
{
    // An SQLite trigger fires once for each row a statement updates. Three edited fields saved by
    // three statements would leave 3 rows in updates; one statement for the card leaves 1.
    exec("CREATE TABLE updates (n INTEGER); "
         "CREATE TRIGGER counted AFTER UPDATE ON data BEGIN INSERT INTO updates VALUES (1); END");
    CardFileSession editor = open();
    editor.setValues({"Zoe", "3", "3.5"});
    editor.NavNext();
    EXPECT_EQ(RawDb(path).quotedCard(1), "'Zoe', 3, 3.5");
    EXPECT_EQ(RawDb(path).value("SELECT count(*) FROM updates"), "1");
}

// Add and Copy save the pending edits first; when that fails, no card is
// added, and the edits stay on the card still shown.
TEST_F(NameCountAmount, AFailedSaveAddsNoCard)
{
    const struct {
        const char* command;
        void (*run)(CardFileSession&);
    } cases[] = {
        {"Add", [](CardFileSession& e) { e.DataCardAdd(); }},
        {"Copy", [](CardFileSession& e) { e.DataCardCopy(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        TempDir caseDir;
        const std::string file = copyInto(caseDir);
        const Strings before = RawDb(file).allCards();
        CardFileSession editor = open(file);
        editor.NavNext();
        const Strings edited = {"Bobby", "9223372036854775808", "2.5"}; // no 64-bit integer
        // The new name is valid and only the number is not, so the check of the file also shows
        // that the name was not stored on its own.
        editor.setValues(edited);

        const auto refused = thrownStoreError([&] { c.run(editor); });
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->code(), StoreError::Code::IntegerOverflow);
        EXPECT_EQ(RawDb(file).allCards(), before);
        EXPECT_EQ(editor.state().CardCount, 2);
        EXPECT_EQ(editor.state().CardId, 2);
        EXPECT_EQ(status(editor), "Card 2 of 2");
        EXPECT_EQ(editor.values(), edited);
        EXPECT_TRUE(editor.CardModified());

        // Mended, the command goes through: one card more, the edit saved.
        edit(editor, 1, "22");
        // Runs the same command on the same session, with "Bobby" still pending from before the
        // refusal. Two cards become three, so the first attempt can't have left a card behind.
        c.run(editor);
        EXPECT_EQ(RawDb(file).cardIds().size(), 3u);
        EXPECT_EQ(RawDb(file).quotedCard(2), "'Bobby', 22, 2.5");
        EXPECT_EQ(status(editor), "Card 3 of 3");
    }
}
} // namespace
} // namespace orvane::test
