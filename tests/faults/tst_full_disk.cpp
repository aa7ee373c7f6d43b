// A full disk under the card file and under the export file: a real tmpfs of
// a few hundred kilobytes, and /dev/full.
#include "Support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <iostream>

namespace faults {
namespace {

using orvane::CardFileSession;
using orvane::FieldType;
using orvane::SortDirection;

// Takes all the free space of the mount but `spare` bytes.
class Filler {
public:
    // Writes whole blocks until one fails or is cut short, then shortens the file by spare bytes
    // to give that much back. If 244 blocks fit (999424 bytes) and spare is 16384, the file keeps
    // 983040. A spare larger than the file leaves it empty.
    Filler(const std::string& path, std::size_t spare) : path_(path)
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::string block(4096, 'x');
        off_t size = 0;
        while (::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size()))
            size += static_cast<off_t>(block.size());
        ::ftruncate(fd, size > static_cast<off_t>(spare) ? size - static_cast<off_t>(spare) : 0);
        ::close(fd);
    }
    // Removing the file gives the space back, so the scope of a Filler is the time for which the
    // disk is full.
    ~Filler() { ::unlink(path_.c_str()); }

private:
    std::string path_;
};

// Accepts SQLite's own message as well as the system's text for ENOSPC, as either layer may be the
// first to meet the full disk.
bool diskFull(const std::string& result)
{
    return result.find("database or disk is full") != std::string::npos
           || result.find("No space left on device") != std::string::npos;
}

TEST(FullDisk, CardFileCommandsFailAndWorkOnceThereIsRoom)
{
    TmpfsMount mount("1m");
    // The mount can fail on machines that do not allow it; the test is then skipped with the
    // reason.
    if (!mount.mounted())
        GTEST_SKIP() << mount.error();
    const std::string path = makeCardFile(mount.file("cards.orvn"), 5);
    const auto oldState = dump(path);
    CardFileSession editor(path);
    editor.Load();
    editor.NavNext();
    // The edit is left unsaved on card 2. Its 100000 characters do not fit into the pages the file
    // already has, so writing it needs new space.
    editor.setValues({std::string(100000, 'n'), "12", "3.5"});
    const auto edits = editor.values();
    {
        Filler filler(mount.file("filler"), 0);
        // Each command has something to write, Next because of the unsaved edit. Each failure must
        // leave file and session as they were, so the next command in the list starts from the
        // same state.
        for (const auto& [name, command] : std::vector<std::pair<const char*, std::function<void()>>>{
                 {"SaveCard", [&] { editor.SaveCard(); }},
                 {"Next", [&] { editor.NavNext(); }},
                 {"Add", [&] { editor.DataCardAdd(); }},
                 {"Copy", [&] { editor.DataCardCopy(); }},
                 {"Delete", [&] { editor.DataCardDelete(); }},
                 {"Create",
                  [&] {
                      orvane::createCardFile(mount.file("new.orvn"), {{"A", FieldType::Text}});
                  }},
             }) {
            SCOPED_TRACE(name);
            const std::string result = outcome(command);
            EXPECT_TRUE(diskFull(result)) << result;
            EXPECT_EQ(RawDb(path).integrityCheck(), "ok");
            EXPECT_EQ(dump(path), oldState);
            // The typed text must outlive the failure and still count as modified, or the user
            // could not save it later.
            EXPECT_EQ(editor.values(), edits);
            EXPECT_TRUE(editor.CardModified());
            EXPECT_EQ(editor.state().CardCount, 5);
        }
        // Whatever the failed Create left under this name must not pass for a card file.
        EXPECT_FALSE(orvane::isCardFile(mount.file("new.orvn")));
    }
    // Room again: the same commands get through, nothing was lost.
    ASSERT_EQ(outcome([&] { editor.SaveCard(); }), "ok");
    ASSERT_EQ(outcome([&] { editor.DataCardAdd(); }), "ok");
    EXPECT_EQ(editor.state().CardCount, 6);
    RawDb db(path);
    // The edit belongs to the card with id 2, reached by NavNext before the disk was filled.
    EXPECT_EQ(db.rows("SELECT length(field0) FROM data WHERE id=2"), std::vector<std::string>{"100000"});
}

// The free space grows page by page until a large save fits; at every step
// the save either fails whole or succeeds whole.
TEST(FullDisk, SaveAtEveryFreeSpace)
{
    TmpfsMount mount("1m");
    if (!mount.mounted())
        GTEST_SKIP() << mount.error();
    const std::string path = mount.file("cards.orvn");
    const std::string pristine = readBytes(makeCardFile(path, 5));
    const auto oldState = dump(path);
    const std::vector<std::string> edits = {std::string(200000, 'v'), "7", "0.25"};
    int levels = 0;
    // Each round leaves 16384 bytes more, four pages of 4096. The new text alone takes more than
    // 12 such steps. The bound is the size of the whole mount, so the loop ends even if the save
    // keeps failing.
    for (std::size_t spare = 0;; spare += 16384) {
        ASSERT_LT(spare, 1u << 20) << "the save never fit";
        // SQLite would take a journal left by the last round for an interrupted transaction and
        // roll it back into the fresh copy.
        fs::remove(path + "-journal");
        writeBytes(path, pristine);
        CardFileSession editor(path);
        editor.Load();
        editor.setValues(edits);
        std::string result;
        {
            // The filler covers the save alone; the checks after it run with room on the disk.
            Filler filler(mount.file("filler"), spare);
            result = outcome([&] { editor.SaveCard(); });
        }
        ++levels;
        SCOPED_TRACE("spare bytes " + std::to_string(spare));
        ASSERT_EQ(RawDb(path).integrityCheck(), "ok");
        // The first save that fits must be complete, with the new text and number both in the
        // file, and it ends the search.
        if (result == "ok") {
            EXPECT_FALSE(editor.CardModified());
            RawDb db(path);
            EXPECT_EQ(db.rows("SELECT length(field0) || ' ' || field1 FROM data WHERE id=1"),
                      std::vector<std::string>{"200000 7"});
            break;
        }
        EXPECT_TRUE(diskFull(result)) << result;
        EXPECT_EQ(dump(path), oldState);
        EXPECT_TRUE(editor.CardModified());
        EXPECT_EQ(editor.values(), edits);
    }
    std::cout << "[ full     ] free-space levels tried: " << levels << "\n";
}

// An import that fills the disk halfway adds no card at all, and once there
// is room the same file goes in whole.
TEST(FullDisk, ImportThatFillsTheDiskAddsNothing)
{
    TmpfsMount mount("1m");
    if (!mount.mounted())
        GTEST_SKIP() << mount.error();
    TempDir dir;
    const std::string source = dir.file("in.csv");
    std::string text;
    // Each text is 400 letters and a quote, written doubled inside the quoted field. The letters
    // alone come to 1200000 bytes, more than the 1048576 of the mount, so the import cannot fit.
    for (int i = 0; i < 3000; ++i)
        text += "\"" + std::string(400, 'q') + "\"\"\"," + std::to_string(i) + "," + std::to_string(i) + ".5\r\n";
    writeBytes(source, text);
    const std::string path = makeCardFile(mount.file("cards.orvn"), 5);
    const std::string before = readBytes(path);
    CardFileSession editor(path);
    editor.Load();
    const orvane::ImportOptions options{orvane::Separator::Comma, false};
    const std::string result = outcome([&] { editor.ImportCards(source, options); });
    EXPECT_TRUE(diskFull(result)) << result;
    EXPECT_EQ(RawDb(path).integrityCheck(), "ok");
    EXPECT_TRUE(readBytes(path) == before) << "the card file changed";
    // A journal still on the disk would mean that the transaction was not brought to an end.
    EXPECT_FALSE(fs::exists(path + "-journal"));
    EXPECT_EQ(editor.state().CardCount, 5);
    EXPECT_EQ(editor.shown(), (orvane::ShownCard{1, 5}));

    // Room enough once the card file is somewhere larger.
    const std::string roomy = dir.file("roomy.orvn");
    writeBytes(roomy, readBytes(path));
    CardFileSession again(roomy);
    again.Load();
    // Same source and options on a copy of the unchanged card file: 5 cards and 3000 lines make
    // 3005.
    ASSERT_EQ(outcome([&] { again.ImportCards(source, options); }), "ok");
    EXPECT_EQ(again.state().CardCount, 3005);
}

// ExportCards tells of some failures by its return value and of others by an exception. This turns
// both into one result text, and "cannot open" cannot be mistaken for a full disk.
std::string exportOutcome(const CardFileSession& editor, const std::string& target)
{
    return outcome([&] {
        if (editor.ExportCards(target).outcome != orvane::ExportOutcome::Written)
            throw std::runtime_error("cannot open");
    });
}

TEST(FullDisk, ExportToFullTmpfsFailsWithTheWrittenPartLeft)
{
    // Only the export goes to this small mount. The card file lies elsewhere, so it has room for
    // the Add at the end.
    TmpfsMount mount("64k");
    if (!mount.mounted())
        GTEST_SKIP() << mount.error();
    TempDir dir;
    const std::string path = makeCardFile(dir.file("cards.orvn"), 0);
    {
        RawDb db(path);
        // The precision in '%.1000c' repeats the letter 1000 times, so 3000 cards export to about
        // 3 MB, far beyond 64 KB.
        db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<3000) "
                "INSERT INTO data (field0, field1, field2) SELECT printf('%.1000c', 'a'), i, i FROM n");
    }
    CardFileSession editor(path);
    editor.Load();
    const auto before = dump(path);
    // An export with enough room serves as the reference: what reaches the full disk must be a
    // shorter beginning of it.
    ASSERT_EQ(exportOutcome(editor, dir.file("whole.txt")), "ok");
    const std::string whole = readBytes(dir.file("whole.txt"));

    const std::string target = mount.file("export.txt");
    const std::string result = exportOutcome(editor, target);
    EXPECT_NE(result.find("No space left on device"), std::string::npos) << result;
    const std::string written = readBytes(target);
    EXPECT_LT(written.size(), whole.size());
    EXPECT_EQ(whole.compare(0, written.size(), written), 0) << "the file is not a prefix";
    EXPECT_EQ(dump(path), before);
    // The card file was released: a command that writes works at once.
    EXPECT_EQ(outcome([&] { editor.DataCardAdd(); }), "ok");
}

// The last buffered part is written when the file is closed; a failure there
// must still be reported.
TEST(FullDisk, ExportToDevFullFailsEvenWhenSmall)
{
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "/dev/full is not writable here";
    TempDir dir;
    // One card is a line of a few bytes, so it can stay in the buffer until the file is closed.
    // /dev/full opens normally and fails each write with ENOSPC.
    CardFileSession editor(makeCardFile(dir.file("cards.orvn"), 1));
    editor.Load();
    const std::string result = exportOutcome(editor, "/dev/full");
    EXPECT_NE(result.find("No space left on device"), std::string::npos) << result;
}

} // namespace
} // namespace faults
