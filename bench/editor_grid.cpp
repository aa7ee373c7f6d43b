// The card editor's cost per command on a wide card, window included:
// paging (Next) and leaving a card after Copy, on a card file of 3 cards with
// many TEXT fields (1,999 of 300 characters by default).
//
// `orvane_editor_grid [--fields N] [--chars C] [--rounds R] [--settle S]` builds the real
// editor window (TDBeditor), shows it and runs its handlers as the buttons
// do, letting the event loop finish each command's repaint and accessibility
// updates before the clock stops. What a screen reader costs shows only with
// the accessibility bridge on: run it under Xvfb in a D-Bus session with the
// at-spi bus (at-spi-bus-launcher) and QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1,
// with a client that reads the grid (a screen reader) given S seconds to
// attach before the clock starts.

#include "store/CardFile.h"
#include "windows/Prompts.h"
#include "windows/dbeditor.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

/// Any question answered Yes, any failure ends the run.
class Answers final : public orvane::Prompts {
public:
    void inform(QWidget*, const QString&, const QString&) override {}
    bool confirm(QWidget*, const QString&, const QString&) override { return true; }
    bool reportFailure(QWidget*, const QString& text) override
    {
        std::fprintf(stderr, "failure: %s\n", qPrintable(text));
        std::exit(EXIT_FAILURE);
    }
    QString openFile(QWidget*, const orvane::FileDialogRequest&) override { return {}; }
    QString saveFile(QWidget*, const orvane::FileDialogRequest&) override { return {}; }
};

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Sample {
    double wall = 0;
    double cpu = 0;
    double updates = 0; ///< accessibility updates the command sent
};

// Every accessibility update passes here on its way to the bridge, so the
// run can say how many each command sent.
long long updates = 0;
QAccessible::UpdateHandler bridge = nullptr;

void countUpdate(QAccessibleEvent* event)
{
    ++updates;
    if (bridge)
        bridge(event);
}

Sample timed(const std::function<void()>& command)
{
    const long long updatesBefore = updates;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuSeconds();
    command();
    // The repaint and the accessibility updates the command queued.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), cpuSeconds() - cpuStart,
            static_cast<double>(updates - updatesBefore)};
}

Sample median(std::vector<Sample> samples)
{
    const auto middle = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::vector<double> wall, cpu, sent;
    for (const Sample& s : samples) {
        wall.push_back(s.wall);
        cpu.push_back(s.cpu);
        sent.push_back(s.updates);
    }
    return {middle(wall), middle(cpu), middle(sent)};
}

void makeCards(const std::string& path, int fields, int chars)
{
    std::vector<orvane::FieldDef> defs;
    for (int i = 0; i < fields; ++i)
        defs.push_back({"Field " + std::to_string(i + 1), orvane::FieldType::Text});
    orvane::createCardFile(path, defs);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    std::string sql = "INSERT INTO data (";
    for (int i = 0; i < fields; ++i)
        sql += (i ? ",field" : "field") + std::to_string(i);
    sql += ") VALUES (";
    for (int i = 0; i < fields; ++i)
        sql += i ? ",?" : "?";
    sql += ")";
    sqlite3_stmt* insert = nullptr;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr);
    for (char card = 'a'; card < 'd'; ++card) {
        const std::string value(static_cast<std::size_t>(chars), card);
        for (int i = 0; i < fields; ++i)
            sqlite3_bind_text(insert, i + 1, value.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), sqlite3_errmsg(db));
            std::exit(EXIT_FAILURE);
        }
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv)
{
    int fields = 1999;
    int chars = 300;
    int rounds = 5;
    int settle = 0; // seconds the event loop runs before measuring, for a screen reader to attach
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--fields") == 0)
            fields = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--chars") == 0)
            chars = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--settle") == 0)
            settle = std::max(0, std::atoi(argv[i + 1]));
    }

    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.orvn"));
    makeCards(path.toStdString(), fields, chars);

    Answers answers;
    orvane::TDBeditor editor(path, answers, nullptr);
    editor.LoadState();
    editor.show();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    // The keyboard in the value column, as while the user works there.
    editor.activateWindow();
    if (auto* grid = editor.findChild<QAbstractItemView*>(QStringLiteral("DataListBox"))) {
        grid->setFocus(Qt::OtherFocusReason);
        grid->setCurrentIndex(grid->model()->index(0, 1));
    }
    if (settle > 0) {
        QTimer::singleShot(settle * 1000, &app, &QCoreApplication::quit);
        QCoreApplication::exec();
    }

    bridge = QAccessible::installUpdateHandler(countUpdate);
    std::vector<Sample> paging, copying, leaving;
    for (int round = 0; round < rounds; ++round) {
        paging.push_back(timed([&] { editor.NavNext(); }));
        paging.push_back(timed([&] { editor.NavFirst(); }));
        copying.push_back(timed([&] { editor.DataCardCopy(); }));
        leaving.push_back(timed([&] { editor.NavFirst(); }));
    }

    std::printf("%d TEXT fields of %d characters, accessibility %s, %d rounds; medians in ms\n", fields, chars,
                QAccessible::isActive() ? "on" : "off", rounds);
    std::printf("| command | wall | CPU | accessibility updates |\n|---|---:|---:|---:|\n");
    const auto row = [](const char* name, const Sample& s) {
        std::printf("| %s | %.1f | %.1f | %.0f |\n", name, s.wall * 1e3, s.cpu * 1e3, s.updates);
    };
    row("Next / First (paging)", median(paging));
    row("Copy", median(copying));
    row("leaving the copy (First)", median(leaving));
    return 0;
}
