// Tries connection settings one at a time on the bare statements, each run
// next to the same statements on a connection with SQLite's defaults, so a
// setting's effect can be seen apart from everything else the store does.
//
// usage: orvane_settings_probe [--reps N] FILE SQL SETTING...
// A SETTING is either a statement run right after opening (for example
// "PRAGMA mmap_size=268435456") or one of the words defensive, untrusted,
// noextension, busy, nomutex (an open flag), or several joined with ';'.

#include "bench/Timing.h"
#include "store/Allocator.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace bench;

std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(';', start), text.size());
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

void apply(sqlite3* db, const std::string& setting)
{
    int rc = SQLITE_OK;
    if (setting == "defensive")
        rc = sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    else if (setting == "untrusted")
        rc = sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    else if (setting == "noextension")
        rc = sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    else if (setting == "busy")
        rc = sqlite3_busy_timeout(db, 250);
    else
        rc = sqlite3_exec(db, setting.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw std::runtime_error(setting + ": " + sqlite3_errmsg(db));
}

// Opens with the settings and reads every column's value, as a reader would.
void readAll(const char* path, const std::string& sql, const std::vector<std::string>& settings)
{
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE;
    for (const std::string& setting : settings)
        if (setting == "nomutex")
            flags |= SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path, &db, flags, nullptr) != SQLITE_OK)
        throw std::runtime_error("open");
    for (const std::string& setting : settings)
        if (setting != "nomutex")
            apply(db, setting);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            keep(static_cast<std::uint64_t>(sqlite3_column_type(st, i) + sqlite3_column_bytes(st, i)));
    sqlite3_finalize(st);
    sqlite3_close(db);
}

Sample once(const char* path, const std::string& sql, const std::vector<std::string>& settings)
{
    return timed([&] { readAll(path, sql, settings); });
}

} // namespace

int main(int argc, char* argv[])
{
    int reps = 21;
    int first = 1;
    bool tune = true;
    while (first < argc && std::strncmp(argv[first], "--", 2) == 0) {
        if (std::strcmp(argv[first], "--reps") == 0 && first + 1 < argc) {
            reps = std::atoi(argv[first + 1]);
            first += 2;
        } else if (std::strcmp(argv[first], "--no-allocator-tuning") == 0) {
            tune = false;
            ++first;
        } else {
            break;
        }
    }
    if (argc - first < 3) {
        std::fprintf(stderr, "usage: orvane_settings_probe [--reps N] [--no-allocator-tuning] FILE SQL SETTING...\n");
        return 2;
    }
    if (tune)
        orvane::tuneAllocator();
    const char* path = argv[first];
    const std::string sql = argv[first + 1];
    try {
        for (int i = first + 2; i < argc; ++i) {
            const std::vector<std::string> settings = split(argv[i]);
            once(path, sql, {});
            once(path, sql, settings);
            std::vector<double> plain, tuned, plainCpu, tunedCpu;
            for (int r = 0; r < reps; ++r) {
                const Sample a = once(path, sql, {});
                const Sample b = once(path, sql, settings);
                plain.push_back(a.wall);
                plainCpu.push_back(a.cpu);
                tuned.push_back(b.wall);
                tunedCpu.push_back(b.cpu);
            }
            std::printf("%-44s wall %9.3f ms / defaults %9.3f ms = x%.3f   cpu %9.3f / %9.3f = x%.3f\n", argv[i],
                        median(tuned), median(plain), median(tuned) / median(plain), median(tunedCpu), median(plainCpu),
                        median(tunedCpu) / median(plainCpu));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orvane_settings_probe: %s\n", error.what());
        return 1;
    }
    return 0;
}
