#include "store/FieldChanges.h"

#include "store/Connection.h"
#include "store/Errors.h"
#include "store/Query.h"
#include "store/Rows.h"
#include "store/TextCase.h"
#include "store/ValueText.h"

#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <utility>

namespace orvane {

FieldChanges::FieldChanges(std::vector<std::string> columns, std::vector<FieldType> types,
                           std::vector<std::string> names)
    : columns_(std::move(columns)), types_(std::move(types)), names_(std::move(names))
{
    for (std::size_t i = 0; i < columns_.size(); ++i)
        fields_.push_back({columns_[i], types_[i], names_[i], types_[i]});
}

void FieldChanges::add(std::string name, FieldType type)
{
    fields_.push_back({{}, type, std::move(name), type});
}

void FieldChanges::rename(std::size_t field, std::string name)
{
    fields_.at(field).name = std::move(name);
}

void FieldChanges::changeType(std::size_t field, FieldType type)
{
    PlannedField& planned = fields_.at(field);
    planned.type = type;
    // A field not yet in the file has no values to convert.
    if (planned.added())
        planned.from = type;
}

bool FieldChanges::moveUp(std::size_t field)
{
    if (field == 0 || field >= fields_.size())
        return false;
    std::swap(fields_[field - 1], fields_[field]);
    return true;
}

bool FieldChanges::moveDown(std::size_t field)
{
    return moveUp(field + 1);
}

bool FieldChanges::remove(std::size_t field)
{
    if (fields_.size() <= 1 || field >= fields_.size())
        return false;
    fields_.erase(fields_.begin() + static_cast<std::ptrdiff_t>(field));
    return true;
}

bool FieldChanges::changesAnything() const
{
    if (fields_.size() != columns_.size())
        return true;
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].column != columns_[i] || fields_[i].name != names_[i] || fields_[i].type != types_[i])
            return true;
    return false;
}

bool FieldChanges::rebuildsTable() const
{
    std::size_t kept = 0;
    for (const PlannedField& field : fields_) {
        if (field.retyped())
            return true;
        if (!field.added())
            ++kept;
    }
    return kept != columns_.size();
}

namespace {

bool isNumber(FieldType type)
{
    return type != FieldType::Text;
}

// A value no card holds until the user types one: NULL, the empty text and,
// in a number field, zero.
std::string emptyValueCondition(const std::string& column, FieldType type)
{
    std::string condition = column + " IS NULL OR (typeof(" + column + ")='text' AND " + column + "='')";
    if (isNumber(type))
        condition += " OR (typeof(" + column + ") IN ('integer','real') AND " + column + "=0)";
    return condition;
}

} // namespace

std::int64_t cardsHoldingValues(const std::string& path, const std::string& column, FieldType type)
{
    Connection connection(path);
    Query count(connection,
                "SELECT COUNT(*) FROM data WHERE NOT (" + emptyValueCondition(quoteIdentifier(column), type) + ")");
    count.step();
    return count.int64(0);
}

namespace {

/// A column of the data table as SQLite reports its declaration.
struct DataColumn {
    std::string name;
    std::string type;
    std::string defaultValue; ///< the default's expression as written; empty when none
    bool notNull = false;
};

std::vector<DataColumn> dataColumns(Connection& connection)
{
    Query info(connection, "SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info('data')");
    std::vector<DataColumn> columns;
    while (info.step())
        columns.push_back({columnText(info.handle(), 0), columnText(info.handle(), 1), columnText(info.handle(), 3),
                           info.int64(2) != 0});
    return columns;
}

const DataColumn* findColumn(const std::vector<DataColumn>& columns, std::string_view name)
{
    for (const DataColumn& column : columns)
        if (equalIgnoringAsciiCase(column.name, name))
            return &column;
    return nullptr;
}

// The number N of a column named fieldN, letter case ignored.
std::optional<std::uint64_t> fieldNumber(std::string_view name)
{
    constexpr std::string_view prefix = "field";
    if (name.size() <= prefix.size() || !equalIgnoringAsciiCase(name.substr(0, prefix.size()), prefix))
        return std::nullopt;
    const std::string_view digits = name.substr(prefix.size());
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return number;
}

// Names for the added fields' columns: "field" and the numbers after the
// highest any column of data uses, so that no column ever gets the name of
// one that went before it in the same change.
std::vector<std::string> newColumnNames(const std::vector<DataColumn>& columns, std::size_t count)
{
    std::uint64_t next = 0;
    for (const DataColumn& column : columns)
        if (const auto number = fieldNumber(column.name); number && *number >= next)
            next = *number + 1;
    std::vector<std::string> names;
    while (names.size() < count) {
        std::string name = "field" + std::to_string(next++);
        if (!findColumn(columns, name))
            names.push_back(std::move(name));
    }
    return names;
}

// Columns as the program names them stand bare, as card files have always
// been written; any other name is quoted.
std::string columnIdentifier(const std::string& name)
{
    return fieldNumber(name) ? name : quoteIdentifier(name);
}

// A kept column's definition as it was declared, so that its values keep
// their affinity in the new table. For a column the program made this is
// exactly the card-file definition.
std::string declarationOf(const DataColumn& column)
{
    std::string declaration = column.type;
    const auto append = [&](std::string_view part) {
        if (!declaration.empty())
            declaration += ' ';
        declaration += part;
    };
    if (column.notNull)
        append("NOT NULL");
    if (!column.defaultValue.empty()) {
        append("DEFAULT ");
        declaration += column.defaultValue;
    }
    return declaration;
}

/// The rows of fields the changes started from, by their ids.
std::vector<std::int64_t> fieldRowIds(Connection& connection, const FieldChanges& changes)
{
    Query fields(connection, "SELECT id, name, fieldtype FROM fields ORDER BY id");
    std::vector<std::int64_t> ids;
    const std::vector<std::string>& columns = changes.originalColumns();
    while (fields.step()) {
        const std::size_t i = ids.size();
        if (i >= columns.size() || !fields.holdsInteger(0) || columnText(fields.handle(), 1) != columns[i]
            || fieldTypeFromText(columnText(fields.handle(), 2)) != changes.originalTypes()[i])
            throw StoreError(StoreError::Code::FieldsChangedElsewhere);
        ids.push_back(fields.int64(0));
    }
    if (ids.size() != columns.size())
        throw StoreError(StoreError::Code::FieldsChangedElsewhere);
    return ids;
}

std::size_t originalIndex(const FieldChanges& changes, const std::string& column)
{
    const std::vector<std::string>& columns = changes.originalColumns();
    return static_cast<std::size_t>(std::find(columns.begin(), columns.end(), column) - columns.begin());
}

// The rows of fields as the changes leave them: ascending id is the field
// order, so the rows keep the ids they hold between them, given out anew in
// the new order. Columns of fields other programs added stay with their row.
void rewriteFieldRows(Connection& connection, const FieldChanges& changes, const std::vector<std::int64_t>& ids,
                      const std::vector<std::string>& addedColumns)
{
    std::vector<bool> kept(ids.size(), false);
    std::vector<std::int64_t> order;
    std::size_t added = 0;
    for (const PlannedField& field : changes.fields()) {
        if (field.added()) {
            Query insert(connection, std::string(kInsertField) + " RETURNING id");
            insert.bind(1, addedColumns[added++]);
            insert.bind(2, field.name);
            insert.bind(3, fieldTypeText(field.type));
            if (!insert.step() || !insert.holdsInteger(0))
                throw StoreError(StoreError::Code::FieldsChangedElsewhere);
            order.push_back(insert.int64(0));
            insert.run();
            continue;
        }
        const std::size_t i = originalIndex(changes, field.column);
        kept[i] = true;
        order.push_back(ids[i]);
        if (field.name != changes.originalNames()[i]) {
            Query rename(connection, "UPDATE fields SET fieldname=? WHERE id=?");
            rename.bind(1, field.name);
            rename.bind(2, ids[i]);
            rename.run();
        }
        if (field.retyped()) {
            Query retype(connection, "UPDATE fields SET fieldtype=? WHERE id=?");
            retype.bind(1, fieldTypeText(field.type));
            retype.bind(2, ids[i]);
            retype.run();
        }
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (kept[i])
            continue;
        Query remove(connection, "DELETE FROM fields WHERE id=?");
        remove.bind(1, ids[i]);
        remove.run();
    }

    std::vector<std::int64_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    if (sorted == order)
        return;
    // Through ids no row holds, so that no two rows ever share one.
    const std::int64_t below = std::min<std::int64_t>(sorted.front(), 0) - 1;
    Query move(connection, "UPDATE fields SET id=? WHERE id=?");
    for (std::size_t k = 0; k < order.size(); ++k) {
        move.bind(1, below - static_cast<std::int64_t>(k));
        move.bind(2, order[k]);
        move.run();
        move.reset();
    }
    for (std::size_t k = 0; k < order.size(); ++k) {
        move.bind(1, sorted[k]);
        move.bind(2, below - static_cast<std::int64_t>(k));
        move.run();
        move.reset();
    }
}

/// What the copy of the cards tells the conversion: where it is, and the
/// first value that did not convert.
struct Copying {
    const std::vector<PlannedField>* fields = nullptr;
    ProgressThrottle* throttle = nullptr;
    std::optional<StoreError> refusal;
    std::int64_t refusedId = 0;
};

void appendInteger(std::string& out, std::int64_t value)
{
    std::array<char, 24> buffer{};
    out.append(buffer.data(), std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr);
}

// The value's text as the CSV export writes it: digits, the shortest text
// of a REAL that reads back to it, a text as it is.
std::string valueText(sqlite3_value* value)
{
    std::string text;
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        appendInteger(text, sqlite3_value_int64(value));
        break;
    case SQLITE_FLOAT:
        appendShortestReal(text, sqlite3_value_double(value));
        break;
    default:
        if (const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value)))
            text.assign(bytes, static_cast<std::size_t>(sqlite3_value_bytes(value)));
        break;
    }
    return text;
}

StoreError::Code refusalCode(ExactNumber outcome, FieldType type)
{
    using enum StoreError::Code;
    if (outcome == ExactNumber::OutOfRange)
        return ChangeOutOfRange;
    // Text that is no number is no whole number either, as the import says.
    return type == FieldType::Integer ? ChangeNotWholeNumber : ChangeNotNumber;
}

// orvane_convert(value, id, field): the value converted to the type planned
// for field number `field`; an error, noted in the copy, when it does not convert.
void convertValue(sqlite3_context* context, int, sqlite3_value** arguments) noexcept
{
    auto* copying = static_cast<Copying*>(sqlite3_user_data(context));
    sqlite3_value* value = arguments[0];
    const int storage = sqlite3_value_type(value);
    try {
        const PlannedField& field = (*copying->fields)[static_cast<std::size_t>(sqlite3_value_int64(arguments[2]))];
        if (storage == SQLITE_NULL || storage == SQLITE_BLOB) {
            sqlite3_result_value(context, value);
            return;
        }
        const std::string text = valueText(value);
        ExactNumber outcome = ExactNumber::Valid;
        switch (field.type) {
        case FieldType::Text:
            sqlite3_result_text64(context, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            return;
        case FieldType::Integer: {
            std::int64_t number = 0;
            if (storage == SQLITE_INTEGER)
                number = sqlite3_value_int64(value);
            else if (!text.empty())
                outcome = exactInteger(text, number);
            if (outcome == ExactNumber::Valid) {
                sqlite3_result_int64(context, number);
                return;
            }
            break;
        }
        case FieldType::Real: {
            double number = 0.0;
            if (storage == SQLITE_FLOAT)
                number = sqlite3_value_double(value);
            else if (!text.empty())
                outcome = exactReal(text, number);
            if (outcome == ExactNumber::Valid) {
                sqlite3_result_double(context, number);
                return;
            }
            break;
        }
        }
        copying->refusedId = sqlite3_value_int64(arguments[1]);
        copying->refusal.emplace(refusalCode(outcome, field.type), 0, field.name, text);
        sqlite3_result_error(context, "value does not convert", -1);
    } catch (...) {
        sqlite3_result_error_nomem(context);
    }
}

// orvane_card(id): the id, counting the card for the progress.
void countCard(sqlite3_context* context, int, sqlite3_value** arguments) noexcept
{
    auto* copying = static_cast<Copying*>(sqlite3_user_data(context));
    copying->throttle->add(1);
    sqlite3_result_value(context, arguments[0]);
}

void createFunction(Connection& connection, const char* name, int arguments,
                    void (*function)(sqlite3_context*, int, sqlite3_value**), Copying& copying)
{
    const int rc = sqlite3_create_function_v2(connection.handle(), name, arguments, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                                              &copying, function, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw SQLite::Exception(connection.handle(), rc);
}

std::string unusedTableName(Connection& connection)
{
    for (int n = 1;; ++n) {
        std::string name = n == 1 ? "data_before_change" : "data_before_change" + std::to_string(n);
        Query taken(connection, "SELECT 1 FROM sqlite_master WHERE name=? COLLATE NOCASE");
        taken.bind(1, name);
        if (!taken.step())
            return name;
    }
}

std::optional<std::int64_t> counterOfData(Connection& connection)
{
    Query table(connection, "SELECT 1 FROM sqlite_master WHERE name='sqlite_sequence'");
    if (!table.step())
        return std::nullopt;
    Query counter(connection, "SELECT seq FROM sqlite_sequence WHERE name='data'");
    if (!counter.step() || !counter.holdsInteger(0))
        return std::nullopt;
    return counter.int64(0);
}

// The new table counts on from where the old one stood, so no id of a
// deleted card is ever given out again.
void restoreCounter(Connection& connection, std::int64_t counter)
{
    Query raise(connection, "UPDATE sqlite_sequence SET seq=?1 WHERE name='data' AND seq<?1");
    raise.bind(1, counter);
    raise.run();
    Query insert(connection, "INSERT INTO sqlite_sequence (name, seq) SELECT 'data', ?1 "
                             "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name='data')");
    insert.bind(1, counter);
    insert.run();
}

std::vector<std::string> indexesAndTriggers(Connection& connection)
{
    Query schema(connection, "SELECT sql FROM sqlite_master WHERE tbl_name='data' AND type IN ('index','trigger') "
                             "AND sql IS NOT NULL ORDER BY rowid");
    std::vector<std::string> statements;
    while (schema.step())
        statements.push_back(columnText(schema.handle(), 0));
    return statements;
}

void refuseIdsThatAreNoIntegers(Connection& connection)
{
    Query ids(connection, "SELECT 1 FROM data WHERE typeof(id)<>'integer' LIMIT 1");
    if (ids.step())
        throw StoreError(StoreError::Code::CardIdNotInteger);
}

// The card-file shape of the data table for the planned fields, followed by
// the columns no field names.
void rebuildData(Connection& connection, const FieldChanges& changes, const std::vector<DataColumn>& columns,
                 const std::vector<std::string>& addedColumns, ProgressThrottle& throttle)
{
    refuseIdsThatAreNoIntegers(connection);
    const std::vector<PlannedField>& fields = changes.fields();
    const std::vector<std::string> schema = indexesAndTriggers(connection);
    const std::optional<std::int64_t> counter = counterOfData(connection);
    const std::string old = unusedTableName(connection);

    std::string create = "CREATE TABLE data (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL";
    std::string into = "INSERT INTO data (id";
    std::string select = "SELECT orvane_card(id)";
    std::size_t added = 0;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const PlannedField& field = fields[k];
        const std::string column = field.added() ? addedColumns[added++] : field.column;
        const DataColumn* declared = field.added() ? nullptr : findColumn(columns, column);
        if (!field.added() && declared == nullptr)
            throw StoreError(StoreError::Code::ColumnNotInData, column);
        create += ',' + columnIdentifier(column) + ' ';
        create +=
            field.added() || field.retyped() ? std::string(columnDefinition(field.type)) : declarationOf(*declared);
        if (field.added())
            continue;
        into += ", " + columnIdentifier(column);
        select += field.retyped() ? ", orvane_convert(" + quoteIdentifier(column) + ", id, " + std::to_string(k) + ")"
                                  : ", " + quoteIdentifier(column);
    }
    // Columns no field names belong to other programs: they stay as they are.
    const std::vector<std::string>& original = changes.originalColumns();
    for (const DataColumn& column : columns) {
        if (equalIgnoringAsciiCase(column.name, "id")
            || std::any_of(original.begin(), original.end(),
                           [&](const std::string& name) { return equalIgnoringAsciiCase(name, column.name); }))
            continue;
        create += ',' + quoteIdentifier(column.name) + ' ' + declarationOf(column);
        into += ", " + quoteIdentifier(column.name);
        select += ", " + quoteIdentifier(column.name);
    }
    create += ");";
    into += ") ";
    select += " FROM " + quoteIdentifier(old) + " ORDER BY id";

    Copying copying;
    copying.fields = &fields;
    copying.throttle = &throttle;
    createFunction(connection, "orvane_convert", 3, convertValue, copying);
    createFunction(connection, "orvane_card", 1, countCard, copying);

    // The old table is renamed first, so that the new one is created under
    // its own name, in exactly the card-file shape; the legacy rename leaves
    // views and triggers elsewhere naming "data", which they name again
    // once the new table stands.
    execute(connection, "PRAGMA legacy_alter_table=ON");
    execute(connection, ("ALTER TABLE data RENAME TO " + quoteIdentifier(old)).c_str());
    execute(connection, "PRAGMA legacy_alter_table=OFF");
    execute(connection, create.c_str());
    try {
        throttle.throughStatements(connection, [&] { execute(connection, (into + select).c_str()); });
    } catch (const SQLite::Exception&) {
        if (!copying.refusal)
            throw;
        Query position(connection, "SELECT COUNT(*) FROM " + quoteIdentifier(old) + " WHERE id<=?");
        position.bind(1, copying.refusedId);
        position.step();
        const StoreError& refusal = *copying.refusal;
        throw StoreError(refusal.code(), position.int64(0), refusal.name(), refusal.cell());
    }
    throttle.throughStatements(connection,
                               [&] { execute(connection, ("DROP TABLE " + quoteIdentifier(old)).c_str()); });
    if (counter)
        restoreCounter(connection, *counter);
    for (const std::string& statement : schema)
        execute(connection, statement.c_str());
}

void refuseBrokenForeignKeys(Connection& connection)
{
    Query check(connection, "PRAGMA foreign_key_check");
    if (check.step())
        throw SQLite::Exception("FOREIGN KEY constraint failed", SQLITE_CONSTRAINT);
}

std::int64_t countAll(Connection& connection)
{
    Query count(connection, kCountCards);
    count.step();
    return count.int64(0);
}

} // namespace

FieldChangeResult applyFieldChanges(const std::string& path, const FieldChanges& changes,
                                    const ProgressListener& progress)
{
    ProgressThrottle throttle(progress);
    FieldChangeResult result;
    try {
        Connection connection(path);
        // As SQLite's own procedure for changing a table asks: the old table
        // goes while the new one takes its place, which must not cascade.
        execute(connection, "PRAGMA foreign_keys=OFF");
        // A rebuild writes every page of the table: with the small cache
        // other commands use, pages spill to the file before the commit and
        // each spill syncs the journal first.
        execute(connection, "PRAGMA cache_size=-2000");
        SQLite::Transaction transaction(connection.db(), SQLite::TransactionBehavior::IMMEDIATE);
        const std::vector<std::int64_t> ids = fieldRowIds(connection, changes);
        const std::vector<DataColumn> columns = dataColumns(connection);
        std::size_t addedCount = 0;
        for (const PlannedField& field : changes.fields())
            addedCount += field.added() ? 1 : 0;
        const std::vector<std::string> addedColumns = newColumnNames(columns, addedCount);

        if (changes.rebuildsTable()) {
            throttle.raiseTotal(countAll(connection));
            throttle.ask();
            rebuildData(connection, changes, columns, addedColumns, throttle);
        } else {
            std::size_t added = 0;
            for (const PlannedField& field : changes.fields())
                if (field.added())
                    execute(connection, ("ALTER TABLE data ADD COLUMN " + addedColumns[added++] + ' '
                                         + std::string(columnDefinition(field.type)))
                                            .c_str());
        }
        rewriteFieldRows(connection, changes, ids, addedColumns);
        refuseBrokenForeignKeys(connection);
        throttle.throughStatements(connection, [&] { transaction.commit(); });
        std::size_t added = 0;
        for (const PlannedField& field : changes.fields())
            result.columns.push_back(field.added() ? addedColumns[added++] : field.column);
    } catch (const Cancelled&) {
        // The transaction has rolled back on the way out: nothing changed.
        return FieldChangeResult{true, {}};
    }
    return result;
}

} // namespace orvane
