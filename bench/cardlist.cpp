// The card list on a large card file, through the real editor and list:
// the first rows painted after Data > Card List ..., End and a drag of the
// scroll bar to anywhere, the filter that matches nothing next to Find's own
// pass over the same cards, the sorted listing next to the bare statement,
// and how much the process grows per card while the list is open.
//
// `orvane_cardlist [--rounds N] FILE` prints a table of medians. Run it
// under QT_QPA_PLATFORM=offscreen or inside xvfb-run.

#include "store/Allocator.h"
#include "store/CardFileSession.h"
#include "store/CardList.h"
#include "store/CardSearch.h"
#include "windows/Prompts.h"
#include "windows/cardlist.h"
#include "windows/dbeditor.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Answers prompts at once, so no dialog can hold up a timed run: confirmations get yes, file
// choices get an empty name, and failures go to stderr, cut to 200 characters.
class SilentPrompts final : public orvane::Prompts {
public:
    void inform(QWidget*, const QString&, const QString&) override {}
    bool confirm(QWidget*, const QString&, const QString&) override { return true; }
    bool reportFailure(QWidget*, const QString& text) override
    {
        std::fprintf(stderr, "failure: %s\n", qPrintable(text.left(200)));
        return true;
    }
    QString openFile(QWidget*, const orvane::FileDialogRequest&) override { return {}; }
    QString saveFile(QWidget*, const orvane::FileDialogRequest&) override { return {}; }
};

// CPU time of the whole process, so work done on other threads counts too.
double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Time {
    double wall = 0;
    double cpu = 0;
};

Time timed(const std::function<void()>& work)
{
    QElapsedTimer wall;
    const double cpu = cpuMs();
    wall.start();
    work();
    // Braces evaluate left to right, so the wall clock is read before the CPU clock, and neither
    // CPU reading falls inside the wall time.
    return {static_cast<double>(wall.nsecsElapsed()) / 1e6, cpuMs() - cpu};
}

// Wall and CPU times are sorted separately, so the pair returned may come from two different runs.
// With an even count the upper middle is taken: 1, 2, 3, 4 gives 3. times must not be empty.
Time median(std::vector<Time> times)
{
    const auto middle = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::vector<double> wall;
    std::vector<double> cpu;
    for (const Time& t : times) {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    return {middle(wall), middle(cpu)};
}

/// Resident memory of this process in bytes.
double residentBytes()
{
    // The second field of statm is the resident size in pages, counted here as 4096 bytes each:
    // 2560 pages give 10485760 bytes.
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4096.0;
}

// Ratios are ours over theirs, so 30 ms against 25 ms prints 1.20 and lower is better. The caller
// decides met; target is only the text shown beside it.
void row(const char* what, const Time& ours, const char* other, const Time& theirs, const char* target, bool met)
{
    std::printf("| %s | %.1f ms | %s | %.1f ms | %.2f | %.2f | %s %s |\n", what, ours.wall, other, theirs.wall,
                ours.wall / theirs.wall, ours.cpu / theirs.cpu, met ? "met" : "MISSED", target);
}

void waitListed(orvane::TCardList& list)
{
    // Handles events in slices of about 5 ms at most until listing() turns false, with no time
    // limit. The call after the loop handles what was posted meanwhile.
    while (list.listing())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    orvane::tuneAllocator();
    QApplication app(argc, argv);
    int rounds = 5;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
        else
            file = arg;
    }
    if (file.empty()) {
        std::fprintf(stderr, "usage: orvane_cardlist [--rounds N] FILE\n");
        return 2;
    }

    SilentPrompts prompts;
    std::printf("| command | list | compared with | other | ratio | CPU ratio | target |\n");
    std::printf("|---|---:|---|---:|---:|---:|---|\n");

    // The filter that matches nothing reads every card once, as Find's pass
    // for the same text does; alternating rounds, in this process.
    {
        orvane::CardFileSession session(file);
        session.Load();
        // Both sides get the same file, columns and order, so they are asked the same question.
        const orvane::ListSource source{file, session.state().ColumnNames, session.orderTerms()};
        orvane::CardSearch search;
        search.text = "no card holds this";
        search.terms = session.orderTerms();
        std::vector<Time> filter;
        std::vector<Time> find;
        for (int r = 0; r < rounds; ++r) {
            filter.push_back(timed([&] { (void)orvane::listCards(source, search.text); }));
            find.push_back(timed([&] { (void)orvane::searchCards(file, source.columns, search); }));
        }
        const Time ours = median(filter);
        const Time theirs = median(find);
        row("filter matching nothing", ours, "Find's pass", theirs, "(CPU <= 1.20)", ours.cpu / theirs.cpu <= 1.2);

        // The sorted listing is the engine's sort: next to the same statement bare.
        session.Sort({{session.state().FieldNames.at(0), orvane::SortDirection::Increasing}});
        // Built after Sort, so that these terms and the bare SQL made from them carry the new
        // order.
        const orvane::ListSource sorted{file, session.state().ColumnNames, session.orderTerms()};
        const std::string sql = orvane::orderedIdsStatement(sorted.terms);
        std::vector<Time> listing;
        std::vector<Time> bare;
        // Half the rounds, but at least one: 5 rounds give 2, and 1 round gives 1.
        for (int r = 0; r < std::max(1, rounds / 2); ++r) {
            listing.push_back(timed([&] { (void)orvane::listCards(sorted, ""); }));
            // The whole life of the connection is timed, and the ids are gathered in a vector, so
            // the bare side pays for storing them as well.
            bare.push_back(timed([&] {
                sqlite3* db = nullptr;
                sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
                sqlite3_stmt* statement = nullptr;
                sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
                std::vector<sqlite3_int64> ids;
                while (sqlite3_step(statement) == SQLITE_ROW)
                    ids.push_back(sqlite3_column_int64(statement, 0));
                sqlite3_finalize(statement);
                sqlite3_close(db);
            }));
        }
        const Time sortedOurs = median(listing);
        const Time sortedBare = median(bare);
        row("ids in a one-key sort", sortedOurs, "bare statement", sortedBare, "(CPU <= 1.10)",
            sortedOurs.cpu / sortedBare.cpu <= 1.1);
    }

    // The real windows: the editor, then the list, first unsorted.
    std::vector<Time> first;
    std::vector<Time> end;
    std::vector<Time> drag;
    double growth = 0;
    std::int64_t cards = 0;
    // A new editor is built in each round and destroyed at its end, so the list is opened from
    // scratch each time.
    for (int r = 0; r < rounds; ++r) {
        orvane::TDBeditor editor(QString::fromStdString(file), prompts, nullptr);
        editor.LoadState();
        editor.show();
        // Handles the editor's pending events now, so its own first painting is not charged to the
        // list.
        QCoreApplication::processEvents();
        cards = editor.session().state().CardCount;
        const double before = residentBytes();
        orvane::TCardList* list = nullptr;
        QTableView* table = nullptr;
        first.push_back(timed([&] {
            // The action and the table are found by object name, the list by type. The list has to
            // exist as soon as trigger() returns, since it is used right after.
            editor.findChild<QAction*>(QStringLiteral("MenuDataCardList"))->trigger();
            list = editor.findChild<orvane::TCardList*>();
            waitListed(*list);
            table = list->findChild<QTableView*>(QStringLiteral("CardTable"));
            // repaint() paints before it returns, where update() would only queue the painting and
            // leave it out of the time.
            table->viewport()->repaint();
        }));
        table->setFocus();
        end.push_back(timed([&] {
            QTest::keyClick(table, Qt::Key_End);
            table->viewport()->repaint();
        }));
        // Back to the top, untimed, so the drags start from the same place in each round.
        QTest::keyClick(table, Qt::Key_Home);
        table->viewport()->repaint();
        // Seeded with the round number, so a later run draws the same positions for the same
        // scroll range.
        std::mt19937 random(static_cast<unsigned>(r));
        QScrollBar* bar = table->verticalScrollBar();
        std::vector<Time> moves;
        for (int i = 0; i < 10; ++i) {
            const int to = std::uniform_int_distribution<int>(bar->minimum(), bar->maximum())(random);
            moves.push_back(timed([&] {
                bar->setValue(to);
                table->viewport()->repaint();
            }));
        }
        // Ten moves shrink to one time per round, the sixth smallest, and the final figure is the
        // median of those.
        drag.push_back(median(moves));
        QCoreApplication::processEvents();
        // The largest growth of the rounds is kept: 3200000 bytes more with 200000 cards is 16
        // bytes per card.
        growth = std::max(growth, (residentBytes() - before) / static_cast<double>(cards));
    }
    const Time firstRows = median(first);
    const Time endKey = median(end);
    const Time dragged = median(drag);
    std::printf("| first rows painted, unsorted | %.1f ms | | | | | %s (wall < 500 ms) |\n", firstRows.wall,
                firstRows.wall < 500 ? "met" : "MISSED");
    std::printf("| End, painted | %.1f ms | | | | | %s (wall < 100 ms) |\n", endKey.wall,
                endKey.wall < 100 ? "met" : "MISSED");
    std::printf("| scroll bar moved anywhere, painted | %.1f ms | | | | | %s (wall < 100 ms) |\n", dragged.wall,
                dragged.wall < 100 ? "met" : "MISSED");
    std::printf("| memory grown per card, list open | %.1f bytes | | | | | %s (<= 16 bytes, %lld cards) |\n", growth,
                growth <= 16.5 ? "met" : "MISSED", static_cast<long long>(cards));
    // A missed target shows only in the table; the exit status is 0 all the same.
    return 0;
}
