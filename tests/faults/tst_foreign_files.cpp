// Damaged and foreign files, one table. Each row is opened, validated,
// loaded, shown, saved, added to and exported in a child process under a
// watchdog: a crash or a hang fails the row, and every failure must be a
// clear exception.
#include "Support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace faults {
namespace {

using orvane::CardFileSession;
using orvane::test::status;
using orvane::FieldType;
using orvane::SortDirection;
using orvane::StoreError;
using orvane::test::thrownStoreError;

// The three answers of isCardFile: it returns true, returns false or throws. The test compares
// this with the first line of the child's log.
enum class Validity { Yes, No, Error };

// One row of the table. The child process works on the file that make built; verify then runs in
// the test process on the same path, with the original bytes put back.
struct ForeignFile {
    const char* name;
    std::function<std::string(const TempDir&)> make; ///< returns the path to open
    Validity validity;
    bool works;                                     ///< every command succeeds
    // Searched for as a substring of the whole log. A value that ends in a newline also pins the
    // end of its line, so "ColumnNotInData ghost\n" does not match a longer name.
    const char* logHas;                             ///< a line the log must hold, or nullptr
    std::function<void(const std::string&)> verify; ///< more checks, in this process
};

std::string cardFile(const TempDir& dir, int cards = 50)
{
    return makeCardFile(dir.file("x.orvn"), cards);
}

// Runs the program's own statements for layout and fields but leaves data to the caller, who can
// so give it a shape or an id column that other rows cannot get from makeCardFile.
std::string withTables(const TempDir& dir, const std::string& dataAndMore)
{
    const std::string path = dir.file("x.orvn");
    RawDb db(path, RawDb::Open::Create);
    db.exec(orvane::kCreateLayout);
    db.exec(orvane::kCreateFields);
    db.exec(dataAndMore);
    return path;
}

// Keeps the first size bytes. 100 bytes are exactly the SQLite file header; with pages of 4096
// bytes, 5000 end 904 bytes into the second page.
std::string cut(const TempDir& dir, std::size_t size)
{
    const std::string path = cardFile(dir);
    fs::resize_file(path, size);
    return path;
}

// Damages the bytes from `from` up to but not including `to`; the file must be at least `to` bytes
// long. The XOR mask is not zero, so each byte in the range really changes: 'S' (0x53) becomes
// 0xF6.
std::string flip(const TempDir& dir, std::size_t from, std::size_t to)
{
    const std::string path = cardFile(dir);
    std::string bytes = readBytes(path);
    for (std::size_t i = from; i < to; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0xA5);
    writeBytes(path, bytes);
    return path;
}

// A column name in the HostileColumnNames row and again in the query of hostileNamesWork, which
// must spell it the same way.
const std::string kLongName(10000, 'L');

// Column names with a quote, with SQL text and with 10000 letters must work as plain identifiers,
// and a value that looks like SQL must be stored as plain text.
void hostileNamesWork(const std::string& path)
{
    CardFileSession editor(path);
    editor.Load();
    ASSERT_EQ(editor.state().FieldNames, (std::vector<std::string>{"Quote", "Semi", "Long"}));
    editor.setValues({"it's \"quoted\"; DROP TABLE data; --", "-12", "3.25"});
    // There is no SaveCard before this, yet the query below expects the typed values, so Sort has
    // to write the pending edit. Card 1 then holds 3.25 in Long against 2.5 in card 2, and
    // decreasing order keeps it first: "Card 1 of 2".
    editor.Sort({{"Long", SortDirection::Decreasing}, {"Semi", SortDirection::Increasing}});
    RawDb db(path);
    // Inside a quoted identifier a doubled quote stands for one, so \"a\"\"b\" is the column a"b.
    // The three columns are joined with '|' to compare them in one string.
    EXPECT_EQ(db.rows("SELECT \"a\"\"b\" || '|' || \"x; DROP TABLE fields; --\" || '|' || \"" + kLongName
                      + "\" FROM data WHERE id=1"),
              std::vector<std::string>{"it's \"quoted\"; DROP TABLE data; --|-12|3.25"});
    // The four are layout, fields, data and sqlite_sequence, which SQLite adds for AUTOINCREMENT.
    // A DROP TABLE that got through from a name or a value would lower the count.
    EXPECT_EQ(db.rows("SELECT count(*) FROM sqlite_master WHERE type='table'").at(0), "4");
    EXPECT_EQ(status(editor), "Card 1 of 2");
    EXPECT_EQ(editor.values().at(0), "it's \"quoted\"; DROP TABLE data; --");
}

// The stored bytes must come through loading, exporting and saving unchanged. They are not UTF-8:
// C3 needs a continuation byte but '(' follows, and FF and FE do not occur in UTF-8 at all.
void invalidUtf8Kept(const std::string& path)
{
    CardFileSession editor(path);
    editor.Load();
    EXPECT_EQ(editor.values().at(0), "a\xC3(\xFF\xFE z");
    TempDir out;
    ASSERT_EQ(editor.ExportCards(out.file("e.txt")).outcome, orvane::ExportOutcome::Written);
    EXPECT_EQ(readBytes(out.file("e.txt")), "a\xC3(\xFF\xFE z\t1\t1.5\n");
    editor.SaveCard();
    // hex() shows the stored bytes themselves, so the comparison does not depend on how invalid
    // text is decoded: 61 C3 28 FF FE 20 7A.
    EXPECT_EQ(RawDb(path).rows("SELECT hex(field0) FROM data"), std::vector<std::string>{"61C328FFFE207A"});
}

// A card file from elsewhere whose ids are no integer key: a save or a
// delete must never reach a card other than the one shown.
void otherCardsUntouched(const std::string& path)
{
    // Positions count from 0, and position 0 is the card with id 1. SQLite sorts numbers before
    // text and text before blobs, so 1, 2 and 3 are the ids 1.5, 'x' and x'01'. Read as an
    // integer, 1.5 becomes 1, which is the id of the wrong card. Each round opens a new session.
    for (int position = 1; position <= 3; ++position) {
        CardFileSession editor(path);
        editor.Load();
        ASSERT_EQ(editor.values().at(0), "one");
        // Refusing to show such a card is a good answer too, and leaves nothing to save or delete.
        if (outcome([&] { editor.ShowCardAt(position); }) != "ok")
            continue;
        // The save and the delete may succeed or fail; their outcomes are dropped because only the
        // card with id 1 is judged.
        editor.setValues({"typed"});
        (void)outcome([&] { editor.SaveCard(); });
        (void)outcome([&] { editor.DataCardDelete(); });
        // The condition asks for both the id and the old text, so the count falls to 0 whether
        // card 1 was overwritten or deleted.
        EXPECT_EQ(RawDb(path).rows("SELECT count(*) FROM data WHERE field0='one' AND id=1").at(0), "1")
            << "an edit or a delete meant for card " << position + 1 << " reached the card with id 1";
    }
}

// A leaf page of `data` two thirds into the id order with the cells on it
// overwritten: the page, and so the card count, still reads; its cards do not.
std::string damagedLeaf(const TempDir& d)
{
    // 3000 cards spread data over many leaf pages, which leaves readable cards on both sides of
    // the damaged one.
    const std::string path = cardFile(d, 3000);
    std::size_t page = 0;
    std::size_t pageSize = 0;
    {
        // The connection lives in its own block and is gone before the file is rewritten as raw
        // bytes below.
        RawDb db(path);
        // dbstat is SQLite's table of b-tree pages. Ordering by path gives the leaves in key
        // order, where page numbers need not rise with the ids.
        const auto leaves = db.rows("SELECT pageno FROM dbstat WHERE name='data' AND pagetype='leaf' ORDER BY path");
        // Integer arithmetic: with 30 leaves the index is 30 * 2 / 3 = 20, the 21st leaf.
        page = std::stoul(leaves.at(leaves.size() * 2 / 3));
        pageSize = std::stoul(db.rows("PRAGMA page_size").at(0));
    }
    std::string bytes = readBytes(path);
    // SQLite numbers pages from 1, so page * pageSize is the end of the page, and the last 1024
    // bytes are overwritten. Page 5 of 4096 bytes ends at 20480, and the fill starts at 19456.
    // Cells are stored from the end of a page, while its header and cell pointers at the start
    // stay intact.
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(page * pageSize - 1024), 1024, '\xFF');
    writeBytes(path, bytes);
    return path;
}

// The export keeps every line it read before the damaged page.
void linesBeforeDamageKept(const std::string& path)
{
    // Counts the cards that SQLite itself can read in id order before the damage. That number
    // tells how many whole lines the export must hold.
    std::size_t readable = 0;
    {
        RawDb db(path);
        sqlite3_stmt* rows = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db.handle(), "SELECT field0 FROM data ORDER BY id", -1, &rows, nullptr),
                  SQLITE_OK);
        // The loop ends at the first result that is not a row, be it an error or the normal end.
        // The two bounds below tell these apart.
        while (sqlite3_step(rows) == SQLITE_ROW)
            ++readable;
        sqlite3_finalize(rows);
    }
    // Two thirds of 3000 cards is about 2000. A count of 3000 would mean that the damage was not
    // met, and a low one that it hit the wrong page.
    ASSERT_GT(readable, 1000u);
    ASSERT_LT(readable, 3000u);

    CardFileSession editor(path);
    editor.Load();
    TempDir out;
    EXPECT_THROW(editor.ExportCards(out.file("e.txt")), std::exception);
    // Rebuilds the lines from the pattern of makeCardFile's cards; the first is "text 1", "1" and
    // "1.5" with tabs between and a newline at the end.
    std::string expected;
    for (std::size_t i = 1; i <= readable; ++i)
        expected += "text " + std::to_string(i) + "\t" + std::to_string(i) + "\t" + std::to_string(i) + ".5\n";
    const std::string written = readBytes(out.file("e.txt"));
    ASSERT_GE(written.size(), expected.size());
    EXPECT_TRUE(written.compare(0, expected.size(), expected) == 0);
    // At most part of the line that failed follows.
    EXPECT_EQ(written.find('\n', expected.size()), std::string::npos);
}

// Ids 4, 5 and 6 in rows 1, 2 and 3; a new card gets the id 0 and row 4.
std::string idNotTheRowid(const TempDir& d)
{
    // The id is an ordinary column here, so SQLite keeps a separate rowid. The rowid 4 of a new
    // card equals the id of 'four': code that takes one for the other would show or overwrite that
    // card.
    const std::string path = withTables(d, "CREATE TABLE data (id INTEGER DEFAULT 0, field0 TEXT, field1 INTEGER)");
    RawDb(path).exec("INSERT INTO fields (name, fieldname, fieldtype) VALUES ('field0', 'Name', 'TEXT'), "
                     "('field1', 'Age', 'INTEGER');"
                     "INSERT INTO data VALUES (4, 'four', 40), (5, 'five', 50), (6, 'six', 60)");
    return path;
}

// Add and Copy show and fill the row they inserted, never the card whose id
// happens to equal its rowid, nor the card last by id.
void newCardIsTheInsertedRow(const std::string& path)
{
    // Reads a card by id through a connection of its own, so it sees what is in the file and not
    // what the session holds in memory.
    const auto card = [](const std::string& file, const char* id) {
        return RawDb(file).rows("SELECT field0 || '/' || field1 FROM data WHERE id=" + std::string(id));
    };
    // Each pass works on its own copy of the file, because the first one adds a card that would
    // disturb the second.
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "Copy under a sort" : "Add");
        TempDir dir;
        const std::string file = dir.file("x.orvn");
        fs::copy_file(path, file);
        CardFileSession editor(file);
        editor.Load();
        if (copy) {
            editor.Sort({{"Age", SortDirection::Increasing}}); // four, five, six; a new card's Age 0 comes first
            // The order by Age starts at 'four' (40), so one step leads to 'five' (50), the card
            // to be copied.
            editor.NavNext();
            ASSERT_EQ(editor.state().CardId, 5);
            editor.DataCardCopy();
        } else {
            editor.DataCardAdd();
            editor.setValues({"typed", "7"});
        }
        EXPECT_EQ(editor.state().CardId, 0);
        // Leaving the card makes the session write the typed values; without this step the query
        // for id 0 would not find "typed/7".
        editor.NavNext();
        EXPECT_EQ(card(file, "0"), (std::vector<std::string>{copy ? "five/50" : "typed/7"}));
        EXPECT_EQ(card(file, "4"), (std::vector<std::string>{"four/40"}));
        EXPECT_EQ(card(file, "5"), (std::vector<std::string>{"five/50"}));
        EXPECT_EQ(card(file, "6"), (std::vector<std::string>{"six/60"}));
        EXPECT_EQ(RawDb(file).integrityCheck(), "ok");
    }
}

// A new card whose id is NULL could never be saved or deleted: none is added.
void noCardWithoutAnId(const std::string& path)
{
    // The id column of this file has no default and is not a primary key, so an inserted row would
    // get a NULL id. The dump taken here must still match after both refusals.
    const auto before = dump(path);
    CardFileSession editor(path);
    editor.Load();
    for (const auto& command : {&CardFileSession::DataCardCopy, &CardFileSession::DataCardAdd}) {
        const auto refused = thrownStoreError([&] { (editor.*command)(); });
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->code(), StoreError::Code::NewCardWithoutId);
    }
    // The session must stay usable after the refusals, and moving on must not write anything
    // either.
    editor.NavNext();
    EXPECT_EQ(dump(path), before);
    EXPECT_EQ(editor.state().CardCount, 2);
}

// Checks that Load fails with this code, that the error names the offending column, and that the
// refusal leaves the content unchanged. An exception of another type leaves the function and fails
// the test.
void loadRefusedNaming(const std::string& path, StoreError::Code code, const std::string& column)
{
    const auto before = dump(path);
    CardFileSession editor(path);
    try {
        editor.Load();
        ADD_FAILURE() << "the card file was loaded";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.code(), code);
        EXPECT_EQ(e.name(), column);
    }
    EXPECT_EQ(dump(path), before);
}

// Each row gives name, maker, expected validity, works, logHas and verify in that order. The name
// becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
const ForeignFile kFiles[] = {
    {"CutTo100Bytes", [](const TempDir& d) { return cut(d, 100); }, Validity::Error, false, nullptr, nullptr},
    {"CutTo5000Bytes", [](const TempDir& d) { return cut(d, 5000); }, Validity::Error, false, nullptr, nullptr},
    {"FlippedMagic", [](const TempDir& d) { return flip(d, 0, 16); }, Validity::Error, false,
     "valid=error: file is not a database", nullptr},
    {"FlippedPageSize", [](const TempDir& d) { return flip(d, 16, 18); }, Validity::Error, false,
     "valid=error: file is not a database", nullptr},
    {"FlippedSchemaPage", [](const TempDir& d) { return flip(d, 100, 4096); }, Validity::Error, false, nullptr,
     nullptr},
    {"Directory",
     [](const TempDir& d) {
         fs::create_directory(d.file("x.orvn"));
         return d.file("x.orvn");
     },
     Validity::Error, false, nullptr, nullptr},
    {"Missing", [](const TempDir& d) { return d.file("missing.orvn"); }, Validity::Error, false,
     "valid=error: unable to open database file", nullptr},
    {"ZeroLength",
     [](const TempDir& d) {
         // An empty file is a valid empty database to SQLite, so opening it succeeds; the tables
         // are missing, and the answer is No rather than Error.
         writeBytes(d.file("x.orvn"), "");
         return d.file("x.orvn");
     },
     Validity::No, false, nullptr, nullptr},
    {"TextFile",
     [](const TempDir& d) {
         writeBytes(d.file("x.orvn"), "Name\tAge\nAnn\t34\n" + std::string(5000, 't'));
         return d.file("x.orvn");
     },
     Validity::Error, false, "valid=error: file is not a database", nullptr},
    {"DataIsAView", [](const TempDir& d) { return withTables(d, "CREATE VIEW data AS SELECT 1 AS id"); }, Validity::No,
     false, nullptr, nullptr},
    {"LayoutIsAnEndlessView",
     [](const TempDir& d) {
         const std::string path = d.file("x.orvn");
         RawDb db(path, RawDb::Open::Create);
         db.exec(orvane::kCreateFields);
         db.exec("CREATE TABLE data (id INTEGER PRIMARY KEY AUTOINCREMENT, field0 TEXT)");
         // The recursion has no end condition, so reading this view to its end would run forever.
         // The check has to answer No without doing that, or the watchdog fails the row.
         db.exec("CREATE VIEW layout AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                 "SELECT i + 1 FROM n) SELECT i FROM n");
         return path;
     },
     Validity::No, false, nullptr, nullptr},
    {"FieldNamesAMissingColumn",
     [](const TempDir& d) {
         const std::string path = cardFile(d, 3);
         // The tables have the right shape, so the file still counts as valid. Only Load compares
         // the names in fields with the columns of data.
         RawDb(path).exec("INSERT INTO fields (name, fieldname, fieldtype) VALUES ('ghost', 'G', 'TEXT')");
         return path;
     },
     Validity::Yes, false, "Load=error: ColumnNotInData ghost\n",
     [](const std::string& path) { loadRefusedNaming(path, StoreError::Code::ColumnNotInData, "ghost"); }},
    {"HostileColumnNames",
     [](const TempDir& d) {
         const std::string path =
             withTables(d, "CREATE TABLE data (id INTEGER PRIMARY KEY AUTOINCREMENT, \"a\"\"b\" TEXT, "
                           "\"x; DROP TABLE fields; --\" INTEGER, \""
                               + kLongName + "\" REAL)");
         RawDb db(path);
         // Here the names are string values, not identifiers: the quote in a"b stands single,
         // while CREATE TABLE above needs it doubled.
         db.exec("INSERT INTO fields (name, fieldname, fieldtype) VALUES ('a\"b', 'Quote', 'TEXT'), "
                 "('x; DROP TABLE fields; --', 'Semi', 'INTEGER'), ('"
                 + kLongName + "', 'Long', 'REAL')");
         db.exec("INSERT INTO data VALUES (1, 'q', 1, 1.5), (2, 'r', 2, 2.5)");
         return path;
     },
     Validity::Yes, true, nullptr, hostileNamesWork},
    {"EveryStorageTypeInEveryColumn",
     [](const TempDir& d) {
         const std::string path = cardFile(d, 0);
         // SQLite stores almost any type in any of these columns. The smallest integer is written
         // as a subtraction because 9223372036854775808 alone does not fit 64 bits and would be
         // read as a real. '1e999' is beyond the range of a double, and x'00FF41' starts with a
         // zero byte.
         RawDb(path).exec("INSERT INTO data (field0, field1, field2) VALUES (NULL, NULL, NULL), "
                          "(x'00FF41', x'00FF41', x'00FF41'), ('abc', 'abc', 'abc'), (1.5, 1.5, 1.5), "
                          "(7, 7, 7), ('', '', ''), (9223372036854775807, -9223372036854775807 - 1, 1e308), "
                          "('1e999', '-1e999', '1e999')");
         return path;
     },
     Validity::Yes, true, nullptr, nullptr},
    {"InvalidUtf8",
     [](const TempDir& d) {
         const std::string path = cardFile(d, 0);
         RawDb(path).exec("INSERT INTO data (field0, field1, field2) VALUES "
                          "(CAST(x'61C328FFFE207A' AS TEXT), 1, 1.5)");
         return path;
     },
     Validity::Yes, true, nullptr, invalidUtf8Kept},
    {"TenMegabyteValue",
     [](const TempDir& d) {
         const std::string path = cardFile(d, 2);
         // hex() writes two digits for each byte, so 5000000 zero bytes give 10000000 characters
         // '0', each replaced by 'x'.
         RawDb(path).exec("UPDATE data SET field0 = replace(hex(zeroblob(5000000)), '0', 'x')");
         return path;
     },
     Validity::Yes, true, nullptr, nullptr},
    {"OneHundredFiftyColumns",
     [](const TempDir& d) {
         std::vector<orvane::FieldDef> fields;
         // The types repeat as text, integer, real. 149 % 3 is 2, so the last column, field149, is
         // a real and takes the 3.5 inserted below.
         for (int i = 0; i < 150; ++i) {
             std::string name = "F";
             name += std::to_string(i);
             fields.push_back({name, i % 3 == 0   ? orvane::FieldType::Text
                                     : i % 3 == 1 ? orvane::FieldType::Integer
                                                  : orvane::FieldType::Real});
         }
         const std::string path = d.file("x.orvn");
         orvane::createCardFile(path, fields);
         RawDb(path).exec("INSERT INTO data DEFAULT VALUES; INSERT INTO data (field149) VALUES (3.5)");
         return path;
     },
     Validity::Yes, true, nullptr, nullptr},
    {"TriggerOnData",
     [](const TempDir& d) {
         const std::string path = cardFile(d, 3);
         // With this trigger, saving a changed card also inserts a row into another table, and the
         // commands must cope with that.
         RawDb(path).exec("CREATE TABLE audit (what TEXT); CREATE TRIGGER t AFTER UPDATE ON data "
                          "BEGIN INSERT INTO audit VALUES (new.field0); END");
         return path;
     },
     Validity::Yes, true, nullptr, nullptr},
    {"IdsAreNoIntegerKey",
     [](const TempDir& d) {
         const std::string path = withTables(d, "CREATE TABLE data (id INTEGER, field0 TEXT)");
         RawDb(path).exec("INSERT INTO fields (name, fieldname, fieldtype) VALUES ('field0', 'Name', 'TEXT');"
                          "INSERT INTO data VALUES (1, 'one'), (1.5, 'half'), ('x', 'text'), (x'01', 'blob')");
         return path;
     },
     Validity::Yes, false, nullptr, otherCardsUntouched},
    {"DamagedPageAfterManyCards", damagedLeaf, Validity::Yes, false, "Export=error: database disk image is malformed",
     linesBeforeDamageKept},
    {"IdIsNotTheRowid", idNotTheRowid, Validity::Yes, false, nullptr, newCardIsTheInsertedRow},
    {"NewCardsGetNoId",
     [](const TempDir& d) {
         const std::string path = withTables(d, "CREATE TABLE data (id INTEGER, field0 TEXT)");
         RawDb(path).exec("INSERT INTO fields (name, fieldname, fieldtype) VALUES ('field0', 'Name', 'TEXT');"
                          "INSERT INTO data VALUES (1, 'one'), (2, 'two')");
         return path;
     },
     Validity::Yes, false, "Add=error: NewCardWithoutId\n", noCardWithoutAnId},
    {"FieldsNameAColumnTwice",
     [](const TempDir& d) {
         const std::string path = cardFile(d, 3);
         // SQLite compares column names without regard to case, so FIELD0 is field0 a second time.
         // The error must give the name as it is spelled in fields.
         RawDb(path).exec("INSERT INTO fields (name, fieldname, fieldtype) VALUES ('FIELD0', 'Again', 'TEXT')");
         return path;
     },
     Validity::Yes, false, "Load=error: ColumnNamedTwice FIELD0\n",
     [](const std::string& path) { loadRefusedNaming(path, StoreError::Code::ColumnNamedTwice, "FIELD0"); }},
    {"FieldsNameTheIdColumn",
     [](const TempDir& d) {
         const std::string path = cardFile(d, 3);
         RawDb(path).exec("INSERT INTO fields (name, fieldname, fieldtype) VALUES ('id', 'Number', 'INTEGER')");
         return path;
     },
     Validity::Yes, false, "Load=error: ColumnHoldsIds id\n",
     [](const std::string& path) { loadRefusedNaming(path, StoreError::Code::ColumnHoldsIds, "id"); }},
    {"NullsInFields",
     [](const TempDir& d) {
         const std::string path = cardFile(d, 2);
         RawDb(path).exec("INSERT INTO fields (name, fieldname, fieldtype) VALUES (NULL, NULL, NULL)");
         return path;
     },
     Validity::Yes, false, nullptr, nullptr},
};

// Directories get a trailing slash, so an entry of the same name that turned from a directory into
// a file shows up as a difference too.
std::string listing(const fs::path& dir)
{
    std::string names;
    for (const auto& entry : fs::directory_iterator(dir))
        names += entry.path().filename().string() + (entry.is_directory() ? "/ " : " ");
    return names;
}

// GoogleTest finds this by argument-dependent lookup and prints the row's name in messages instead
// of the raw bytes of the struct.
void PrintTo(const ForeignFile& file, std::ostream* out)
{
    *out << file.name;
}

class ForeignFiles : public ::testing::TestWithParam<ForeignFile> {};

TEST_P(ForeignFiles, ClearOutcomeNeverCrashOrHang)
{
    const ForeignFile& file = GetParam();
    TempDir dir;
    // Exports go to a directory of their own, or the export file would count as something created
    // beside the card file.
    TempDir exports;
    const std::string path = file.make(dir);
    // A missing file or a directory gives an empty string. Only verify needs these bytes, and the
    // rows that have one all build a regular file.
    const std::string original = fs::is_regular_file(path) ? readBytes(path) : std::string();
    const std::string filesBefore = listing(dir.path());

    // The log is the only result that comes back: variables set in the child do not reach this
    // process, but its changes to the files do.
    const ChildOutcome child = runInChild([&] {
        std::ostringstream log;
        const std::string bytes = readBytes(path);
        bool valid = false;
        const std::string validity = outcome([&] { valid = orvane::isCardFile(path); });
        log << "valid=" << (validity == "ok" ? (valid ? "true" : "false") : validity) << "\n";
        CardFileSession editor(path);
        // The later commands run even when Load failed, because a session without a loaded file
        // must also answer with a clear exception.
        log << "Load=" << outcome([&] { editor.Load(); }) << "\n";
        log << "Last=" << outcome([&] { editor.NavLast(); }) << "\n";
        log << "First=" << outcome([&] { editor.NavFirst(); }) << "\n";
        // This has to stand before the first command that may write. Checking, loading and moving
        // between cards must leave the file the same byte for byte.
        log << "reading " << (readBytes(path) == bytes ? "wrote nothing" : "CHANGED THE FILE") << "\n";
        log << "Export=" << outcome([&] { editor.ExportCards(exports.file("e.txt")); }) << "\n";
        log << "Save=" << outcome([&] { editor.SaveCard(); }) << "\n";
        log << "Add=" << outcome([&] { editor.DataCardAdd(); }) << "\n";
        log << "Copy=" << outcome([&] { editor.DataCardCopy(); }) << "\n";
        log << "Next=" << outcome([&] { editor.NavNext(); }) << "\n";
        log << "Delete=" << outcome([&] { editor.DataCardDelete(); }) << "\n";
        return log.str();
    });
    SCOPED_TRACE(child.output);
    ASSERT_FALSE(child.hung) << "hung";
    ASSERT_EQ(child.signal, 0) << "crashed";
    ASSERT_EQ(child.exitCode, 0);

    std::istringstream lines(child.output);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.find("non-standard"), std::string::npos);
        EXPECT_EQ(line.find("CHANGED"), std::string::npos);
        const auto error = line.find("=error: ");
        // "=error: " has 8 characters, so the message starts at error + 8. "Save=error: " is 12
        // long with error at 4, and 12 > 12 fails the check.
        if (error != std::string::npos) {
            EXPECT_GT(line.size(), error + 8) << "an error without text";
        } else if (file.works) {
            EXPECT_TRUE(line.find("=") == std::string::npos || line.ends_with("=ok") || line == "valid=true") << line;
        }
    }
    // The log starts with the validity line. For an error only its beginning is fixed here; a row
    // that cares about the message gives it in logHas.
    const char* expected = file.validity == Validity::Yes  ? "valid=true\n"
                           : file.validity == Validity::No ? "valid=false\n"
                                                           : "valid=error: ";
    EXPECT_TRUE(child.output.starts_with(expected));
    if (file.logHas) {
        EXPECT_NE(child.output.find(file.logHas), std::string::npos) << file.logHas;
    }
    // Nothing is ever created beside the file, or in its place.
    EXPECT_EQ(listing(dir.path()), filesBefore);
    if (file.works) {
        EXPECT_EQ(RawDb(path).integrityCheck(), "ok");
    }
    if (file.verify) {
        // The child may have saved, added and deleted cards, while verify expects the cards that
        // make put there.
        writeBytes(path, original); // as it was before the child changed it
        file.verify(path);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ForeignFiles, ::testing::ValuesIn(kFiles),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace faults
