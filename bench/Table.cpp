#include "bench/Table.h"

#include <cstdio>

namespace bench {

namespace {

double ratioOf(double a, double b)
{
    return b > 0 ? a / b : 0.0;
}

} // namespace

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

void Table::add(Row row)
{
    std::fprintf(stderr, "  %-40s %10.3f %s  %-14s %10.3f  x%.3f (cpu x%.3f)\n", row.command.c_str(), row.store,
                 row.unit.c_str(), row.against.c_str(), row.other, ratioOf(row.store, row.other), row.cpuRatio);
    rows_.push_back(std::move(row));
}

void Table::addTimes(const std::string& file, const std::string& command, const Samples& store,
                     const std::string& against, const Samples& other, double limit, std::string note)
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
    // Against the bare statements or the plain loop in this process the
    // question is the store's own cost, which CPU time shows without the
    // waits that other work on the machine adds to either side. Against the
    // shell's export, waiting for its temporary files is part of its cost,
    // so wall time decides; the import is held to the shell's CPU time, and
    // a card file made from a text file to the import's.
    row.judgeOnCpu =
        against == "bare" || against == "C++ loop" || against == "sqlite3 .import" || against == "import alone";
    row.note = std::move(note);
    add(std::move(row));
}

const Row* Table::find(const std::string& file, const std::string& command) const
{
    for (const Row& row : rows_)
        if (row.file == file && row.command == command)
            return &row;
    return nullptr;
}

void Table::print() const
{
    std::printf("| file | command | store | compared with | other | ratio | CPU ratio | target |\n");
    std::printf("|---|---|---:|---|---:|---:|---:|---|\n");
    for (const Row& row : rows_) {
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
}

} // namespace bench
