/*
 * Exports the rows of a database query to a file as tab-separated or CSV lines. exportRows opens
 * the target first and hands it to an ExportFile; writeRows then steps the query and builds each
 * line directly in that file's buffer, ending each row with endCard(). One ProgressThrottle is
 * shared by the query, the file and the returned counts. A cancellation travels up as the
 * exception Cancelled, which exportRows turns into a result, while other failures pass on to the
 * caller.
 */
#include "store/Exporter.h"

#include "store/CardFile.h"
#include "store/Connection.h"
#include "store/ExportFile.h"
#include "store/ExportTarget.h"
#include "store/Query.h"
#include "store/Rows.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace orvane {
namespace {

bool needsCsvQuotes(std::string_view cell)
{
    // find_first_of would call memchr once per character of the cell, which
    // made the CSV export half as slow again as the tab export.
    return std::any_of(cell.begin(), cell.end(), [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
}

// Quotes the cell that begins at `start` of `out` when it holds a comma, a
// quote, CR or LF. Most cells hold none, so they are only looked at.
void quoteCsvCell(std::string& out, std::size_t start)
{
    if (!needsCsvQuotes(std::string_view(out).substr(start)))
        return;
    // A copy, because the loop below writes over the bytes it reads: a"b comes out as "a""b".
    const std::string cell = out.substr(start);
    out.resize(start);
    out += '"';
    for (const char c : cell) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void appendCsvLine(std::string& out, const std::vector<std::string>& cells)
{
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out += ',';
        const std::size_t start = out.size();
        out += cells[i];
        quoteCsvCell(out, start);
    }
    out += "\r\n";
}

// One line of `columns` per row of `query`, into `file`.
void writeRows(const std::string& database, const std::string& query, const std::vector<std::string>& columns,
               ExportFile& file, ProgressThrottle& progress, ExportFormat format,
               const std::vector<std::string>& fieldNames)
{
    Connection connection(database);
    execute(connection, kSortInFiles);
    progress.throughStatements(connection, [&] {
        Query rows(connection, query);
        const ResultColumns bound(rows.handle(), columns);
        // The first row is fetched before begin(), so a query that fails here throws while the
        // target still has its old content.
        bool more = rows.step();
        file.begin();
        std::string& out = file.buffer();
        std::int64_t read = 0;
        try {
            if (format == ExportFormat::Csv) {
                // Written even when the query has no rows, and without endCard(), as it is no
                // card.
                appendCsvLine(out, fieldNames);
                for (; more; more = rows.step()) {
                    const std::size_t lineStart = out.size();
                    for (std::size_t i = 0; i < bound.size(); ++i) {
                        if (i > 0)
                            out += ',';
                        const std::size_t start = out.size();
                        bound.appendExactText(out, rows.handle(), i);
                        quoteCsvCell(out, start);
                    }
                    // An empty line would read back as no card at the end
                    // of the file; a quoted empty cell is one.
                    if (out.size() == lineStart)
                        out += "\"\"";
                    out += "\r\n";
                    // Counts past the expected number push the total up: with 2 expected, the
                    // third row makes it 3.
                    progress.raiseTotal(++read);
                    file.endCard();
                }
            }
            // After a CSV export `more` is already false, so this loop runs for tabs alone.
            for (; more; more = rows.step()) {
                for (std::size_t i = 0; i < bound.size(); ++i) {
                    bound.appendText(out, rows.handle(), i);
                    out += i + 1 == bound.size() ? '\n' : '\t';
                }
                progress.raiseTotal(++read);
                file.endCard();
            }
        } catch (...) {
            // On a cancellation the flush is left to exportRows, which does it when it catches
            // Cancelled.
            if (!progress.cancelled())
                file.flushAfterFailure();
            throw;
        }
    });
}

} // namespace

bool namesCsv(const std::string& target)
{
    constexpr std::string_view suffix = ".csv";
    // Keeps the subtraction below from wrapping around for names shorter than four characters.
    if (target.size() < suffix.size())
        return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        const char c = target[target.size() - suffix.size() + i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c) != suffix[i])
            return false;
    }
    return true;
}

ExportResult exportRows(const std::string& database, const std::string& query, const std::vector<std::string>& columns,
                        const std::string& target, const ExportProgress& listener, std::int64_t expected,
                        ExportFormat format, const std::vector<std::string>& fieldNames)
{
    ProgressThrottle progress(listener, expected);
    // Declared outside the try so that the handler can still flush it; it is empty when the
    // cancellation came before the target was open.
    std::optional<ExportFile> file;
    try {
        // Asked before opening, so an export cancelled at once neither creates nor touches the
        // target.
        progress.ask();
        ExportTarget opened(target, database);
        if (const auto refusal = opened.refusal())
            return {*refusal, 0, progress.total()};
        file.emplace(std::move(opened), progress);
        writeRows(database, query, columns, *file, progress, format, fieldNames);
        // Inside the try, since a cancellation while closing must also end as a result.
        file->close();
    } catch (const Cancelled&) {
        if (file)
            file->flushWhatIsTakenAtOnce();
        // The counts are read after the flush, so they include cards it has reported.
        return {ExportOutcome::Cancelled, progress.done(), progress.total()};
    }
    return {ExportOutcome::Written, progress.done(), progress.total()};
}

} // namespace orvane
