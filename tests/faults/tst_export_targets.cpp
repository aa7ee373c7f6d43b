// Export targets that are no plain file, and card files that cannot be read:
// a reader that goes away, a reader that never reads, another program
// holding the card file. The export fails or is cancelled in words, never
// ends the program, never waits for good and never empties an earlier export
// it cannot replace.
#include "Support.h"
#include "support/Fifo.h"
#include "support/ShellLock.h"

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
        editor.markModified();
        std::ostringstream log;
        log << outcome([&] { editor.ExportCards(pipe.path()); }) << "\n";
        log << (editor.state().CardModified && editor.values()[0] == "typed" ? "edits kept" : "edits lost") << "\n";
        // The card file was released on the way out.
        log << outcome([&] { editor.SaveCard(); }) << "\n";
        return log.str();
    });

    ASSERT_FALSE(child.hung) << "the export waited on a reader that had gone";
    ASSERT_EQ(child.signal, 0) << "the export ended the program with signal " << child.signal;
    EXPECT_EQ(child.output, "error: Unable to write " + target + ": Broken pipe\nedits kept\nok\n");
    EXPECT_EQ(RawDb(path).integrityCheck(), "ok");
    EXPECT_EQ(RawDb(path).rows("SELECT quote(field0), quote(field1) FROM data WHERE id = 1"),
              std::vector<std::string>{"'typed', 7"});
}

TEST(ExportTargets, AReaderThatNeverReadsIsCancelledWithTheCardsWrittenCounted)
{
    TempDir dir;
    const std::string path = makeCardFile(dir.file("cards.orvn"), kCards);
    CardFileSession editor(path);
    editor.Load();
    Fifo pipe(dir.file("pipe"));

    bool cancelled = false;
    bool calledAfterCancel = false;
    const auto progress = [&](std::int64_t written, std::int64_t total) {
        EXPECT_EQ(total, kCards);
        EXPECT_LE(written, total);
        if (cancelled) {
            // The export went on after the cancel; make it fail rather than wait.
            calledAfterCancel = true;
            pipe.closeReader();
        }
        // Cards reach the pipe only when it is full and stops taking them.
        cancelled = written > 0;
        return !cancelled;
    };
    const ExportResult result = editor.ExportCards(pipe.path(), progress);

    EXPECT_FALSE(calledAfterCancel);
    EXPECT_EQ(result.outcome, ExportOutcome::Cancelled);
    EXPECT_EQ(result.total, kCards);
    const std::string received = pipe.drain();
    EXPECT_GT(result.written, 0);
    EXPECT_LT(result.written, kCards);
    EXPECT_EQ(result.written, wholeLines(received));
    EXPECT_EQ(received.rfind("text 1\t1\t1.5\n", 0), 0u) << received.substr(0, 40);
    EXPECT_EQ(RawDb(path).integrityCheck(), "ok");
    // The card file was released.
    EXPECT_EQ(outcome([&] { editor.DataCardAdd(); }), "ok");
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
    const std::string query = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 5000000) "
                              "SELECT i AS field0 FROM n ORDER BY -i";
    int calls = 0;
    const ExportResult result = orvane::exportRows(path, query, {"field0"}, target,
                                                   [&](std::int64_t, std::int64_t) { return ++calls < 2; }, 3);

    EXPECT_EQ(result.outcome, ExportOutcome::Cancelled);
    EXPECT_EQ(result.written, 0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(readBytes(target), kEarlierExport);
    EXPECT_EQ(RawDb(path).integrityCheck(), "ok");
}

} // namespace
} // namespace faults
