// Importing cards from tab- and comma-separated text.

#include "CardFileFixture.h"
#include "support/Thrown.h"

#include "store/CardFileSession.h"
#include "store/Importer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace orvane::test {
namespace {

using Code = StoreError::Code;
using namespace std::string_literals;

/// Name TEXT, Age INTEGER, Score REAL, and one card already there.
class Import : public CardFileFixture {
protected:
    // The card inserted here gets id 1. added() and the cleanup in FileTextsGiveTheseCards both
    // use id > 1 to tell imported cards from it, so a second card put here would show up among
    // their results.
    void SetUp() override
    {
        makeCardFile({{"Name", FieldType::Text}, {"Age", FieldType::Integer}, {"Score", FieldType::Real}});
        exec("INSERT INTO data (field0, field1, field2) VALUES ('Old', 1, 1.5)");
    }

    // The three lists run in parallel: position i holds a field's column in the data table, its
    // type and its name. Refusals report the name from the third list, "Age" and not "field1", so
    // the order has to agree with SetUp().
    ImportFields fields() const
    {
        return {{"field0", "field1", "field2"},
                {FieldType::Text, FieldType::Integer, FieldType::Real},
                {"Name", "Age", "Score"}};
    }

    // Each call overwrites the same in.txt, so a test can import many texts in turn. The encoding
    // is left at its default, and the ImportNotUtf8 cases below rest on that default being UTF-8.
    ImportResult import(const std::string& text, Separator separator, bool header = false)
    {
        const std::string source = dir.file("in.txt");
        writeBytes(source, text);
        return importCards(path, fields(), source, {separator, header});
    }

    /// The cards after the first, each through quote().
    std::vector<std::string> added()
    {
        // quote() makes the storage class visible: an integer reads 2, a real 2.0 and a text '2',
        // so a value stored under the wrong type fails the comparison even when it looks equal.
        // The order by id matches the order of the lines as long as new ids grow.
        return RawDb(path).rows(
            "SELECT quote(field0), quote(field1), quote(field2) FROM data WHERE id > 1 ORDER BY id");
    }

    /// What SQLite makes of these value lists, each through quote().
    std::vector<std::string> quoted(const std::vector<std::string>& values)
    {
        // Expected values go through the same quote() as the stored ones, in a database in memory,
        // so the two sides agree on how SQLite spells a real or an infinity. Each entry must be a
        // select list that names its columns a, b and c, which is what withColumns() builds.
        std::vector<std::string> rows;
        RawDb db(":memory:");
        for (const std::string& row : values) {
            const auto r = db.rows("SELECT quote(a), quote(b), quote(c) FROM (SELECT " + row + ")");
            rows.push_back(r.at(0));
        }
        return rows;
    }
};

std::string withColumns(const std::string& values)
{
    // "x, y, z" as three named columns for quoted().
    std::string out;
    // A comma separates two values when it stands outside both quotes and parentheses. From "'x'
    // || char(13, 10) || 'y', 1, 1.0" the comma inside char() is passed over, and the result names
    // three expressions a, b and c.
    int column = 0;
    std::size_t start = 0;
    int depth = 0;
    bool inText = false;
    for (std::size_t i = 0; i <= values.size(); ++i) {
        // The loop goes one step past the end and sees a comma there, so the last value is closed
        // by the same branch as the others.
        const char c = i < values.size() ? values[i] : ',';
        // A doubled quote inside an SQL text flips the flag twice and so leaves it as it was.
        if (c == '\'')
            inText = !inText;
        if (!inText && c == '(')
            ++depth;
        if (!inText && c == ')')
            --depth;
        if (!inText && depth == 0 && c == ',') {
            // The piece runs from start up to the comma, which is left out; a blank after the
            // previous comma stays in it and means nothing to SQL. The letter counts up from 'a',
            // so three values end as a, b and c, the names quoted() selects.
            out += (column ? ", " : "") + values.substr(start, i - start) + " AS " + char('a' + column);
            ++column;
            start = i + 1;
        }
    }
    return out;
}

TEST_F(Import, FileTextsGiveTheseCards)
{
    const struct {
        const char* what;
        Separator separator;
        bool header;
        std::string text;
        // These are SQL expressions rather than finished texts, which lets a case write char(0)
        // for a NUL or 9e999, a literal too large for a double, for infinity. Score is written 2.0
        // where the file says 2, because that column holds reals.
        std::vector<std::string> cards; // SQL values of Name, Age, Score
    } cases[] = {
        {"plain lines", Separator::Comma, false, "Ann,34,1.5\nBob,27,2\n", {"'Ann', 34, 1.5", "'Bob', 27, 2.0"}},
        {"separator, doubled quotes and line breaks inside quotes",
         Separator::Comma,
         false,
         "\"a,b\",1,2\n\"say \"\"hi\"\"\",2,3\n\"two\nlines\",3,4\n\"\",4,5\n",
         {"'a,b', 1, 2.0", "'say \"hi\"', 2, 3.0", "'two' || char(10) || 'lines', 3, 4.0", "'', 4, 5.0"}},
        {"CRLF line ends, and CRLF kept inside quotes",
         Separator::Comma,
         false,
         "Ann,34,1.5\r\n\"x\r\ny\",1,1\r\n",
         {"'Ann', 34, 1.5", "'x' || char(13, 10) || 'y', 1, 1.0"}},
        {"a CR that ends no line is text", Separator::Comma, false, "a\rb,1,1\n", {"'a' || char(13) || 'b', 1, 1.0"}},
        {"byte-order mark",
         Separator::Comma,
         false,
         "\xEF\xBB\xBF"
         "Ann,34,1.5\n",
         {"'Ann', 34, 1.5"}},
        {"header", Separator::Comma, true, "Name,Age,Score\nAnn,34,1.5\n", {"'Ann', 34, 1.5"}},
        {"missing cells get the empty value",
         Separator::Comma,
         false,
         "Ann\nBob,27\n",
         {"'Ann', 0, 0.0", "'Bob', 27, 0.0"}},
        {"empty cells", Separator::Comma, false, ",,\n", {"'', 0, 0.0"}},
        {"no line end at the end", Separator::Comma, false, "Ann,34,1.5", {"'Ann', 34, 1.5"}},
        {"empty lines at the end", Separator::Comma, false, "Ann,34,1.5\n\n\r\n\n", {"'Ann', 34, 1.5"}},
        {"an empty line before a card is a card",
         Separator::Comma,
         false,
         "a,1,1\n\nb,2,2\n",
         {"'a', 1, 1.0", "'', 0, 0.0", "'b', 2, 2.0"}},
        {"empty file", Separator::Comma, false, "", {}},
        {"only a byte-order mark", Separator::Comma, false, "\xEF\xBB\xBF", {}},
        {"only a header", Separator::Comma, true, "Name,Age,Score\r\n", {}},
        {"semicolons",
         Separator::Semicolon,
         false,
         "Ann;34;1.5\n\"a;b\";15;2\n"
         "c,d;2;3\n",
         {"'Ann', 34, 1.5", "'a;b', 15, 2.0", "'c,d', 2, 3.0"}},
        {"tabs: a quote that begins no cell is text",
         Separator::Tab,
         false,
         "Ann\t34\t1.5\nsay \"x\"\t\t\n",
         {"'Ann', 34, 1.5", "'say \"x\"', 0, 0.0"}},
        {"the infinities in words",
         Separator::Comma,
         false,
         "a,0,Inf\nb,0,-inf\nc,0,+INF\nd,0,Infinity\ne,0,-infinity\nf,0, iNfInItY\n",
         {"'a', 0, 9e999", "'b', 0, -9e999", "'c', 0, 9e999", "'d', 0, 9e999", "'e', 0, -9e999", "'f', 0, 9e999"}},
        {"tabs with CRLF and commas", Separator::Tab, false, "a,b\t34\t1.5\r\n", {"'a,b', 34, 1.5"}},
        {"any Unicode and a NUL",
         Separator::Comma,
         false,
         "Zoë ✓ 𝄞,1,1\nx\0y,2,2\n"s,
         {"'Zoë ✓ 𝄞', 1, 1.0", "'x' || char(0) || 'y', 2, 2.0"}},
        {"INTEGER at the edges of its range",
         Separator::Comma,
         false,
         "a,9223372036854775807,0\nb,-9223372036854775808,0\nc, 42,0\nd,+7,0\ne,1e3,0\nf,-0,0\ng,3.0,0\n",
         {"'a', 9223372036854775807, 0.0", "'b', -9223372036854775808, 0.0", "'c', 42, 0.0", "'d', 7, 0.0",
          "'e', 1000, 0.0", "'f', 0, 0.0", "'g', 3, 0.0"}},
        {"REAL values kept to the last bit",
         Separator::Comma,
         false,
         "a,0,1e308\nb,0,-0.0\nc,0,4.9406564584124654e-324\nd,0,0.30000000000000004\ne,0,.5\nf,0,2.2250738585072009e-"
         "308\n"
         "g,0,-1.7976931348623157e308\n",
         {"'a', 0, 1e308", "'b', 0, -0.0", "'c', 0, 4.9406564584124654e-324", "'d', 0, 0.1 + 0.2", "'e', 0, 0.5",
          "'f', 0, 2.2250738585072009e-308", "'g', 0, -1.7976931348623157e308"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one card file, so the cards of the case before have to go first. Card 1
        // stays, which means every import here adds to a card file that already has a card.
        exec("DELETE FROM data WHERE id > 1");
        const ImportResult result = import(c.text, c.separator, c.header);
        EXPECT_FALSE(result.cancelled);
        // The count reported by the import is checked apart from the rows, so a wrong count shows
        // even when the cards themselves are right.
        EXPECT_EQ(result.added, static_cast<std::int64_t>(c.cards.size()));
        std::vector<std::string> expected;
        for (const std::string& card : c.cards)
            expected.push_back(card);
        std::vector<std::string> selects;
        // Each card becomes a select list with named columns, and quoted() turns it into the form
        // added() returns. An empty list of cards gives two empty lists, which is how the cases
        // that import nothing pass.
        for (const std::string& card : expected)
            selects.push_back(withColumns(card));
        EXPECT_EQ(added(), quoted(selects));
    }
}

TEST_F(Import, RefusesTheWholeFileAndNamesLineAndField)
{
    const struct {
        const char* what;
        Separator separator;
        std::string text;
        Code code;
        std::int64_t line;
        // Field and cell stay empty where the refusal concerns the record or its bytes, such as an
        // extra cell, an unclosed quote or invalid UTF-8, and not the value of one field.
        std::string field;
        std::string cell;
    } cases[] = {
        {"no whole number", Separator::Comma, "a,1,1\nb,2,2\nc,abc,3\n", Code::ImportNotWholeNumber, 3, "Age", "abc"},
        {"a fraction", Separator::Comma, "a,1.5,1\n", Code::ImportNotWholeNumber, 1, "Age", "1.5"},
        {"a blank after the number", Separator::Comma, "a,42 ,1\n", Code::ImportNotWholeNumber, 1, "Age", "42 "},
        {"a decimal comma", Separator::Semicolon, "a;1,5;0\n", Code::ImportNotWholeNumber, 1, "Age", "1,5"},
        {"beyond the 64-bit range", Separator::Comma, "a,9223372036854775808,0\n", Code::ImportOutOfRange, 1, "Age",
         "9223372036854775808"},
        {"below it", Separator::Comma, "a,-9.3e18,0\n", Code::ImportOutOfRange, 1, "Age", "-9.3e18"},
        {"no number", Separator::Comma, "a,1,x\n", Code::ImportNotNumber, 1, "Score", "x"},
        {"a point alone", Separator::Comma, "a,1,.\n", Code::ImportNotNumber, 1, "Score", "."},
        {"beyond a double", Separator::Comma, "a,1,1e309\n", Code::ImportOutOfRange, 1, "Score", "1e309"},
        {"too small for a double", Separator::Comma, "a,1,1e-400\n", Code::ImportOutOfRange, 1, "Score", "1e-400"},
        {"too small, and no whole number", Separator::Comma, "a,-1e-400,0\n", Code::ImportNotWholeNumber, 1, "Age",
         "-1e-400"},
        {"NaN", Separator::Comma, "a,1,1\nb,1,NaN\n", Code::ImportNotNumber, 2, "Score", "NaN"},
        {"NaN as the export writes it", Separator::Comma, "a,1,Nan\n", Code::ImportNotNumber, 1, "Score", "Nan"},
        {"half an infinity", Separator::Comma, "a,1,Infinit\n", Code::ImportNotNumber, 1, "Score", "Infinit"},
        {"an infinity after its sign's blank", Separator::Comma, "a,1,- Inf\n", Code::ImportNotNumber, 1, "Score",
         "- Inf"},
        {"an infinity is no whole number", Separator::Comma, "a,Inf,1\n", Code::ImportNotWholeNumber, 1, "Age", "Inf"},
        {"an extra cell", Separator::Comma, "a,1,1\nb,1,1,extra\n", Code::ImportTooManyCells, 2, "", ""},
        {"a separator at the end", Separator::Tab, "a\t1\t1\t\n", Code::ImportTooManyCells, 1, "", ""},
        {"lines counted inside quotes", Separator::Comma, "\"multi\nline\",1,1\nb,x,1\n", Code::ImportNotWholeNumber, 3,
         "Age", "x"},
        {"the line a cell begins on", Separator::Comma, "a,1,\"\n2\"\n", Code::ImportNotNumber, 1, "Score", "\n2"},
        {"a cell on a later line than its record", Separator::Comma, "\"two\nlines\",x,1\n", Code::ImportNotWholeNumber,
         2, "Age", "x"},
        {"an unclosed quote at the end", Separator::Comma, "a,1,1\n\"unclosed,2,2\nmore\n", Code::ImportUnclosedQuote,
         2, "", ""},
        {"an unclosed quote in a tab-separated file", Separator::Tab, "a\t1\t1\n\"b\t1\t1\n", Code::ImportUnclosedQuote,
         2, "", ""},
        {"a byte that is no UTF-8", Separator::Comma, "a,1,1\nb\xff,1,1\n", Code::ImportNotUtf8, 2, "", ""},
        {"an overlong form", Separator::Comma, "a,1,1\n\n\xC0\xAF,1,1\n", Code::ImportNotUtf8, 3, "", ""},
        {"a surrogate", Separator::Tab, "\xED\xA0\x80\t1\t1\n", Code::ImportNotUtf8, 1, "", ""},
        {"a character cut by the line end", Separator::Tab, "a\xC3\n", Code::ImportNotUtf8, 1, "", ""},
        {"a character cut by the file end", Separator::Tab, "a\n\xF0\x9F\x98", Code::ImportNotUtf8, 2, "", ""},
        {"Latin-1", Separator::Semicolon, "Zo\xEB;1;1\n", Code::ImportNotUtf8, 1, "", ""},
    };
    // Taken once for all the cases: as no refused import may change the file, the bytes after any
    // case must still equal those from before the first.
    const std::string before = readBytes(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No header is passed, so the first line is read as a card and the line numbers in the
        // table start with it.
        const auto refused = thrownStoreError([&] { import(c.text, c.separator); });
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->code(), c.code) << refused->what();
        EXPECT_EQ(refused->line(), c.line);
        EXPECT_EQ(refused->name(), c.field);
        EXPECT_EQ(refused->cell(), c.cell);
        // Compared inside EXPECT_TRUE so that a failure prints the short message instead of two
        // whole database files.
        EXPECT_TRUE(readBytes(path) == before) << "the card file changed";
    }
}

// The ids come from the rows added, whatever the data table's id column is:
// the rowid only where SQLite makes it so (else a new card's id is 7, its rowid 2).
TEST(ImportIds, AreTheIdsOfTheCardsAdded)
{
    // SQLite makes the id an alias of the rowid when it is the sole primary key column and its
    // type is exactly INTEGER, in any letter case and also when the key is declared at the end of
    // the table. INT, DESC on the column itself, a key of two columns and WITHOUT ROWID do not
    // qualify, so the default of 7 applies there.
    const struct {
        const char* table;
        std::int64_t id;
    } cases[] = {
        {"CREATE TABLE data (id INTEGER PRIMARY KEY, field0 TEXT)", 2},
        {"CREATE TABLE data (ID integer, field0 TEXT, PRIMARY KEY (ID))", 2},
        {"CREATE TABLE data (id INTEGER DEFAULT 7, field0 TEXT)", 7},
        {"CREATE TABLE data (id INTEGER PRIMARY KEY DESC DEFAULT 7, field0 TEXT)", 7},
        {"CREATE TABLE data (id INT PRIMARY KEY DEFAULT 7, field0 TEXT)", 7},
        {"CREATE TABLE data (id INTEGER DEFAULT 7, field0 TEXT, PRIMARY KEY (id)) WITHOUT ROWID", 7},
        {"CREATE TABLE data (id INTEGER DEFAULT 7, field0 TEXT, PRIMARY KEY (id, field0))", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // A new directory for each case lets the table be created from nothing under the same file
        // name.
        TempDir dir;
        const std::string path = dir.file("x.orvn");
        const std::string source = dir.file("in.txt");
        // The RawDb is a temporary, so its connection closes at the end of this statement, before
        // the import opens the same file.
        RawDb(path, RawDb::Open::Create)
            .exec(std::string(c.table) + "; INSERT INTO data (id, field0) VALUES (1, 'old')");
        writeBytes(source, "new\n");
        const ImportResult result = importCards(path, {{"field0"}, {FieldType::Text}, {"Name"}}, source, {});
        // One card gives one run whose first and last id are the same. Checking the table as well
        // makes sure the id reported is the id stored.
        EXPECT_EQ(result.ids, (std::vector<IdRun>{{c.id, c.id}}));
        EXPECT_EQ(RawDb(path).value("SELECT id FROM data WHERE field0 = 'new'"), std::to_string(c.id));
    }
}

TEST_F(Import, ALongCellIsCutInTheError)
{
    // The cell has 100 characters, so it is cut as long as kCellShown is below 99. What remains is
    // one character more than kCellShown: the ä, kept whole although it takes two bytes in UTF-8,
    // and then kCellShown times x.
    const std::string cell = "ä" + std::string(99, 'x');
    const auto refused = thrownStoreError([&] { import("a,1," + cell + "\n", Separator::Comma); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->cell(), "ä" + std::string(StoreError::kCellShown, 'x'));
}

TEST_F(Import, AMissingFileIsNamedAndTheCardFileUntouched)
{
    const std::string before = readBytes(path);
    const std::string source = dir.file("missing.csv");
    const auto refused = thrownStoreError([&] { importCards(path, fields(), source, {Separator::Comma, false}); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code(), Code::ImportRead);
    // For a file that cannot be read, name() carries the path of the source and not a field name,
    // and systemError() keeps the reason the system gave.
    EXPECT_EQ(refused->name(), source);
    EXPECT_EQ(refused->systemError(), std::errc::no_such_file_or_directory);
    EXPECT_TRUE(readBytes(path) == before);
}

TEST_F(Import, ManyLinesAcrossBlocksArriveIntact)
{
    // Well over the read block, with cells that straddle its edges.
    std::string text;
    std::vector<std::string> cards;
    // The name grows by up to 36 two-byte characters and starts over every 37 lines, so the
    // records differ in length and block edges fall at changing places in them.
    for (int i = 0; i < 20000; ++i) {
        const std::string name = "n" + std::to_string(i) + [&] {
            std::string accents;
            for (int k = 0; k < i % 37; ++k)
                accents += "é";
            return accents;
        }();
        // The name ends in a quote of its own, written doubled and followed by the closing one.
        // For i = 2 the line is "n2éé""",2,2.25 and the cell read from it is n2éé" with a single
        // quote.
        text += "\"" + name + "\"\"\"," + std::to_string(i) + "," + std::to_string(i) + ".25\r\n";
        // Written directly as quote() prints it, without the detour through quoted(). That works
        // because the names hold no apostrophe and because a number ending in .25 is exact in a
        // double, so it prints back unchanged.
        cards.push_back("'" + name + "\"', " + std::to_string(i) + ", " + std::to_string(i) + ".25");
    }
    EXPECT_EQ(import(text, Separator::Comma).added, 20000);
    EXPECT_EQ(added(), cards);
}

// The cells Python's csv module reads from the same bytes, written down from
// python3 -c 'csv.reader(io.StringIO(bytes.decode(), newline=""), delimiter=d)'.
// Lone CRs and empty lines are left out: there the two differ on purpose.
TEST(Quotes, AreReadAsPythonsCsvModuleReadsThem)
{
    TempDir dir;
    const struct {
        Separator separator;
        std::string bytes;
        std::vector<std::string> cells;
    } cases[] = {
        {Separator::Comma, "5'10\",1,1\n", {"5'10\"", "1", "1"}},
        {Separator::Comma, "Club \"Nord\",1,1\n", {"Club \"Nord\"", "1", "1"}},
        {Separator::Comma, "\"ab\"c,1,1\n", {"abc", "1", "1"}},
        {Separator::Comma, "\"ab\" c,1,1\n", {"ab c", "1", "1"}},
        {Separator::Comma, "\"a\"\"b\"x\"y\",1,1\n", {"a\"bx\"y\"", "1", "1"}},
        {Separator::Comma, "\"ab\"c\"d,e,1\n", {"abc\"d", "e", "1"}},
        {Separator::Comma, "a\"\"b,1,1\n", {"a\"\"b", "1", "1"}},
        {Separator::Comma, "\"\",\"\"x,\"1\"\n", {"", "x", "1"}},
        {Separator::Comma, " \"a\",1,1\n", {" \"a\"", "1", "1"}},
        {Separator::Comma, "\"x\r\ny\"z,1,1\r\n", {"x\r\nyz", "1", "1"}},
        {Separator::Semicolon, "\"a;b\"c;1;1\n", {"a;bc", "1", "1"}},
        {Separator::Tab, "\"q\"\t1\t2\n", {"q", "1", "2"}},
        {Separator::Tab, "say \"x\"\t\t\n", {"say \"x\"", "", ""}},
        {Separator::Tab, "\"a\tb\"\t1\t1\n", {"a\tb", "1", "1"}},
        {Separator::Tab, "\"two\nlines\"\t1\t1\n", {"two\nlines", "1", "1"}},
        {Separator::Tab, "\"say \"\"hi\"\"\"\t1\t1\n", {"say \"hi\"", "1", "1"}},
        {Separator::Tab, "\"ab\"c\t1\t1\n", {"abc", "1", "1"}},
        {Separator::Tab, "a,\"b\"\t1\t1\n", {"a,\"b\"", "1", "1"}},
        {Separator::Tab, "5'10\"\t\"x\"\t1\r\n", {"5'10\"", "x", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::string file = dir.file("quotes.txt");
        writeBytes(file, c.bytes);
        // The reader is used by itself, without a card file, so what is compared is the splitting
        // into cells alone, before any rule about number types applies.
        RecordReader reader(TextSample(file), c.separator, kUtf8);
        ASSERT_TRUE(reader.next());
        std::vector<std::string> cells;
        for (std::size_t i = 0; i < reader.size(); ++i)
            cells.emplace_back(reader.cell(i));
        EXPECT_EQ(cells, c.cells);
        // Exactly one record may come out. A line break inside quotes that wrongly ended the
        // record would leave a second one here.
        EXPECT_FALSE(reader.next());
    }
}

// UTF-8 text in another encoding, as glibc's iconv (not the program's ICU)
// writes it.
std::string iconvFrom(const std::string& utf8, const char* encoding)
{
    // iconv_open() takes the target encoding first and the source second.
    iconv_t cd = iconv_open(encoding, "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << encoding;
    // Four bytes of output for each byte of input, and a few to spare, hold the result in one
    // call: in the encodings used here the largest growth is from one byte of ASCII to two bytes
    // of UTF-16.
    std::string out(utf8.size() * 4 + 8, '\0');
    // iconv() asks for a pointer to non-const input, though it moves the pointer and does not
    // write to the text.
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    // EXPECT is used and not ASSERT because ASSERT returns without a value, which a function that
    // returns a string cannot do.
    EXPECT_NE(iconv(cd, &in, &inLeft, &to, &outLeft), static_cast<std::size_t>(-1)) << encoding;
    iconv_close(cd);
    // iconv() counts outLeft down as it writes. For "a\tb" into UTF-16LE the buffer starts with 20
    // bytes, 14 are left over, and the text is cut to the 6 that were written.
    out.resize(out.size() - outLeft);
    return out;
}

TEST(Encodings, FilesFromAnotherConverterComeInAsTheyWereWritten)
{
    TempDir dir;
    const struct {
        const char* iconvName; // what iconv writes
        // The encoding names that state a byte order make iconv write no mark, so a case that
        // needs one adds it here.
        std::string mark;      // put before the text
        const char* chosen;    // what the import reads it as
        // The guess tells apart a mark, valid UTF-8 and everything else, which becomes
        // windows-1252. For most single-byte and East Asian files it therefore differs from the
        // encoding chosen, and the test reads the file with the chosen one.
        const char* guessed;
        std::string text;
    } cases[] = {
        {"UTF-16LE", "\xFF\xFE", "UTF-16", "UTF-16", "Zoë\t😀 𝄞\t1\r\nÅsa\tx\t2\r\n"},
        {"UTF-16BE", "\xFE\xFF", "UTF-16", "UTF-16", "Zoë\t😀 𝄞\t1\n"},
        {"UTF-16LE", "", "UTF-16LE", "windows-1252", "Zoë\t😀\t1\n"},
        {"UTF-8", "\xEF\xBB\xBF", "UTF-8", "UTF-8", "Zoë\t😀\t1\n"},
        {"WINDOWS-1252", "", "windows-1252", "windows-1252", "Zoë\t„Café“ € Œ\t1\n"},
        {"ISO-8859-15", "", "ISO-8859-15", "windows-1252", "Zoë\t€ Œ\t1\n"},
        {"WINDOWS-1251", "", "windows-1251", "windows-1252", "Жанна\tМосква\t1\n"},
        {"KOI8-R", "", "KOI8-R", "windows-1252", "Жанна\tМосква\t1\n"},
        {"WINDOWS-1250", "", "windows-1250", "windows-1252", "Łódź\tŽižkov\t1\n"},
        {"WINDOWS-1253", "", "windows-1253", "windows-1252", "Αθήνα\tΖωή\t1\n"},
        {"SHIFT_JIS", "", "Shift_JIS", "windows-1252", "東京\tカード\t1\n"},
        {"EUC-JP", "", "EUC-JP", "windows-1252", "東京\tカード\t1\n"},
        {"GB18030", "", "GB18030", "windows-1252", "北京\t卡片\t1\n"},
        {"BIG5", "", "Big5", "windows-1252", "臺北\t卡片\t1\n"},
        {"EUC-KR", "", "EUC-KR", "windows-1252", "서울\t카드\t1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen + std::string(" by ") + c.iconvName);
        const std::string file = dir.file("in.txt");
        writeBytes(file, c.mark + iconvFrom(c.text, c.iconvName));
        const TextSample sample(file);
        EXPECT_EQ(guessEncoding(sample), c.guessed);
        // The separator is looked for under the chosen encoding, not the guessed one, since in
        // UTF-16 a tab takes two bytes and has to be decoded first.
        EXPECT_EQ(guessSeparator(sample, c.chosen), Separator::Tab);
        std::string read;
        RecordReader reader(TextSample(file), Separator::Tab, c.chosen);
        while (reader.next()) {
            // The text is put together again from its cells, with a tab between them and a line
            // feed after the last, so that one comparison covers both the conversion and the
            // splitting.
            for (std::size_t i = 0; i < reader.size(); ++i)
                read += std::string(reader.cell(i)) + (i + 1 < reader.size() ? "\t" : "\n");
        }
        std::string expected = c.text;
        // The reader takes CRLF as a line end and the loop above writes a bare LF, so the carriage
        // returns have to leave the expected text too. None of the texts has one inside a cell.
        for (std::size_t at; (at = expected.find('\r')) != std::string::npos;)
            expected.erase(at, 1);
        EXPECT_EQ(read, expected);
    }
}

TEST(Encodings, ABytesThatDoesNotConvertNamesItsLine)
{
    TempDir dir;
    const struct {
        const char* what;
        const char* encoding;
        // The UTF-16 texts hold NUL bytes and need the s suffix; as plain literals they would end
        // at the first NUL. In the surrogate case the unit D800 is followed by an x instead of a
        // low surrogate, on the third line.
        std::string bytes;
        std::int64_t line;
    } cases[] = {
        {"undefined in Windows-1253", "windows-1253", "a\n\"b\nc\xD2\"\n", 3},
        {"a lone surrogate in UTF-16", "UTF-16LE", "a\0\n\0b\0\n\0\x00\xD8x\0\n\0"s, 3},
        {"a character cut by the end in UTF-16", "UTF-16LE", "a\0\n\0b"s, 2},
        {"no Shift_JIS", "Shift_JIS", "ok\n\x81\x20\n", 2},
        {"a byte past the sample", "windows-1253", std::string(TextSample::kBytes + 10, 'a') + "\n\xD2", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir.file("in.txt");
        writeBytes(file, c.bytes);
        // The file is read to its end because a bad byte may lie beyond the sample, as in the last
        // case, where just the reader meets it. Reader and loop are both inside the lambda, so a
        // refusal from either is caught.
        const auto refused = thrownStoreError([&] {
            RecordReader reader(TextSample(file), Separator::Tab, c.encoding);
            while (reader.next()) {
            }
        });
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->code(), Code::ImportNotInEncoding);
        EXPECT_EQ(refused->line(), c.line);
        // Here name() holds the encoding that did not fit, not a field.
        EXPECT_EQ(refused->name(), c.encoding);
    }
}

TEST(Encodings, AreGuessedFromTheMarkThenTheFirstMegabyte)
{
    TempDir dir;
    // The sizes are built around the end of the sample. With mb - 1 letters before ë the sample
    // stops between the two bytes of that character, which still counts as UTF-8. With mb - 2
    // letters the byte EB is followed by an a inside the sample, so it is no cut character and the
    // guess falls to windows-1252.
    const std::size_t mb = TextSample::kBytes;
    const struct {
        const char* what;
        std::string bytes;
        const char* guessed;
    } cases[] = {
        {"ASCII", "a,b\n", "UTF-8"},
        {"empty", "", "UTF-8"},
        {"UTF-8", "Zoë\n", "UTF-8"},
        {"Latin-1", "Zo\xEB\n", "windows-1252"},
        {"UTF-8 cut at the end of the file", "Zo\xC3", "windows-1252"},
        {"UTF-8 cut where the megabyte ends", std::string(mb - 1, 'a') + "ë", "UTF-8"},
        {"Latin-1 only after the megabyte", std::string(mb, 'a') + "\xEB", "UTF-8"},
        {"Latin-1 near its end",
         std::string(mb - 2, 'a')
             + "\xEB"
               "a",
         "windows-1252"},
        {"a UTF-16 mark",
         "\xFF\xFE"
         "a\0"s,
         "UTF-16"},
        {"a UTF-16 big-endian mark", "\xFE\xFF\0a"s, "UTF-16"},
        {"a UTF-8 mark before Latin-1", "\xEF\xBB\xBFZo\xEB", "UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir.file("in.txt");
        writeBytes(file, c.bytes);
        EXPECT_EQ(guessEncoding(TextSample(file)), c.guessed);
    }
}

// Nothing the import reads waits for a writer: a FIFO nobody writes to is an
// empty file, one whose writer is silent waits only while the listener
// lets it, and a device that never ends gives a bounded sample and a record
// refused at the limit.
TEST(Reading, NeverWaitsForAPipeNorHoldsAnEndlessRecord)
{
    TempDir dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    {
        // With no writer, a read from a pipe opened without blocking reports the end at once, so
        // the sample is empty and whole.
        const TextSample sample(fifo);
        EXPECT_TRUE(sample.whole());
        EXPECT_TRUE(sample.bytes().empty());
    }
    {
        // A writer that holds the pipe open and writes nothing.
        const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        // On Linux a FIFO opens for reading and writing with nobody at the other end, whereas
        // opening it for writing alone with O_NONBLOCK would fail until there is a reader.
        ASSERT_GE(writer, 0);
        int asked = 0;
        // The listener agrees twice and refuses the third time, so asked ends at 3: it is asked
        // again while the pipe is silent, and not once more after it has refused.
        EXPECT_THROW(TextSample(fifo, [&](std::int64_t, std::int64_t) { return ++asked < 3; }), Cancelled);
        EXPECT_EQ(asked, 3);
        // What it writes later is read, and the sample stops at a pause.
        ASSERT_EQ(::write(writer, "a\tb\n", 4), 4);
        // The writer is still open, so the pipe has no end yet. The sample returns the four bytes
        // that were waiting and is not whole, as more could follow.
        const TextSample sample(fifo, [](std::int64_t, std::int64_t) { return true; });
        EXPECT_EQ(sample.bytes(), "a\tb\n");
        EXPECT_FALSE(sample.whole());
        ::close(writer);
    }
    {
        // The device never ends and holds no line break, so the sample stops at its full size. Its
        // one record is cut off there, and firstRecords() leaves it out.
        const TextSample sample("/dev/zero");
        EXPECT_EQ(sample.bytes().size(), TextSample::kBytes);
        EXPECT_FALSE(sample.whole());
        EXPECT_EQ(firstRecords(sample, Separator::Tab, kUtf8, 20).size(), 0u);
        RecordReader reader(TextSample("/dev/zero"), Separator::Tab, kUtf8);
        // The record has no end to find, so it takes a limit to bring next() back. The limits must
        // be set before the first record is asked for.
        reader.setLimits(3, 8 << 20);
        const auto refused = thrownStoreError([&] { reader.next(); });
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->code(), Code::ImportRecordTooLong);
        EXPECT_EQ(refused->line(), 1);
    }
}

TEST(Separators, AreGuessedFromTheExtensionThenTheFirstLine)
{
    TempDir dir;
    const struct {
        const char* name;
        std::string text;
        // A .tsv or .tab name settles it whatever the text holds, and a .csv name leaves comma or
        // semicolon. Otherwise the more frequent separator of the first line wins, not counting
        // those inside quotes: a;b,c;d has two semicolons against one comma. Tab wins the tie in
        // "a\tb;c" and is the answer when the line holds no separator.
        Separator separator;
    } cases[] = {
        {"a.tsv", "a,b,c\n", Separator::Tab},         {"a.TAB", "a;b;c\n", Separator::Tab},
        {"a.csv", "a\tb\tc\n", Separator::Comma},     {"a.CSV", "a;b;c,d\n", Separator::Semicolon},
        {"b.csv", "\"x;y;z\",b\n", Separator::Comma}, {"a.txt", "a;b,c;d\n", Separator::Semicolon},
        {"b.txt", "a,b,c\tx\n", Separator::Comma},    {"c.txt", "a\tb;c\n", Separator::Tab},
        {"d.txt", "one\na,b,c\n", Separator::Tab},    {"noextension", "\"a,b\";c\n", Separator::Semicolon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // guessSeparator() is given no path of its own; the extension reaches it through the
        // sample, so the file has to be written under the name of the case.
        writeBytes(dir.file(c.name), c.text);
        EXPECT_EQ(guessSeparator(TextSample(dir.file(c.name)), kUtf8), c.separator);
    }
}

TEST(FieldNames, AreRecognisedWithLetterCaseIgnored)
{
    // Two of the names have letters beyond ASCII, so comparing ASCII letters alone without case
    // would not pass. The cells must also agree in number and order, and a blank at the end of one
    // makes it differ.
    const std::vector<std::string> names{"Name", "Straße", "ÄRA"};
    EXPECT_TRUE(holdsFieldNames({"NAME", "straße", "ära"}, names));
    EXPECT_FALSE(holdsFieldNames({"Name", "Straße"}, names));
    EXPECT_FALSE(holdsFieldNames({"Name", "Straße", "ÄRA", ""}, names));
    EXPECT_FALSE(holdsFieldNames({"Name", "Straße ", "ÄRA"}, names));
    // Nothing compared with nothing is no match, although the lengths agree: an empty line is not
    // taken for a line of names.
    EXPECT_FALSE(holdsFieldNames({}, {}));
}

class ImportSession : public Import {
protected:
    // The session comes back loaded and showing the single card from SetUp(). What a test writes
    // to the file afterwards goes past the session, and several tests below depend on that.
    CardFileSession open()
    {
        CardFileSession editor(path);
        editor.Load();
        return editor;
    }
    std::string source(const std::string& text)
    {
        const std::string file = dir.file("in.csv");
        writeBytes(file, text);
        return file;
    }
};

TEST_F(ImportSession, SavesPendingEditsFirstAndShowsTheFirstCardAdded)
{
    CardFileSession editor = open();
    // The edit is pending in the session and not yet in the file. The check of card 1 after the
    // import shows that ImportCards() wrote it first.
    editor.setValues({"Edited", "2", "2.5"});
    const ImportResult result = editor.ImportCards(source("Cid,5,1\nAnn,9,2\n"), {Separator::Comma, false});
    EXPECT_EQ(result.added, 2);
    EXPECT_EQ(RawDb(path).quotedCard(1), "'Edited', 2, 2.5");
    EXPECT_EQ(editor.state().CardCount, 3);
    // Cid is the second of three cards: without a sort, the first line of the file is the first
    // card added. Its score reads "1" in the session, where the table holds a real.
    EXPECT_EQ(editor.shown(), (ShownCard{2, 3}));
    EXPECT_EQ(editor.values(), (std::vector<std::string>{"Cid", "5", "1"}));
    EXPECT_FALSE(editor.CardModified());
}

TEST_F(ImportSession, UnderASortShowsTheCardAddedThatSortsFirst)
{
    CardFileSession editor = open();
    // Added directly to the file after the session was loaded. The five cards expected below are
    // Old, this one and the three imported.
    exec("INSERT INTO data (field0, field1, field2) VALUES ('Zed', 0, 0)");
    editor.NavLast();
    editor.Sort({{"Name", SortDirection::Increasing}});
    editor.ImportCards(source("Cid,5,1\nAnn,9,2\nBea,1,1\n"), {Separator::Comma, false});
    // Ann, Bea, Cid, Old, Zed: Ann sorts first of the three added.
    EXPECT_EQ(editor.shown(), (ShownCard{1, 5}));
    EXPECT_EQ(editor.values().at(0), "Ann");
}

// A rowid table made elsewhere whose largest id is taken: SQLite gives new
// rows random ids, some below the cards there before.
TEST_F(ImportSession, ShowsTheFirstCardAddedWhenIdsDoNotGrow)
{
    // The table is rebuilt without AUTOINCREMENT because with it SQLite refuses an insert once the
    // largest id is taken. A plain INTEGER PRIMARY KEY makes it try random ids instead, which is
    // the case this test needs.
    exec("ALTER TABLE data RENAME TO made; CREATE TABLE data (id INTEGER PRIMARY KEY, field0 TEXT, field1 INTEGER, "
         "field2 REAL); INSERT INTO data SELECT * FROM made; DROP TABLE made;"
         "INSERT INTO data (id, field0, field1, field2) VALUES (9223372036854775807, 'Last', 0, 0)");
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "New" + std::to_string(i) + ",1,1\n";
    for (const bool sorted : {false, true}) {
        SCOPED_TRACE(sorted);
        // Removes the cards of the first pass but keeps Old and Last, so both passes end with 2 +
        // 200 = 202 cards.
        exec("DELETE FROM data WHERE field0 LIKE 'New%'");
        CardFileSession editor = open();
        if (sorted)
            editor.Sort({{"Name", SortDirection::Decreasing}});
        const ImportResult result = editor.ImportCards(source(text), {Separator::Comma, false});
        ASSERT_EQ(result.added, 200);
        std::vector<std::string> ids;
        // The runs are opened up into single ids to compare them with the table. They must come in
        // rising order of id, which here is not the order in which the cards were added.
        for (const IdRun& run : result.ids)
            for (std::int64_t id = run.first; id <= run.last; ++id)
                ids.push_back(std::to_string(id));
        // Guards the premise of the test: ids that grew one by one would form a single run, and
        // the checks below would then prove nothing about random ones.
        EXPECT_GT(result.ids.size(), 1u) << "ids grew";
        EXPECT_EQ(ids, RawDb(path).rows("SELECT id FROM data WHERE field0 LIKE 'New%' ORDER BY id"));
        // The ids are random, so the card to expect is asked of the table: the lowest new id
        // without a sort, or the greatest name under the decreasing one.
        const std::string first =
            RawDb(path).value(std::string("SELECT field0 FROM data WHERE field0 LIKE 'New%' ORDER BY ")
                              + (sorted ? "field0 DESC" : "id") + " LIMIT 1");
        EXPECT_EQ(editor.values().at(0), first);
        EXPECT_EQ(editor.state().CardCount, 202);
    }
}

TEST_F(ImportSession, AFailedSaveImportsNothing)
{
    CardFileSession editor = open();
    editor.setValues({"Edited", "2", "2.5"});
    exec("DELETE FROM data"); // the shown card is gone: its save fails
    const auto refused = thrownStoreError([&] { editor.ImportCards(source("Cid,5,1\n"), {Separator::Comma, false}); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code(), Code::CardGone);
    // Neither the edited card nor the imported one is in the table, so the failed save stopped the
    // import before it added anything.
    EXPECT_EQ(RawDb(path).value("SELECT COUNT(*) FROM data"), "0");
    // The edit is still pending, so what was typed is not lost with the failed save.
    EXPECT_TRUE(editor.CardModified());
}

TEST_F(ImportSession, AFailedImportLeavesTheEditorAsItWas)
{
    CardFileSession editor = open();
    const EditorState state = editor.state();
    const auto values = editor.values();
    const std::string before = readBytes(path);
    // The first line is valid and the second is not, so the refusal comes after a card has been
    // accepted. That card must leave no trace in the file or in the session's count.
    EXPECT_TRUE(thrownStoreError([&] { editor.ImportCards(source("Cid,5,1\nAnn,x,2\n"), {Separator::Comma, false}); }));
    EXPECT_EQ(editor.state().CardCount, state.CardCount);
    EXPECT_EQ(editor.state().CardId, state.CardId);
    EXPECT_EQ(editor.values(), values);
    EXPECT_TRUE(readBytes(path) == before);
}

TEST_F(ImportSession, CancelAddsNothing)
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "n,1,1\n";
    const std::string file = source(text);
    const std::string before = readBytes(path);
    // Cancelling at the first call stops the import before anything is read; cancelling at the
    // second stops it once the text has been read.
    for (const int cancelAt : {1, 2}) {
        SCOPED_TRACE(cancelAt);
        CardFileSession editor = open();
        std::vector<std::pair<std::int64_t, std::int64_t>> told; // cards and bytes
        const ImportResult result =
            editor.ImportCards(file, {Separator::Comma, false}, [&](std::int64_t read, std::int64_t bytes) {
                told.emplace_back(read, bytes);
                if (static_cast<int>(told.size()) == cancelAt)
                    return false;
                // Long enough that the import tells again once it has read on.
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                return true;
            });
        EXPECT_TRUE(result.cancelled);
        EXPECT_EQ(result.added, 0);
        EXPECT_EQ(told.front(), std::make_pair(std::int64_t{0}, std::int64_t{0}));
        // After the listener has returned false it is not called again.
        EXPECT_EQ(static_cast<int>(told.size()), cancelAt);
        if (cancelAt == 2) {
            // The text is 5000 lines of 6 bytes, 30,000 in all, and the second call is expected to
            // report all of them. This holds as long as the import has read the whole text by
            // then, so a much longer text would need another check.
            EXPECT_EQ(told.back().second, static_cast<std::int64_t>(text.size()));
        }
        EXPECT_EQ(editor.state().CardCount, 1);
        EXPECT_TRUE(readBytes(path) == before);
    }
}

// One record of many megabytes: the bytes read show it goes on, and a cancel
// stops it before its end.
TEST_F(ImportSession, ALongRecordTellsItsBytesAndCanBeCancelled)
{
    // The opening quote is never closed, so the whole file is one unfinished cell, and progress
    // can show in the bytes alone while the count of cards stays at 0.
    const std::string file = source("\"" + std::string(8 << 20, 'x'));
    CardFileSession editor = open();
    std::vector<std::int64_t> bytes;
    const ImportResult result =
        editor.ImportCards(file, {Separator::Comma, false}, [&](std::int64_t cards, std::int64_t read) {
            EXPECT_EQ(cards, 0);
            bytes.push_back(read);
            // The wait is a little over the tenth of a second between two reports, so the import
            // is due to report again as soon as it has read on.
            std::this_thread::sleep_for(std::chrono::milliseconds(110));
            return read < (4 << 20);
        });
    EXPECT_TRUE(result.cancelled);
    // Three calls mean a first one, at least one from inside the record, and the one that cancels.
    // Without the middle one, the bytes would not be seen to go on.
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_LT(bytes.back(), 8 << 20);
    EXPECT_TRUE(std::is_sorted(bytes.begin(), bytes.end()));
}

// Random cards exported as CSV and imported into a card file with the same
// fields come back equal, value for value and bit for bit.
TEST(RoundTrip, CsvExportAndImportAreInverses)
{
    // A fixed seed makes a failure repeatable. The values are taken by remainder and not through a
    // standard distribution, whose results may differ from one library to another, while those of
    // the engine are laid down by the standard.
    std::mt19937_64 random(20261214);
    const auto below = [&](std::uint64_t n) { return random() % n; };
    // The characters most likely to upset a reader of CSV: separators, quotes, both line end
    // characters, the byte-order mark as part of a text, and the Unicode line separator. One
    // character in four is drawn from here.
    const std::vector<std::uint32_t> special = {'\t', '"', ',', ';', '\r', '\n', ' ', '\'', 0xFEFF, 0x2028};
    const auto randomText = [&] {
        std::string text;
        // At least one text in four is empty; the others run up to 39 characters. With the single
        // field below, an empty text makes a record of one empty cell.
        const std::uint64_t length = below(4) == 0 ? 0 : below(40);
        for (std::uint64_t i = 0; i < length; ++i) {
            std::uint32_t c = 0;
            switch (below(4)) {
            case 0:
                c = special[below(special.size())];
                break;
            case 1:
                c = static_cast<std::uint32_t>(0x20 + below(0x5F));
                break;
            case 2:
                // Gives 1 to D7FF, so neither NUL nor a surrogate comes up; the default case takes
                // over at E000, just past the surrogates, and runs to 10FFFF.
                c = static_cast<std::uint32_t>(1 + below(0xD7FF));
                break;
            default:
                c = static_cast<std::uint32_t>(0xE000 + below(0x110000 - 0xE000));
                break;
            }
            // Encodes the code point as UTF-8 in one to four bytes. U+2028 takes the third branch
            // and becomes E2 80 A8.
            if (c < 0x80) {
                text += static_cast<char>(c);
            } else if (c < 0x800) {
                text += static_cast<char>(0xC0 | (c >> 6));
                text += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                text += static_cast<char>(0xE0 | (c >> 12));
                text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                text += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                text += static_cast<char>(0xF0 | (c >> 18));
                text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                text += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return text;
    };
    // Both ends of the 64-bit range, and the values one step outside the 32-bit range on either
    // side.
    const std::vector<std::int64_t> integers = {
        0,          -1,         1, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
        2147483648, -2147483649};
    // Values that a careless number format would change: a negative zero, sums and thirds that
    // need 17 digits, the largest and smallest doubles including subnormal ones, and both
    // infinities.
    const std::vector<double> reals = {0.0,
                                       -0.0,
                                       0.1 + 0.2,
                                       1e308,
                                       -1e308,
                                       std::numeric_limits<double>::max(),
                                       std::numeric_limits<double>::min(),
                                       std::numeric_limits<double>::denorm_min(),
                                       -std::numeric_limits<double>::denorm_min(),
                                       1.0 / 3.0,
                                       123456789012345678.0,
                                       std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity()};
    const auto randomReal = [&] {
        if (below(3) == 0)
            return reals[below(reals.size())];
        for (;;) {
            // Random bits read as a double spread over all magnitudes, where a draw from a range
            // would give almost nothing but large numbers. NaN is drawn again, since SQLite stores
            // it as NULL; the infinities come from the list above.
            const std::uint64_t bits = random();
            double value = 0;
            std::memcpy(&value, &bits, sizeof value);
            if (std::isfinite(value))
                return value;
        }
    };
    const auto randomInteger = [&] {
        return below(3) == 0 ? integers[below(integers.size())] : static_cast<std::int64_t>(random());
    };

    // The first set has a field name with a comma and quotes, so the line of names needs quoting
    // as well. The second has one text field, where an empty card could be mistaken for an empty
    // line.
    for (const std::vector<FieldDef>& fields : {std::vector<FieldDef>{{"Name", FieldType::Text},
                                                                      {"Whole", FieldType::Integer},
                                                                      {"Real", FieldType::Real},
                                                                      {"Note, \"quoted\"", FieldType::Text}},
                                                std::vector<FieldDef>{{"Only", FieldType::Text}}}) {
        SCOPED_TRACE(fields.size());
        TempDir dir;
        const std::string original = dir.file("original.orvn");
        const std::string copy = dir.file("copy.orvn");
        createCardFile(original, fields);
        createCardFile(copy, fields);
        {
            // The block closes this connection before a session opens the file.
            RawDb db(original);
            // One transaction for all 400 cards spares a write to disk for each of them.
            db.exec("BEGIN");
            std::string columns, placeholders;
            for (std::size_t i = 0; i < fields.size(); ++i) {
                columns += (i ? ", field" : "field") + std::to_string(i);
                placeholders += i ? ", ?" : "?";
            }
            const std::string sql = "INSERT INTO data (" + columns + ") VALUES (" + placeholders + ")";
            sqlite3_stmt* insert = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &insert, nullptr), SQLITE_OK) << sql;
            for (int card = 0; card < 400; ++card) {
                for (std::size_t i = 0; i < fields.size(); ++i) {
                    // SQLite numbers parameters from 1, the fields count from 0.
                    const int position = static_cast<int>(i + 1);
                    if (fields[i].type == FieldType::Integer) {
                        sqlite3_bind_int64(insert, position, randomInteger());
                    } else if (fields[i].type == FieldType::Real) {
                        sqlite3_bind_double(insert, position, randomReal());
                    } else {
                        const std::string text = randomText();
                        // The length is passed because the text is handed over as bytes and not as
                        // far as a NUL. SQLITE_TRANSIENT makes SQLite copy it, which is needed as
                        // the string is gone before the statement runs.
                        sqlite3_bind_text(insert, position, text.data(), static_cast<int>(text.size()),
                                          SQLITE_TRANSIENT);
                    }
                }
                ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
                // The statement must be reset before new values can be bound for the next card.
                sqlite3_reset(insert);
            }
            // A connection with a statement still open does not close properly, so it is finalized
            // inside the block.
            sqlite3_finalize(insert);
            db.exec("COMMIT");
        }
        CardFileSession from(original);
        from.Load();
        const std::string csv = dir.file("cards.csv");
        ASSERT_EQ(from.ExportCards(csv, {}, ExportFormat::Csv).outcome, ExportOutcome::Written);
        CardFileSession to(copy);
        to.Load();
        // The guesses are tested on the exported file too: encoding, separator and line of names
        // must all be recognised from it before it is imported with those settings.
        const TextSample sample(csv);
        EXPECT_EQ(guessEncoding(sample), kUtf8);
        EXPECT_EQ(guessSeparator(sample, kUtf8), Separator::Comma);
        EXPECT_TRUE(holdsFieldNames(firstRecords(sample, Separator::Comma, kUtf8, 1).at(0), from.state().FieldNames));
        // The count is 400 and not 401, as the line of names is no card. It also shows that no
        // empty card at the end was dropped.
        EXPECT_EQ(to.ImportCards(csv, {Separator::Comma, true}).added, 400);
        // Reads every column but the id through quote(), which prints a real with enough digits to
        // tell two different doubles apart, so equal texts mean equal values. The columns are
        // taken from the table itself, so this serves both sets of fields.
        const auto cards = [](const std::string& file) {
            RawDb db(file);
            std::string columns;
            for (const std::string& name :
                 db.rows("SELECT name FROM pragma_table_info('data') WHERE name <> 'id' ORDER BY cid"))
                columns += (columns.empty() ? "quote(" : ", quote(") + name + ")";
            return db.rows("SELECT " + columns + " FROM data ORDER BY id");
        };
        const auto expected = cards(original);
        const auto got = cards(copy);
        // Stops here when the counts differ, because the loop below reads both lists by the same
        // index.
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], expected[i]) << "card " << i + 1;
    }
}

} // namespace
} // namespace orvane::test
