// Cards in and out of a large card file: importing a million lines of
// tab-separated text and of CSV, each next to a bare C++ loop that reads the
// same file and inserts with one prepared statement in one transaction, and
// next to the sqlite3 shell's .import into a temporary table and one
// INSERT ... SELECT into the data table (what a user would reach for); each
// side a process of its own, so its peak memory is its own. And the CSV
// export next to the tab export of the same cards, both in this process.
//
// And a new card file made from the CSV (its columns typed over the whole
// file, then every card imported) next to the import alone.
//
// usage: orvane_transfer [--quick] [--fromfile-only] [--work DIR] LABEL=FILE
// The card file is only read; its cards are written to text files in DIR
// and imported into fresh card files with the same fields there.

#include "bench/BareStatements.h"
#include "bench/Processes.h"
#include "bench/Table.h"
#include "bench/Timing.h"
#include "store/Allocator.h"
#include "store/CardFile.h"
#include "store/CardFileSession.h"
#include "store/FieldsFromText.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace bench;

namespace {

Table g_table;

orvane::Separator separatorNamed(const std::string& name)
{
    return name == "csv" ? orvane::Separator::Comma : orvane::Separator::Tab;
}

std::vector<orvane::FieldDef> fieldsOf(const orvane::CardFileSession& e)
{
    std::vector<orvane::FieldDef> fields;
    for (std::size_t i = 0; i < e.state().FieldNames.size(); ++i)
        fields.push_back({e.state().FieldNames[i], e.state().ColumnTypes[i]});
    return fields;
}

// The plainest import: stdio blocks, cells split at the separator (with
// quotes, for CSV), numbers through strtoll and strtod, one prepared insert
// in one transaction on a connection with SQLite's defaults, skipping the
// CSV header. It checks nothing: no UTF-8, no number rule, no line numbers.
void bareImport(const std::string& format, const std::string& source, const std::string& target)
{
    const bool csv = format == "csv";
    const char separator = csv ? ',' : '\t';
    BareDb db(target);
    std::vector<std::string> columns;
    std::vector<orvane::FieldType> types;
    {
        BareStatement fields(db, orvane::kSelectFields);
        while (fields.step()) {
            columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(fields.get(), 1)));
            types.push_back(
                orvane::fieldTypeFromText(reinterpret_cast<const char*>(sqlite3_column_text(fields.get(), 3))));
        }
    }
    sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr);
    {
        BareStatement insert(db, orvane::insertCardStatement(columns, false));
        std::FILE* in = std::fopen(source.c_str(), "rb");
        if (!in)
            throw std::runtime_error("cannot read " + source);
        std::vector<std::string> cells(columns.size() + 1);
        std::size_t cell = 0;
        bool quoted = false, afterQuote = false;
        bool header = csv; // the CSV export's first line names the fields
        const auto endRecord = [&] {
            if (!header) {
                for (std::size_t i = 0; i < columns.size(); ++i) {
                    const std::string& text = cells[i];
                    const int position = static_cast<int>(i + 1);
                    if (types[i] == orvane::FieldType::Integer)
                        sqlite3_bind_int64(insert.get(), position, std::strtoll(text.c_str(), nullptr, 10));
                    else if (types[i] == orvane::FieldType::Real)
                        sqlite3_bind_double(insert.get(), position, std::strtod(text.c_str(), nullptr));
                    else
                        sqlite3_bind_text(insert.get(), position, text.data(), static_cast<int>(text.size()),
                                          SQLITE_TRANSIENT);
                }
                while (insert.step()) {
                }
            }
            header = false;
            for (std::string& c : cells)
                c.clear();
            cell = 0;
        };
        std::vector<char> block(256 * 1024);
        std::size_t got = 0;
        while ((got = std::fread(block.data(), 1, block.size(), in)) > 0) {
            for (std::size_t i = 0; i < got; ++i) {
                const char c = block[i];
                if (quoted) {
                    if (c == '"') {
                        quoted = false;
                        afterQuote = true;
                    } else {
                        cells[cell].push_back(c);
                    }
                } else if (c == separator) {
                    cell = std::min(cell + 1, columns.size());
                    afterQuote = false;
                } else if (c == '\n') {
                    endRecord();
                    afterQuote = false;
                } else if (c == '\r') {
                } else if (csv && c == '"') {
                    if (afterQuote)
                        cells[cell].push_back('"');
                    quoted = true;
                } else {
                    cells[cell].push_back(c);
                }
            }
        }
        std::fclose(in);
    }
    sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
}

int importChild(int argc, char* argv[], bool bare)
{
    if (argc != 5)
        return 2;
    try {
        if (bare) {
            bareImport(argv[2], argv[3], argv[4]);
        } else {
            orvane::tuneAllocator(); // as the program does at start
            orvane::CardFileSession e(argv[4]);
            e.Load();
            const orvane::Separator separator = separatorNamed(argv[2]);
            e.ImportCards(argv[3], {separator, separator == orvane::Separator::Comma});
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

// New Database from the file as the window runs it: the columns read and
// typed over the whole file, then the card file made with every card.
int fromFileChild(int argc, char* argv[])
{
    if (argc != 4)
        return 2;
    try {
        orvane::tuneAllocator();
        const orvane::ImportOptions options{orvane::Separator::Comma, true, orvane::kUtf8};
        const auto columns = orvane::readColumns(orvane::TextSample(argv[2]), options);
        std::vector<orvane::FieldDef> fields;
        std::vector<std::size_t> cells;
        for (std::size_t i = 0; i < columns->types.size(); ++i) {
            fields.push_back({columns->names.at(i), columns->types[i]});
            cells.push_back(i);
        }
        orvane::createCardFileFromText(argv[3], fields, cells, fields.size(), orvane::TextSample(argv[2]), options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

std::int64_t cardsIn(const std::string& path)
{
    orvane::CardFileSession e(path);
    e.Load();
    return e.state().CardCount;
}

// The shell's arguments for its import: a temporary table of as many
// untyped columns as there are fields, .import into it (the CSV's header
// skipped), and one INSERT ... SELECT into the data table, all in one
// transaction.
std::vector<std::string> shellImport(const std::string& format, const std::string& source, const std::string& target,
                                     const std::vector<orvane::FieldDef>& fields)
{
    std::string columns, temporary;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        columns += (i ? ", " : "") + orvane::quoteIdentifier(orvane::columnNameFor(i));
        temporary += (i ? ", c" : "c") + std::to_string(i);
    }
    const bool csv = format == "csv";
    return {"sqlite3",
            target,
            "BEGIN",
            "CREATE TEMP TABLE cells (" + temporary + ")",
            csv ? ".mode csv" : ".mode tabs",
            std::string(".import ") + (csv ? "--skip 1 " : "") + "--schema temp '" + source + "' cells",
            "INSERT INTO data (" + columns + ") SELECT * FROM temp.cells",
            "COMMIT"};
}

void benchImport(const std::string& label, const std::string& format, const std::string& text,
                 const orvane::CardFileSession& source, const fs::path& work, int rounds)
{
    const std::string self = selfPath();
    const std::string target = (work / ("import-" + label + ".orvn")).string();
    const auto fresh = [&] {
        fs::remove(target);
        orvane::createCardFile(target, fieldsOf(source));
    };
    const auto check = [&](const char* who) {
        if (cardsIn(target) != source.state().CardCount)
            throw std::runtime_error(std::string(who) + " did not add every card");
    };
    Samples store, bare, shell;
    double storePeak = 0, barePeak = 0;
    for (int i = 0; i < rounds; ++i) {
        fresh();
        const ChildRun s = runChild({self, "--import-child", format, text, target}, "/dev/null");
        check("the import");
        fresh();
        const ChildRun b = runChild({self, "--bare-import-child", format, text, target}, "/dev/null");
        check("the bare import");
        fresh();
        const ChildRun h = runChild(shellImport(format, text, target, fieldsOf(source)), "/dev/null");
        check("the shell");
        store.add(s.time);
        bare.add(b.time);
        shell.add(h.time);
        storePeak = std::max(storePeak, s.peakMegabytes);
        barePeak = std::max(barePeak, b.peakMegabytes);
    }
    fs::remove(target);
    const std::string command = "Import " + format + ", own process";
    g_table.addTimes(label, command, store, "C++ loop", bare, 1.3);
    g_table.addTimes(label, command, store, "sqlite3 .import", shell, 1.3);
    Row memory;
    memory.file = label;
    memory.command = "Import " + format + ", peak RSS";
    memory.unit = "MB";
    memory.store = storePeak;
    memory.against = "C++ loop";
    memory.other = barePeak;
    memory.note = storePeak < 100.0 ? "met (store < 100 MB)" : "MISSED (store < 100 MB)";
    g_table.add(std::move(memory));
}

// A card file from the CSV against the import alone into a card file made
// beforehand, each a process of its own.
void benchFromFile(const std::string& label, const std::string& csv, const orvane::CardFileSession& source,
                   const fs::path& work, int rounds)
{
    const std::string self = selfPath();
    const std::string target = (work / ("fromfile-" + label + ".orvn")).string();
    const auto check = [&](const char* who) {
        if (cardsIn(target) != source.state().CardCount)
            throw std::runtime_error(std::string(who) + " did not add every card");
    };
    Samples made, imported;
    for (int i = 0; i < rounds; ++i) {
        fs::remove(target);
        const ChildRun f = runChild({self, "--fromfile-child", csv, target}, "/dev/null");
        check("the card file from the CSV");
        fs::remove(target);
        orvane::createCardFile(target, fieldsOf(source));
        const ChildRun s = runChild({self, "--import-child", "csv", csv, target}, "/dev/null");
        check("the import");
        made.add(f.time);
        imported.add(s.time);
    }
    fs::remove(target);
    g_table.addTimes(label, "Card file from csv, own process", made, "import alone", imported, 1.5);
}

// Both exports walk the same cards in the same order; the CSV one adds the
// quoting scan of every text and the shortest text of every REAL.
void benchExport(const std::string& label, const orvane::CardFileSession& e, const std::string& tsv,
                 const std::string& csv, int rounds)
{
    const std::vector<Samples> s =
        contest({inProcess([&] { e.ExportCards(csv, {}, orvane::ExportFormat::Csv); }, rounds),
                 inProcess([&] { e.ExportCards(tsv); }, rounds)});
    g_table.addTimes(label, "Export csv", s[0], "tab export", s[1], 1.3);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--spawn") == 0)
        return spawnMain(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--import-child") == 0)
        return importChild(argc, argv, false);
    if (argc > 1 && std::strcmp(argv[1], "--bare-import-child") == 0)
        return importChild(argc, argv, true);
    if (argc > 1 && std::strcmp(argv[1], "--fromfile-child") == 0)
        return fromFileChild(argc, argv);

    bool quick = false;
    bool fromFileOnly = false;
    fs::path work = fs::temp_directory_path() / "orvane-bench";
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--quick")
            quick = true;
        else if (argument == "--fromfile-only")
            fromFileOnly = true;
        else if (argument == "--work" && i + 1 < argc)
            work = argv[++i];
        else if (const auto eq = argument.find('='); eq != std::string::npos)
            files.emplace_back(argument.substr(0, eq), argument.substr(eq + 1));
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: orvane_transfer [--quick] [--fromfile-only] [--work DIR] LABEL=FILE...\n");
        return 2;
    }
    orvane::tuneAllocator();
    const int rounds = quick ? 1 : 5;
    try {
        fs::create_directories(work);
        for (const auto& [label, path] : files) {
            std::fprintf(stderr, "%s (%s)\n", label.c_str(), path.c_str());
            orvane::CardFileSession e(path);
            e.Load();
            const std::string tsv = (work / ("cards-" + label + ".tsv")).string();
            const std::string csv = (work / ("cards-" + label + ".csv")).string();
            if (fromFileOnly) {
                e.ExportCards(csv, {}, orvane::ExportFormat::Csv);
            } else {
                benchExport(label, e, tsv, csv, rounds);
                benchImport(label, "tsv", tsv, e, work, rounds);
                benchImport(label, "csv", csv, e, work, rounds);
            }
            benchFromFile(label, csv, e, work, rounds);
            fs::remove(tsv);
            fs::remove(csv);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orvane_transfer: %s\n", error.what());
        g_table.print();
        return 1;
    }
    g_table.print();
    return 0;
}
