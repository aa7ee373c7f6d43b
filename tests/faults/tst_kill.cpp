// kill -9 in the middle of large writes: a child saves and copies big cards
// in a loop on a multi-megabyte card file and is killed at several points,
// half of them chosen by the child from inside a write transaction.
#include "Support.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

namespace faults {
namespace {

using orvane::CardFileSession;
using orvane::FieldType;
using orvane::SortDirection;

constexpr int kCards = 400;

// Every field of a card carries the same tag, so a card saved in part shows.
std::vector<std::string> tagged(long tag, std::size_t length)
{
    std::string text = std::to_string(tag) + ":";
    text.resize(length, 'p');
    return {text, std::to_string(tag), std::to_string(tag) + ".5"};
}

// What the child writes to its progress pipe.
constexpr char kSaved = 1;  // a save has committed
constexpr char kInside = 2; // a row is changed and not yet committed; waiting for the kill

// How many more row changes the child lets pass before it stops inside the
// transaction of the last one; 0 while it is not to stop.
int changesToPass = 0;
int progressPipe = -1;

void onRowChange(void*, int, const char*, const char*, sqlite3_int64)
{
    if (changesToPass == 0 || --changesToPass > 0)
        return;
    if (::write(progressPipe, &kInside, 1) != 1)
        ::_exit(2);
    for (;;)
        ::pause();
}

int watchRowChanges(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_update_hook(db, onRowChange, nullptr);
    return SQLITE_OK;
}

// Saves big cards forever. Once `stopAfter` saves have committed it stops at
// the first row change after them, inside a write transaction, where a save
// has written its card: 200 KB, more than the page cache holds, so pages
// reach the file itself before the commit.
[[noreturn]] void saveForever(const std::string& path, long firstTag, int progress, int stopAfter)
{
    progressPipe = progress;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(watchRowChanges));
    CardFileSession editor(path);
    editor.Load();
    int saves = 0;
    for (long tag = firstTag;; ++tag) {
        editor.ShowCardAt((tag * 7) % editor.state().CardCount);
        editor.setValues(tagged(tag, 200000));
        if (tag % 5 == 0)
            editor.DataCardCopy(); // saves the source, then a new card takes its texts
        editor.SaveCard();
        if (::write(progress, &kSaved, 1) != 1)
            ::_exit(2);
        if (++saves == stopAfter)
            changesToPass = 1;
    }
}

std::string cardsTagged(const std::string& path, long tag)
{
    return RawDb(path).rows("SELECT count(*) FROM data WHERE field1 = " + std::to_string(tag)).at(0);
}

// "" when every card is whole: the tag in the text, the integer and the real
// agree, or the card holds a new card's defaults.
std::string brokenCards(const std::string& path)
{
    RawDb db(path);
    std::string broken;
    for (const std::string& row : db.rows("SELECT id || '|' || (field0 = '' AND field1 = 0 AND field2 = 0.0) || '|' || "
                                          "(CAST(field0 AS INTEGER) = field1 AND field2 = field1 + 0.5 AND "
                                          "length(field0) IN (2000, 200000)) FROM data")) {
        if (row.substr(row.find('|')) != "|1|0" && row.substr(row.find('|')) != "|0|1")
            broken += row + " ";
    }
    return broken;
}

TEST(Kill, SigkillDuringSavesLeavesEveryCardOldOrNew)
{
    TempDir dir;
    const std::string path = makeCardFile(dir.file("big.orvn"), 0);
    {
        RawDb db(path);
        db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<" + std::to_string(kCards)
                + ") INSERT INTO data (field0, field1, field2) "
                  "SELECT '0:' || printf('%.1998c', 'p'), 0, 0.5 FROM n");
    }
    std::mt19937 random(7);
    const int killPoints[] = {1, 2, 3, 5, 8, 13, 21, 34};
    for (std::size_t k = 0; k < std::size(killPoints); ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        // Every other kill waits for the child to say it is inside a write
        // transaction; the others land after a random delay, commit included.
        const bool inside = k % 2 == 0;
        const long firstTag = static_cast<long>(k + 1) * 1000000;
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(progress[0]);
            saveForever(path, firstTag, progress[1], inside ? killPoints[k] : 0);
        }
        ::close(progress[1]);
        // Wait for the child's progress under a generous watchdog.
        const int expected = killPoints[k] + (inside ? 1 : 0);
        std::string heard;
        while (heard.size() < static_cast<std::size_t>(expected)) {
            pollfd readable{progress[0], POLLIN, 0};
            ASSERT_GT(::poll(&readable, 1, 60000), 0) << "the child made no progress";
            char tick;
            ASSERT_EQ(::read(progress[0], &tick, 1), 1) << "the child ended early";
            heard += tick;
        }
        if (!inside) {
            // A little further, so the kill lands anywhere inside the next save.
            ::usleep(std::uniform_int_distribution<int>(0, 20000)(random));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(progress[0]);
        ASSERT_TRUE(WIFSIGNALED(status));
        std::string bytesAtKill;
        if (inside) {
            ASSERT_EQ(heard, std::string(killPoints[k], kSaved) + kInside);
            // The killed transaction had written: its rollback journal is hot.
            ASSERT_TRUE(fs::exists(path + "-journal"));
            EXPECT_GT(fs::file_size(path + "-journal"), 0u);
            bytesAtKill = readBytes(path);
        }

        ASSERT_EQ(RawDb(path).integrityCheck(), "ok");
        EXPECT_EQ(brokenCards(path), "");
        if (inside) {
            // Opening the file rolled the killed save out of the file itself...
            EXPECT_TRUE(readBytes(path) != bytesAtKill);
            // ...leaving exactly what had committed: the last save, not the killed one.
            const long interrupted = firstTag + killPoints[k];
            EXPECT_NE(cardsTagged(path, interrupted - 1), "0");
            EXPECT_EQ(cardsTagged(path, interrupted), "0");
        }
        CardFileSession editor(path);
        ASSERT_EQ(outcome([&] { editor.Load(); }), "ok");
        EXPECT_GE(editor.state().CardCount, kCards);
    }
}

} // namespace
} // namespace faults
