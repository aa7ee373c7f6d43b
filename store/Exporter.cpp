#include "store/Exporter.h"

#include "store/Connection.h"
#include "store/ExportFile.h"
#include "store/ExportTarget.h"
#include "store/Query.h"
#include "store/Rows.h"

#include <optional>

namespace orvane {
namespace {

// One tab-separated line of `columns` per row of `query`, into `file`.
void writeRows(const std::string& database, const std::string& query, const std::vector<std::string>& columns,
               ExportFile& file, ProgressThrottle& progress)
{
    Connection connection(database);
    // With no LIMIT, SQLite sorts in runs that it merges through temporary
    // files; held in memory it sorts one long list instead, twice as slow
    // here, and keeps every card at once.
    execute(connection, "PRAGMA temp_store=FILE");
    progress.throughStatements(connection, [&] {
        Query rows(connection, query);
        const ResultColumns bound(rows.handle(), columns);
        bool more = rows.step();
        file.begin();
        std::string& out = file.buffer();
        std::int64_t read = 0;
        try {
            for (; more; more = rows.step()) {
                for (std::size_t i = 0; i < bound.size(); ++i) {
                    bound.appendText(out, rows.handle(), i);
                    out += i + 1 == bound.size() ? '\n' : '\t';
                }
                progress.raiseTotal(++read);
                file.endCard();
            }
        } catch (...) {
            if (!progress.cancelled())
                file.flushAfterFailure();
            throw;
        }
    });
}

} // namespace

ExportResult exportRows(const std::string& database, const std::string& query,
                        const std::vector<std::string>& columns, const std::string& target,
                        const ExportProgress& listener, std::int64_t expected)
{
    ProgressThrottle progress(listener, expected);
    std::optional<ExportFile> file;
    try {
        progress.ask();
        ExportTarget opened(target, database);
        if (const auto refusal = opened.refusal())
            return {*refusal, 0, progress.total()};
        file.emplace(std::move(opened), progress);
        writeRows(database, query, columns, *file, progress);
        file->close();
    } catch (const Cancelled&) {
        if (file)
            file->flushWhatIsTakenAtOnce();
        return {ExportOutcome::Cancelled, progress.done(), progress.total()};
    }
    return {ExportOutcome::Written, progress.done(), progress.total()};
}

} // namespace orvane
