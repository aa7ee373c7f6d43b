// Changing the fields of a card file that holds cards: each change on its
// own and several at once, on values other programs wrote, after deletes,
// with a column not named fieldN; the whole file checked after each.

#include "CardFileFixture.h"
#include "support/Thrown.h"

#include "store/CardFileSession.h"
#include "store/FieldChanges.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <string>
#include <vector>

namespace orvane::test {
namespace {

using Code = StoreError::Code;

// SQLite keeps the text of a CREATE TABLE as it was written, and the tests compare it with
// sqlite_master character by character, so even the missing blanks after the commas matter here
// and in the expected declarations of kChanges.
const char* const kDeclaration = "CREATE TABLE data (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL,"
                                 "field0 TEXT DEFAULT \"\",field1 INTEGER DEFAULT 0,field2 REAL DEFAULT 0.0,"
                                 "\"Notes col\" TEXT DEFAULT \"\")";

/// Name TEXT, Age INTEGER, Price REAL in field0..2 and Notes TEXT in a column
/// "Notes col"; cards 1, 3 and 4 left of six, so the counter stands at 6;
/// values another program wrote (NULL, a blob, a REAL of 17 digits).
void makeFile(const std::string& path)
{
    // The rows of fields get ids 1 to 4 in the order listed. AUTOINCREMENT remembers the highest
    // id ever used, so deleting cards 5 and 6 leaves the counter at 6 although the highest card
    // left is 4. The type 'text' in small letters is meant to come through unchanged unless Notes
    // itself is retyped.
    scriptCardFile(path, std::string("INSERT INTO fields (name, fieldname, fieldtype) VALUES "
                                     "('field0', 'Name', 'TEXT'), ('field1', 'Age', 'INTEGER'), "
                                     "('field2', 'Price', 'REAL'), ('Notes col', 'Notes', 'text');")
                             + kDeclaration + ";"
                             + "INSERT INTO data VALUES (1, 'Ann', 42, 9.75, '12'), (2, 'Bob', 1, 1, ''),"
                               " (3, NULL, x'00ff', 0.1 + 0.2, ''), (4, '7', 0, 1e300, ' 3.5'), (5, '', 0, 0, ''),"
                               " (6, '', 0, 0, '');"
                               "DELETE FROM data WHERE id IN (2, 5, 6);");
}

struct ChangeCase {
    const char* name;
    // Called on a fresh list from start(). Positions count from 0 and refer to the list as the
    // calls before have left it.
    std::function<void(FieldChanges&)> change;
    /// The data table's declaration afterwards.
    std::string declaration;
    /// The rows of fields: id, column, name, type.
    std::vector<std::string> fields;
    /// Each card: its id, then its values in field order, as SQL literals.
    std::vector<std::string> cards;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ChangeCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const ChangeCase& change, std::ostream* out)
{
    *out << change.name;
}

// Has to stand above kChanges: both are built at program start, in the order they appear in the
// file, and kChanges copies these strings.
const std::string kFieldsBefore[] = {"1, 'field0', 'Name', 'TEXT'", "2, 'field1', 'Age', 'INTEGER'",
                                     "3, 'field2', 'Price', 'REAL'", "4, 'Notes col', 'Notes', 'text'"};

// Each case runs on a new file from makeFile. NULL and the blob pass through every retyping here
// as they are, while an empty text turned into a REAL becomes 0.0. Ids in fields are not closed
// up: Delete leaves 1, 3 and 4. An added column alone is spliced in before the closing parenthesis
// after a comma and a blank, but a table declared anew has no blank there.
const ChangeCase kChanges[] = {
    {"Add",
     [](FieldChanges& c) { c.add("Phone", FieldType::Text); },
     std::string(kDeclaration).insert(std::string(kDeclaration).size() - 1, ", field3 TEXT DEFAULT \"\""),
     {kFieldsBefore[0], kFieldsBefore[1], kFieldsBefore[2], kFieldsBefore[3], "5, 'field3', 'Phone', 'TEXT'"},
     {"1, 'Ann', 42, 9.75, '12', ''", "3, NULL, x'00ff', 0.1 + 0.2, '', ''", "4, '7', 0, 1e300, ' 3.5', ''"}},
    {"Rename",
     [](FieldChanges& c) { c.rename(1, "O'Brien \"x\"; --"); },
     kDeclaration,
     {kFieldsBefore[0], "2, 'field1', 'O''Brien \"x\"; --', 'INTEGER'", kFieldsBefore[2], kFieldsBefore[3]},
     {"1, 'Ann', 42, 9.75, '12'", "3, NULL, x'00ff', 0.1 + 0.2, ''", "4, '7', 0, 1e300, ' 3.5'"}},
    {"Move",
     [](FieldChanges& c) {
         // Name, Age, Price, Notes becomes Age, Name, Price, Notes, and the next call then swaps
         // the last two. Only the rows of fields change; the table keeps its declaration and its
         // column order.
         c.moveDown(0);
         c.moveUp(3);
     },
     kDeclaration,
     {"1, 'field1', 'Age', 'INTEGER'", "2, 'field0', 'Name', 'TEXT'", "3, 'Notes col', 'Notes', 'text'",
      "4, 'field2', 'Price', 'REAL'"},
     {"1, 42, 'Ann', '12', 9.75", "3, x'00ff', NULL, '', 0.1 + 0.2", "4, 0, '7', ' 3.5', 1e300"}},
    {"Delete",
     [](FieldChanges& c) { c.remove(1); },
     "CREATE TABLE data (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL,field0 TEXT DEFAULT \"\","
     "field2 REAL DEFAULT 0.0,\"Notes col\" TEXT DEFAULT \"\")",
     {kFieldsBefore[0], kFieldsBefore[2], kFieldsBefore[3]},
     {"1, 'Ann', 9.75, '12'", "3, NULL, 0.1 + 0.2, ''", "4, '7', 1e300, ' 3.5'"}},
    {"RealToText",
     [](FieldChanges& c) { c.changeType(2, FieldType::Text); },
     "CREATE TABLE data (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL,field0 TEXT DEFAULT \"\","
     "field1 INTEGER DEFAULT 0,field2 TEXT DEFAULT \"\",\"Notes col\" TEXT DEFAULT \"\")",
     {kFieldsBefore[0], kFieldsBefore[1], "3, 'field2', 'Price', 'TEXT'", kFieldsBefore[3]},
     {"1, 'Ann', 42, '9.75', '12'", "3, NULL, x'00ff', '0.30000000000000004', ''", "4, '7', 0, '1e+300', ' 3.5'"}},
    {"IntegerToReal",
     [](FieldChanges& c) { c.changeType(1, FieldType::Real); },
     "CREATE TABLE data (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL,field0 TEXT DEFAULT \"\","
     "field1 REAL DEFAULT 0.0,field2 REAL DEFAULT 0.0,\"Notes col\" TEXT DEFAULT \"\")",
     {kFieldsBefore[0], "2, 'field1', 'Age', 'REAL'", kFieldsBefore[2], kFieldsBefore[3]},
     {"1, 'Ann', 42.0, 9.75, '12'", "3, NULL, x'00ff', 0.1 + 0.2, ''", "4, '7', 0.0, 1e300, ' 3.5'"}},
    {"TextToReal",
     [](FieldChanges& c) { c.changeType(3, FieldType::Real); },
     "CREATE TABLE data (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL,field0 TEXT DEFAULT \"\","
     "field1 INTEGER DEFAULT 0,field2 REAL DEFAULT 0.0,\"Notes col\" REAL DEFAULT 0.0)",
     {kFieldsBefore[0], kFieldsBefore[1], kFieldsBefore[2], "4, 'Notes col', 'Notes', 'REAL'"},
     {"1, 'Ann', 42, 9.75, 12.0", "3, NULL, x'00ff', 0.1 + 0.2, 0.0", "4, '7', 0, 1e300, 3.5"}},
    // Rename, add, move the new field first, delete and retype at once.
    {"Several",
     [](FieldChanges& c) {
         c.rename(0, "Full name");
         c.add("Phone", FieldType::Integer);
         // Phone was added at position 4 and climbs one place per call, giving Phone, Full name,
         // Age, Price, Notes. The positions used below count in that order.
         c.moveUp(4);
         c.moveUp(3);
         c.moveUp(2);
         c.moveUp(1);
         // Position 3 is Price by now, and position 2 below is Age. Price takes its id 3 out of
         // fields, so the fields left share out ids 1, 2, 4 and the new 5 in their new order.
         c.remove(3);
         c.changeType(2, FieldType::Text);
     },
     "CREATE TABLE data (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL,field3 INTEGER DEFAULT 0,"
     "field0 TEXT DEFAULT \"\",field1 TEXT DEFAULT \"\",\"Notes col\" TEXT DEFAULT \"\")",
     {"1, 'field3', 'Phone', 'INTEGER'", "2, 'field0', 'Full name', 'TEXT'", "4, 'field1', 'Age', 'TEXT'",
      "5, 'Notes col', 'Notes', 'text'"},
     {"1, 0, 'Ann', '42', '12'", "3, 0, NULL, x'00ff', ''", "4, 0, '7', '0', ' 3.5'"}},
};

// Gives each test its own copy of the file from makeFile and a change list that matches it.
class Fields : public CardFileFixture {
protected:
    void SetUp() override
    {
        makeFile(path);
        // Taken before the test does anything, so that a later count shows whether a helper table
        // or index stayed behind in the file.
        schemaEntries = RawDb(path).value("SELECT COUNT(*) FROM sqlite_master");
    }

    // Three parallel lists: columns, types, names. They have to agree with the rows makeFile
    // writes, because applyFieldChanges refuses a list that differs from the file, as
    // AFieldListChangedElsewhereIsLeftAlone shows.
    FieldChanges start() const
    {
        return FieldChanges({"field0", "field1", "field2", "Notes col"},
                            {FieldType::Text, FieldType::Integer, FieldType::Real, FieldType::Text},
                            {"Name", "Age", "Price", "Notes"});
    }

    std::string schemaEntries;
};

// Joins the prepared file with the case parameter, so that a TEST_P body has both start() and
// GetParam().
class FieldChangesTable : public Fields, public ::testing::WithParamInterface<ChangeCase> {};

/// Every card as its id and its values in field order, each through quote(),
/// the columns taken from fields as any reader takes them.
std::vector<std::string> cardsByFields(RawDb& db)
{
    // quote() keeps the storage class visible: the text '12', the integer 12 and the real 12.0
    // come out differently, where plain text output would hide a value stored in the wrong type.
    // The names need quoteName because "Notes col" contains a blank.
    std::string sql = "SELECT quote(id)";
    for (const auto& row : db.table("SELECT name FROM fields ORDER BY id"))
        sql += ", quote(" + RawDb::quoteName(row[0]) + ")";
    return db.rows(sql + " FROM data ORDER BY id");
}

/// The same rows made from SQL literals, through quote() as well.
std::vector<std::string> quotedRows(const std::vector<std::string>& literals)
{
    // SQLite itself evaluates the literals, so 0.1 + 0.2 becomes the same double as in the card
    // file and x'00ff' is spelled the way quote() spells it. Comparing the literals as text would
    // fail on both.
    RawDb memory(":memory:");
    std::vector<std::string> rows;
    for (const std::string& values : literals) {
        // The number of values is taken from the result row, as counting commas would go wrong on
        // a text that contains one.
        const std::size_t count = memory.table("SELECT * FROM (VALUES (" + values + "))").at(0).size();
        // SQLite names the columns of a VALUES list column1, column2 and so on, counted from 1.
        // For two values the query starts SELECT quote(column1), quote(column2).
        std::string sql = "SELECT ";
        for (std::size_t i = 1; i <= count; ++i)
            sql += (i > 1 ? ", quote(column" : "quote(column") + std::to_string(i) + ")";
        rows.push_back(memory.rows(sql + " FROM (VALUES (" + values + "))").at(0));
    }
    return rows;
}

TEST_P(FieldChangesTable, LeavesTheWholeFileAsPlanned)
{
    // Applies one case and then compares schema, field rows, cards, counter and result with the
    // plan, and last opens the file through a session.
    const ChangeCase& change = GetParam();
    FieldChanges changes = start();
    change.change(changes);
    const FieldChangeResult result = applyFieldChanges(path, changes);
    ASSERT_FALSE(result.cancelled);

    RawDb db(path);
    EXPECT_EQ(db.value("SELECT sql FROM sqlite_master WHERE name='data'"), change.declaration);
    EXPECT_EQ(db.rows("SELECT id, quote(name), quote(fieldname), quote(fieldtype) FROM fields ORDER BY id"),
              change.fields);
    EXPECT_EQ(cardsByFields(db), quotedRows(change.cards));
    // A table built anew would start its counter from the cards copied into it, here 4, and could
    // hand out the ids of deleted cards again; the old 6 has to be carried over.
    EXPECT_EQ(db.value("SELECT seq FROM sqlite_sequence WHERE name='data'"), "6");
    EXPECT_EQ(db.integrityCheck(), "ok");
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM sqlite_master"), schemaEntries) << "nothing left behind";
    std::vector<std::string> columns;
    for (const auto& row : db.table("SELECT name FROM fields ORDER BY id"))
        columns.push_back(row[0]);
    // The result names the columns in field order, the same order as the rows of fields.
    EXPECT_EQ(result.columns, columns);

    // The editor reads it by the card-file rules, and counts on from the old counter.
    CardFileSession session(path);
    session.Load();
    EXPECT_EQ(session.state().CardId, 1);
    EXPECT_EQ(session.state().ColumnNames, columns);
    // The new card gets 7, one past the old counter, and not 5, one past the highest card left.
    session.DataCardAdd();
    EXPECT_EQ(session.state().CardId, 7);
}

// The case name becomes part of the test name, which GoogleTest restricts to letters, digits and
// underscores, so names in kChanges can have no blanks and must differ from each other.
INSTANTIATE_TEST_SUITE_P(Changes, FieldChangesTable, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    // Position in the list from start(), counted from 0.
    std::size_t field;
    FieldType type;
    Code code;
    std::int64_t position; ///< of the card in id order
    const char* value;
};

// The value expected is that of the first card in id order that does not fit. For Notes, '12' and
// the empty text of card 3 both pass as whole numbers, so the refusal comes at the third card.
const RefusedCase kRefused[] = {
    {"TextToInteger", 0, FieldType::Integer, Code::ChangeNotWholeNumber, 1, "Ann"},
    {"TextToReal", 0, FieldType::Real, Code::ChangeNotNumber, 1, "Ann"},
    {"RealToInteger", 2, FieldType::Integer, Code::ChangeNotWholeNumber, 1, "9.75"},
    // Card 4 is third in id order; its value keeps its blank.
    {"NotWholeLater", 3, FieldType::Integer, Code::ChangeNotWholeNumber, 3, " 3.5"},
};

class RefusedChange : public Fields {};

TEST_F(RefusedChange, NamesTheFirstCardAndChangesNothing)
{
    // Read once for the whole loop: all cases run on the same file, so a refusal that left
    // something behind would also show in the cases after it.
    const std::vector<std::string> before = RawDb(path).rows("SELECT quote(sql) FROM sqlite_master");
    for (const RefusedCase& refused : kRefused) {
        SCOPED_TRACE(refused.name);
        const std::vector<std::string> cards = RawDb(path).allCards();
        FieldChanges changes = start();
        // This rename would succeed by itself. It is there to show that the refused retyping takes
        // the whole batch with it: fieldname must still be Age afterwards.
        changes.rename(1, "Renamed too");
        changes.changeType(refused.field, refused.type);
        const auto error = thrownStoreError([&] { applyFieldChanges(path, changes); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), refused.code);
        EXPECT_EQ(error->line(), refused.position);
        EXPECT_EQ(error->cell(), refused.value);
        // The message names the field as the change list has it. No case retypes field 1, so the
        // rename above does not enter here.
        EXPECT_EQ(error->name(), changes.fields()[refused.field].name);
        RawDb db(path);
        EXPECT_EQ(db.rows("SELECT quote(sql) FROM sqlite_master"), before);
        EXPECT_EQ(db.allCards(), cards);
        EXPECT_EQ(db.value("SELECT fieldname FROM fields WHERE id=2"), "Age");
        EXPECT_EQ(db.integrityCheck(), "ok");
    }
}

TEST_F(RefusedChange, CutsALongValue)
{
    const std::string longValue(80, 'x');
    exec("UPDATE data SET field0='" + longValue + "' WHERE id=3");
    exec("UPDATE data SET field0='12' WHERE id=1");
    FieldChanges changes = start();
    changes.changeType(0, FieldType::Real);
    const auto error = thrownStoreError([&] { applyFieldChanges(path, changes); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->line(), 2);
    // One character more than kCellShown is kept. The 80 characters above must stay longer than
    // that, since substr would otherwise return the whole value and no cut would be tested.
    EXPECT_EQ(error->cell(), longValue.substr(0, StoreError::kCellShown + 1));
}

TEST_F(Fields, CountsTheCardsHoldingAValue)
{
    // Name: 'Ann' and '7' (NULL is empty); Age: 42 and the blob; Price: all
    // three; Notes: '12' and ' 3.5'.
    const std::vector<std::pair<const char*, FieldType>> columns = {{"field0", FieldType::Text},
                                                                    {"field1", FieldType::Integer},
                                                                    {"field2", FieldType::Real},
                                                                    {"Notes col", FieldType::Text}};
    // The type matters because the empty value depends on it: the Age 0 of card 4 is not counted,
    // just as an empty text is not.
    std::vector<std::int64_t> counts;
    for (const auto& [column, type] : columns)
        counts.push_back(cardsHoldingValues(path, column, type));
    EXPECT_EQ(counts, (std::vector<std::int64_t>{2, 2, 3, 2}));
}

TEST_F(Fields, AFieldListChangedElsewhereIsLeftAlone)
{
    FieldChanges changes = start();
    changes.remove(0);
    // Stands for another program at work after the list was read. The row changed belongs to Notes
    // while the pending change deletes Name: a difference anywhere in the list stops the change.
    exec("UPDATE fields SET fieldtype='INTEGER' WHERE id=4");
    const auto before = RawDb(path).allCards();
    const auto error = thrownStoreError([&] { applyFieldChanges(path, changes); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), Code::FieldsChangedElsewhere);
    EXPECT_EQ(RawDb(path).allCards(), before);
}

TEST_F(Fields, ANewColumnTakesANumberNoColumnUsed)
{
    // A column no field names, from another program, stays with its values.
    exec("ALTER TABLE data ADD COLUMN FIELD7 BLOB; UPDATE data SET FIELD7 = x'07'");
    // The next number is 8: FIELD7 counts although no field names it and it is in capitals, since
    // SQLite column names ignore case. The number of the deleted field1 is not reused either.
    FieldChanges changes = start();
    changes.remove(1);
    changes.add("New", FieldType::Real);
    const FieldChangeResult result = applyFieldChanges(path, changes);
    EXPECT_EQ(result.columns, (std::vector<std::string>{"field0", "field2", "Notes col", "field8"}));
    RawDb db(path);
    EXPECT_EQ(db.rows("SELECT quote(FIELD7), quote(field8) FROM data ORDER BY id"),
              (std::vector<std::string>{"X'07', 0.0", "X'07', 0.0", "X'07', 0.0"}));
    // The fields' columns come first in field order, the new one included; the column no field
    // names follows them with its own type.
    EXPECT_EQ(db.value("SELECT sql FROM sqlite_master WHERE name='data'"),
              "CREATE TABLE data (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL,field0 TEXT DEFAULT \"\","
              "field2 REAL DEFAULT 0.0,\"Notes col\" TEXT DEFAULT \"\",field8 REAL DEFAULT 0.0,\"FIELD7\" BLOB)");
}

TEST_F(Fields, KeepsIndexesAndTriggers)
{
    // The retyped column is field1, while the index and the view use field0 and the trigger sits
    // on the table, so each of them has to survive a change that is not about it.
    exec("CREATE INDEX byName ON data(field0);"
         "CREATE TABLE log (what); CREATE TRIGGER logged AFTER INSERT ON data BEGIN INSERT INTO log VALUES "
         "(new.id); END;"
         "CREATE VIEW names AS SELECT field0 FROM data;");
    FieldChanges changes = start();
    changes.changeType(1, FieldType::Text);
    applyFieldChanges(path, changes);
    RawDb db(path);
    // A view has its own name as tbl_name and is missing from this count; it is checked below by
    // reading from it.
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM sqlite_master WHERE tbl_name='data' AND name IN ('byName','logged')"),
              "2");
    db.exec("INSERT INTO data DEFAULT VALUES");
    // The single row is the card inserted just above, with id 7 from the kept counter. More rows
    // would mean that the trigger also fired while the cards were being copied.
    EXPECT_EQ(db.rows("SELECT * FROM log"), (std::vector<std::string>{"7"}));
    // The first empty string is the NULL of card 3, which sorts before everything else; the second
    // is the default of the card just inserted.
    EXPECT_EQ(db.rows("SELECT * FROM names ORDER BY 1"), (std::vector<std::string>{"", "", "7", "Ann"}));
    EXPECT_EQ(db.integrityCheck(), "ok");
}

TEST_F(Fields, CancelLeavesTheFileAsItWas)
{
    // Adds 20000 cards to the 3 already there, which gives the total of 20003 below and enough
    // copying for a second question to come up.
    exec("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000) "
         "INSERT INTO data (field0, field1) SELECT 'card ' || x, x FROM n");
    const auto before = RawDb(path).allCards();
    FieldChanges changes = start();
    changes.changeType(1, FieldType::Text);
    // The first question is answered late, so the next one comes while the
    // cards are being copied; that one cancels.
    std::int64_t total = 0;
    int asked = 0;
    // Returning false cancels. The first call makes asked 1, waits and goes on; the second makes
    // it 2 and cancels, and no third may follow.
    const FieldChangeResult result = applyFieldChanges(path, changes, [&](std::int64_t, std::int64_t all) {
        total = all;
        if (++asked > 1)
            return false;
        // Questions are spaced by ProgressThrottle::kEvery, so sleeping twice that long makes the
        // next one due as soon as copying goes on.
        std::this_thread::sleep_for(2 * ProgressThrottle::kEvery);
        return true;
    });
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(total, 20003);
    RawDb db(path);
    EXPECT_EQ(db.allCards(), before);
    // The cards alone would not show a table that was swapped for an equal one with a new
    // declaration, so the declaration and the number of schema entries are compared as well.
    EXPECT_EQ(db.value("SELECT sql FROM sqlite_master WHERE name='data'"), kDeclaration);
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM sqlite_master"), schemaEntries);
}

TEST_F(Fields, AtLeastOneFieldStays)
{
    FieldChanges changes = start();
    EXPECT_FALSE(changes.changesAnything());
    // Each removal shifts the rest up, so position 0 is a different field every time. Three of
    // four can go; the fourth call returns false and keeps the last.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(changes.remove(0));
    EXPECT_FALSE(changes.remove(0));
    EXPECT_EQ(changes.fields().size(), 1U);
    // The one field left is both first and last, so neither move has anywhere to go.
    EXPECT_FALSE(changes.moveUp(0));
    EXPECT_FALSE(changes.moveDown(0));
    // Retyped and back again is no change of type.
    FieldChanges back = start();
    // What counts is the difference from the starting list, not the number of calls made.
    back.changeType(1, FieldType::Text);
    back.changeType(1, FieldType::Integer);
    EXPECT_FALSE(back.changesAnything());
}

} // namespace
} // namespace orvane::test

namespace orvane::test {
namespace {

/// The editor's side: the change made through an open card file.
class ChangeFieldsSession : public Fields {
protected:
    void SetUp() override
    {
        // The session member is constructed together with the fixture, before SetUp runs, so
        // loading has to wait until the base has written the cards.
        Fields::SetUp();
        session.Load();
    }

    CardFileSession session{path};
};

TEST_F(ChangeFieldsSession, ShowsTheSameCardWithItsNewFields)
{
    // The key is in small letters while the field is called Price; the sort still finds it and,
    // after the rename, carries the new name Cost.
    session.Sort({{"price", SortDirection::Decreasing}});
    session.NavNext(); // by price: card 4 (1e300), then card 1 (9.75)
    ASSERT_EQ(session.state().CardId, 1);
    // Left unsaved on purpose: ChangeFields has to write this edit first, as the file is read for
    // it at the end.
    session.edit(0, "Anna");
    FieldChanges changes = session.FieldList();
    changes.rename(2, "Cost");
    changes.add("Phone", FieldType::Integer);
    // Phone goes from position 4 to 3, ahead of Notes. Position 1 below is still Age.
    changes.moveUp(4);
    changes.changeType(1, FieldType::Text);
    ASSERT_TRUE(session.ChangeFields(changes));

    const EditorState& state = session.state();
    EXPECT_EQ(state.CardId, 1);
    // Second by Cost decreasing, as before the change; the index counts from 0.
    EXPECT_EQ(state.CardIndex, 1);
    EXPECT_EQ(state.FieldNames, (std::vector<std::string>{"Name", "Age", "Cost", "Phone", "Notes"}));
    EXPECT_EQ(state.ColumnTypes, (std::vector<FieldType>{FieldType::Text, FieldType::Text, FieldType::Real,
                                                         FieldType::Integer, FieldType::Text}));
    // Phone shows the default 0 of a new INTEGER column, and Age reads 42 as before although it is
    // now stored as text.
    EXPECT_EQ(session.values(), (std::vector<std::string>{"Anna", "42", "9.75", "0", "12"}));
    EXPECT_FALSE(session.CardModified());
    // The sort goes on by the renamed field.
    ASSERT_EQ(state.SortDescription.size(), 1U);
    EXPECT_EQ(state.SortDescription[0].key, "Cost");
    EXPECT_TRUE(session.IsSorted());
    EXPECT_EQ(RawDb(path).value("SELECT field0 FROM data WHERE id=1"), "Anna");
}

TEST_F(ChangeFieldsSession, DropsASortNamingADeletedField)
{
    session.Sort({{"Name", SortDirection::Increasing}, {"Price", SortDirection::Increasing}});
    FieldChanges changes = session.FieldList();
    // Position 2 is Price, the second sort key. The whole sort goes, although Name, the first key,
    // still exists.
    changes.remove(2);
    ASSERT_TRUE(session.ChangeFields(changes));
    EXPECT_FALSE(session.IsSorted());
    EXPECT_TRUE(session.state().SortDescription.empty());
    EXPECT_EQ(session.values().size(), 3U);
}

TEST_F(ChangeFieldsSession, ARefusedChangeLeavesTheEditorAsItWas)
{
    session.NavLast();
    session.edit(3, "edited");
    FieldChanges changes = session.FieldList();
    changes.add("Phone", FieldType::Text);
    // Refused because card 1 holds 'Ann'. The Phone field added just before must then not appear
    // either.
    changes.changeType(0, FieldType::Integer);
    // Copied after the edit was typed, so its values already include "edited" and can be compared
    // with the session after the refusal.
    const CardFileSession before = session;
    const auto error = thrownStoreError([&] { session.ChangeFields(changes); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), Code::ChangeNotWholeNumber);
    // The edits were saved before the change; the rest is as it was.
    EXPECT_FALSE(session.CardModified());
    EXPECT_EQ(session.values(), before.values());
    EXPECT_EQ(session.state().FieldNames, before.state().FieldNames);
    EXPECT_EQ(session.state().CardId, before.state().CardId);
    EXPECT_EQ(RawDb(path).value("SELECT \"Notes col\" FROM data WHERE id=4"), "edited");
}

} // namespace
} // namespace orvane::test
