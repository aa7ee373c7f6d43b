// A new card file made from a text file: the guesses of the first line and
// of each column's type, and the file made with its cards all or not at all.

#include "CardFileFixture.h"
#include "support/Thrown.h"

#include "store/FieldsFromText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace orvane::test {
namespace {

using Code = StoreError::Code;

class FieldsFromText : public CardFileFixture {
protected:
    std::string source = dir.file("in.csv");

    std::optional<TextColumns> columnsOf(const std::string& text, bool header, Separator separator = Separator::Comma)
    {
        writeBytes(source, text);
        return readColumns(TextSample(source), {separator, header, kUtf8});
    }

    std::vector<std::string> filesIn() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    ImportResult create(const std::vector<FieldDef>& fields, const std::vector<std::size_t>& cells, std::size_t width,
                        const ImportOptions& options, const ImportProgress& progress = {})
    {
        return createCardFileFromText(path, fields, cells, width, TextSample(source), options, progress);
    }
};

struct TypeCase {
    const char* name;
    std::vector<std::string> cells;
    FieldType type;
    const char* stored; ///< the first cell as the card file holds it, through quote()
};

// Every column guessed a number type must import as that type: the guess and
// the import ask the same number rule.
TEST_F(FieldsFromText, EachColumnIsTypedByItsCellsAndImportsAsTyped)
{
    const TypeCase cases[] = {
        {"whole numbers", {"12", "-3", "+4", ""}, FieldType::Integer, "12"},
        {"blanks before a number", {" 7", "8"}, FieldType::Integer, "7"},
        {"a whole number written with a fraction", {"2.0", "1e3"}, FieldType::Integer, "2"},
        {"the largest whole number", {"9223372036854775807"}, FieldType::Integer, "9223372036854775807"},
        {"one past it", {"9223372036854775808"}, FieldType::Real, "9.2233720368547758078e+18"},
        {"whole numbers and a fraction", {"1", "2.5"}, FieldType::Real, "1.0"},
        {"a fraction, then whole numbers", {"0.5", "3"}, FieldType::Real, "0.5"},
        {"infinities", {"Inf", "-infinity", "1"}, FieldType::Real, "Inf"},
        {"a number that underflows", {"1e-400"}, FieldType::Text, "'1e-400'"},
        {"NaN", {"1", "NaN"}, FieldType::Text, "'1'"},
        {"a decimal comma", {"1,5"}, FieldType::Text, "'1,5'"},
        {"a blank after the number", {"12 "}, FieldType::Text, "'12 '"},
        {"only blanks", {"1", "  "}, FieldType::Text, "'1'"},
        {"a postcode with its leading zero", {"10115", "01067"}, FieldType::Text, "'10115'"},
        {"a zero alone and a leading zero fraction", {"0", "0.25"}, FieldType::Real, "0.0"},
        {"text", {"12", "Bob"}, FieldType::Text, "'12'"},
        {"no cell at all", {"", ""}, FieldType::Text, "''"},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "Key,Value\n";
        for (std::size_t i = 0; i < c.cells.size(); ++i)
            text += std::to_string(i) + ",\"" + c.cells[i] + "\"\n";
        const auto columns = columnsOf(text, true);
        ASSERT_TRUE(columns);
        ASSERT_EQ(columns->types.size(), 2u);
        EXPECT_EQ(columns->types[1], c.type);
        EXPECT_EQ(columns->records, static_cast<std::int64_t>(c.cells.size()));

        std::error_code ignored;
        fs::remove(path, ignored);
        const ImportResult result = create({{"Key", columns->types[0]}, {"Value", columns->types[1]}}, {0, 1}, 2,
                                           {Separator::Comma, true, kUtf8});
        EXPECT_EQ(result.added, static_cast<std::int64_t>(c.cells.size()));
        EXPECT_EQ(RawDb(path).value("SELECT quote(field1) FROM data ORDER BY id LIMIT 1"), c.stored);
    }
}

TEST_F(FieldsFromText, FirstLineReadsAsNamesWhenEveryCellIsADistinctWord)
{
    const struct {
        std::vector<std::string> cells;
        bool names;
    } cases[] = {
        {{"Name", "Age", "Zoë's town"}, true},
        {{"Name"}, true},
        {{"Name", ""}, false},
        {{"Name", "2024"}, false},
        {{"Name", "-1.5e3"}, false},
        {{"Name", "inf"}, false},
        {{"Name", "NAME"}, false},
        {{"Zoë", "ZOË"}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const std::string& cell : c.cells)
            joined += cell + "|";
        EXPECT_EQ(looksLikeFieldNames(c.cells), c.names) << joined;
    }
}

TEST_F(FieldsFromText, ColumnsAreAsManyAsTheWidestRecordHasCells)
{
    auto columns = columnsOf("Name;Age\nBob;42;x\nAmy\n", true, Separator::Semicolon);
    ASSERT_TRUE(columns);
    EXPECT_EQ(columns->names, (std::vector<std::string>{"Name", "Age"}));
    EXPECT_EQ(columns->types, (std::vector<FieldType>{FieldType::Text, FieldType::Integer, FieldType::Text}));
    EXPECT_EQ(columns->records, 2);

    // Without a line of names, the first line is a record like any other.
    columns = columnsOf("Name;Age\nBob;42\n", false, Separator::Semicolon);
    ASSERT_TRUE(columns);
    EXPECT_TRUE(columns->names.empty());
    EXPECT_EQ(columns->types, (std::vector<FieldType>{FieldType::Text, FieldType::Text}));
    EXPECT_EQ(columns->records, 2);

    // A file wider than a card file can be is refused on its line.
    std::string wide = "a\n" + std::string(5000, ',') + "\n";
    const auto refused = thrownStoreError([&] { columnsOf(wide, false); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code(), Code::ImportTooManyCells);
    EXPECT_EQ(refused->line(), 2);
}

TEST_F(FieldsFromText, CardFileHoldsTheFieldsAndEveryCardWithTheCellsMapped)
{
    // Cp1252 "Zoë"; the user dropped the second column and added a field.
    writeBytes(source, "Name;Note;Age\r\nZo\xEB;x;31\r\nBob;\"a;b\";\r\n");
    const ImportResult result =
        create({{"Age", FieldType::Integer}, {"Name", FieldType::Text}, {"Extra", FieldType::Real}}, {2, 0, kNoCell}, 3,
               {Separator::Semicolon, true, kWindows1252});
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.added, 2);
    ASSERT_EQ(result.ids.size(), 1u);
    EXPECT_EQ(result.ids[0], (IdRun{1, 2}));

    RawDb db(path);
    EXPECT_EQ(db.integrityCheck(), "ok");
    EXPECT_EQ(db.rows("SELECT id, name, fieldname, fieldtype FROM fields ORDER BY id"),
              (std::vector<std::string>{"1, field0, Age, INTEGER", "2, field1, Name, TEXT", "3, field2, Extra, REAL"}));
    EXPECT_EQ(db.value("SELECT sql FROM sqlite_master WHERE name = 'data'"),
              "CREATE TABLE data (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL,"
              "field0 INTEGER DEFAULT 0,field1 TEXT DEFAULT \"\",field2 REAL DEFAULT 0.0)");
    EXPECT_EQ(db.allCards(), (std::vector<std::string>{"1: 31, 'Zoë', 0.0", "2: 0, 'Bob', 0.0"}));
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM layout"), "0");
    EXPECT_TRUE(isCardFile(path));
}

// A record refused halfway, or a cancel, leaves no file behind: not the
// card file, not its journal.
TEST_F(FieldsFromText, FailureOrCancelLeavesNoFile)
{
    std::string text = "Name,Age\n";
    for (int i = 0; i < 5000; ++i) {
        const std::string number = std::to_string(i);
        text.append("P").append(number).append(",").append(number).append("\n");
    }
    writeBytes(source, text + "Eve,old\n");
    const std::vector<FieldDef> fields{{"Name", FieldType::Text}, {"Age", FieldType::Integer}};
    const auto refused = thrownStoreError([&] { create(fields, {0, 1}, 2, {Separator::Comma, true, kUtf8}); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code(), Code::ImportNotWholeNumber);
    EXPECT_EQ(refused->line(), 5002);
    EXPECT_EQ(refused->name(), "Age");
    EXPECT_EQ(refused->cell(), "old");
    EXPECT_EQ(filesIn(), (std::vector<std::string>{"in.csv"}));

    writeBytes(source, text);
    // The first question comes before the file is made, the next one a
    // tenth of a second later, while the file is read: Cancel then.
    int asked = 0;
    bool madeWhenCancelled = false;
    const ImportResult cancelled =
        create(fields, {0, 1}, 2, {Separator::Comma, true, kUtf8}, [&](std::int64_t, std::int64_t) {
            if (++asked == 1) {
                std::this_thread::sleep_for(ProgressThrottle::kEvery + std::chrono::milliseconds(20));
                return true;
            }
            madeWhenCancelled = fs::exists(path);
            return false;
        });
    EXPECT_TRUE(madeWhenCancelled);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.added, 0);
    EXPECT_EQ(filesIn(), (std::vector<std::string>{"in.csv"}));
}

// A file the user chose to overwrite is not the command's to remove: it is
// left as it was, and so is a card file, whose tables are there already.
TEST_F(FieldsFromText, FileThatWasThereIsLeftAsItWas)
{
    exec("CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('keep')");
    writeBytes(source, "Name,Age\nBob,x\n");
    const std::vector<FieldDef> fields{{"Name", FieldType::Text}, {"Age", FieldType::Integer}};
    EXPECT_TRUE(thrownStoreError([&] { create(fields, {0, 1}, 2, {Separator::Comma, true, kUtf8}); }));
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(RawDb(path).rows("SELECT name FROM sqlite_master"), (std::vector<std::string>{"notes"}));
    EXPECT_EQ(RawDb(path).value("SELECT t FROM notes"), "keep");

    fs::remove(path);
    makeCardFile(fields);
    exec("INSERT INTO data (field0, field1) VALUES ('Old', 1)");
    const std::string before = readBytes(path);
    writeBytes(source, "Name,Age\nBob,2\n");
    EXPECT_THROW(create(fields, {0, 1}, 2, {Separator::Comma, true, kUtf8}), SQLite::Exception);
    EXPECT_EQ(readBytes(path), before);
}

} // namespace
} // namespace orvane::test
