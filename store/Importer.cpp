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
#include <optional>

namespace orvane {
namespace {

// Reading the clock costs more than a short card; it is read every so many.
constexpr std::int64_t kCardsPerLook = 256;

[[noreturn]] void refuseCell(ExactNumber outcome, const RecordReader& reader, std::size_t cell,
                             const std::string& field)
{
    using enum StoreError::Code;
    const StoreError::Code code = outcome == ExactNumber::NotWhole     ? ImportNotWholeNumber
                                  : outcome == ExactNumber::OutOfRange ? ImportOutOfRange
                                                                       : ImportNotNumber;
    throw StoreError(code, reader.cellLine(cell), field, reader.cell(cell));
}

// Collects ids as runs: a file's ids mostly grow by one, one run then.
class IdRuns {
public:
    void add(std::int64_t id)
    {
        if (!runs_.empty() && runs_.back().last < std::numeric_limits<std::int64_t>::max()
            && runs_.back().last + 1 == id)
            runs_.back().last = id;
        else
            runs_.push_back({id, id});
    }

    std::vector<IdRun> sorted() &&
    {
        std::sort(runs_.begin(), runs_.end(), [](const IdRun& a, const IdRun& b) { return a.first < b.first; });
        std::vector<IdRun> merged;
        for (const IdRun& run : runs_) {
            // Overlapping or touching runs become one.
            if (!merged.empty()
                && (run.first <= merged.back().last
                    || (merged.back().last < std::numeric_limits<std::int64_t>::max()
                        && run.first == merged.back().last + 1)))
                merged.back().last = std::max(merged.back().last, run.last);
            else
                merged.push_back(run);
        }
        return merged;
    }

private:
    std::vector<IdRun> runs_;
};

// Cards go in many to one statement: run once per card, a statement's own
// work (its cursors, the AUTOINCREMENT counter) would cost more than the
// insert itself. RETURNING names each card's id, whatever the id column is.
class CardBatch {
public:
    CardBatch(Connection& connection, const ImportFields& fields, const CellMap* map, IdRuns& ids)
        : connection_(connection), fields_(fields), map_(map), ids_(ids), count_(fields.columns.size())
    {
        const auto variables =
            static_cast<std::size_t>(sqlite3_limit(connection.handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1));
        rows_ = count_ == 0 ? 1 : std::clamp<std::size_t>(variables / count_, 1, kRows);
        full_.emplace(connection_, insertCardStatement(fields.columns, true, rows_));
        texts_.resize(rows_ * count_);
        numbers_.resize(rows_ * count_);
    }

    /// Takes the record's cells as the fields ask; throws for a cell that
    /// breaks its field's rule.
    void add(const RecordReader& reader)
    {
        for (std::size_t i = 0; i < count_; ++i)
            take(reader, i, filled_ * count_ + i);
        if (++filled_ == rows_)
            flush();
    }

    /// Adds the cards taken so far.
    void flush()
    {
        if (filled_ == 0)
            return;
        std::optional<Query> tail;
        Query& insert =
            filled_ == rows_ ? *full_ : tail.emplace(connection_, insertCardStatement(fields_.columns, true, filled_));
        for (std::size_t cell = 0; cell < filled_ * count_; ++cell) {
            const int position = static_cast<int>(cell + 1);
            switch (fields_.types[cell % count_]) {
            case FieldType::Text:
                insert.bindUnowned(position, texts_[cell]);
                break;
            case FieldType::Integer:
                insert.bind(position, numbers_[cell].whole);
                break;
            case FieldType::Real:
                insert.bind(position, numbers_[cell].real);
                break;
            }
        }
        for (std::size_t row = 0; row < filled_; ++row) {
            if (!insert.step() || !insert.holdsInteger(0))
                throw StoreError(StoreError::Code::NewCardWithoutId);
            ids_.add(insert.int64(0));
        }
        insert.run();
        insert.reset();
        filled_ = 0;
    }

private:
    static constexpr std::size_t kRows = 64;

    void take(const RecordReader& reader, std::size_t i, std::size_t cell)
    {
        const std::size_t from = map_ ? map_->cells[i] : i;
        const std::string_view text = from < reader.size() ? reader.cell(from) : std::string_view();
        const std::string& field = fields_.names[i];
        switch (fields_.types[i]) {
        case FieldType::Text:
            texts_[cell].assign(text); // keeps its buffer from card to card
            return;
        case FieldType::Integer: {
            std::int64_t value = 0;
            if (!text.empty())
                if (const ExactNumber outcome = exactInteger(text, value); outcome != ExactNumber::Valid)
                    // Text that is no number is no whole number either, and
                    // that is what the field asks for.
                    refuseCell(outcome == ExactNumber::NotNumber ? ExactNumber::NotWhole : outcome, reader, from,
                               field);
            numbers_[cell].whole = value;
            return;
        }
        case FieldType::Real: {
            double value = 0.0;
            if (!text.empty())
                if (const ExactNumber outcome = exactReal(text, value); outcome != ExactNumber::Valid)
                    refuseCell(outcome, reader, from, field);
            numbers_[cell].real = value;
            return;
        }
        }
    }

    union Number {
        std::int64_t whole;
        double real;
    };

    Connection& connection_;
    const ImportFields& fields_;
    const CellMap* map_;
    IdRuns& ids_;
    std::size_t count_;
    std::size_t rows_ = 1;
    std::size_t filled_ = 0;
    std::optional<Query> full_;
    std::vector<std::string> texts_;
    std::vector<Number> numbers_;
};

} // namespace

RecordReader::ReadListener askingOnBytes(ProgressThrottle& throttle)
{
    return [&throttle](std::int64_t bytes) {
        throttle.raiseTotal(bytes);
        throttle.askWhenDue();
    };
}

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
    RecordReader reader(std::move(source), options.separator, options.encoding, askingOnBytes(throttle));
    try {
        throttle.ask();
        Connection connection(database);
        SQLite::Transaction transaction(connection.db());
        ImportResult result = importInto(connection, fields, reader, options, throttle);
        throttle.throughStatements(connection, [&] { transaction.commit(); });
        return result;
    } catch (const Cancelled&) {
        // The transaction has rolled back on the way out: nothing was added.
        return ImportResult{true, 0, {}};
    }
}

ImportResult importInto(Connection& connection, const ImportFields& fields, RecordReader& reader,
                        const ImportOptions& options, ProgressThrottle& throttle, const CellMap* map)
{
    ImportResult result;
    IdRuns ids;
    {
        CardBatch batch(connection, fields, map, ids);
        // A record beyond what SQLite takes in one row is refused before
        // it fills the memory (a device that never ends is one such),
        // the header's too; the header's cells are not counted.
        const auto longest = static_cast<std::size_t>(sqlite3_limit(connection.handle(), SQLITE_LIMIT_LENGTH, -1));
        const std::size_t width = map ? map->width : fields.columns.size();
        reader.setLimits(static_cast<std::size_t>(-1), longest);
        if (options.firstLineNames)
            reader.next();
        reader.setLimits(std::max<std::size_t>(width, 1), longest);
        while (reader.next()) {
            if (reader.size() > width)
                throw StoreError(StoreError::Code::ImportTooManyCells, reader.line(), {}, {});
            batch.add(reader);
            ++result.added;
            throttle.add(1);
            if (result.added % kCardsPerLook == 0)
                throttle.askWhenDue();
        }
        batch.flush();
    }
    result.ids = std::move(ids).sorted();
    return result;
}

} // namespace orvane
