/*
 * Works out field types from a text and builds a new card file from one. Reading the columns feeds
 * each record's cells to one type guess per column; creating the file makes the tables and hands
 * the reader to importInto, all inside one transaction. Both ask a throttle by record count and by
 * bytes read, and both catch the Cancelled it throws and turn it into a return value.
 */
#include "store/FieldsFromText.h"

#include "store/Connection.h"
#include "store/Errors.h"
#include "store/TextCase.h"
#include "store/ValueText.h"

#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace orvane {
namespace {

// How wide and how long a record may be to become a card: what SQLite's
// limits let a row of `data` (its id and one column per field) hold.
struct RowLimits {
    std::size_t cells;
    std::size_t bytes;
};

RowLimits rowLimits()
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr);
    // Passing -1 reads a limit without changing it. One column is kept for the card's id, so a
    // limit of 2000 columns leaves 1999 cells.
    const RowLimits limits{static_cast<std::size_t>(std::max(sqlite3_limit(db, SQLITE_LIMIT_COLUMN, -1) - 1, 1)),
                           static_cast<std::size_t>(sqlite3_limit(db, SQLITE_LIMIT_LENGTH, -1))};
    sqlite3_close(db);
    return limits;
}

// "007" or "-01067": a number would keep none of its leading zeros.
bool beginsWithZeros(std::string_view cell)
{
    std::size_t i = 0;
    while (i < cell.size() && (cell[i] == ' ' || cell[i] == '\t'))
        ++i;
    if (i < cell.size() && (cell[i] == '+' || cell[i] == '-'))
        ++i;
    // A digit must follow the zero, so "0" and "0.5" do not match. For "-01067" the sign moves i
    // to 1, where "0" and then "1" make it true.
    return i + 1 < cell.size() && cell[i] == '0' && cell[i + 1] >= '0' && cell[i + 1] <= '9';
}

} // namespace

bool looksLikeFieldNames(const std::vector<std::string>& cells)
{
    if (cells.empty())
        return false;
    std::set<std::string> seen;
    for (const std::string& cell : cells) {
        double number = 0;
        if (cell.empty() || exactReal(cell, number) == ExactNumber::Valid || !seen.insert(foldCase(cell)).second)
            return false;
    }
    return true;
}

void ColumnTypeGuess::add(std::string_view cell)
{
    // The import takes an empty cell as any field's default.
    if (cell.empty() || seen_ == Seen::Text)
        return;
    if (beginsWithZeros(cell)) {
        seen_ = Seen::Text;
        return;
    }
    // The guess only moves on, from Integers to Reals to Text. With "1", "2.5", "3" the second
    // cell gives Reals, and the third then skips the whole number test, which would otherwise set
    // the column back to Integers.
    if (seen_ != Seen::Reals) {
        std::int64_t whole = 0;
        if (exactInteger(cell, whole) == ExactNumber::Valid) {
            seen_ = Seen::Integers;
            return;
        }
    }
    double real = 0;
    seen_ = exactReal(cell, real) == ExactNumber::Valid ? Seen::Reals : Seen::Text;
}

FieldType ColumnTypeGuess::type() const noexcept
{
    switch (seen_) {
    case Seen::Integers:
        return FieldType::Integer;
    case Seen::Reals:
        return FieldType::Real;
    case Seen::Nothing:
    case Seen::Text:
        break;
    }
    return FieldType::Text;
}

std::optional<TextColumns> readColumns(TextSample source, const ImportOptions& options,
                                       const ProgressListener& progress)
{
    ProgressThrottle throttle(progress);
    RecordReader reader(std::move(source), options.separator, options.encoding, askingOnBytes(throttle));
    try {
        throttle.ask();
        const RowLimits limits = rowLimits();
        // Set before the first record is read, so that the line of names is bounded as well.
        reader.setLimits(limits.cells, limits.bytes);
        TextColumns columns;
        std::vector<ColumnTypeGuess> guesses;
        if (options.firstLineNames && reader.next()) {
            for (std::size_t i = 0; i < reader.size(); ++i)
                columns.names.emplace_back(reader.cell(i));
            guesses.resize(reader.size());
        }
        while (reader.next()) {
            // A wider record adds columns that start with no guess; cells that earlier records
            // lack there count for nothing, like empty ones.
            if (reader.size() > guesses.size())
                guesses.resize(reader.size());
            for (std::size_t i = 0; i < reader.size(); ++i)
                guesses[i].add(reader.cell(i));
            ++columns.records;
            throttle.add(1);
            if (columns.records % 256 == 0)
                throttle.askWhenDue();
        }
        for (const ColumnTypeGuess& guess : guesses)
            columns.types.push_back(guess.type());
        return columns;
    } catch (const Cancelled&) {
        return std::nullopt;
    }
}

ImportResult createCardFileFromText(const std::string& path, const std::vector<FieldDef>& fields,
                                    const std::vector<std::size_t>& cells, std::size_t width, TextSample source,
                                    const ImportOptions& options, const ImportProgress& progress)
{
    namespace fs = std::filesystem;
    std::error_code unknown;
    // Only a file this command made may go again; one the user chose to
    // overwrite keeps what it held, as the rolled back transaction leaves it.
    const bool existed = fs::exists(fs::symlink_status(path, unknown));
    // Relies on `existed` being read before the connection creates the file. The link itself was
    // checked, not its target, so a dangling link counts as existing and is kept.
    const auto removeNewFile = [&] {
        if (existed)
            return;
        std::error_code ignored;
        fs::remove(path + "-journal", ignored);
        fs::remove(path, ignored);
    };

    ImportFields importFields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        importFields.columns.push_back(columnNameFor(i));
        importFields.types.push_back(fields[i].type);
        importFields.names.push_back(fields[i].name);
    }
    const CellMap map{cells, width};

    ProgressThrottle throttle(progress);
    RecordReader reader(std::move(source), options.separator, options.encoding, askingOnBytes(throttle));
    try {
        throttle.ask();
        ImportResult result;
        {
            // This scope ends the transaction and then the connection before a catch clause runs,
            // so the file is rolled back and closed by the time it is removed.
            Connection connection(path, OpenMode::Create);
            SQLite::Transaction transaction(connection.db());
            createCardFileTables(connection, fields);
            result = importInto(connection, importFields, reader, options, throttle, &map);
            // importInto has flushed its last partial batch by now but does not commit; an
            // exception before the commit undoes the tables along with the cards.
            throttle.throughStatements(connection, [&] { transaction.commit(); });
        }
        return result;
    } catch (const Cancelled&) {
        removeNewFile();
        return ImportResult{true, 0, {}};
    } catch (...) {
        removeNewFile();
        throw;
    }
}

} // namespace orvane
