#include "bench/StatementLog.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string_view>

namespace bench {

namespace {

// One log at a time: the bench is single-threaded and logs never nest.
std::vector<std::string>* g_current = nullptr;

bool counts(std::string_view sql)
{
    for (std::string_view skipped : {"PRAGMA", "BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT", "RELEASE"})
        if (sql.substr(0, skipped.size()) == skipped)
            return false;
    return true;
}

int onTrace(unsigned type, void*, void* statement, void* text)
{
    // Statements that triggers run arrive as "-- ..." comments; they are the
    // file's, not the caller's.
    const char* sql = static_cast<const char*>(text);
    if (type == SQLITE_TRACE_STMT && g_current && sql && std::string_view(sql).substr(0, 2) != "--") {
        const char* unexpanded = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        if (unexpanded && counts(unexpanded))
            g_current->emplace_back(unexpanded);
    }
    return 0;
}

int install(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, onTrace, nullptr);
    return SQLITE_OK;
}

// sqlite3_auto_extension takes every entry point as a function of no arguments.
void (*entryPoint())()
{
    return reinterpret_cast<void (*)()>(&install);
}

std::string listed(const std::vector<std::string>& statements)
{
    std::string text;
    for (const std::string& sql : statements)
        text += "\n    " + sql;
    return text.empty() ? "\n    (none)" : text;
}

} // namespace

StatementLog::StatementLog()
{
    g_current = &statements_;
    sqlite3_auto_extension(entryPoint());
}

StatementLog::~StatementLog()
{
    sqlite3_cancel_auto_extension(entryPoint());
    g_current = nullptr;
}

void compareStatements(const std::string& command, const std::vector<std::string>& store,
                       const std::vector<std::string>& bare)
{
    if (store != bare)
        throw std::runtime_error(command + ": the bare side runs other statements than the store.\n  store:"
                                 + listed(store) + "\n  bare:" + listed(bare));
}

} // namespace bench
