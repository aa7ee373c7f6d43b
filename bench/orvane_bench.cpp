// Times every command of the store next to the bare statements it issues
// (BareStatements.h), in one process and one run, and the export next to the
// sqlite3 shell. Store and bare runs alternate, so drift on the machine
// reaches both alike; medians are reported.
//
// usage: orvane_bench [--quick] [--no-allocator-tuning] [--find-only] [--fields-only] [--work DIR] LABEL=FILE...
// The card files are only read, except for a private copy used by the
// commands that change cards.

#include "bench/BareStatements.h"
#include "bench/Processes.h"
#include "bench/StatementLog.h"
#include "bench/Table.h"
#include "bench/Timing.h"
#include "store/Allocator.h"
#include "store/CardFile.h"
#include "store/CardFileSession.h"
#include "store/Connection.h"
#include "store/Query.h"

#include <SQLiteCpp/Statement.h>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace bench;

namespace {

Table g_table;

struct Options {
    bool quick = false;
    bool tuneAllocator = true;
    bool findOnly = false;   // the rows of Find alone
    bool fieldsOnly = false; // the rows of changing the fields alone
    fs::path work = fs::temp_directory_path() / "orvane-bench";
};

struct Reps {
    int fast;       // commands of a few milliseconds at most
    int scan;       // commands that walk the whole table once
    int sorted;     // sorted fetches deep into the file
    int sortedBare; // the same with SQLite's defaults, which spill to disk
    int exporting;
    int changes; // rounds of Add, Copy and Delete, each with its commit
};

// Commits and sorts spread widely on a shared machine, so the commands that
// do them get more rounds than their length alone would ask for.
Reps repsFor(std::int64_t cards, bool quick)
{
    if (quick)
        return {9, 3, 1, 1, 1, 3};
    if (cards >= 500'000)
        return {41, 11, 3, 1, 5, 21};
    return {41, 21, 5, 5, 5, 21};
}

void compare(const std::string& file, const std::string& command, int reps, const std::function<void()>& store,
             const std::string& against, const std::function<void()>& other, double limit)
{
    requireSameStatements(file + " " + command, store, other);
    const std::vector<Samples> s = contest({inProcess(store, reps), inProcess(other, reps)});
    g_table.addTimes(file, command, s[0], against, s[1], limit);
}

std::vector<TypedValue> typedValues(const orvane::CardFileSession& editor, const std::vector<std::string>& texts)
{
    // The values SaveCard binds, worked out beforehand: the bare side does
    // no conversion of its own.
    std::vector<TypedValue> values;
    for (std::size_t i = 0; i < editor.state().ColumnTypes.size(); ++i) {
        TypedValue v;
        const std::string& text = texts[i];
        if (editor.state().ColumnTypes[i] == orvane::FieldType::Integer) {
            v.kind = SQLITE_INTEGER;
            v.integer = std::stoll(text);
        } else if (editor.state().ColumnTypes[i] == orvane::FieldType::Real) {
            v.kind = SQLITE_FLOAT;
            v.real = std::stod(text);
        } else {
            v.kind = SQLITE_TEXT;
            v.text = text;
        }
        values.push_back(std::move(v));
    }
    return values;
}

std::string shellColumns(const orvane::CardFileSession& editor)
{
    std::string list;
    for (const std::string& name : editor.state().ColumnNames)
        list += (list.empty() ? "" : ",") + name;
    return list;
}

std::vector<std::string> shellCommand(const std::string& path, const std::string& sql)
{
    // -init /dev/null: no ~/.sqliterc can change the shell's defaults.
    return {"sqlite3", "-init", "/dev/null", "-batch", "-noheader", "-separator", "\t", path, sql};
}

struct Position {
    std::string name;
    std::int64_t offset;
};

// With `shell`, the sqlite3 shell also runs the same fetch with all its
// defaults, in the same rounds.
void benchShowCard(const std::string& label, const std::string& source, std::int64_t cards, const Reps& reps,
                   const std::vector<Position>& positions, orvane::CardFileSession& e, const std::string& orderName,
                   bool shell)
{
    const bool sorted = e.IsSorted();
    const std::string order = sorted ? e.state().SortOrder : orvane::kOrderById;
    for (const Position& p : positions) {
        const std::string command = "ShowCard " + p.name + orderName;
        // Only the offset differs between positions, and deep sorted fetches
        // on SQLite's defaults take seconds: the first position stands for all.
        if (p.offset == 0)
            requireSameStatements(
                label + " " + command, [&] { e.ShowCardAt(p.offset); }, [&] { bareShow(source, order, p.offset); });
        std::vector<Side> sides = {inProcess([&] { e.ShowCardAt(p.offset); }, 0),
                                   inProcess([&] { bareShow(source, order, p.offset); }, 0)};
        if (!sorted) {
            sides[0].reps = sides[1].reps = p.offset == 0 ? reps.fast : reps.scan;
        } else if (p.offset == 0) {
            sides[0].reps = sides[1].reps = reps.scan;
        } else {
            sides[0].reps = reps.sorted;
            sides[1].reps = reps.sortedBare;
        }
        const bool withShell = shell && p.offset != 0;
        if (withShell) {
            const std::vector<std::string> argv = shellCommand(source, orvane::cardAtStatement(order, p.offset));
            sides.push_back({[argv] { return runChild(argv, "/dev/null").time; }, reps.sorted});
        }
        const std::vector<Samples> s = contest(sides);
        g_table.addTimes(label, command, s[0], "bare", s[1], sorted ? 0.0 : 1.10);
        if (withShell)
            g_table.addTimes(label, command, s[0], "sqlite3 shell", s[2], cards >= 1'000'000 ? 0.5 : 0.0);
    }
}

void benchChanges(const std::string& label, const std::string& copy, std::int64_t cards, const Reps& reps)
{
    orvane::CardFileSession e(copy);
    e.Load();
    e.ShowCardAt(cards / 2);
    // A save writes only what differs from what is shown, so the store's
    // rounds alternate between two texts for every field. SQLite skips an
    // update that leaves a row as it is, so the bare rounds, which follow the
    // store's, write a third: every round of both sides changes every field.
    const std::vector<std::string> shown = e.values();
    const auto bumped = [&](const char* suffix, std::int64_t step) {
        std::vector<std::string> texts = shown;
        for (std::size_t i = 0; i < texts.size(); ++i)
            texts[i] = e.state().ColumnTypes[i] == orvane::FieldType::Text
                           ? texts[i] + suffix
                           : std::to_string(std::stoll(texts[i]) + step);
        return texts;
    };
    const std::vector<std::string> edited = bumped("!", 1);
    const std::vector<TypedValue> typed = typedValues(e, bumped("?", 2));
    const std::int64_t id = e.state().CardId;
    int storeRound = 0;
    compare(
        label, "SaveCard", reps.fast,
        [&] {
            e.setValues(++storeRound % 2 ? edited : shown);
            e.SaveCard();
        },
        "bare", [&] { bareSave(copy, e.state().ColumnNames, typed, id); }, 1.10);

    // Add, Copy and Delete in pairs, so the file keeps its size; each ends
    // with the fetch of the last card, as the command does.
    Samples add, addBare, copyCard, copyBare, del, delBare;
    // Each side starts from the same file, so even the offsets match.
    std::int64_t newId = 0;
    const auto added = statementsOf([&] { e.DataCardAdd(); });
    const auto deleted = statementsOf([&] { e.DataCardDelete(); });
    compareStatements(label + " Add", added, statementsOf([&] { newId = bareAdd(copy); }));
    compareStatements(label + " Delete", deleted, statementsOf([&] { bareDelete(copy, newId); }));
    const auto copied = statementsOf([&] { e.DataCardCopy(); });
    e.DataCardDelete();
    compareStatements(label + " Copy", copied, statementsOf([&] { newId = bareAdd(copy); }));
    bareDelete(copy, newId);
    for (int i = 0; i <= reps.changes; ++i) {
        const bool counted = i > 0; // the first round warms up
        Sample t;
        t = timed([&] { e.DataCardAdd(); });
        if (counted)
            add.add(t);
        t = timed([&] { e.DataCardDelete(); });
        if (counted)
            del.add(t);
        t = timed([&] { newId = bareAdd(copy); });
        if (counted)
            addBare.add(t);
        t = timed([&] { bareDelete(copy, newId); });
        if (counted)
            delBare.add(t);
        t = timed([&] { e.DataCardCopy(); });
        if (counted)
            copyCard.add(t);
        e.DataCardDelete();
        t = timed([&] { newId = bareAdd(copy); });
        if (counted)
            copyBare.add(t);
        bareDelete(copy, newId);
    }
    g_table.addTimes(label, "Add", add, "bare", addBare, 1.10);
    g_table.addTimes(label, "Copy", copyCard, "bare", copyBare, 1.10);
    g_table.addTimes(label, "Delete", del, "bare", delBare, 1.10);
}

// Changing the fields on two copies of the file, the store's and the bare
// side's. Adding, renaming and moving touch no card: they must take well
// under a second at any size. Retyping and deleting rebuild the table, next
// to SQLite's own rebuild done bare (create, insert select, drop, rename).
void benchFieldChanges(const std::string& label, const std::string& source, const Reps& reps, const fs::path& work)
{
    const std::string mine = (work / ("fields-" + label + ".orvn")).string();
    const std::string bare = (work / ("fields-bare-" + label + ".orvn")).string();
    fs::copy_file(source, mine, fs::copy_options::overwrite_existing);
    fs::copy_file(source, bare, fs::copy_options::overwrite_existing);
    orvane::CardFileSession e(mine);
    e.Load();
    const auto change = [&](const std::function<void(orvane::FieldChanges&)>& what) {
        orvane::FieldChanges changes = e.FieldList();
        what(changes);
        e.ChangeFields(changes);
    };

    Samples add, addBare, rename, renameBare, move, moveBare;
    for (int i = 0; i <= reps.fast / 4; ++i) {
        const bool counted = i > 0;
        const std::string column = "extra" + std::to_string(i);
        Sample t = timed([&] { change([](orvane::FieldChanges& c) { c.add("Extra", orvane::FieldType::Text); }); });
        if (counted)
            add.add(t);
        t = timed([&] {
            bareScript(bare, "ALTER TABLE data ADD COLUMN " + column
                                 + " TEXT DEFAULT \"\";"
                                   "INSERT INTO fields (name, fieldname, fieldtype) VALUES ('"
                                 + column + "', 'Extra', 'TEXT')");
        });
        if (counted)
            addBare.add(t);
        // A new name every round: a name as it was changes nothing.
        const std::string name = "Renamed " + std::to_string(i);
        t = timed([&] { change([&](orvane::FieldChanges& c) { c.rename(0, name); }); });
        if (counted)
            rename.add(t);
        t = timed([&] {
            bareScript(bare, "UPDATE fields SET fieldname='" + name + "' WHERE id=(SELECT MIN(id) FROM fields)");
        });
        if (counted)
            renameBare.add(t);
        t = timed([&] { change([](orvane::FieldChanges& c) { c.moveDown(0); }); });
        if (counted)
            move.add(t);
        // Two rows trade their ids, through one no row holds.
        t = timed([&] {
            bareScript(bare, "UPDATE fields SET id=-1 WHERE id=1; UPDATE fields SET id=1 WHERE id=2;"
                             "UPDATE fields SET id=2 WHERE id=-1");
        });
        if (counted)
            moveBare.add(t);
    }
    g_table.addTimes(label, "Add field", add, "bare ALTER", addBare, 0, "under 1 s");
    g_table.addTimes(label, "Rename field", rename, "bare UPDATE", renameBare, 0, "under 1 s");
    g_table.addTimes(label, "Move field", move, "bare UPDATE", moveBare, 0, "under 1 s");

    // Both sides start afresh: the three fields of the source, in order.
    fs::copy_file(source, mine, fs::copy_options::overwrite_existing);
    fs::copy_file(source, bare, fs::copy_options::overwrite_existing);
    e = orvane::CardFileSession(mine);
    e.Load();

    // The second field turns to TEXT and back; the third goes, and a field
    // is added again untimed, so every round deletes from three fields.
    const std::vector<std::string> asText = {"field0 TEXT DEFAULT \"\"", "field1 TEXT DEFAULT \"\"",
                                             "field2 REAL DEFAULT 0.0"};
    const std::vector<std::string> asInteger = {"field0 TEXT DEFAULT \"\"", "field1 INTEGER DEFAULT 0",
                                                "field2 REAL DEFAULT 0.0"};
    Samples retype, retypeBare, remove, removeBare;
    for (int i = 0; i <= reps.exporting; ++i) {
        const bool counted = i > 0;
        Sample t = timed([&] { change([](orvane::FieldChanges& c) { c.changeType(1, orvane::FieldType::Text); }); });
        if (counted)
            retype.add(t);
        t = timed([&] { bareRebuild(bare, asText, "id, field0, CAST(field1 AS TEXT), field2"); });
        if (counted)
            retypeBare.add(t);
        change([](orvane::FieldChanges& c) { c.changeType(1, orvane::FieldType::Integer); });
        bareRebuild(bare, asInteger, "id, field0, CAST(field1 AS INTEGER), field2");

        t = timed([&] { change([](orvane::FieldChanges& c) { c.remove(2); }); });
        if (counted)
            remove.add(t);
        t = timed([&] { bareRebuild(bare, {asInteger[0], asInteger[1]}, "id, field0, field1"); });
        if (counted)
            removeBare.add(t);
        change([](orvane::FieldChanges& c) { c.add("Price", orvane::FieldType::Real); });
        bareScript(bare, "ALTER TABLE data ADD COLUMN field2 REAL DEFAULT 0.0");
    }
    g_table.addTimes(label, "Change field type", retype, "bare rebuild", retypeBare, 1.5);
    g_table.addTimes(label, "Delete field", remove, "bare rebuild", removeBare, 1.5);
    fs::remove(mine);
    fs::remove(bare);
}

// The export into a pipe that a fast reader empties, next to the same export
// into a file: a writer that waits for the pipe the wrong way (for input, or
// the whole slice whenever the pipe is full) shows here as a row a hundred
// times slower, where every test still passes.
void benchExportToPipe(const std::string& label, const Reps& reps, orvane::CardFileSession& e, const std::string& file,
                       const fs::path& work)
{
    e.ExportCards(file);
    const auto bytes = static_cast<std::uint64_t>(fs::file_size(file));
    const std::string pipe = (work / ("export-" + label + ".fifo")).string();
    fs::remove(pipe);
    if (::mkfifo(pipe.c_str(), 0600) != 0)
        throw std::runtime_error("cannot make the pipe " + pipe);
    // The export opens the pipe without waiting, so its reader must be there
    // first; a writer of our own keeps the reader from an end of file before
    // the export has opened it.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int keeper = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader < 0 || keeper < 0)
        throw std::runtime_error("cannot open the pipe " + pipe);
    ::fcntl(reader, F_SETFL, ::fcntl(reader, F_GETFL) & ~O_NONBLOCK);
    // A small pipe is full many times in every export, however the reader
    // and the export are scheduled: a wrong wait then shows each time.
    ::fcntl(reader, F_SETPIPE_SZ, 16 * 1024);
    const auto toPipe = [&] {
        std::thread drain([&] {
            // As a reader through C's stdio takes it.
            std::vector<char> buffer(BUFSIZ);
            std::uint64_t got = 0;
            while (got < bytes) {
                const ssize_t n = ::read(reader, buffer.data(), buffer.size());
                if (n <= 0 && errno != EINTR)
                    break;
                got += n > 0 ? static_cast<std::uint64_t>(n) : 0;
            }
            keep(got);
        });
        e.ExportCards(pipe);
        drain.join();
    };
    const std::vector<Samples> s =
        contest({inProcess(toPipe, reps.exporting), inProcess([&] { e.ExportCards(file); }, reps.exporting)});
    g_table.addTimes(label, "Export in order, to a pipe read at once", s[0], "to a file", s[1], 3.0);
    ::close(keeper);
    ::close(reader);
    fs::remove(pipe);
}

void benchExport(const std::string& label, const std::string& source, std::int64_t cards, const Reps& reps,
                 orvane::CardFileSession& e, const std::string& orderName, const fs::path& work)
{
    const std::string out = (work / ("export-" + label + ".tsv")).string();
    const std::string self = selfPath();
    const std::string query = e.OrderedQuery();
    const std::string shellSql = "SELECT " + shellColumns(e) + " FROM data ORDER BY "
                                 + (e.IsSorted() ? e.state().SortOrder : orvane::kOrderById);
    const double limit = cards >= 1'000'000 ? 0.85 : 0.0;

    // In this process, next to a plain loop over the same query.
    if (cards < 1'000'000 || e.IsSorted()) {
        compare(
            label, "Export " + orderName, reps.exporting, [&] { e.ExportCards(out); }, "C++ loop",
            [&] { bareExport(source, query, out); }, 0.0);
    } else {
        // Also as the editor runs it, telling its progress dialog: that may
        // cost at most a tenth on the ratio of 0.608 (CPU) before the export
        // had progress.
        double told = 0, exports = 0;
        const orvane::ExportProgress progress = [&told](std::int64_t, std::int64_t) { return ++told > 0; };
        const auto withProgress = [&] {
            ++exports;
            e.ExportCards(out, progress);
        };
        const std::vector<Samples> s =
            contest({inProcess([&] { e.ExportCards(out); }, reps.exporting), inProcess(withProgress, reps.exporting),
                     inProcess([&] { bareExport(source, query, out); }, reps.exporting)});
        g_table.addTimes(label, "Export " + orderName, s[0], "C++ loop", s[2], 0.0);
        g_table.addTimes(label, "Export " + orderName + ", with progress", s[1], "C++ loop", s[2], 0.608 * 1.10,
                         "told " + formatNumber(told / exports) + " times per export");
    }

    if (!e.IsSorted())
        benchExportToPipe(label, reps, e, out, work);

    // As a process of its own next to the shell: time and peak memory.
    Samples store, shell;
    double storePeak = 0, shellPeak = 0;
    for (int i = 0; i < reps.exporting; ++i) {
        const ChildRun s = runChild({self, "--export-child", source, e.state().SortOrder, out}, "/dev/null");
        const ChildRun q = runChild(shellCommand(source, shellSql), out);
        store.add(s.time);
        shell.add(q.time);
        storePeak = std::max(storePeak, s.peakMegabytes);
        shellPeak = std::max(shellPeak, q.peakMegabytes);
    }
    const double loopPeak = runChild({self, "--loop-child", source, query, out}, "/dev/null").peakMegabytes;
    g_table.addTimes(label, "Export " + orderName + ", own process", store, "sqlite3 shell", shell, limit);
    Row memory;
    memory.file = label;
    memory.command = "Export " + orderName + ", peak RSS";
    memory.unit = "MB";
    memory.store = storePeak;
    memory.against = "sqlite3 shell";
    memory.other = shellPeak;
    memory.note = "C++ loop " + formatNumber(loopPeak) + " MB";
    g_table.add(std::move(memory));
    fs::remove(out);
}

// Find with a text no card holds reads every card once, from the shown first
// card round to it. Next to the same statements stepped bare with the same
// test; and, as a process of its own, its peak memory next to the export's.
void benchSearch(const std::string& label, const std::string& source, std::int64_t cards, const Reps& reps,
                 orvane::CardFileSession& e, const std::string& orderName, const fs::path& work)
{
    constexpr const char* kNowhere = "no card holds this";
    const std::string terms = e.IsSorted() ? e.state().SortOrder : orvane::kOrderById;
    const std::string command = "Find, no match" + orderName;
    e.ShowCardAt(0);
    std::int64_t bareFound = 0;
    compare(
        label, command, reps.exporting,
        [&] {
            if (e.FindCard(kNowhere, std::nullopt, orvane::FindDirection::Next).outcome
                != orvane::SearchOutcome::NotFound)
                throw std::runtime_error("the search found a card");
        },
        "bare", [&] { bareFound += bareSearch(source, terms, kNowhere); }, cards >= 1'000'000 ? 1.2 : 0.0);
    if (bareFound != 0)
        throw std::runtime_error("the bare search found a card");

    // Both children alternate, so the same state of the machine reaches both.
    double searchPeak = 0, exportPeak = 0;
    const std::string out = (work / ("search-" + label + ".out")).string();
    for (int i = 0; i < std::max(1, reps.exporting / 2); ++i) {
        searchPeak = std::max(
            searchPeak,
            runChild({selfPath(), "--search-child", source, e.state().SortOrder, kNowhere}, out).peakMegabytes);
        exportPeak = std::max(
            exportPeak,
            runChild({selfPath(), "--export-child", source, e.state().SortOrder, out}, "/dev/null").peakMegabytes);
    }
    fs::remove(out);
    Row memory;
    memory.file = label;
    memory.command = command + ", peak RSS";
    memory.unit = "MB";
    memory.store = searchPeak;
    memory.against = "export";
    memory.other = exportPeak;
    if (cards >= 1'000'000)
        memory.note = std::string(searchPeak <= exportPeak ? "met" : "MISSED") + " (no higher than the export's)";
    g_table.add(std::move(memory));
}

// Leaving a card after Copy writes every field of it. On a card of 1,999
// TEXT fields of 300 characters that is one update of 600 KB, next to the
// same update issued bare; the copy itself and its removal are not timed.
void benchWideSave(const Options& options)
{
    constexpr int kFields = 1999;
    fs::create_directories(options.work);
    const std::string path = (options.work / "wide-1999.orvn").string();
    fs::remove(path);
    std::vector<orvane::FieldDef> fields;
    for (int i = 0; i < kFields; ++i)
        fields.push_back({"Field " + std::to_string(i + 1), orvane::FieldType::Text});
    orvane::createCardFile(path, fields);
    {
        orvane::Connection connection(path);
        std::vector<std::string_view> columns;
        std::vector<std::string> names;
        for (int i = 0; i < kFields; ++i)
            names.push_back(orvane::columnNameFor(static_cast<std::size_t>(i)));
        columns.assign(names.begin(), names.end());
        orvane::Query insert(connection, orvane::kInsertCard);
        insert.step();
        const std::int64_t id = sqlite3_column_int64(insert.handle(), 0);
        insert.run();
        orvane::Query fill(connection, orvane::updateCardStatement(columns));
        const std::string text(300, 'w');
        for (int i = 0; i < kFields; ++i)
            fill.bind(i + 1, text);
        fill.bind(kFields + 1, id);
        fill.run();
    }

    orvane::CardFileSession e(path);
    e.Load();
    std::vector<TypedValue> typed(kFields);
    for (TypedValue& v : typed)
        v.text = std::string(300, 'w');
    const int rounds = options.quick ? 3 : 11;
    Samples store, bare;
    for (int i = 0; i <= rounds; ++i) {
        e.ShowCardAt(0);
        e.DataCardCopy();
        const std::int64_t copyId = e.state().CardId;
        const Sample s = timed([&] { e.SaveCard(); });
        e.DataCardDelete();
        const std::int64_t bareId = bareAdd(path);
        const Sample b = timed([&] { bareSave(path, e.state().ColumnNames, typed, bareId); });
        bareDelete(path, bareId);
        if (i > 0) { // the first round warms up
            store.add(s);
            bare.add(b);
        }
        keep(static_cast<std::uintptr_t>(copyId));
    }
    g_table.addTimes("1999x300", "SaveCard after Copy", store, "bare", bare, 1.10);
    fs::remove(path);
}

// The store reads rows through its own Query rather than SQLiteCpp's
// Statement; both read every value of every card as text here.
std::size_t readAllThroughQuery(const std::string& path)
{
    orvane::Connection connection(path);
    orvane::Query rows(connection, orvane::orderedCardsStatement(orvane::kOrderById));
    sqlite3_stmt* statement = rows.handle();
    const int columns = sqlite3_column_count(statement);
    std::size_t bytes = 0;
    while (rows.step())
        for (int i = 0; i < columns; ++i) {
            keep(reinterpret_cast<std::uintptr_t>(sqlite3_column_text(statement, i)));
            bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, i));
        }
    return bytes;
}

std::size_t readAllThroughStatement(const std::string& path)
{
    orvane::Connection connection(path);
    SQLite::Statement rows(connection.db(), orvane::orderedCardsStatement(orvane::kOrderById));
    const int columns = rows.getColumnCount();
    std::size_t bytes = 0;
    while (rows.executeStep())
        for (int i = 0; i < columns; ++i) {
            const SQLite::Column column = rows.getColumn(i);
            keep(reinterpret_cast<std::uintptr_t>(column.getText()));
            bytes += static_cast<std::size_t>(column.getBytes());
        }
    return bytes;
}

void benchFile(const std::string& label, const std::string& source, const Options& options)
{
    std::fprintf(stderr, "%s (%s)\n", label.c_str(), source.c_str());
    orvane::CardFileSession unsorted(source);
    unsorted.Load();
    const std::int64_t cards = unsorted.state().CardCount;
    const Reps reps = repsFor(cards, options.quick);
    const std::vector<Position> positions = {{"first", 0}, {"middle", cards / 2}, {"last", cards - 1}};

    compare(
        label, "Load", reps.fast,
        [&] {
            orvane::CardFileSession e(source);
            e.Load();
        },
        "bare", [&] { bareLoad(source); }, 1.10);

    // The sort orders come from Sort itself, so the statement text is
    // exactly what the window would run.
    orvane::CardFileSession oneKey(source), twoKeys(source);
    oneKey.Load();
    twoKeys.Load();
    oneKey.Sort({{unsorted.state().FieldNames.at(1), orvane::SortDirection::Increasing}});
    twoKeys.Sort({{unsorted.state().FieldNames.at(0), orvane::SortDirection::Decreasing},
                  {unsorted.state().FieldNames.at(2), orvane::SortDirection::Increasing}});
    if (options.findOnly) {
        fs::create_directories(options.work);
        benchSearch(label, source, cards, reps, unsorted, "", options.work);
        benchSearch(label, source, cards, reps, oneKey, ", one-key sort", options.work);
        return;
    }
    if (options.fieldsOnly) {
        fs::create_directories(options.work);
        benchFieldChanges(label, source, reps, options.work);
        return;
    }
    benchShowCard(label, source, cards, reps, positions, unsorted, "", false);
    benchShowCard(label, source, cards, reps, positions, oneKey, ", one-key sort", true);
    benchShowCard(label, source, cards, reps, positions, twoKeys, ", two-key sort", false);

    // Commands that change cards work on a private copy.
    fs::create_directories(options.work);
    const std::string copy = (options.work / ("work-" + label + ".orvn")).string();
    fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
    benchChanges(label, copy, cards, reps);
    fs::remove(copy);
    benchFieldChanges(label, source, reps, options.work);

    benchExport(label, source, cards, reps, unsorted, "in order", options.work);
    benchExport(label, source, cards, reps, oneKey, "sorted", options.work);
    benchSearch(label, source, cards, reps, unsorted, "", options.work);
    benchSearch(label, source, cards, reps, oneKey, ", one-key sort", options.work);
    compare(
        label, "read every value, Query", reps.scan, [&] { readAllThroughQuery(source); }, "SQLite::Statement",
        [&] { readAllThroughStatement(source); }, 1.0);
}

// A card file of two cards whose first holds a TEXT value of `bytes` bytes
// of words; the store's reading and writing of it next to the bare
// statements, so the copies a value of megabytes goes through show.
void benchLongValue(const Options& options, const Reps& reps, std::size_t bytes, const std::string& label)
{
    fs::create_directories(options.work);
    const std::string path = (options.work / ("long-value-" + label + ".orvn")).string();
    fs::remove(path);
    orvane::createCardFile(path, {{"Note", orvane::FieldType::Text}, {"Age", orvane::FieldType::Integer}});
    {
        std::string value;
        value.reserve(bytes + 32);
        while (value.size() < bytes)
            value += "card values of any length ";
        value.resize(bytes);
        BareDb db(path);
        BareStatement insert(db, "INSERT INTO data (field0, field1) VALUES (?, 7), ('short', 8)");
        sqlite3_bind_text64(insert.get(), 1, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
        insert.step();
    }
    std::fprintf(stderr, "%s (%s)\n", label.c_str(), path.c_str());
    orvane::CardFileSession e(path);
    e.Load();
    compare(
        label, "ShowCard", reps.scan, [&] { e.ShowCardAt(0); }, "bare", [&] { bareShow(path, orvane::kOrderById, 0); },
        0.0);
    // A save writes only what changed: the store's rounds alternate the
    // value with an edited one, the bare rounds write a third (see SaveCard).
    const std::vector<std::string> shown = e.values();
    std::vector<std::string> edited = shown, other = shown;
    edited[0] += "!";
    edited[1] = "9";
    other[0] += "?";
    other[1] = "10";
    const std::vector<TypedValue> typed = typedValues(e, other);
    const std::int64_t id = e.state().CardId;
    int storeRound = 0;
    compare(
        label, "SaveCard", reps.scan,
        [&] {
            e.setValues(++storeRound % 2 ? edited : shown);
            e.SaveCard();
        },
        "bare", [&] { bareSave(path, e.state().ColumnNames, typed, id); }, 0.0);
    fs::remove(path);
}

// The export streams: its peak memory at a million cards must stay within
// 5 MB of its peak at a hundred thousand.
void printResults()
{
    g_table.print();
    for (const char* order : {"in order", "sorted"}) {
        const std::string command = std::string("Export ") + order + ", peak RSS";
        const Row* small = g_table.find("100k-3", command);
        const Row* large = g_table.find("1m-3", command);
        if (!small || !large)
            continue;
        const double growth = large->store - small->store;
        std::printf("\nExport %s, peak RSS from 100k-3 to 1m-3: store %+.2f MB, %s (within 5 MB); "
                    "sqlite3 shell %+.2f MB.\n",
                    order, growth, growth <= 5.0 ? "met" : "MISSED", large->other - small->other);
    }
    std::fflush(stdout);
}

int exportChild(int argc, char* argv[], bool loop)
{
    if (argc != 5)
        return 2;
    try {
        if (loop) {
            bareExport(argv[2], argv[3], argv[4]);
        } else {
            orvane::tuneAllocator(); // as the program does at start
            orvane::CardFileSession e(argv[2]);
            e.Load();
            const std::string order = *argv[3] ? argv[3] : orvane::kOrderById;
            orvane::exportRows(argv[2], orvane::orderedCardsStatement(order), e.state().ColumnNames, argv[4]);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

// Find with no match as the editor runs it, from the first card, in the
// order given (empty: by id); for its peak memory.
int searchChild(int argc, char* argv[])
{
    if (argc != 5)
        return 2;
    try {
        orvane::tuneAllocator(); // as the program does at start
        orvane::CardFileSession e(argv[2]);
        e.Load();
        if (*argv[3])
            e.Sort({{e.state().FieldNames.at(1), orvane::SortDirection::Increasing}});
        if (*argv[3] && e.state().SortOrder != argv[3])
            throw std::runtime_error("not the order asked for");
        e.FindCard(argv[4], std::nullopt, orvane::FindDirection::Next);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--spawn") == 0)
        return spawnMain(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--export-child") == 0)
        return exportChild(argc, argv, false);
    if (argc > 1 && std::strcmp(argv[1], "--loop-child") == 0)
        return exportChild(argc, argv, true);
    if (argc > 1 && std::strcmp(argv[1], "--search-child") == 0)
        return searchChild(argc, argv);

    Options options;
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--quick")
            options.quick = true;
        else if (argument == "--find-only")
            options.findOnly = true;
        else if (argument == "--fields-only")
            options.fieldsOnly = true;
        else if (argument == "--no-allocator-tuning")
            options.tuneAllocator = false;
        else if (argument == "--work" && i + 1 < argc)
            options.work = argv[++i];
        else if (const auto eq = argument.find('='); eq != std::string::npos)
            files.emplace_back(argument.substr(0, eq), argument.substr(eq + 1));
        else {
            std::fprintf(stderr, "usage: orvane_bench [--quick] [--no-allocator-tuning] [--find-only] [--fields-only] "
                                 "[--work DIR] LABEL=FILE...\n");
            return 2;
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: orvane_bench [--quick] [--no-allocator-tuning] [--find-only] [--fields-only] "
                             "[--work DIR] LABEL=FILE...\n");
        return 2;
    }
    if (options.tuneAllocator)
        orvane::tuneAllocator();
    try {
        for (const auto& [label, path] : files)
            benchFile(label, path, options);
        if (options.findOnly || options.fieldsOnly) {
            printResults();
            return 0;
        }
        benchWideSave(options);
        benchLongValue(options, repsFor(2, options.quick), 10'000'000, "10 MB value");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orvane_bench: %s\n", error.what());
        printResults();
        return 1;
    }
    printResults();
    return 0;
}
