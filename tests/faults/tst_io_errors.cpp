// An I/O error at every write of every writing command: the write, sync or
// truncate number N fails, for N from 0 until the command gets through.
#include "FaultVfs.h"
#include "Support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace faults {
namespace {

using orvane::CardFileSession;
using orvane::FieldType;
using orvane::SortDirection;

struct EditorCase {
    const char* name;
    std::function<void(CardFileSession&)> prepare; // runs with the fault off
    std::function<void(CardFileSession&)> command;
    /// States the file may be left in besides the old and the new one,
    /// made from the old file (commands with two commits).
    std::function<void(RawDb&)> between;
};

void editSecondCard(CardFileSession& editor)
{
    editor.NavNext();
    editor.setValues({"edited 'O\"Brien'; --", "77", "9.25"});
}

// A few cards to import, in a file that lives as long as the test program.
void importCards(CardFileSession& editor)
{
    static const TempDir dir;
    static const std::string source = [] {
        const std::string file = dir.file("in.csv");
        writeBytes(file, "\"one, \"\"1\"\"\",1,1.5\r\ntwo,2,2.5\r\n\"three\nlines\",3,3.5\r\n");
        return file;
    }();
    editor.ImportCards(source, {orvane::Separator::Comma, false});
}

// Every kind of change at once: the data table is rebuilt.
void changeFields(CardFileSession& editor)
{
    orvane::FieldChanges changes = editor.FieldList();
    changes.rename(0, "Full name");
    changes.changeType(1, FieldType::Text);
    changes.remove(2);
    changes.add("Phone", FieldType::Integer);
    changes.moveUp(2);
    editor.ChangeFields(changes);
}

// Added and moved only: the table is altered in place.
void addField(CardFileSession& editor)
{
    orvane::FieldChanges changes = editor.FieldList();
    changes.add("Phone", FieldType::Real);
    changes.moveUp(3);
    editor.ChangeFields(changes);
}

const EditorCase kEditorCases[] = {
    {"SaveCard", editSecondCard, [](CardFileSession& e) { e.SaveCard(); }, nullptr},
    {"SaveCardThroughNext", editSecondCard, [](CardFileSession& e) { e.NavNext(); }, nullptr},
    {"Add", [](CardFileSession&) {}, [](CardFileSession& e) { e.DataCardAdd(); }, nullptr},
    {"AddSorted",
     [](CardFileSession& e) {
         e.Sort({{"Age", SortDirection::Decreasing}});
     },
     [](CardFileSession& e) { e.DataCardAdd(); }, nullptr},
    {"Delete", [](CardFileSession& e) { e.NavNext(); }, [](CardFileSession& e) { e.DataCardDelete(); }, nullptr},
    {"Copy", [](CardFileSession& e) { e.NavNext(); }, [](CardFileSession& e) { e.DataCardCopy(); }, nullptr},
    // Copy first saves the pending edits of the source, then commits the new card.
    {"CopyWithPendingEdit", editSecondCard, [](CardFileSession& e) { e.DataCardCopy(); },
     [](RawDb& db) {
         db.exec("UPDATE data SET field0 = 'edited ''O\"Brien''; --', field1 = 77, field2 = 9.25 WHERE id = 2");
     }},
    {"Import", [](CardFileSession&) {}, importCards, nullptr},
    // The pending edits are saved in a commit of their own before the cards go in.
    {"ImportWithPendingEdit", editSecondCard, importCards,
     [](RawDb& db) {
         db.exec("UPDATE data SET field0 = 'edited ''O\"Brien''; --', field1 = 77, field2 = 9.25 WHERE id = 2");
     }},
    {"ChangeFields", [](CardFileSession& e) { e.NavNext(); }, changeFields, nullptr},
    // The pending edits are saved in a commit of their own before the fields change.
    {"AddFieldWithPendingEdit", editSecondCard, addField,
     [](RawDb& db) {
         db.exec("UPDATE data SET field0 = 'edited ''O\"Brien''; --', field1 = 77, field2 = 9.25 WHERE id = 2");
     }},
};

class IoErrorSweep : public ::testing::TestWithParam<std::tuple<EditorCase, FaultMode>> {
protected:
    static void SetUpTestSuite() { installFaultVfs(); }
    void TearDown() override { disarmFault(); }
};

std::string modeName(FaultMode mode)
{
    return mode == FaultMode::Once ? "Once" : "Persistent";
}

TEST_P(IoErrorSweep, EveryWriteFailsCleanly)
{
    const auto& [testCase, mode] = GetParam();
    TempDir dir;
    const std::string pristine = readBytes(makeCardFile(dir.file("pristine.orvn"), 5));
    const std::string work = dir.file("work.orvn");
    const auto fresh = [&] {
        fs::remove(work + "-journal");
        writeBytes(work, pristine);
        CardFileSession editor(work);
        editor.Load();
        testCase.prepare(editor);
        return editor;
    };

    writeBytes(work, pristine);
    const std::vector<std::string> oldState = dump(work);
    CardFileSession reference = fresh();
    testCase.command(reference);
    const std::vector<std::string> newState = dump(work);
    ASSERT_NE(oldState, newState);
    std::vector<std::vector<std::string>> allowed = {oldState, newState};
    if (testCase.between) {
        fresh();
        RawDb db(work);
        testCase.between(db);
        allowed.push_back(dump(work));
    }

    long points = 0;
    for (long n = 0;; ++n) {
        ASSERT_LT(n, 5000) << "the command never got through";
        CardFileSession editor = fresh();
        const CardFileSession before = editor;
        armFault(n, mode);
        const std::string result = outcome([&] { testCase.command(editor); });
        disarmFault();
        if (faultsInjected() == 0) {
            EXPECT_EQ(result, "ok");
            EXPECT_EQ(dump(work), newState);
            break;
        }
        ++points;
        SCOPED_TRACE("failing call " + std::to_string(n));
        EXPECT_NE(result, "ok") << "an I/O error was swallowed";
        EXPECT_NE(result.find("disk I/O error"), std::string::npos) << result;
        ASSERT_EQ(RawDb(work).integrityCheck(), "ok");
        const auto state = dump(work);
        const auto found = std::find(allowed.begin(), allowed.end(), state);
        ASSERT_NE(found, allowed.end()) << "the file holds a mix of old and new";

        // What the user typed is never lost.
        EXPECT_EQ(editor.values(), before.values());
        // The mark goes only once the edits are in the file.
        if (state == oldState || !before.CardModified()) {
            EXPECT_EQ(editor.CardModified(), before.CardModified());
        }
        if (state == oldState) {
            EXPECT_EQ(editor.state().CardCount, before.state().CardCount);
            EXPECT_EQ(editor.state().CardId, before.state().CardId);
        }

        // Nothing is left open: the same command gets through now.
        if (state == oldState) {
            ASSERT_EQ(outcome([&] { testCase.command(editor); }), "ok");
            EXPECT_EQ(dump(work), newState);
        } else {
            ASSERT_EQ(outcome([&] { editor.ShowCard(); }), "ok");
        }
    }
    EXPECT_GT(points, 0);
    std::cout << "[ sweep    ] " << testCase.name << " " << modeName(mode) << ": " << points << " failure points\n";
}

INSTANTIATE_TEST_SUITE_P(Commands, IoErrorSweep,
                         ::testing::Combine(::testing::ValuesIn(kEditorCases),
                                            ::testing::Values(FaultMode::Once, FaultMode::Persistent)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + modeName(std::get<1>(info.param));
                         });

// Creating a card file commits twice; between the commits the file holds the
// two empty tables, which the validity rule turns away.
class CreateSweep : public ::testing::TestWithParam<FaultMode> {
protected:
    static void SetUpTestSuite() { installFaultVfs(); }
    void TearDown() override { disarmFault(); }
};

TEST_P(CreateSweep, EveryWriteFailsCleanly)
{
    const FaultMode mode = GetParam();
    TempDir dir;
    const std::vector<orvane::FieldDef> fields = {{"Name", FieldType::Text},
                                                  {"O'Brien \"x\"; DROP TABLE fields", FieldType::Integer},
                                                  {"Price", FieldType::Real}};
    const std::string reference = dir.file("reference.orvn");
    orvane::createCardFile(reference, fields);
    const auto newState = dump(reference);
    const std::string halfway = dir.file("halfway.orvn");
    {
        RawDb db(halfway, RawDb::Open::Create);
        db.exec("CREATE TABLE layout (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL, "
                "name TEXT COLLATE NOCASE, fieldlist TEXT);");
        db.exec("CREATE TABLE fields (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL, "
                "name TEXT COLLATE NOCASE, fieldname TEXT, fieldtype TEXT);");
    }
    const auto halfState = dump(halfway);

    long points = 0;
    for (long n = 0;; ++n) {
        ASSERT_LT(n, 5000) << "the command never got through";
        const std::string path = dir.file("new" + std::to_string(n) + ".orvn");
        armFault(n, mode);
        const std::string result = outcome([&] { orvane::createCardFile(path, fields); });
        disarmFault();
        if (faultsInjected() == 0) {
            EXPECT_EQ(result, "ok");
            EXPECT_EQ(dump(path), newState);
            break;
        }
        ++points;
        SCOPED_TRACE("failing call " + std::to_string(n));
        EXPECT_NE(result, "ok") << "an I/O error was swallowed";
        ASSERT_EQ(RawDb(path).integrityCheck(), "ok");
        const auto state = dump(path);
        EXPECT_TRUE(state.empty() || state == halfState || state == newState) << "unexpected state after failure";
        EXPECT_EQ(orvane::isCardFile(path), state == newState);
        // The start window carries on: creating another card file works.
        const std::string next = dir.file("next" + std::to_string(n) + ".orvn");
        ASSERT_EQ(outcome([&] { orvane::createCardFile(next, fields); }), "ok");
        EXPECT_TRUE(orvane::isCardFile(next));
    }
    EXPECT_GT(points, 0);
    std::cout << "[ sweep    ] createCardFile " << modeName(mode) << ": " << points << " failure points\n";
}

INSTANTIATE_TEST_SUITE_P(Modes, CreateSweep, ::testing::Values(FaultMode::Once, FaultMode::Persistent),
                         [](const auto& info) { return modeName(info.param); });

// Keeping the edits of a card another program removed writes them as a new
// card in one commit. When a step after that commit fails, the edits are
// settled all the same: no later command brings them back to store twice.
TEST(AfterCommit, EditsKeptAsANewCardAreNeverStoredTwice)
{
    installFaultVfs();
    const TempDir dir;
    const std::string master = dir.file("master.orvn");
    makeCardFile(master, 3);
    bool metAfterCommit = false;
    for (long calls = 0; calls < 40 && !metAfterCommit; ++calls) {
        SCOPED_TRACE(calls);
        const std::string path = dir.file(std::to_string(calls) + ".orvn");
        fs::copy_file(master, path);
        CardFileSession editor(path);
        editor.Load();
        editor.NavNext();
        editor.setValues({"kept", "7", "7.5"});
        RawDb(path).exec("DELETE FROM data WHERE id = 2");
        ASSERT_NE(outcome([&] { editor.NavNext(); }).find("CardGone"), std::string::npos);

        armFault(calls, FaultMode::ReadsAfter);
        const std::string kept = outcome([&] { editor.KeepEditsAsNewCard(); });
        disarmFault();
        const auto copies = RawDb(path).rows("SELECT id FROM data WHERE field0 = 'kept'");
        if (kept == "ok")
            break;
        if (copies.empty())
            continue; // failed before its commit: nothing written, the edits stay
        metAfterCommit = true;
        EXPECT_EQ(copies.size(), 1u);
        EXPECT_FALSE(editor.CardModified());
        editor.NavNext();
        editor.NavFirst();
        editor.SaveCard();
        EXPECT_EQ(RawDb(path).rows("SELECT id FROM data WHERE field0 = 'kept'").size(), 1u);
        EXPECT_EQ(editor.state().CardCount, 3);
    }
    EXPECT_TRUE(metAfterCommit) << "no read after the commit failed";
}

} // namespace
} // namespace faults
