// Exporting every card as tab-separated lines.

#include "CardFileFixture.h"
#include "support/Thrown.h"

#include "store/CardFileSession.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace orvane::test {
namespace {

// Builds small card files, exports them through a session and compares the outcome and the bytes
// written with literal text. The flow is to create the tables with SQL, open and load a session,
// call ExportCards with a target beside the card file, then read that target back. Outcomes tell a
// refused target from a written one, while a write that fails midway arrives as a thrown
// StoreError. Tab-separated text is the default and CSV is asked for by the third argument; the
// two differ in header, line ends, quoting and number text. The last test checks only the rule
// that picks CSV from a file name.
class Export : public CardFileFixture {
protected:
    // Call this only after the tables exist, since loading reads them; rows added with exec
    // beforehand are then part of what the session shows.
    CardFileSession open()
    {
        CardFileSession editor(path);
        editor.Load();
        return editor;
    }
};

/// The worked example: Name, Age, City; Ann 34 Oslo and Bob 27 with no City.
class AnnAndBob : public Export {
protected:
    // Bob's City is an empty string and not NULL, which the card dumps further down tell apart by
    // printing it as ''.
    void SetUp() override
    {
        makeCardFile({{"Name", FieldType::Text}, {"Age", FieldType::Integer}, {"City", FieldType::Text}});
        exec("INSERT INTO data (field0, field1, field2) VALUES ('Ann', 34, 'Oslo'), ('Bob', 27, '')");
    }
};

// Ann's line is 3+1+2+1+4+1 = 12 bytes and Bob's 3+1+2+1+0+1 = 8, together 20. An empty last value
// still keeps the tab before it, so both lines have two tabs.
TEST_F(AnnAndBob, WritesTheWorkedExampleToTheByte)
{
    CardFileSession editor = open();
    const std::string target = dir.file("cards.txt");

    ASSERT_EQ(editor.ExportCards(target).outcome, ExportOutcome::Written);
    const std::string unsorted = readBytes(target);
    EXPECT_EQ(unsorted, std::string("Ann\t34\tOslo\nBob\t27\t\n"));
    EXPECT_EQ(unsorted.size(), 20u);

    // The sort belongs to the session, and the export follows it: 27 comes before 34, so Bob
    // leads. The same target is reused, so each export must also replace the one before.
    editor.Sort({{"Age", SortDirection::Increasing}});
    ASSERT_EQ(editor.ExportCards(target).outcome, ExportOutcome::Written);
    EXPECT_EQ(readBytes(target), "Bob\t27\t\nAnn\t34\tOslo\n");

    // Without the sort the order is by id again, so the bytes must equal the first export exactly.
    editor.Unsort();
    ASSERT_EQ(editor.ExportCards(target).outcome, ExportOutcome::Written);
    EXPECT_EQ(readBytes(target), unsorted);
}

TEST_F(Export, FollowsTheSortWithTiesInIdOrder)
{
    makeCardFile({{"Key", FieldType::Integer}, {"Tag", FieldType::Text}});
    exec("INSERT INTO data (field0, field1) VALUES (2, 'a'), (1, 'b'), (2, 'c'), (1, 'd'), (3, 'e')");
    CardFileSession editor = open();
    // Decreasing applies to the key alone. The two cards with key 2 have ids 1 and 3 and come out
    // as a, c; those with key 1 have ids 2 and 4 and come out as b, d.
    editor.Sort({{"Key", SortDirection::Decreasing}});
    const std::string target = dir.file("sorted.tab");
    ASSERT_EQ(editor.ExportCards(target).outcome, ExportOutcome::Written);
    EXPECT_EQ(readBytes(target), "3\te\n2\ta\n2\tc\n1\tb\n1\td\n");
}

TEST_F(Export, WritesValuesUnchangedAndAsShown)
{
    makeCardFile({{"Text", FieldType::Text},
                  {"Whole", FieldType::Integer},
                  {"Real", FieldType::Real},
                  {"Last", FieldType::Text}});
    // The first text holds a tab and a line feed of its own. Tab-separated output neither quotes
    // nor escapes them, so that card spreads over two lines and such a file cannot be split back
    // into cards reliably.
    exec("INSERT INTO data (field0, field1, field2, field3) VALUES "
         "('tab' || char(9) || 'and' || char(10) || 'feed', -7, 0.1 + 0.2, ''), "
         "(NULL, 3000000000, 1e15, 'Zoë'), "
         "('', NULL, NULL, NULL)");
    CardFileSession editor = open();
    const std::string target = dir.file("values.txt");
    ASSERT_EQ(editor.ExportCards(target).outcome, ExportOutcome::Written);
    // Numbers take their display form here: 0.1 + 0.2 is stored as 0.30000000000000004 but written
    // as 0.3, and 1e15 becomes 1E15. NULL is written as nothing, so the third card is just three
    // tabs and the line end.
    EXPECT_EQ(readBytes(target), "tab\tand\nfeed\t-7\t0.3\t\n"
                                 "\t3000000000\t1E15\tZoë\n"
                                 "\t\t\t\n");
}

TEST_F(AnnAndBob, ReplacesAnExistingFileAndKeepsTheNameAsGiven)
{
    const std::string target = dir.file("export");
    // The old content is 1000 bytes and the new 20, so anything not cut off would show up behind
    // Bob's line.
    writeBytes(target, std::string(1000, 'x'));
    CardFileSession editor = open();
    ASSERT_EQ(editor.ExportCards(target).outcome, ExportOutcome::Written);
    EXPECT_EQ(readBytes(target), "Ann\t34\tOslo\nBob\t27\t\n");
    // No extension is added to a name that has none.
    EXPECT_FALSE(fs::exists(target + ".txt"));
}

TEST_F(AnnAndBob, LeavesTheEditorAndPendingEditsAlone)
{
    CardFileSession editor = open();
    editor.NavLast();
    // The values are changed in the session but not saved. The export reads the stored cards, so
    // Bob 27 is expected in the file while Bobby 28 stays on screen, still marked as modified.
    editor.setValues({"Bobby", "28", "Rome"});

    const std::string target = dir.file("cards.txt");
    ASSERT_EQ(editor.ExportCards(target).outcome, ExportOutcome::Written);

    EXPECT_EQ(readBytes(target), "Ann\t34\tOslo\nBob\t27\t\n");
    EXPECT_EQ(editor.values(), (std::vector<std::string>{"Bobby", "28", "Rome"}));
    EXPECT_TRUE(editor.CardModified());
    EXPECT_EQ(editor.state().CardId, 2);
    EXPECT_EQ(editor.state().CardIndex, 1);
}

TEST_F(AnnAndBob, ACopyNotYetSavedIsExportedWithItsDefaults)
{
    CardFileSession editor = open();
    // The new card already counts as a card of the file although its values were not saved. It is
    // exported third with defaults, empty text and 0 for the INTEGER field, and not with the
    // values it was copied from.
    editor.DataCardCopy();
    const std::string target = dir.file("cards.txt");
    ASSERT_EQ(editor.ExportCards(target).outcome, ExportOutcome::Written);
    EXPECT_EQ(readBytes(target), "Ann\t34\tOslo\nBob\t27\t\n\t0\t\n");
}

TEST_F(AnnAndBob, AFolderThatIsMissingLeavesNothing)
{
    CardFileSession editor = open();
    const std::string target = dir.file("missing/cards.txt");
    // The missing folder must not be created on the way to failing. An existing folder given as
    // the target itself ends in the same outcome.
    EXPECT_EQ(editor.ExportCards(target).outcome, ExportOutcome::CannotOpen);
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
    EXPECT_EQ(editor.ExportCards(dir.path().string()).outcome, ExportOutcome::CannotOpen);
}

TEST_F(Export, NoFieldsGiveAnEmptyFile)
{
    // The data table has a column x, but no field is registered for it. Two cards without fields
    // give no bytes at all, not two empty lines, and the old content still has to go.
    script("CREATE TABLE data (id INTEGER PRIMARY KEY, x TEXT); INSERT INTO data (x) VALUES ('a'), ('b')");
    CardFileSession editor = open();
    const std::string target = dir.file("empty.txt");
    writeBytes(target, "old");
    ASSERT_EQ(editor.ExportCards(target).outcome, ExportOutcome::Written);
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(readBytes(target), "");
}

TEST_F(AnnAndBob, AFailedWriteIsNeverReportedAsWritten)
{
    // /dev/full opens like any file; every write to it fails with ENOSPC.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    CardFileSession editor = open();
    std::optional<ExportOutcome> outcome;
    // The outcome is kept outside the lambda so that, if nothing is thrown, the assertion message
    // can say what the export returned instead. It is read only in that failing case, where it has
    // been set.
    const auto failed = thrownStoreError([&] { outcome = editor.ExportCards("/dev/full").outcome; });
    ASSERT_TRUE(failed) << "the export returned " << static_cast<int>(*outcome);
    EXPECT_EQ(failed->code(), StoreError::Code::ExportWrite);
    EXPECT_EQ(failed->name(), "/dev/full");
    EXPECT_EQ(failed->systemError(), std::errc::no_space_on_device) << failed->what();
}

TEST_F(Export, ManyCardsStreamThroughTheBufferIntact)
{
    // Well over the write buffer, so the file is written in several parts.
    makeCardFile({{"N", FieldType::Integer}, {"Text", FieldType::Text}});
    // 150 zero bytes give 300 hex digits, each replaced by x. With number, tab and line feed, the
    // 5000 cards come to 1,528,893 bytes.
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
         "INSERT INTO data (field0, field1) SELECT i, replace(hex(zeroblob(150)), '0', 'x') FROM n");
    CardFileSession editor = open();
    const std::string target = dir.file("many.txt");
    ASSERT_EQ(editor.ExportCards(target).outcome, ExportOutcome::Written);

    std::string expected;
    for (int i = 1; i <= 5000; ++i)
        expected += std::to_string(i) + "\t" + std::string(300, 'x') + "\n";
    const std::string written = readBytes(target);
    EXPECT_EQ(written.size(), expected.size());
    // Comparing inside EXPECT_TRUE keeps a failure from printing both texts of about 1.5 MB; the
    // size check above gives the first hint instead.
    EXPECT_TRUE(written == expected);
}

// Directory order is unspecified, so a result is fit only for comparison with another listing of
// the same folder, not with a fixed text.
std::string listing(const fs::path& folder)
{
    std::string names;
    for (const auto& entry : fs::directory_iterator(folder))
        names += entry.path().filename().string() + " ";
    return names;
}

TEST_F(AnnAndBob, TheOpenCardFileIsNeverATarget)
{
    // Each case returns the target to export to, made beside the card file.
    const struct {
        const char* what;
        // Runs after the card file was copied and before the session opens it. It may create links
        // beside the card file, and it returns the path to export to.
        std::function<std::string(const std::string& card, const TempDir& dir)> target;
        ExportOutcome outcome;
    } cases[] = {
        {"the card file", [](const std::string& card, const TempDir&) { return card; }, ExportOutcome::IsOpenCardFile},
        {"the card file spelt another way",
         [](const std::string&, const TempDir& dir) { return (dir.path() / "." / "cards.orvn").string(); },
         ExportOutcome::IsOpenCardFile},
        {"a symbolic link to it",
         [](const std::string& card, const TempDir& dir) {
             fs::create_symlink(card, dir.file("link.txt"));
             return dir.file("link.txt");
         },
         ExportOutcome::IsOpenCardFile},
        {"a hard link to it",
         [](const std::string& card, const TempDir& dir) {
             // A hard link has another name and nothing to resolve, so comparing paths would miss
             // it; only the identity of the file itself gives it away.
             fs::create_hard_link(card, dir.file("hard.txt"));
             return dir.file("hard.txt");
         },
         ExportOutcome::IsOpenCardFile},
        {"its journal", [](const std::string& card, const TempDir&) { return card + "-journal"; },
         ExportOutcome::BelongsToOpenCardFile},
        {"its WAL file", [](const std::string& card, const TempDir&) { return card + "-wal"; },
         ExportOutcome::BelongsToOpenCardFile},
        {"its shared-memory file", [](const std::string& card, const TempDir&) { return card + "-shm"; },
         ExportOutcome::BelongsToOpenCardFile},
        {"a dangling link to its journal",
         [](const std::string& card, const TempDir& dir) {
             // The journal does not exist yet, so there is no file to compare with. Opening the
             // link for writing would create the journal, so the place it points to has to be
             // recognised by name.
             fs::create_symlink(card + "-journal", dir.file("journal-link.txt"));
             return dir.file("journal-link.txt");
         },
         ExportOutcome::BelongsToOpenCardFile},
        {"a hard link to a journal left beside it",
         [](const std::string& card, const TempDir& dir) {
             writeBytes(card + "-journal", ""); // empty, so SQLite ignores it
             // The reverse of the dangling link: the name says nothing, but the file is the same
             // one as the journal.
             fs::create_hard_link(card + "-journal", dir.file("old-journal.txt"));
             return dir.file("old-journal.txt");
         },
         ExportOutcome::BelongsToOpenCardFile},
        {"a name that only begins like its journal",
         [](const std::string& card, const TempDir&) { return card + "-journal.txt"; }, ExportOutcome::Written},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case keeps the links and journals of one case out of the listing of
        // the next.
        TempDir caseDir;
        const std::string card = caseDir.file("cards.orvn");
        fs::copy_file(path, card);
        const std::string target = c.target(card, caseDir);
        const std::string bytes = readBytes(card);
        CardFileSession editor(card);
        editor.Load();
        // Taken after the target's links were made and the session loaded, so that only what the
        // export itself adds can make a difference.
        const std::string files = listing(caseDir.path());

        EXPECT_EQ(editor.ExportCards(target).outcome, c.outcome);

        EXPECT_TRUE(readBytes(card) == bytes);
        EXPECT_EQ(RawDb(card).rows("PRAGMA integrity_check"), (std::vector<std::string>{"ok"}));
        if (c.outcome == ExportOutcome::Written) {
            EXPECT_EQ(readBytes(target), "Ann\t34\tOslo\nBob\t27\t\n");
            // A successful export adds a file, so the unchanged listing is required only of the
            // refused targets.
            continue;
        }
        EXPECT_EQ(listing(caseDir.path()), files); // nothing created, not even the journal
        EXPECT_EQ(RawDb(card).allCards(), (std::vector<std::string>{"1: 'Ann', 34, 'Oslo'", "2: 'Bob', 27, ''"}));
    }
}

TEST_F(AnnAndBob, TheTargetNeverMakesTheExportWait)
{
    // A FIFO that nobody reads would block opening it for writing forever.
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The export runs on its own thread so that a blocked open can be noticed after 30 seconds
    // instead of hanging the whole run. The thread refers to the local session, so the lambda must
    // not return before the export has ended.
    const auto exportTo = [&](const std::string& target) {
        CardFileSession editor = open();
        auto running = std::async(std::launch::async, [&editor, target] { return editor.ExportCards(target).outcome; });
        if (running.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            // Give the export its reader, so that the test can end.
            const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
            // The reader has to stay open until the export is done; closing it sooner could make
            // the export's writes fail for want of a reader.
            running.wait();
            ::close(reader);
            ADD_FAILURE() << "the export waited on " << target;
        }
        return running.get();
    };

    // Nobody has the FIFO open for reading here, so the export must give up at once and not wait
    // for a reader.
    EXPECT_EQ(exportTo(fifo), ExportOutcome::CannotOpen);

    // With a reader the same FIFO works like a file; so does /dev/null.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // The 20 bytes fit into the pipe's buffer, so the export can finish before the test reads
    // anything.
    EXPECT_EQ(exportTo(fifo), ExportOutcome::Written);
    std::string received(100, '\0');
    const ssize_t got = ::read(reader, received.data(), received.size());
    ::close(reader);
    // A failed read returns -1, which as a size would be enormous; it becomes an empty text and
    // fails the comparison below instead.
    received.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    EXPECT_EQ(received, "Ann\t34\tOslo\nBob\t27\t\n");
    EXPECT_EQ(exportTo("/dev/null"), ExportOutcome::Written);
    EXPECT_EQ(RawDb(path).rows("PRAGMA integrity_check"), (std::vector<std::string>{"ok"}));
}

TEST_F(AnnAndBob, WritesTheWorkedExampleAsCsv)
{
    CardFileSession editor = open();
    const std::string target = dir.file("cards.csv");
    // CSV starts with a line of field names, which the tab-separated form lacks, and ends lines
    // with CR LF. Bob's empty City leaves a bare comma at the end, without quotes.
    ASSERT_EQ(editor.ExportCards(target, {}, ExportFormat::Csv).outcome, ExportOutcome::Written);
    EXPECT_EQ(readBytes(target), "Name,Age,City\r\nAnn,34,Oslo\r\nBob,27,\r\n");
    // Sorting reorders the cards only; the header stays first.
    editor.Sort({{"Age", SortDirection::Increasing}});
    ASSERT_EQ(editor.ExportCards(target, {}, ExportFormat::Csv).outcome, ExportOutcome::Written);
    EXPECT_EQ(readBytes(target), "Name,Age,City\r\nBob,27,\r\nAnn,34,Oslo\r\n");
}

TEST_F(Export, CsvQuotesWhatMustBeQuotedAndKeepsEveryDigit)
{
    // The comma in the field name shows that the header is quoted by the same rule as the values.
    makeCardFile({{"Text, quoted", FieldType::Text}, {"Whole", FieldType::Integer}, {"Real", FieldType::Real}});
    // The numbers cover both ends of the 64-bit integer range, the smallest positive double and
    // 9e999, which overflows to infinity.
    exec("INSERT INTO data (field0, field1, field2) VALUES "
         "('a,b', -9223372036854775808, 0.1 + 0.2), "
         "('say \"hi\"', 9223372036854775807, 1e15), "
         "('cr' || char(13) || 'lf' || char(10) || 'end', 0, -2.5e-7), "
         "('tab' || char(9) || 'semi;colon  ', NULL, 4.9406564584124654e-324), "
         "(NULL, 3, 1e308), "
         "('Zoë \"', 3, 9e999), "
         "('cr' || char(13), 1, 1)");
    CardFileSession editor = open();
    const std::string target = dir.file("values.csv");
    ASSERT_EQ(editor.ExportCards(target, {}, ExportFormat::Csv).outcome, ExportOutcome::Written);
    // Reals are written with the digits needed to read the same double back, so 0.1 + 0.2 keeps
    // its 17 digits here where the tab form has 0.3. A quote inside a value is doubled, which
    // makes three in a row at the end of Zoë's. Tabs, semicolons and trailing spaces need no
    // quotes, and NULL is an empty value.
    EXPECT_EQ(readBytes(target), "\"Text, quoted\",Whole,Real\r\n"
                                 "\"a,b\",-9223372036854775808,0.30000000000000004\r\n"
                                 "\"say \"\"hi\"\"\",9223372036854775807,1e+15\r\n"
                                 "\"cr\rlf\nend\",0,-2.5e-07\r\n"
                                 "tab\tsemi;colon  ,,5e-324\r\n"
                                 ",3,1e+308\r\n"
                                 "\"Zoë \"\"\",3,Inf\r\n"
                                 "\"cr\r\",1,1\r\n");
}

TEST_F(Export, CsvOfOneFieldKeepsEmptyValuesAsCards)
{
    makeCardFile({{"Only", FieldType::Text}});
    // With a single field there is no comma to mark an empty value, so its line would be blank and
    // readers could skip it. Writing a pair of quotes keeps both empty cards countable.
    exec("INSERT INTO data (field0) VALUES ('a'), (''), ('')");
    CardFileSession editor = open();
    const std::string target = dir.file("one.csv");
    ASSERT_EQ(editor.ExportCards(target, {}, ExportFormat::Csv).outcome, ExportOutcome::Written);
    EXPECT_EQ(readBytes(target), "Only\r\na\r\n\"\"\r\n\"\"\r\n");
}

// Each character that needs quotes gets them on its own, not only beside
// another that does.
TEST_F(Export, CsvQuotesEachOfItsCharactersAlone)
{
    makeCardFile({{"Text", FieldType::Text}, {"Number", FieldType::Integer}});
    // The fifth value is the counter-check: a semicolon and a space alone must not bring quotes.
    exec("INSERT INTO data (field0, field1) VALUES ('a' || char(10) || 'b', 1), ('a' || char(13) || 'b', 2), "
         "('a,b', 3), ('a\"b', 4), ('a;b c', 5)");
    CardFileSession editor = open();
    const std::string target = dir.file("alone.csv");
    ASSERT_EQ(editor.ExportCards(target, {}, ExportFormat::Csv).outcome, ExportOutcome::Written);
    EXPECT_EQ(readBytes(target), "Text,Number\r\n\"a\nb\",1\r\n\"a\rb\",2\r\n\"a,b\",3\r\n\"a\"\"b\",4\r\na;b c,5\r\n");
}

TEST(ExportFormats, ACsvNameAsksForCsv)
{
    // The name has to end in .csv, in any letter case and with the dot: acsv and csv fail for want
    // of it, and a.csv.txt fails because only the last extension counts. Nothing is needed before
    // the dot.
    for (const auto& [name, csv] : std::vector<std::pair<std::string, bool>>{{"a.csv", true},
                                                                             {"/x/B.CSV", true},
                                                                             {"a.Csv", true},
                                                                             {".csv", true},
                                                                             {"a.csv.txt", false},
                                                                             {"acsv", false},
                                                                             {"a.tsv", false},
                                                                             {"csv", false},
                                                                             {"", false}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(namesCsv(name), csv);
    }
}

} // namespace
} // namespace orvane::test
