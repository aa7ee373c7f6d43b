// Read-only media. The tests run as root, where file modes stop nothing, so
// the card file lies on a tmpfs remounted read-only.
#include "Support.h"

#include <gtest/gtest.h>

namespace faults {
namespace {

using orvane::CardFileSession;
using orvane::test::status;
using orvane::FieldType;
using orvane::SortDirection;

TEST(ReadOnlyMedia, ReadingWorksWritingGivesTheEnginesError)
{
    TmpfsMount mount("1m");
    // If the tmpfs cannot be mounted, the test is skipped, not failed.
    if (!mount.mounted())
        GTEST_SKIP() << mount.error();
    const std::string path = makeCardFile(mount.file("cards.orvn"), 3);
    // Taken while the mount can still be written, so that the dump at the end can be compared with
    // the content from before the refused writes.
    const auto before = dump(path);
    if (!mount.remountReadOnly())
        GTEST_SKIP() << mount.error();

    EXPECT_TRUE(orvane::isCardFile(path));
    CardFileSession editor(path);
    ASSERT_EQ(outcome([&] { editor.Load(); }), "ok");
    EXPECT_EQ(outcome([&] { editor.NavLast(); }), "ok");
    EXPECT_EQ(status(editor), "Card 3 of 3");
    TempDir elsewhere;
    EXPECT_EQ(editor.ExportCards(elsewhere.file("out.txt")).outcome, orvane::ExportOutcome::Written);
    EXPECT_EQ(readBytes(elsewhere.file("out.txt")), "text 1\t1\t1.5\ntext 2\t2\t2.5\ntext 3\t3\t3.5\n");
    EXPECT_EQ(editor.ExportCards(mount.file("out.txt")).outcome, orvane::ExportOutcome::CannotOpen);

    // Card 3 holds text 3, 3 and 3.5, so all three values now differ and an edit is waiting to be
    // saved.
    editor.setValues({"changed", "5", "6"});
    const CardFileSession edited = editor;
    const std::pair<const char*, std::function<void()>> writers[] = {
        {"SaveCard", [&] { editor.SaveCard(); }},     {"Prev", [&] { editor.NavPrev(); }},
        {"Add", [&] { editor.DataCardAdd(); }},       {"Copy", [&] { editor.DataCardCopy(); }},
        {"Delete", [&] { editor.DataCardDelete(); }},
    };
    // The commands run one after another on the same editor, so each failure has to leave the
    // values, the modified flag, the count and the card id as they were for the next one.
    for (const auto& [name, command] : writers) {
        SCOPED_TRACE(name);
        EXPECT_EQ(outcome(command), "error: attempt to write a readonly database");
        EXPECT_EQ(editor.values(), edited.values());
        EXPECT_TRUE(editor.CardModified());
        EXPECT_EQ(editor.state().CardCount, 3);
        EXPECT_EQ(editor.state().CardId, edited.state().CardId);
    }
    const std::string result = outcome([&] {
        orvane::createCardFile(mount.file("new.orvn"), {{"A", FieldType::Text}});
    });
    // Only a failure is asked for here; the wording of the error is left open.
    EXPECT_NE(result, "ok");
    EXPECT_FALSE(fs::exists(mount.file("new.orvn")));
    EXPECT_EQ(dump(path), before);
    // A leftover such as a journal beside the card file would raise the count above 1.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), fs::directory_iterator()), 1)
        << "nothing but the card file on the read-only mount";
}

} // namespace
} // namespace faults
