#include "store/Importer.h"

#include "store/Connection.h"
#include "store/Errors.h"
#include "store/Query.h"
#include "store/TextCase.h"
#include "store/ValueText.h"

#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <algorithm>
#include <limits>

namespace orvane {
namespace {

// Reading the clock costs more than a short card; it is read every so many.
constexpr std::int64_t kCardsPerLook = 256;

[[noreturn]] void refuseCell(ExactNumber outcome, const RecordReader& reader, std::size_t i, const std::string& field)
{
    using enum StoreError::Code;
    const StoreError::Code code = outcome == ExactNumber::NotWhole     ? ImportNotWholeNumber
                                  : outcome == ExactNumber::OutOfRange ? ImportOutOfRange
                                                                       : ImportNotNumber;
    throw StoreError(code, reader.cellLine(i), field, reader.cell(i));
}

void bindCell(Query& insert, int position, FieldType type, const RecordReader& reader, std::size_t i,
              const std::string& field)
{
    const std::string_view text = i < reader.size() ? reader.cell(i) : std::string_view();
    switch (type) {
    case FieldType::Text:
        insert.bindUnowned(position, text); // the cell stays until the card is added
        return;
    case FieldType::Integer: {
        std::int64_t value = 0;
        if (!text.empty())
            if (const ExactNumber outcome = exactInteger(text, value); outcome != ExactNumber::Valid)
                // Text that is no number is no whole number either, and
                // that is what the field asks for.
                refuseCell(outcome == ExactNumber::NotNumber ? ExactNumber::NotWhole : outcome, reader, i, field);
        insert.bind(position, value);
        return;
    }
    case FieldType::Real: {
        double value = 0.0;
        if (!text.empty())
            if (const ExactNumber outcome = exactReal(text, value); outcome != ExactNumber::Valid)
                refuseCell(outcome, reader, i, field);
        insert.bind(position, value);
        return;
    }
    }
}

// Collects ids as runs: a file's ids mostly grow by one, one run then.
class IdRuns {
public:
    void add(std::int64_t id)
    {
        if (!runs_.empty() && runs_.back().last < std::numeric_limits<std::int64_t>::max() &&
            runs_.back().last + 1 == id)
            runs_.back().last = id;
        else
            runs_.push_back({id, id});
    }

    std::vector<IdRun> sorted() &&
    {
        std::sort(runs_.begin(), runs_.end(), [](const IdRun& a, const IdRun& b) { return a.first < b.first; });
        std::vector<IdRun> merged;
        for (const IdRun& run : runs_) {
            if (!merged.empty() && run.first <= merged.back().last ||
                !merged.empty() && merged.back().last < std::numeric_limits<std::int64_t>::max() &&
                    run.first == merged.back().last + 1)
                merged.back().last = std::max(merged.back().last, run.last);
            else
                merged.push_back(run);
        }
        return merged;
    }

private:
    std::vector<IdRun> runs_;
};

bool idIsRowid(Connection& connection)
{
    Query check(connection, kIdIsRowid);
    return check.step() && check.int64(0) == 1;
}

} // namespace

bool holdsFieldNames(const std::vector<std::string>& cells, const std::vector<std::string>& names)
{
    if (cells.size() != names.size() || cells.empty())
        return false;
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (!sameName(cells[i], names[i]))
            return false;
    return true;
}

ImportResult importCards(const std::string& database, const ImportFields& fields, const std::string& source,
                         const ImportOptions& options, const ImportProgress& progress)
{
    try {
        return importCards(database, fields, TextSample(source, progress), options, progress);
    } catch (const Cancelled&) {
        return ImportResult{true, 0, {}};
    }
}

ImportResult importCards(const std::string& database, const ImportFields& fields, TextSample source,
                         const ImportOptions& options, const ImportProgress& progress)
{
    ProgressThrottle throttle(progress);
    // Bytes count too, so that one long record still shows it goes on and
    // can be cancelled.
    RecordReader reader(std::move(source), options.separator, options.encoding, [&](std::int64_t bytes) {
        throttle.raiseTotal(bytes);
        throttle.askWhenDue();
    });
    ImportResult result;
    try {
        throttle.ask();
        Connection connection(database);
        SQLite::Transaction transaction(connection.db());
        IdRuns ids;
        {
            // Where the id is the rowid, SQLite names it without a RETURNING,
            // which would cost as much again as the insert; elsewhere the
            // last rowid names another card.
            const bool rowid = idIsRowid(connection);
            Query insert(connection, insertCardStatement(fields.columns, !rowid));
            // A record beyond what SQLite takes in one row is refused before
            // it fills the memory (a device that never ends is one such),
            // the header's too; the header's cells are not counted.
            const auto longest = static_cast<std::size_t>(sqlite3_limit(connection.handle(), SQLITE_LIMIT_LENGTH, -1));
            const std::size_t count = fields.columns.size();
            reader.setLimits(static_cast<std::size_t>(-1), longest);
            if (options.firstLineNames)
                reader.next();
            reader.setLimits(std::max<std::size_t>(count, 1), longest);
            while (reader.next()) {
                if (reader.size() > count)
                    throw StoreError(StoreError::Code::ImportTooManyCells, reader.line(), {}, {});
                for (std::size_t i = 0; i < count; ++i)
                    bindCell(insert, static_cast<int>(i + 1), fields.types[i], reader, i, fields.names[i]);
                if (rowid) {
                    insert.run();
                    ids.add(sqlite3_last_insert_rowid(connection.handle()));
                } else {
                    if (!insert.step() || !insert.holdsInteger(0))
                        throw StoreError(StoreError::Code::NewCardWithoutId);
                    ids.add(insert.int64(0));
                }
                insert.reset();
                ++result.added;
                throttle.add(1);
                if (result.added % kCardsPerLook == 0)
                    throttle.askWhenDue();
            }
        }
        throttle.throughStatements(connection, [&] { transaction.commit(); });
        result.ids = std::move(ids).sorted();
    } catch (const Cancelled&) {
        // The transaction has rolled back on the way out: nothing was added.
        return ImportResult{true, 0, {}};
    }
    return result;
}

} // namespace orvane
