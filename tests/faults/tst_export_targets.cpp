// Export targets that are no plain file, and card files that cannot be read:
// a reader that goes away, a reader that never reads, another program
// holding the card file. The export fails or is cancelled in words, never
// ends the program, never waits for good and never empties an earlier export
// it cannot replace.
#include "Support.h"
#include "support/Fifo.h"
#include "support/ShellLock.h"
#include "support/Thrown.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <sstream>

namespace faults {
namespace {

using orvane::CardFileSession;
using orvane::ExportOutcome;
using orvane::ExportResult;
using orvane::test::Fifo;
using orvane::test::ShellLock;
using orvane::test::thrownStoreError;

constexpr const char* kEarlierExport = "an earlier export\twith\ttabs\n";

// Cards whose lines together are well over a pipe's 64 KiB.
constexpr int kCards = 5000;

// Whole lines in what a target received; the test cards hold no line feed.
std::int64_t wholeLines(const std::string& bytes)
{
    return std::count(bytes.begin(), bytes.end(), '\n');
}

TEST(ExportTargets, AReaderThatGoesAwayFailsTheExportWithoutEndingTheProgram)
{
    TempDir dir;
    const std::string path = makeCardFile(dir.file("cards.orvn"), kCards);
    const std::string target = dir.file("pipe");

    // In a child, so that a death by SIGPIPE fails this case alone. The
    // child does not ignore SIGPIPE: the export itself must keep it away.
    const ChildOutcome child = runInChild([&] {
        if (::signal(SIGPIPE, SIG_DFL) == SIG_ERR)
            return std::string("cannot restore SIGPIPE");
        Fifo pipe(target);
        pipe.readThenQuit(10); // head -c 10
        CardFileSession editor(path);
        editor.Load();
        editor.setValues({"typed", "7", "7.5"});
        std::ostringstream log;
        const auto failed = thrownStoreError([&] { editor.ExportCards(pipe.path()); });
        if (!failed)
            log << "not failed\n";
        else
            log << failed->code() << " " << failed->name() << ": " << failed->systemError().message() << "\n";
        log << (editor.CardModified() && editor.values()[0] == "typed" ? "edits kept" : "edits lost") << "\n";
        // The card file was released on the way out.
        log << outcome([&] { editor.SaveCard(); }) << "\n";
        return log.str();
    });

    ASSERT_FALSE(child.hung) << "the export waited on a reader that had gone";
    ASSERT_EQ(child.signal, 0) << "the export ended the program with signal " << child.signal;
    EXPECT_EQ(child.output, "ExportWrite " + target + ": Broken pipe\nedits kept\nok\n");
    EXPECT_EQ(RawDb(path).integrityCheck(), "ok");
    EXPECT_EQ(RawDb(path).rows("SELECT quote(field0), quote(field1) FROM data WHERE id = 1"),
              std::vector<std::string>{"'typed', 7"});
}

TEST(ExportTargets, AReaderThatNeverReadsIsCancelledWithTheCardsWrittenCounted)
{
    TempDir dir;
    const std::string path = makeCardFile(dir.file("cards.orvn"), kCards);

    // In a child under a watchdog: an export that does not stop at the
    // cancel waits on the full pipe for good.
    const ChildOutcome child = runInChild(
        [&] {
            CardFileSession editor(path);
            editor.Load();
            Fifo pipe(dir.file("pipe"));
            std::ostringstream log;
            const auto progress = [&](std::int64_t written, std::int64_t total) {
                if (written < 0 || written > total || total != kCards)
                    log << "told " << written << " of " << total << "\n";
                // Cards reach the pipe only when it is full and stops taking them.
                return written == 0;
            };
            const ExportResult result = editor.ExportCards(pipe.path(), progress);
            const std::string received = pipe.drain();
            log << (result.outcome == ExportOutcome::Cancelled ? "cancelled" : "not cancelled") << "\n";
            const bool some = result.written > 0 && result.written < kCards;
            log << (some ? "some written" : "written: " + std::to_string(result.written)) << "\n";
            const std::int64_t lines = wholeLines(received);
            log << "lines received " << (lines == result.written ? "as told" : std::to_string(lines)) << "\n";
            log << "of " << result.total << "\n";
            log << received.substr(0, 13);
            // The card file was released.
            log << outcome([&] { editor.DataCardAdd(); }) << "\n";
            return log.str();
        },
        30);

    ASSERT_FALSE(child.hung) << "the export went on after the cancel";
    ASSERT_EQ(child.signal, 0);
    EXPECT_EQ(child.output, "cancelled\nsome written\nlines received as told\nof 5000\ntext 1\t1\t1.5\nok\n");
    EXPECT_EQ(RawDb(path).integrityCheck(), "ok");
}

TEST(ExportTargets, ALockedCardFileLeavesAnEarlierExportAsItWas)
{
    TempDir dir;
    const std::string path = makeCardFile(dir.file("cards.orvn"), 3);
    CardFileSession editor(path);
    editor.Load();
    const std::string target = dir.file("export.txt");
    writeBytes(target, kEarlierExport);
    const auto before = dump(path);

    ShellLock lock(path, "EXCLUSIVE");
    if (!lock.held())
        GTEST_SKIP() << "the sqlite3 shell could not take the lock (is it installed?)";
    const ChildOutcome child = runInChild([&] { return outcome([&] { editor.ExportCards(target); }); });
    ASSERT_FALSE(child.hung);
    ASSERT_EQ(child.signal, 0) << child.output;
    EXPECT_EQ(child.output, "error: database is locked");
    EXPECT_EQ(readBytes(target), kEarlierExport);

    lock.release();
    EXPECT_EQ(dump(path), before);
    ASSERT_EQ(editor.ExportCards(target).outcome, ExportOutcome::Written);
    EXPECT_EQ(readBytes(target), "text 1\t1\t1.5\ntext 2\t2\t2.5\ntext 3\t3\t3.5\n");
}

TEST(ExportTargets, ACancelWhileTheFirstCardIsSoughtLeavesAnEarlierExportAsItWas)
{
    TempDir dir;
    const std::string path = makeCardFile(dir.file("cards.orvn"), 3);
    const std::string target = dir.file("export.txt");
    writeBytes(target, kEarlierExport);
    // The first row of this order comes only after millions of rows are
    // sorted: a cancel must reach the engine's sort, not wait for its end.
    const std::string query = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 3000000) "
                              "SELECT i AS field0 FROM n ORDER BY -i";
    int calls = 0;
    const ExportResult result = orvane::exportRows(
        path, query, {"field0"}, target, [&](std::int64_t, std::int64_t) { return ++calls < 2; }, 3);

    EXPECT_EQ(result.outcome, ExportOutcome::Cancelled);
    EXPECT_EQ(result.written, 0);
    EXPECT_EQ(calls, 2);
    const std::string bytes = readBytes(target);
    EXPECT_TRUE(bytes == kEarlierExport) << "the target holds " << bytes.size() << " bytes";
    EXPECT_EQ(RawDb(path).integrityCheck(), "ok");
}

TEST(ExportTargets, ACancelledExportLeavesWholeCardsInAPlainFile)
{
    TempDir dir;
    const std::string path = makeCardFile(dir.file("cards.orvn"), 3);
    const std::string target = dir.file("export.txt");
    // Rows for many seconds: the cancel comes while they are read, from
    // SQLite's progress handler, once the first part has reached the file.
    const std::string query = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 10000000) "
                              "SELECT i AS field0 FROM n";
    const ExportResult result = orvane::exportRows(
        path, query, {"field0"}, target, [](std::int64_t written, std::int64_t) { return written == 0; }, 3);

    EXPECT_EQ(result.outcome, ExportOutcome::Cancelled);
    const std::string bytes = readBytes(target);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), '\n') << "the file ends inside a card";
    EXPECT_EQ(wholeLines(bytes), result.written);
    EXPECT_EQ(bytes.rfind("1\n2\n3\n", 0), 0u);
    const std::size_t lastLine = bytes.rfind('\n', bytes.size() - 2) + 1;
    EXPECT_EQ(bytes.substr(lastLine), std::to_string(result.written) + "\n");
    EXPECT_LT(result.written, 10000000);
    EXPECT_EQ(result.total, result.written);
}

} // namespace
} // namespace faults
