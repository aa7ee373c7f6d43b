// kill -9 in the middle of large writes: a child saves and copies big cards
// in a loop on a multi-megabyte card file and is killed at several points.
#include "Support.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <random>

namespace faults {
namespace {

using orvane::Editor;

constexpr int kCards = 400;

// Every field of a card carries the same tag, so a card saved in part shows.
std::vector<std::string> tagged(long tag, std::size_t length)
{
    std::string text = std::to_string(tag) + ":";
    text.resize(length, 'p');
    return {text, std::to_string(tag), std::to_string(tag) + ".5"};
}

[[noreturn]] void saveForever(const std::string& path, long firstTag, int progress)
{
    Editor editor(path);
    editor.Load();
    for (long tag = firstTag;; ++tag) {
        editor.CardIndex = (tag * 7) % editor.CardCount;
        editor.ShowCard();
        editor.Values = tagged(tag, 200000);
        editor.CardModified = true;
        if (tag % 5 == 0)
            editor.DataCardCopy(); // saves the source, then a new card takes its texts
        editor.SaveCard();
        const char tick = 1;
        if (::write(progress, &tick, 1) != 1)
            ::_exit(2);
    }
}

// "" when every card is whole: the tag in the text, the integer and the real
// agree, or the card holds a new card's defaults.
std::string brokenCards(const std::string& path)
{
    RawDb db(path);
    std::string broken;
    for (const std::string& row : db.column(
             "SELECT id || '|' || (field0 = '' AND field1 = 0 AND field2 = 0.0) || '|' || "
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
        db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<" +
                std::to_string(kCards) + ") INSERT INTO data (field0, field1, field2) "
                "SELECT '0:' || printf('%.1998c', 'p'), 0, 0.5 FROM n");
    }
    std::mt19937 random(7);
    int midTransaction = 0;
    const int killPoints[] = {1, 2, 3, 5, 8, 13, 21, 34};
    for (std::size_t k = 0; k < std::size(killPoints); ++k) {
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(progress[0]);
            saveForever(path, static_cast<long>(k + 1) * 1000000, progress[1]);
        }
        ::close(progress[1]);
        // Wait for the child's progress under a generous watchdog.
        int seen = 0;
        while (seen < killPoints[k]) {
            pollfd readable{progress[0], POLLIN, 0};
            ASSERT_GT(::poll(&readable, 1, 60000), 0) << "the child made no progress";
            char tick;
            ASSERT_EQ(::read(progress[0], &tick, 1), 1) << "the child ended early";
            ++seen;
        }
        // A little further, so the kill lands anywhere inside the next save.
        ::usleep(std::uniform_int_distribution<int>(0, 20000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(progress[0]);
        ASSERT_TRUE(WIFSIGNALED(status));
        if (fs::exists(path + "-journal"))
            ++midTransaction;

        SCOPED_TRACE("kill " + std::to_string(k));
        ASSERT_EQ(integrity(path), "ok");
        EXPECT_EQ(brokenCards(path), "");
        Editor editor(path);
        ASSERT_EQ(outcome([&] { editor.Load(); }), "ok");
        EXPECT_GE(editor.CardCount, kCards);
    }
    std::cout << "[ kill     ] " << std::size(killPoints) << " kills, " << midTransaction
              << " inside a transaction (hot journal left)\n";
}

} // namespace
} // namespace faults
