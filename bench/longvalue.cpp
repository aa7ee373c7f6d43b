// A card with one very long value, through the real card editor: how long
// the editor takes to show it, to open it for editing, to take a character
// appended at its end and to save it on leaving the card, and the peak
// resident memory of the process meanwhile. Two cases paste the long value
// into a short one instead (Ctrl+V at its end), as a user does from another
// program: one of two lines, edited in the long-text editor, and one of a
// single line, edited in a line edit until the paste.
//
// `orvane_longvalue [--runs N] DIR` makes its card files in DIR, then runs
// each case N times (default 3), each run a process of its own so that its
// peak memory is its own, and prints a table of medians. Run it under
// QT_QPA_PLATFORM=offscreen or inside xvfb-run.

#include "store/Allocator.h"
#include "store/CardFile.h"
#include "windows/LongTextEdit.h"
#include "windows/Prompts.h"
#include "windows/dbeditor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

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

struct Case {
    const char* name;
    std::size_t bytes;
    bool lines;
    bool edit;
    /// The value the card holds when the long text is pasted at its end.
    const char* pastedInto = nullptr;
};

const Case kCases[] = {
    {"short values", 20, false, true},
    {"10 MB, one line", 10'000'000, false, true},
    {"10 MB, lines of 80", 10'000'000, true, true},
    {"100 MB, one line", 100'000'000, false, false},
    // Two lines, so the value opens in the long-text editor.
    {"10 MB, one line, pasted", 10'000'000, false, true, "two\nlines"},
    {"10 MB, one line, pasted into one line", 10'000'000, false, true, "one line"},
};

std::string longText(std::size_t bytes, bool lines)
{
    std::string text;
    text.reserve(bytes + 80);
    const char* const words[] = {"card ", "file ", "value ", "long ", "text ", "of ", "words "};
    std::size_t column = 0;
    for (std::size_t i = 0; text.size() < bytes; ++i) {
        text += words[i % 7];
        column += std::strlen(words[i % 7]);
        if (lines && column >= 75) {
            text += '\n';
            column = 0;
        }
    }
    text.resize(bytes);
    return text;
}

std::string fileFor(const std::string& dir, const Case& c)
{
    std::string name = c.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '-';
    return dir + "/" + name + ".orvn";
}

std::string storedAtStart(const Case& c)
{
    return c.pastedInto ? c.pastedInto : longText(c.bytes, c.lines);
}

void makeFile(const std::string& path, const std::string& value)
{
    std::remove(path.c_str());
    orvane::createCardFile(path, {{"Note", orvane::FieldType::Text}, {"Age", orvane::FieldType::Integer}});
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO data (field0, field1) VALUES (?, 7), ('short', 8)", -1, &insert, nullptr);
    sqlite3_bind_text64(insert, 1, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
    const int stepped = sqlite3_step(insert);
    sqlite3_finalize(insert);
    const std::string error = sqlite3_errmsg(db);
    sqlite3_close(db);
    if (stepped != SQLITE_DONE)
        throw std::runtime_error(error);
}

std::string storedValue(const std::string& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT field0 FROM data WHERE id = 1", -1, &select, nullptr);
    std::string value;
    if (sqlite3_step(select) == SQLITE_ROW)
        value.assign(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                     static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
    sqlite3_finalize(select);
    sqlite3_close(db);
    return value;
}

double peakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

// Runs the event loop until everything posted, paints included, is done.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Pixels of the cell that differ from its most common colour: none when
// the cell was painted empty.
int inkIn(QAbstractItemView& view, const QModelIndex& cell)
{
    const QImage image = view.viewport()->grab(view.visualRect(cell).adjusted(1, 1, -1, -1)).toImage();
    std::map<QRgb, int> counts;
    int most = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            most = std::max(most, ++counts[image.pixel(x, y)]);
    return image.width() * image.height() - most;
}

double ms(QElapsedTimer& clock)
{
    const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    return elapsed;
}

// One run: prints "show open type save peak whole painted".
int child(int argc, char* argv[], const Case& c, const std::string& path)
{
    orvane::tuneAllocator();
    QApplication application(argc, argv);
    SilentPrompts prompts;
    double show = 0, open = 0, type = 0, save = 0;
    QElapsedTimer clock;
    clock.start();
    orvane::TDBeditor editor(QString::fromStdString(path), prompts, nullptr);
    editor.LoadState();
    editor.show();
    if (!QTest::qWaitForWindowExposed(&editor))
        return 1;
    settle();
    show = ms(clock);

    auto* grid = editor.findChild<QAbstractItemView*>(QStringLiteral("DataListBox"));
    const QModelIndex cell = grid->model()->index(0, 1);
    const bool painted = inkIn(*grid, cell) > 20;
    bool whole = true;
    if (c.edit) {
        const QPoint centre = grid->visualRect(cell).center();
        clock.restart();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
        settle();
        open = ms(clock);

        QWidget* cellEditor = grid->indexWidget(cell);
        if (auto* line = qobject_cast<QLineEdit*>(cellEditor))
            line->end(false);
        else if (auto* text = qobject_cast<orvane::LongTextEdit*>(cellEditor))
            text->moveCursor(QTextCursor::End);
        else
            return 1;
        if (c.pastedInto) {
            // Copied in another program: not part of the time.
            QGuiApplication::clipboard()->setText(QString::fromStdString(longText(c.bytes, c.lines)));
            clock.restart();
            QTest::keyClick(cellEditor, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClick(cellEditor, Qt::Key_Exclam);
        }
        settle();
        type = ms(clock);

        QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("CardBtnNext")), Qt::LeftButton);
        settle();
        save = ms(clock);
        whole = storedValue(path)
                == (c.pastedInto ? c.pastedInto + longText(c.bytes, c.lines) : longText(c.bytes, c.lines) + "!");
    }
    std::printf("%f %f %f %f %f %d %d\n", show, open, type, save, peakMegabytes(), whole ? 1 : 0, painted ? 1 : 0);
    return 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

} // namespace

int main(int argc, char* argv[])
{
    int runs = 3;
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--child") == 0 && i + 2 < argc)
            return child(argc, argv, kCases[std::atoi(argv[i + 1])], argv[i + 2]);
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            dir = argv[i];
    }
    if (dir.empty()) {
        std::fprintf(stderr, "usage: orvane_longvalue [--runs N] DIR\n");
        return 2;
    }
    const std::string self = "/proc/" + std::to_string(getpid()) + "/exe";
    std::printf(
        "| value | show | ratio to short values | open for editing | type a character (or paste) | leave the card "
        "(save) | peak RSS | saved whole | beginning painted | targets |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---|---|---|\n");
    double shortShow = 0;
    for (std::size_t k = 0; k < std::size(kCases); ++k) {
        const Case& c = kCases[k];
        const std::string path = fileFor(dir, c);
        makeFile(path, storedAtStart(c));
        std::vector<double> show, open, type, save, peak;
        bool whole = true, painted = true;
        for (int r = 0; r < runs; ++r) {
            const std::string command = "'" + self + "' --child " + std::to_string(k) + " '" + path + "'";
            // A run edits the file; each starts from the value as made.
            if (r > 0 && c.edit)
                makeFile(path, storedAtStart(c));
            FILE* pipe = popen(command.c_str(), "r");
            double v[5] = {};
            int w = 0, p = 0;
            const int read =
                pipe ? std::fscanf(pipe, "%lf %lf %lf %lf %lf %d %d", &v[0], &v[1], &v[2], &v[3], &v[4], &w, &p) : 0;
            if (!pipe || pclose(pipe) != 0 || read != 7) {
                std::fprintf(stderr, "orvane_longvalue: the run of %s failed\n", c.name);
                return 1;
            }
            show.push_back(v[0]);
            open.push_back(v[1]);
            type.push_back(v[2]);
            save.push_back(v[3]);
            peak.push_back(v[4]);
            whole = whole && w == 1;
            painted = painted && p == 1;
        }
        std::remove(path.c_str());
        if (k == 0)
            shortShow = median(show);
        std::string targets;
        if (c.pastedInto)
            targets = std::string("paste and save < 2 s ") + verdict(median(type) + median(save) < 2000);
        else if (c.bytes == 10'000'000)
            targets = std::string("show <= 1 s ") + verdict(median(show) <= 1000) + "; save <= 3 s "
                      + verdict(median(save) <= 3000) + "; RSS < 250 MB "
                      + verdict(*std::max_element(peak.begin(), peak.end()) < 250);
        else if (c.bytes == 100'000'000)
            targets = std::string("beginning shown ") + verdict(painted);
        const auto cell = [&c](double value) {
            return c.edit ? std::to_string(static_cast<int>(value + 0.5)) + " ms" : std::string("-");
        };
        std::printf("| %s | %.0f ms | %.2f | %s | %s | %s | %.0f MB | %s | %s | %s |\n", c.name, median(show),
                    median(show) / shortShow, cell(median(open)).c_str(), cell(median(type)).c_str(),
                    cell(median(save)).c_str(), *std::max_element(peak.begin(), peak.end()),
                    c.edit ? (whole ? "yes" : "NO") : "-", painted ? "yes" : "NO", targets.c_str());
        std::fflush(stdout);
    }
    return 0;
}
