#include "store/Importer.h"

#include "store/Connection.h"
#include "store/Errors.h"
#include "store/Query.h"
#include "store/TextCase.h"
#include "store/ValueText.h"

#include <SQLiteCpp/Transaction.h>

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
        insert.bind(position, text);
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
    RecordReader reader(source, options.separator);
    ProgressThrottle throttle(progress);
    ImportResult result;
    try {
        throttle.ask();
        Connection connection(database);
        SQLite::Transaction transaction(connection.db());
        {
            Query insert(connection, insertCardStatement(fields.columns));
            if (options.firstLineNames)
                reader.next();
            const std::size_t count = fields.columns.size();
            while (reader.next()) {
                if (reader.size() > count)
                    throw StoreError(StoreError::Code::ImportTooManyCells, reader.line(), {}, {});
                for (std::size_t i = 0; i < count; ++i)
                    bindCell(insert, static_cast<int>(i + 1), fields.types[i], reader, i, fields.names[i]);
                if (!insert.step() || !insert.holdsInteger(0))
                    throw StoreError(StoreError::Code::NewCardWithoutId);
                if (result.added == 0)
                    result.firstId = insert.int64(0);
                insert.reset();
                ++result.added;
                throttle.add(1);
                if (result.added % kCardsPerLook == 0)
                    throttle.askWhenDue();
            }
        }
        throttle.throughStatements(connection, [&] { transaction.commit(); });
    } catch (const Cancelled&) {
        // The transaction has rolled back on the way out: nothing was added.
        return ImportResult{true, 0, 0};
    }
    return result;
}

} // namespace orvane
