// A command that fails leaves the editor as the user still sees it: every
// command, run while another program holds the card file locked or after it
// deleted the card on screen, compared whole before and after.

#include "CardFileFixture.h"
#include "support/SessionText.h"
#include "support/Thrown.h"

#include "store/CardFileSession.h"
#include "store/Errors.h"

#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace orvane::test {
namespace {

using Strings = std::vector<std::string>;

/// Everything the session tells about itself, in one text, so that a
/// difference reads as what changed.
std::string everything(const CardFileSession& session)
{
    const EditorState& s = session.state();
    std::ostringstream out;
    out << "index " << s.CardIndex << ", count " << s.CardCount << ", id " << s.CardId << ", edited "
        << session.CardModified() << ", order [" << s.SortOrder << "], sorted by [" << description(session) << "], fields";
    for (std::size_t i = 0; i < s.FieldNames.size(); ++i)
        out << " " << s.FieldNames[i] << "/" << s.ColumnNames[i] << "/" << static_cast<int>(s.ColumnTypes[i]);
    out << ", values";
    for (const std::string& value : session.values())
        out << " [" << value << "]";
    out << ", " << status(session);
    return out.str();
}

struct Command {
    const char* name;
    std::function<void(CardFileSession&)> run;
    bool saves; ///< fails on a gone card only by saving its edits first
};

// Every command of the editor, as the window runs them (Close and Exit save).
const Command kCommands[] = {
    {"First", [](CardFileSession& e) { e.NavFirst(); }, true},
    {"Prev", [](CardFileSession& e) { e.NavPrev(); }, true},
    {"Next", [](CardFileSession& e) { e.NavNext(); }, true},
    {"Last", [](CardFileSession& e) { e.NavLast(); }, true},
    {"Pick 5", [](CardFileSession& e) { e.NavPick(5); }, true},
    {"Pick cancelled", [](CardFileSession& e) { e.NavPick(std::nullopt); }, true},
    {"Add", [](CardFileSession& e) { e.DataCardAdd(); }, true},
    {"Copy", [](CardFileSession& e) { e.DataCardCopy(); }, true},
    {"Delete", [](CardFileSession& e) { e.DataCardDelete(); }, false},
    {"Sort", [](CardFileSession& e) { e.Sort({{"Name", SortDirection::Increasing}}); }, true},
    {"Unsort", [](CardFileSession& e) { e.Unsort(); }, true},
    {"Close or Exit", [](CardFileSession& e) { e.SaveCard(); }, true},
    {"Show again", [](CardFileSession& e) { e.ShowCard(); }, true},
    {"Show position 1", [](CardFileSession& e) { e.ShowCardAt(0); }, true},
};

/// Five cards, sorted by Age decreasing, the third of them shown (id 4),
/// with or without edits typed into it.
class FailedCommand : public CardFileFixture {
protected:
    void SetUp() override
    {
        makeCardFile({{"Name", FieldType::Text}, {"Age", FieldType::Integer}, {"Price", FieldType::Real}});
        exec("INSERT INTO data (field0, field1, field2) VALUES ('e', 50, 0.5), ('d', 40, 1.5), ('c', 10, 2.5), "
             "('b', 30, 3.5), ('a', 20, 4.5)");
    }

    CardFileSession prepared(const std::string& file, bool edited) const
    {
        CardFileSession editor(file);
        editor.Load();
        editor.Sort({{"Age", SortDirection::Decreasing}});
        editor.NavPick(3);
        if (edited) {
            edit(editor, 0, "typed");
            edit(editor, 2, "9.25");
        }
        return editor;
    }

    std::string copyOfFile(const TempDir& folder) const
    {
        const std::string file = folder.file("twin.orvn");
        fs::copy_file(path, file);
        return file;
    }
};

// Another program holds the file: the command fails and nothing the session
// tells changed. Once the lock is gone the same command does what it does on
// a session that never failed, so no hidden part of the state moved either.
TEST_F(FailedCommand, AgainstALockedFileEveryCommandKeepsTheWholeState)
{
    for (const bool edited : {true, false}) {
        for (const Command& command : kCommands) {
            SCOPED_TRACE(std::string(command.name) + (edited ? ", edited" : ", not edited"));
            TempDir twinDir;
            const std::string twinFile = copyOfFile(twinDir);
            TempDir caseDir;
            const std::string file = caseDir.file("c.orvn");
            fs::copy_file(path, file);
            CardFileSession editor = prepared(file, edited);
            CardFileSession twin = prepared(twinFile, edited);
            const std::string before = everything(editor);
            ASSERT_EQ(status(editor), "Card 3 of 5");

            {
                RawDb other(file);
                other.exec("BEGIN EXCLUSIVE");
                bool failed = false;
                try {
                    command.run(editor);
                } catch (const SQLite::Exception& e) {
                    failed = true;
                    EXPECT_EQ(e.getErrorCode(), SQLITE_BUSY) << e.what();
                }
                // Only a save with nothing to save touches no file.
                EXPECT_EQ(failed, edited || std::string(command.name) != "Close or Exit");
                EXPECT_EQ(everything(editor), before);
                other.exec("ROLLBACK");
            }

            command.run(editor);
            command.run(twin);
            EXPECT_EQ(everything(editor), everything(twin));
            EXPECT_EQ(RawDb(file).allCards(), RawDb(twinFile).allCards());
        }
    }
}

} // namespace
} // namespace orvane::test
