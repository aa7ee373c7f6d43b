// Another process holds the card file: the sqlite3 shell inside BEGIN
// EXCLUSIVE or BEGIN IMMEDIATE. Every command gives the engine's error at
// once, changes nothing, and succeeds once the lock is gone.
#include "Support.h"
#include "support/ShellLock.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace faults {
namespace {

using orvane::CardFileSession;
using orvane::FieldType;
using orvane::SortDirection;
using orvane::test::ShellLock;

struct LockedCommand {
    const char* name;
    // Decides what a reserved lock does to the command: under BEGIN IMMEDIATE a command with false
    // must still succeed, one with true must fail.
    bool writes;
    /// Before the lock is taken; the state it makes must survive a failure.
    std::function<void(CardFileSession&)> prepare;
    // Runs twice per test: in the child while the lock is held, then in the parent after its
    // release.
    std::function<void(CardFileSession&, const std::string& dir)> run;
    const char* afterwards; // a query on the file that must give "1" once run
};

// Leaves the edit pending in the session; the command under test has to store it.
void edit(CardFileSession& editor, const char* text)
{
    editor.setValues({text, "99", "9.5"});
}

// Order matters. The child's log lines are matched to these rows by index, and after the release
// the rows run in turn on one file. Add expects 3 + 1 = 4 cards, so it must come before Copy; Copy
// edits card 2, so it must come before Delete removes that card. Names are map keys and must be
// unique.
const LockedCommand kCommands[] = {
    {"isCardFile", false, nullptr,
     [](CardFileSession&, const std::string& dir) { orvane::isCardFile(dir + "/cards.orvn"); }, nullptr},
    {"Load", false, nullptr, [](CardFileSession& e, const std::string&) { e.Load(); }, nullptr},
    {"Next", false, [](CardFileSession&) {}, [](CardFileSession& e, const std::string&) { e.NavNext(); }, nullptr},
    {"Export", false, nullptr, [](CardFileSession& e, const std::string& dir) { e.ExportCards(dir + "/export.txt"); },
     nullptr},
    {"SaveCard", true, [](CardFileSession& e) { edit(e, "typed for save"); },
     [](CardFileSession& e, const std::string&) { e.SaveCard(); },
     "SELECT field0='typed for save' AND field1=99 FROM data WHERE id=1"},
    {"NextWithEdit", true,
     [](CardFileSession& e) {
         e.NavLast();
         edit(e, "typed for next");
     },
     [](CardFileSession& e, const std::string&) { e.NavNext(); },
     "SELECT field0='typed for next' FROM data WHERE id=3"},
    {"Add", true, [](CardFileSession&) {}, [](CardFileSession& e, const std::string&) { e.DataCardAdd(); },
     "SELECT count(*)=4 FROM data"},
    {"Copy", true,
     [](CardFileSession& e) {
         e.NavNext();
         edit(e, "typed for copy");
     },
     [](CardFileSession& e, const std::string&) {
         // The pending text ends up in both card 2 and its copy, hence the count of 2.
         e.DataCardCopy();
         e.SaveCard();
     },
     "SELECT count(*)=2 FROM data WHERE field0='typed for copy'"},
    {"Delete", true, [](CardFileSession& e) { e.NavNext(); },
     [](CardFileSession& e, const std::string&) { e.DataCardDelete(); }, "SELECT count(*)=0 FROM data WHERE id=2"},
};

class Locks : public ::testing::TestWithParam<const char*> {};

TEST_P(Locks, EveryCommandFailsAtOnceAndWorksAfterwards)
{
    const std::string kind = GetParam();
    TempDir dir;
    const std::string path = makeCardFile(dir.file("cards.orvn"), 3);
    const auto before = dump(path);
    // Sessions are loaded and prepared before the lock is taken, because Load itself fails under
    // EXCLUSIVE.
    std::map<std::string, CardFileSession> editors;
    for (const LockedCommand& command : kCommands) {
        CardFileSession editor(path);
        editor.Load();
        if (command.prepare)
            command.prepare(editor);
        editors.emplace(command.name, editor);
    }

    ShellLock lock(path, kind);
    if (!lock.held())
        GTEST_SKIP() << "the sqlite3 shell could not take the lock (is it installed?)";

    // In a child under a watchdog: a hang fails the case instead of the run.
    const ChildOutcome child = runInChild([&] {
        std::ostringstream log;
        for (const LockedCommand& command : kCommands) {
            CardFileSession& editor = editors.at(command.name);
            const CardFileSession copy = editor;
            const std::string result = outcome([&] { command.run(editor, dir.path()); });
            const bool kept = editor.values() == copy.values() && editor.CardModified() == copy.CardModified()
                              && editor.state().CardCount == copy.state().CardCount
                              && editor.state().CardId == copy.state().CardId;
            // The suffix makes the line differ from the text expected below, so lost state fails
            // the test. Commands that succeed may move to another card, and those without a
            // prepare step are exempt.
            log << command.name << "=" << result << (result == "ok" || kept || !command.prepare ? "" : " [state lost]")
                << "\n";
        }
        // Only this text returns to the parent; its own sessions stay as prepared for the second
        // run.
        return log.str();
    });
    ASSERT_FALSE(child.hung) << "a command hung on the lock";
    ASSERT_EQ(child.signal, 0) << child.output;
    std::istringstream lines(child.output);
    std::string line;
    std::size_t seen = 0;
    for (; std::getline(lines, line); ++seen) {
        const LockedCommand& command = kCommands[seen];
        SCOPED_TRACE(line);
        // SQLite lets readers in beside a reserved lock but not beside an exclusive one: Next
        // gives "Next=ok" under IMMEDIATE and the locked error under EXCLUSIVE.
        if (command.writes || kind == "EXCLUSIVE")
            EXPECT_EQ(line, std::string(command.name) + "=error: database is locked");
        else
            EXPECT_EQ(line, std::string(command.name) + "=ok");
    }
    // Catches a log that stops short, which the loop alone would accept.
    EXPECT_EQ(seen, std::size(kCommands));

    // Must precede the checks below, since an exclusive lock would block their reads too.
    lock.release();
    EXPECT_EQ(RawDb(path).integrityCheck(), "ok");
    EXPECT_EQ(dump(path), before) << "the failed commands changed the file";
    for (const LockedCommand& command : kCommands) {
        SCOPED_TRACE(command.name);
        CardFileSession& editor = editors.at(command.name);
        EXPECT_EQ(outcome([&] { command.run(editor, dir.path()); }), "ok");
        if (command.afterwards) {
            EXPECT_EQ(RawDb(path).rows(command.afterwards), std::vector<std::string>{"1"});
        }
    }
}

// Each value is also the test name's suffix, so it must stay alphanumeric, and the test compares
// it with "EXCLUSIVE" literally.
INSTANTIATE_TEST_SUITE_P(Shell, Locks, ::testing::Values("EXCLUSIVE", "IMMEDIATE"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace faults
