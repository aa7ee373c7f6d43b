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
        << session.CardModified() << ", order [" << s.SortOrder << "], sorted by [" << description(session)
        << "], fields";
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

// Two cards to import, in a file that lives as long as the test program.
void importTwoCards(CardFileSession& editor)
{
    static const TempDir folder;
    static const std::string source = [] {
        const std::string file = folder.file("in.csv");
        writeBytes(file, "zz,5,1\r\naa,60,2\r\n");
        return file;
    }();
    editor.ImportCards(source, {Separator::Comma, false});
}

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
    {"Sort",
     [](CardFileSession& e) {
         e.Sort({{"Name", SortDirection::Increasing}});
     },
     true},
    {"Unsort", [](CardFileSession& e) { e.Unsort(); }, true},
    {"Find next", [](CardFileSession& e) { e.FindCard("b", std::nullopt, FindDirection::Next); }, true},
    {"Find previous", [](CardFileSession& e) { e.FindCard("E", std::nullopt, FindDirection::Previous); }, true},
    {"Close or Exit", [](CardFileSession& e) { e.SaveCard(); }, true},
    {"Show again", [](CardFileSession& e) { e.ShowCard(); }, true},
    {"Show position 1", [](CardFileSession& e) { e.ShowCardAt(0); }, true},
    {"Import", importTwoCards, true},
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

// Another program deleted the card on screen after the user typed into it:
// every command that would save the edits reports the card gone and changes
// nothing, as often as it is run, until the edits are kept as a new card or
// dropped; then it does what it does on a session that has no edits (and,
// for Keep, the card they went to).
TEST_F(FailedCommand, ACardDeletedBehindTheSessionStopsEveryCommandUntilItsEditsAreSettled)
{
    const Strings edited = {"typed", "30", "9.25"};
    for (const bool keep : {true, false}) {
        for (const Command& command : kCommands) {
            SCOPED_TRACE(std::string(command.name) + (keep ? ", kept" : ", dropped"));
            TempDir twinDir;
            const std::string twinFile = copyOfFile(twinDir);
            TempDir caseDir;
            const std::string file = caseDir.file("c.orvn");
            fs::copy_file(path, file);
            CardFileSession editor = prepared(file, true);
            ASSERT_EQ(editor.values(), edited);
            // The twin keeps its edits without failing first, or has none.
            CardFileSession twin = prepared(twinFile, keep && command.saves);
            RawDb(file).exec("DELETE FROM data WHERE id=4");
            RawDb(twinFile).exec("DELETE FROM data WHERE id=4");
            const std::string before = everything(editor);
            const Strings cardsBefore = RawDb(file).allCards();

            if (command.saves) {
                for (int attempt = 0; attempt < 2; ++attempt) {
                    const auto gone = thrownStoreError([&] { command.run(editor); });
                    ASSERT_TRUE(gone) << "the command dropped the edits without a word";
                    EXPECT_EQ(gone->code(), StoreError::Code::CardGone);
                    EXPECT_EQ(gone->id(), 4);
                    EXPECT_EQ(everything(editor), before);
                    EXPECT_EQ(RawDb(file).allCards(), cardsBefore);
                }
                if (keep) {
                    editor.KeepEditsAsNewCard();
                    // The edited fields, the one left as shown at its default.
                    EXPECT_EQ(RawDb(file).quotedCard(6), "'typed', 0, 9.25");
                    EXPECT_EQ(editor.values(), edited);
                    EXPECT_FALSE(editor.CardModified());
                    twin.KeepEditsAsNewCard();
                } else {
                    editor.DropEdits();
                    EXPECT_EQ(RawDb(file).allCards(), cardsBefore);
                    // The twin has no edits to settle; it only counts the cards again.
                    twin.DropEdits();
                }
                EXPECT_EQ(editor.state().CardCount, keep ? 5 : 4);
            }

            command.run(editor);
            command.run(twin);
            EXPECT_EQ(everything(editor), everything(twin));
            EXPECT_EQ(RawDb(file).allCards(), RawDb(twinFile).allCards());
        }
    }
}

// A copy deleted before it was ever saved keeps every copied field, not only
// those typed after the copy.
TEST_F(FailedCommand, AGoneCopyIsKeptWhole)
{
    CardFileSession editor(path);
    editor.Load();
    editor.DataCardCopy();
    ASSERT_EQ(editor.state().CardId, 6);
    RawDb(path).exec("DELETE FROM data WHERE id=6");

    const auto gone = thrownStoreError([&] { editor.NavFirst(); });
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->code(), StoreError::Code::CardGone);
    editor.KeepEditsAsNewCard();
    editor.NavFirst();
    EXPECT_EQ(RawDb(path).quotedCard(7), "'e', 50, 0.5");
    EXPECT_EQ(RawDb(path).cardIds(), (std::vector<std::int64_t>{1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(status(editor), "Card 1 of 6");
}

/// A file from elsewhere whose card 'x' has an id that is no integer: it
/// sorts after every other id, so a command that has written a card and then
/// shows the last one fails only after its write.
class WrittenThenFailed : public CardFileFixture {
protected:
    void SetUp() override
    {
        script("INSERT INTO fields (fieldname, name, fieldtype) VALUES ('Name', 'field0', 'TEXT'), "
               "('Age', 'field1', 'INTEGER');"
               "CREATE TABLE data (id DEFAULT 100, field0 TEXT DEFAULT '', field1 INTEGER DEFAULT 0);"
               "INSERT INTO data VALUES (1, 'a', 1), (2, 'b', 2), ('x', 'z', 9);");
    }
};

// What the command wrote stays written and the state says so: after Add and
// Copy the new card is counted and the card shown before stays shown, its
// edits saved; after Delete the column shows no card among those left.
TEST_F(WrittenThenFailed, TheStateKeepsWhatWasWrittenAndNothingElse)
{
    const struct {
        const char* what;
        void (*command)(CardFileSession&);
        const char* status;
        Strings values;
        Strings cards;
    } cases[] = {
        {"Add",
         [](CardFileSession& e) { e.DataCardAdd(); },
         "Card 2 of 4",
         {"typed", "2"},
         {"1: 'a', 1", "2: 'typed', 2", "100: '', 0", "x: 'z', 9"}},
        {"Copy",
         [](CardFileSession& e) { e.DataCardCopy(); },
         "Card 2 of 4",
         {"typed", "2"},
         {"1: 'a', 1", "2: 'typed', 2", "100: '', 0", "x: 'z', 9"}},
        {"Delete", [](CardFileSession& e) { e.DataCardDelete(); }, "Card 0 of 2", {"", ""}, {"1: 'a', 1", "x: 'z', 9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir caseDir;
        const std::string file = caseDir.file("c.orvn");
        fs::copy_file(path, file);
        CardFileSession editor(file);
        editor.Load();
        editor.NavNext();
        edit(editor, 0, "typed");

        const auto refused = thrownStoreError([&] { c.command(editor); });
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->code(), StoreError::Code::CardIdNotInteger);
        EXPECT_EQ(status(editor), c.status);
        EXPECT_EQ(editor.values(), c.values);
        EXPECT_FALSE(editor.CardModified());
        EXPECT_EQ(editor.state().CardIndex, 1);
        EXPECT_EQ(editor.state().CardCount, std::stoi(std::string(c.status).substr(10)));
        Strings cards;
        for (const auto& row : RawDb(file).table("SELECT id, quote(field0), quote(field1) FROM data ORDER BY id"))
            cards.push_back(row[0] + ": " + row[1] + ", " + row[2]);
        EXPECT_EQ(cards, c.cards);

        // The next move starts from there.
        editor.NavFirst();
        EXPECT_EQ(status(editor), "Card 1 of " + std::to_string(editor.state().CardCount));
        EXPECT_EQ(editor.values(), (Strings{"a", "1"}));
    }
}

} // namespace
} // namespace orvane::test
