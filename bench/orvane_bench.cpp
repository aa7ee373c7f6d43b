// Times every command of the store next to the bare SQL statements it issues,
// in one process and one run, and the export next to the sqlite3 shell.
//
// "Bare" means what a program with no overhead of its own would do for the
// same command: sqlite3_open_v2 with SQLite's defaults (no pragmas), then
// prepare, step and finalize of exactly the statements the command issues,
// then sqlite3_close. Store and bare runs alternate, so drift on the machine
// reaches both alike; medians are reported.
//
// usage: orvane_bench [--quick] [--no-allocator-tuning] [--work DIR] LABEL=FILE...
// The card files are only read, except for a private copy used by the
// commands that change cards.

#include "store/Allocator.h"
#include "store/CardFile.h"
#include "store/CardFileSession.h"
#include "store/Connection.h"
#include "store/Query.h"

#include <SQLiteCpp/Statement.h>

#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double cpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Wall time is what a user waits; CPU time is shown beside it because other
// work on the same machine can stretch the wall time of either side.
struct Sample {
    double wall = 0.0;
    double cpu = 0.0;
};

template <class F>
Sample timed(F&& f)
{
    const auto start = Clock::now();
    const double cpuStart = cpuMilliseconds();
    f();
    return {millisecondsSince(start), cpuMilliseconds() - cpuStart};
}

struct Samples {
    std::vector<double> wall, cpu;
    void add(Sample s)
    {
        wall.push_back(s.wall);
        cpu.push_back(s.cpu);
    }
};

double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2.0;
}

// Every value read lands here, so no read can be optimised away.
volatile std::uint64_t g_sink = 0;

// ---------------------------------------------------------------------------
// The bare statements.

[[noreturn]] void fail(sqlite3* db, const char* what)
{
    throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "?"));
}

class RawDb {
public:
    explicit RawDb(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail(db_, "open");
    }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

class RawStatement {
public:
    RawStatement(const RawDb& db, const std::string& sql) : db_(db.get())
    {
        if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st_, nullptr) != SQLITE_OK)
            fail(db_, "prepare");
    }
    ~RawStatement() { sqlite3_finalize(st_); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;
    bool step()
    {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail(db_, "step");
        return false;
    }
    sqlite3_stmt* get() const { return st_; }

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

void rawRun(const RawDb& db, const std::string& sql)
{
    RawStatement statement(db, sql);
    while (statement.step()) {
    }
}

// Reads every column of the current row in its own storage class: the least
// any reader has to do.
void touchRow(sqlite3_stmt* st)
{
    std::uint64_t sum = 0;
    const int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i) {
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER:
            sum += static_cast<std::uint64_t>(sqlite3_column_int64(st, i));
            break;
        case SQLITE_FLOAT:
            sum += static_cast<std::uint64_t>(sqlite3_column_double(st, i));
            break;
        case SQLITE_NULL:
            break;
        default:
            sum += reinterpret_cast<std::uintptr_t>(sqlite3_column_text(st, i));
            sum += static_cast<std::uint64_t>(sqlite3_column_bytes(st, i));
        }
    }
    g_sink = g_sink + sum;
}

void rawLoad(const std::string& path)
{
    RawDb db(path);
    {
        RawStatement fields(db, orvane::kSelectFields);
        while (fields.step())
            touchRow(fields.get());
    }
    std::int64_t count = 0;
    {
        RawStatement cards(db, orvane::kCountCards);
        cards.step();
        count = sqlite3_column_int64(cards.get(), 0);
    }
    if (count > 0) {
        RawStatement first(db, orvane::kFirstCard);
        if (first.step())
            touchRow(first.get());
    }
}

std::string fetchSql(const std::string& order, std::int64_t offset)
{
    return "SELECT * FROM data ORDER BY " + order + " LIMIT 1 OFFSET " + std::to_string(offset);
}

void rawShow(const std::string& path, const std::string& order, std::int64_t offset)
{
    RawDb db(path);
    RawStatement card(db, fetchSql(order, offset));
    if (card.step())
        touchRow(card.get());
}

struct TypedValue {
    int kind; // SQLITE_TEXT, SQLITE_INTEGER or SQLITE_FLOAT
    std::string text;
    std::int64_t integer = 0;
    double real = 0.0;
};

void rawSave(const std::string& path, const std::vector<std::string>& columns,
             const std::vector<TypedValue>& values, std::int64_t id)
{
    RawDb db(path);
    rawRun(db, "BEGIN");
    for (std::size_t i = 0; i < columns.size(); ++i) {
        RawStatement update(db, "UPDATE data SET " + orvane::quoteIdentifier(columns[i]) + "=? WHERE id=?");
        const TypedValue& v = values[i];
        if (v.kind == SQLITE_INTEGER)
            sqlite3_bind_int64(update.get(), 1, v.integer);
        else if (v.kind == SQLITE_FLOAT)
            sqlite3_bind_double(update.get(), 1, v.real);
        else
            sqlite3_bind_text(update.get(), 1, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(update.get(), 2, id);
        update.step();
    }
    rawRun(db, "COMMIT");
}

std::int64_t rawCount(const RawDb& db)
{
    RawStatement count(db, orvane::kCountCards);
    count.step();
    return sqlite3_column_int64(count.get(), 0);
}

// Add and Copy issue the same statements: the insert, the count, and the
// fetch of the new last card on a connection of its own.
std::int64_t rawAdd(const std::string& path)
{
    std::int64_t id = 0;
    std::int64_t count = 0;
    {
        RawDb db(path);
        rawRun(db, "BEGIN");
        rawRun(db, orvane::kInsertCard);
        id = sqlite3_last_insert_rowid(db.get());
        rawRun(db, "COMMIT");
        count = rawCount(db);
    }
    rawShow(path, "id", count - 1);
    return id;
}

void rawDelete(const std::string& path, std::int64_t id)
{
    std::int64_t count = 0;
    {
        RawDb db(path);
        rawRun(db, "BEGIN");
        rawRun(db, "DELETE FROM data WHERE id=" + std::to_string(id));
        rawRun(db, "COMMIT");
        count = rawCount(db);
    }
    if (count > 0)
        rawShow(path, "id", count - 1);
}

// The plainest export: SQLite's own text of each value through stdio.
void rawExport(const std::string& path, const std::string& query, const std::string& target)
{
    std::FILE* out = std::fopen(target.c_str(), "wb");
    if (!out)
        throw std::runtime_error("cannot write " + target);
    {
        RawDb db(path);
        RawStatement rows(db, query);
        sqlite3_stmt* st = rows.get();
        const int n = sqlite3_column_count(st);
        while (rows.step()) {
            for (int i = 1; i < n; ++i) { // column 0 is the id, which is not written
                const auto* text = sqlite3_column_text(st, i);
                std::fwrite(text, 1, static_cast<std::size_t>(sqlite3_column_bytes(st, i)), out);
                std::fputc(i + 1 == n ? '\n' : '\t', out);
            }
        }
    }
    if (std::fclose(out) != 0)
        throw std::runtime_error("cannot write " + target);
}

// ---------------------------------------------------------------------------
// Child processes: the sqlite3 shell, and exports measured alone for memory.

struct ChildRun {
    Sample time;
    double peakMegabytes = 0.0;
};

double milliseconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

// Runs a program with its output in a file and waits for it. The peak RSS
// that Linux reports for a child counts the pages it shared with its parent
// before exec, so this is only called from a small process of its own.
ChildRun spawnDirect(const std::vector<std::string>& arguments, const std::string& stdoutPath)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int fd = ::open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            _exit(126);
        dup2(fd, STDOUT_FILENO);
        ::close(fd);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        throw std::runtime_error("wait4 failed");
    ChildRun run;
    run.time = {millisecondsSince(start), milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime)};
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0; // Linux gives KiB
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("child failed: " + arguments[0] + " status " + std::to_string(status));
    return run;
}

std::string selfPath()
{
    return fs::read_symlink("/proc/self/exe").string();
}

// `orvane_bench --spawn OUT -- PROGRAM ARGS...`: a fresh, small process that
// runs the program and prints its wall time, CPU time and peak RSS.
int spawnMain(int argc, char* argv[])
{
    if (argc < 5 || std::strcmp(argv[3], "--") != 0)
        return 2;
    try {
        const ChildRun run = spawnDirect(std::vector<std::string>(argv + 4, argv + argc), argv[2]);
        std::printf("%.6f %.6f %.6f\n", run.time.wall, run.time.cpu, run.peakMegabytes);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

ChildRun runChild(const std::vector<std::string>& arguments, const std::string& stdoutPath)
{
    std::vector<std::string> all = {selfPath(), "--spawn", stdoutPath, "--"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (const std::string& argument : all)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ::close(fds[1]);
    std::string report;
    char buffer[256];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ChildRun run;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(report.c_str(), "%lf %lf %lf", &run.time.wall, &run.time.cpu, &run.peakMegabytes) != 3)
        throw std::runtime_error("child failed: " + arguments[0] + " " + (arguments.size() > 1 ? arguments[1] : ""));
    return run;
}


// ---------------------------------------------------------------------------
// The table.

struct Row {
    std::string file;
    std::string command;
    std::string unit; // "ms" or "MB"
    double store = 0.0;
    std::string against;
    double other = 0.0;
    double cpuRatio = 0.0; // store/other in CPU time; 0: not measured
    double limit = 0.0;    // the ratio store/other must stay at or below; 0: none
    bool judgeOnCpu = false;
    std::string note;
};

std::vector<Row> g_rows;

double ratioOf(double a, double b)
{
    return b > 0 ? a / b : 0.0;
}

void addRow(Row row)
{
    std::fprintf(stderr, "  %-40s %10.3f %s  %-14s %10.3f  x%.3f (cpu x%.3f)\n", row.command.c_str(), row.store,
                 row.unit.c_str(), row.against.c_str(), row.other, ratioOf(row.store, row.other), row.cpuRatio);
    g_rows.push_back(std::move(row));
}

void addTimes(const std::string& file, const std::string& command, const Samples& store, const std::string& against,
              const Samples& other, double limit)
{
    Row row;
    row.file = file;
    row.command = command;
    row.unit = "ms";
    row.store = median(store.wall);
    row.against = against;
    row.other = median(other.wall);
    row.cpuRatio = ratioOf(median(store.cpu), median(other.cpu));
    row.limit = limit;
    // Against the bare statements in this process the question is the
    // store's own cost, which CPU time shows without the waits that other
    // work on the machine adds to either side. Against the shell, waiting
    // for its temporary files is part of its cost, so wall time decides.
    row.judgeOnCpu = against == "bare";
    addRow(std::move(row));
}

std::string formatNumber(double value)
{
    char buffer[32];
    if (value >= 100)
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
    else if (value >= 10)
        std::snprintf(buffer, sizeof buffer, "%.1f", value);
    else if (value >= 1)
        std::snprintf(buffer, sizeof buffer, "%.2f", value);
    else
        std::snprintf(buffer, sizeof buffer, "%.3f", value);
    return buffer;
}

void printTable()
{
    std::printf("| file | command | store | compared with | other | ratio | CPU ratio | target |\n");
    std::printf("|---|---|---:|---|---:|---:|---:|---|\n");
    for (const Row& row : g_rows) {
        const double ratio = ratioOf(row.store, row.other);
        std::string target;
        if (row.limit > 0) {
            const double judged = row.judgeOnCpu ? row.cpuRatio : ratio;
            char text[64];
            std::snprintf(text, sizeof text, "%s (%s <= %.2f)", judged <= row.limit ? "met" : "MISSED",
                          row.judgeOnCpu ? "CPU" : "wall", row.limit);
            target = text;
        }
        if (!row.note.empty())
            target += (target.empty() ? "" : "; ") + row.note;
        const std::string cpu = row.cpuRatio > 0 ? formatNumber(row.cpuRatio) : "";
        std::printf("| %s | %s | %s %s | %s | %s %s | %.2f | %s | %s |\n", row.file.c_str(), row.command.c_str(),
                    formatNumber(row.store).c_str(), row.unit.c_str(), row.against.c_str(),
                    formatNumber(row.other).c_str(), row.unit.c_str(), ratio, cpu.c_str(), target.c_str());
    }
    // The export streams: its peak memory at a million cards must stay
    // within 5 MB of its peak at a hundred thousand.
    auto peak = [](const std::string& file, const std::string& command, bool store) {
        for (const Row& row : g_rows)
            if (row.file == file && row.command == command)
                return store ? row.store : row.other;
        return -1.0;
    };
    for (const char* order : {"in order", "sorted"}) {
        const std::string command = std::string("Export ") + order + ", peak RSS";
        const double small = peak("100k-3", command, true), large = peak("1m-3", command, true);
        if (small < 0 || large < 0)
            continue;
        const double growth = large - small;
        std::printf("\nExport %s, peak RSS from 100k-3 to 1m-3: store %+.2f MB, %s (within 5 MB); "
                    "sqlite3 shell %+.2f MB.\n",
                    order, growth, growth <= 5.0 ? "met" : "MISSED",
                    peak("1m-3", command, false) - peak("100k-3", command, false));
    }
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------
// The runs.

struct Options {
    bool quick = false;
    bool tuneAllocator = true;
    fs::path work = fs::temp_directory_path() / "orvane-bench";
};

struct Reps {
    int fast;       // commands of a few milliseconds at most
    int scan;       // commands that walk the whole table once
    int sorted;     // sorted fetches deep into the file
    int sortedBare; // the same with SQLite's defaults, which spill to disk
    int exporting;
    int changes;    // rounds of Add, Copy and Delete, each with its commit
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

struct Side {
    std::function<Sample()> measure;
    int reps;
};

Side inProcess(std::function<void()> run, int reps)
{
    return {[run = std::move(run)] { return timed(run); }, reps};
}

// Runs the sides in turn, round after round, so drift on the machine reaches
// all alike; a side with fewer repetitions drops out after its last. When
// every side has repetitions to spare, a first round warms up.
std::vector<Samples> contest(const std::vector<Side>& sides)
{
    int rounds = 0;
    bool warm = true;
    for (const Side& side : sides) {
        rounds = std::max(rounds, side.reps);
        warm = warm && side.reps >= 5;
    }
    if (warm)
        for (const Side& side : sides)
            side.measure();
    std::vector<Samples> samples(sides.size());
    for (int round = 0; round < rounds; ++round)
        for (std::size_t i = 0; i < sides.size(); ++i)
            if (round < sides[i].reps)
                samples[i].add(sides[i].measure());
    return samples;
}

void compare(const std::string& file, const std::string& command, int reps, const std::function<void()>& store,
             const std::string& against, const std::function<void()>& other, double limit)
{
    const std::vector<Samples> s = contest({inProcess(store, reps), inProcess(other, reps)});
    addTimes(file, command, s[0], against, s[1], limit);
}

std::vector<TypedValue> typedValues(const orvane::CardFileSession& editor)
{
    // The values SaveCard binds, worked out beforehand: the bare side does
    // no conversion of its own.
    std::vector<TypedValue> values;
    for (std::size_t i = 0; i < editor.state().ColumnTypes.size(); ++i) {
        TypedValue v;
        const std::string& text = editor.values()[i];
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
    const std::string order = sorted ? e.state().SortOrder : "id";
    for (const Position& p : positions) {
        const std::string command = "ShowCard " + p.name + orderName;
        std::vector<Side> sides = {inProcess([&] { e.ShowCardAt(p.offset); }, 0),
                                   inProcess([&] { rawShow(source, order, p.offset); }, 0)};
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
            const std::vector<std::string> argv = shellCommand(source, fetchSql(order, p.offset));
            sides.push_back({[argv] { return runChild(argv, "/dev/null").time; }, reps.sorted});
        }
        const std::vector<Samples> s = contest(sides);
        addTimes(label, command, s[0], "bare", s[1], sorted ? 0.0 : 1.10);
        if (withShell)
            addTimes(label, command, s[0], "sqlite3 shell", s[2], cards >= 1'000'000 ? 0.5 : 0.0);
    }
}

void benchChanges(const std::string& label, const std::string& copy, std::int64_t cards, const Reps& reps)
{
    orvane::CardFileSession e(copy);
    e.Load();
    e.ShowCardAt(cards / 2);
    const std::vector<std::string> shown = e.values();
    const std::vector<TypedValue> typed = typedValues(e);
    const std::int64_t id = e.state().CardId;
    compare(label, "SaveCard", reps.fast, [&] { e.setValues(shown); e.markModified(); e.SaveCard(); },
            "bare", [&] { rawSave(copy, e.state().ColumnNames, typed, id); }, 1.10);

    // Add, Copy and Delete in pairs, so the file keeps its size; each ends
    // with the fetch of the last card, as the command does.
    Samples add, addRaw, copyCard, copyRaw, del, delRaw;
    for (int i = 0; i <= reps.changes; ++i) {
        const bool keep = i > 0; // the first round warms up
        Sample t;
        t = timed([&] { e.DataCardAdd(); });
        if (keep) add.add(t);
        t = timed([&] { e.DataCardDelete(); });
        if (keep) del.add(t);
        std::int64_t newId = 0;
        t = timed([&] { newId = rawAdd(copy); });
        if (keep) addRaw.add(t);
        t = timed([&] { rawDelete(copy, newId); });
        if (keep) delRaw.add(t);
        t = timed([&] { e.DataCardCopy(); });
        if (keep) copyCard.add(t);
        e.DataCardDelete();
        t = timed([&] { newId = rawAdd(copy); });
        if (keep) copyRaw.add(t);
        rawDelete(copy, newId);
    }
    addTimes(label, "Add", add, "bare", addRaw, 1.10);
    addTimes(label, "Copy", copyCard, "bare", copyRaw, 1.10);
    addTimes(label, "Delete", del, "bare", delRaw, 1.10);
}

void benchExport(const std::string& label, const std::string& source, std::int64_t cards, const Reps& reps,
                 orvane::CardFileSession& e, const std::string& orderName, const fs::path& work)
{
    const std::string out = (work / ("export-" + label + ".tsv")).string();
    const std::string self = selfPath();
    const std::string query = e.OrderedQuery();
    const std::string shellSql =
        "SELECT " + shellColumns(e) + " FROM data ORDER BY " + (e.IsSorted() ? e.state().SortOrder : std::string("id"));
    const double limit = cards >= 1'000'000 ? 0.85 : 0.0;

    // In this process, next to a plain loop over the same query.
    compare(label, "Export " + orderName, reps.exporting, [&] { e.ExportCards(out); }, "C++ loop",
            [&] { rawExport(source, query, out); }, 0.0);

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
    addTimes(label, "Export " + orderName + ", own process", store, "sqlite3 shell", shell, limit);
    Row memory;
    memory.file = label;
    memory.command = "Export " + orderName + ", peak RSS";
    memory.unit = "MB";
    memory.store = storePeak;
    memory.against = "sqlite3 shell";
    memory.other = shellPeak;
    memory.note = "C++ loop " + formatNumber(loopPeak) + " MB";
    addRow(std::move(memory));
    fs::remove(out);
}

// The store reads rows through its own Query rather than SQLiteCpp's
// Statement; both read every value of every card as text here.
std::size_t readAllThroughQuery(const std::string& path)
{
    orvane::Connection connection(path);
    orvane::Query rows(connection, "SELECT * FROM data ORDER BY id");
    sqlite3_stmt* statement = rows.handle();
    const int columns = sqlite3_column_count(statement);
    std::size_t bytes = 0;
    while (rows.step())
        for (int i = 0; i < columns; ++i) {
            g_sink = g_sink + reinterpret_cast<std::uintptr_t>(sqlite3_column_text(statement, i));
            bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, i));
        }
    return bytes;
}

std::size_t readAllThroughStatement(const std::string& path)
{
    orvane::Connection connection(path);
    SQLite::Statement rows(connection.db(), "SELECT * FROM data ORDER BY id");
    const int columns = rows.getColumnCount();
    std::size_t bytes = 0;
    while (rows.executeStep())
        for (int i = 0; i < columns; ++i) {
            const SQLite::Column column = rows.getColumn(i);
            g_sink = g_sink + reinterpret_cast<std::uintptr_t>(column.getText());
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

    compare(label, "Load", reps.fast, [&] { orvane::CardFileSession e(source); e.Load(); },
            "bare", [&] { rawLoad(source); }, 1.10);

    // The sort orders come from Sort itself, so the statement text is
    // exactly what the window would run.
    orvane::CardFileSession oneKey(source), twoKeys(source);
    oneKey.Load();
    twoKeys.Load();
    oneKey.Sort({{unsorted.state().FieldNames.at(1), orvane::SortDirection::Increasing}});
    twoKeys.Sort({{unsorted.state().FieldNames.at(0), orvane::SortDirection::Decreasing},
                  {unsorted.state().FieldNames.at(2), orvane::SortDirection::Increasing}});
    benchShowCard(label, source, cards, reps, positions, unsorted, "", false);
    benchShowCard(label, source, cards, reps, positions, oneKey, ", one-key sort", true);
    benchShowCard(label, source, cards, reps, positions, twoKeys, ", two-key sort", false);

    // Commands that change cards work on a private copy.
    fs::create_directories(options.work);
    const std::string copy = (options.work / ("work-" + label + ".orvn")).string();
    fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
    benchChanges(label, copy, cards, reps);
    fs::remove(copy);

    benchExport(label, source, cards, reps, unsorted, "in order", options.work);
    benchExport(label, source, cards, reps, oneKey, "sorted", options.work);
    compare(label, "read every value, Query", reps.scan, [&] { readAllThroughQuery(source); },
            "SQLite::Statement", [&] { readAllThroughStatement(source); }, 1.0);
}

int exportChild(int argc, char* argv[], bool loop)
{
    if (argc != 5)
        return 2;
    try {
        if (loop) {
            rawExport(argv[2], argv[3], argv[4]);
        } else {
            orvane::tuneAllocator(); // as the program does at start
            orvane::CardFileSession e(argv[2]);
            e.Load();
            const std::string order = *argv[3] ? argv[3] : "id";
            orvane::exportRows(argv[2], "SELECT * FROM data ORDER BY " + order, e.state().ColumnNames, argv[4]);
        }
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

    Options options;
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--quick")
            options.quick = true;
        else if (argument == "--no-allocator-tuning")
            options.tuneAllocator = false;
        else if (argument == "--work" && i + 1 < argc)
            options.work = argv[++i];
        else if (const auto eq = argument.find('='); eq != std::string::npos)
            files.emplace_back(argument.substr(0, eq), argument.substr(eq + 1));
        else {
            std::fprintf(stderr, "usage: orvane_bench [--quick] [--no-allocator-tuning] [--work DIR] LABEL=FILE...\n");
            return 2;
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: orvane_bench [--quick] [--no-allocator-tuning] [--work DIR] LABEL=FILE...\n");
        return 2;
    }
    if (options.tuneAllocator)
        orvane::tuneAllocator();
    try {
        for (const auto& [label, path] : files)
            benchFile(label, path, options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orvane_bench: %s\n", error.what());
        printTable();
        return 1;
    }
    printTable();
    return 0;
}
