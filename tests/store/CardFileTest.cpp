// Creating card files and telling them from other files.

#include "CardFileFixture.h"

#include "store/CardFile.h"

#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace orvane::test {
namespace {

using CreateCardFile = CardFileFixture;

// Each check opens the file through RawDb instead of the code under test, so it sees what was
// really written to disk.
TEST_F(CreateCardFile, WritesTheFormatStatementForStatement)
{
    makeCardFile({{"Name", FieldType::Text}, {"Age", FieldType::Integer}, {"Price", FieldType::Real}});

    // quote() puts text in single quotes and leaves numbers bare, so the storage class is checked
    // along with the value. Ids count from 1 but column names from 0: Price, the third field, has
    // id 3 and the column field2.
    EXPECT_EQ(RawDb(path).rows("SELECT quote(id), quote(name), quote(fieldname), quote(fieldtype) "
                               "FROM fields ORDER BY id"),
              (std::vector<std::string>{"1, 'field0', 'Name', 'TEXT'", "2, 'field1', 'Age', 'INTEGER'",
                                        "3, 'field2', 'Price', 'REAL'"}));
    EXPECT_EQ(RawDb(path).rows("SELECT COUNT(*) FROM layout"), std::vector<std::string>{"0"});
    EXPECT_EQ(RawDb(path).rows("SELECT COUNT(*) FROM data"), std::vector<std::string>{"0"});
    // SQLite keeps each CREATE statement as it was run, less the semicolon.
    EXPECT_EQ(RawDb(path).rows("SELECT sql FROM sqlite_master WHERE type='table' AND name IN "
                               "('layout','fields','data') ORDER BY rootpage"),
              (std::vector<std::string>{"CREATE TABLE layout (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL, "
                                        "name TEXT COLLATE NOCASE, fieldlist TEXT)",
                                        "CREATE TABLE fields (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL, "
                                        "name TEXT COLLATE NOCASE, fieldname TEXT, fieldtype TEXT)",
                                        "CREATE TABLE data (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL,"
                                        "field0 TEXT DEFAULT \"\",field1 INTEGER DEFAULT 0,field2 REAL DEFAULT 0.0)"}));
    // The same text as in sqlite_master above, but with the closing semicolon, which SQLite does
    // not keep.
    EXPECT_EQ(dataTableStatement({{"Name", FieldType::Text}, {"Age", FieldType::Integer}, {"Price", FieldType::Real}}),
              "CREATE TABLE data (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL,"
              "field0 TEXT DEFAULT \"\",field1 INTEGER DEFAULT 0,field2 REAL DEFAULT 0.0);");

    // A new card holds the defaults: the empty text, the integer 0, the real 0.0.
    exec("INSERT INTO data DEFAULT VALUES");
    // quote() writes the integer zero as 0 and the real zero as 0.0, so a default of the wrong
    // type would show here.
    EXPECT_EQ(RawDb(path).quotedCard(1), "'', 0, 0.0");
    EXPECT_TRUE(isCardFile(path));
}

// The user's names are only stored as values in fields; the columns of data get generated names.
// That is why quotes, SQL text and duplicates in a name cannot upset the CREATE TABLE statement.
TEST_F(CreateCardFile, StoresAnyFieldNameExactly)
{
    // Covers both kinds of quotes, a name that is itself SQL, an exact duplicate, a duplicate
    // differing only in letter case, and characters outside ASCII.
    const std::vector<FieldDef> fields = {
        {"O'Brien", FieldType::Text}, {"say \"hi\"", FieldType::Integer}, {"a; DROP TABLE data; --", FieldType::Real},
        {"Name", FieldType::Text},    {"Name", FieldType::Text},          {"name", FieldType::Integer},
        {"Zoë ⌘", FieldType::Text},
    };
    // Runs parallel to fields: entry i is the stored type of field i, so a field added above needs
    // its text here too.
    const char* const typeTexts[] = {"TEXT", "INTEGER", "REAL", "TEXT", "TEXT", "INTEGER", "TEXT"};
    makeCardFile(fields);

    RawDb db(path);
    const auto rows = db.table("SELECT name, fieldname, fieldtype FROM fields ORDER BY id");
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Stops the test before rows[i] could read past the end when rows are missing. Surplus
        // rows are caught by the size check after the loop.
        ASSERT_LT(i, rows.size()) << "row " << i;
        EXPECT_EQ(rows[i].at(0), "field" + std::to_string(i));
        // The user's name goes into fieldname; the column called name holds the generated one,
        // such as field0.
        EXPECT_EQ(rows[i].at(1), fields[i].name);
        EXPECT_EQ(rows[i].at(2), typeTexts[i]);
    }
    EXPECT_EQ(rows.size(), fields.size());
    // The third field's name contains DROP TABLE data, so the table must still be there.
    EXPECT_EQ(db.value("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='data'"), "1");
}

// The whole text has to match after upper-casing: "Integer" is an integer field, but " REAL" with
// its leading space and "INT" both fall back to text.
TEST(FieldTypes, StoredTypeTextsAreReadUpperCasedAndAnythingElseIsText)
{
    const struct {
        const char* stored;
        FieldType type;
    } cases[] = {
        {"REAL", FieldType::Real},       {"real", FieldType::Real},  {"Integer", FieldType::Integer},
        {"INTEGER", FieldType::Integer}, {"TEXT", FieldType::Text},  {"DATE", FieldType::Text},
        {"", FieldType::Text},           {" REAL", FieldType::Text}, {"INT", FieldType::Text},
    };
    // The quotes in the failure message make the empty text and the leading space visible.
    for (const auto& c : cases)
        EXPECT_EQ(fieldTypeFromText(c.stored), c.type) << '"' << c.stored << '"';
}

TEST_F(CreateCardFile, OnAnExistingCardFileFailsAndChangesNothing)
{
    makeCardFile({{"Name", FieldType::Text}});
    exec("INSERT INTO data (field0) VALUES ('kept')");
    // Comparing the whole file byte for byte also catches changes that a query on the tables would
    // not show.
    const std::string before = readBytes(path);

    try {
        createCardFile(path, {{"Other", FieldType::Integer}});
        FAIL() << "creating over a card file succeeded";
    } catch (const SQLite::Exception& e) {
        // The message must name layout, which shows that the failure came from that table and not
        // from a later one.
        EXPECT_NE(std::string(e.what()).find("layout"), std::string::npos) << e.what();
    }
    EXPECT_EQ(readBytes(path), before);
}

TEST_F(CreateCardFile, KeepsTheFirstCommitWhenTheDataTableCannotBeMade)
{
    // A data table that is already there: layout and fields get committed,
    // the second commit (field rows and data) is rolled back.
    exec("CREATE TABLE data (x); INSERT INTO data VALUES ('theirs')");
    EXPECT_THROW(createCardFile(path, {{"Name", FieldType::Text}}), SQLite::Exception);

    EXPECT_EQ(RawDb(path).rows("SELECT name FROM sqlite_master WHERE type='table' "
                               "AND name IN ('layout','fields','data') ORDER BY name"),
              (std::vector<std::string>{"data", "fields", "layout"}));
    // The field row was written in the same transaction as the failed CREATE TABLE data, so it is
    // gone while the table itself stays.
    EXPECT_EQ(RawDb(path).rows("SELECT COUNT(*) FROM fields"), std::vector<std::string>{"0"});
    EXPECT_EQ(RawDb(path).rows("SELECT quote(x) FROM data"), std::vector<std::string>{"'theirs'"});
    // The rule counts table names only, and all three now exist.
    EXPECT_TRUE(isCardFile(path));
}

// In SQLite a view and a table cannot share a name, so the view blocks CREATE TABLE data. It is
// not counted as a table either, which leaves two of the three names.
TEST_F(CreateCardFile, AFailedSecondCommitLeavesAFileThatIsNoCardFile)
{
    exec("CREATE TABLE other (x); CREATE VIEW data AS SELECT x FROM other");
    EXPECT_THROW(createCardFile(path, {{"Name", FieldType::Text}}), SQLite::Exception);

    // This query can only run because the first commit, which made fields, was kept.
    EXPECT_EQ(RawDb(path).rows("SELECT COUNT(*) FROM fields"), std::vector<std::string>{"0"});
    EXPECT_FALSE(isCardFile(path));
}

TEST_F(CreateCardFile, AddsTheTablesBesideOthersAndToEmptyFiles)
{
    // SQLite takes a zero-length file for an empty database, so creating the tables in it works.
    const std::string zeroLength = dir.file("empty.orvn");
    writeBytes(zeroLength, "");
    createCardFile(zeroLength, {{"Name", FieldType::Text}});
    EXPECT_TRUE(isCardFile(zeroLength));

    exec("CREATE TABLE notes (x); INSERT INTO notes VALUES (1)");
    makeCardFile({{"Name", FieldType::Text}});
    EXPECT_TRUE(isCardFile(path));
    EXPECT_EQ(RawDb(path).rows("SELECT x FROM notes"), std::vector<std::string>{"1"});

    const std::string noExtension = dir.file("plain");
    createCardFile(noExtension, {{"Name", FieldType::Text}});
    EXPECT_TRUE(isCardFile(noExtension));
    // The path is used as given, with no extension added.
    EXPECT_FALSE(fs::exists(noExtension + ".orvn"));
}

TEST_F(CreateCardFile, OnATextFileFailsAndChangesNothing)
{
    const std::string text = "This is not a database, just some words.\n";
    writeBytes(path, text);
    EXPECT_THROW(createCardFile(path, {{"Name", FieldType::Text}}), SQLite::Exception);
    EXPECT_EQ(readBytes(path), text);
}

// A file SQLite can read as a database gets a yes or no; one that it cannot read, or that is
// missing, gives an exception.
enum class Verdict { CardFile, NotCardFile, Throws };

// make prepares the file at the path it is given; doing nothing there stands for the missing file.
struct ValidityCase {
    const char* what;
    std::function<void(const std::string&)> make;
    Verdict verdict;
};

TEST(CardFileValidity, CountsExactlyTheThreeTables)
{
    // The empty database sets user_version so that SQLite writes a header, which makes it a
    // different case from the zero-length file.
    const ValidityCase cases[] = {
        {"made by createCardFile",
         [](const std::string& p) {
             createCardFile(p, {{"Name", FieldType::Text}});
         },
         Verdict::CardFile},
        {"three tables of any shape",
         [](const std::string& p) {
             RawDb(p, RawDb::Open::Create)
                 .exec("CREATE TABLE layout (q); CREATE TABLE fields (r); "
                       "CREATE TABLE data (s)");
         },
         Verdict::CardFile},
        {"names in other letter case",
         [](const std::string& p) {
             // SQLite keeps a table's name as it was written, and the check compares it exactly,
             // although SQL itself would find Layout under layout.
             RawDb(p, RawDb::Open::Create)
                 .exec("CREATE TABLE Layout (q); CREATE TABLE FIELDS (r); "
                       "CREATE TABLE Data (s)");
         },
         Verdict::NotCardFile},
        {"a view named data",
         [](const std::string& p) {
             RawDb(p, RawDb::Open::Create)
                 .exec("CREATE TABLE layout (q); CREATE TABLE fields (r); "
                       "CREATE VIEW data AS SELECT 1");
         },
         Verdict::NotCardFile},
        {"only fields and data",
         [](const std::string& p) {
             RawDb(p, RawDb::Open::Create).exec("CREATE TABLE fields (r); CREATE TABLE data (s)");
         },
         Verdict::NotCardFile},
        {"an empty database", [](const std::string& p) { RawDb(p, RawDb::Open::Create).exec("PRAGMA user_version=7"); },
         Verdict::NotCardFile},
        {"a zero-length file", [](const std::string& p) { writeBytes(p, ""); }, Verdict::NotCardFile},
        {"a text file", [](const std::string& p) { writeBytes(p, "name\tage\nAnn\t34\n"); }, Verdict::Throws},
        {"a missing file", [](const std::string&) {}, Verdict::Throws},
    };
    for (const ValidityCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, so no file is left over from the one before.
        TempDir dir;
        const std::string path = dir.file("x.orvn");
        c.make(path);
        // Taken after make and before the check, so any difference found below comes from
        // isCardFile. The missing file has no bytes to read.
        const bool existed = fs::exists(path);
        const std::string before = existed ? readBytes(path) : std::string();

        if (c.verdict == Verdict::Throws)
            EXPECT_THROW(isCardFile(path), SQLite::Exception);
        else
            EXPECT_EQ(isCardFile(path), c.verdict == Verdict::CardFile);

        // Checking never creates or writes a file.
        ASSERT_EQ(fs::exists(path), existed);
        if (existed) {
            EXPECT_EQ(readBytes(path), before);
        }
    }
}

} // namespace
} // namespace orvane::test
