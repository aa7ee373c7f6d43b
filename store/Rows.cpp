/*
 * Finds result columns by name and turns the current row's values into text or numbers. One
 * decision, shownKind(), rules how a value shows: NULL shows nothing, a declared kind wins, and
 * only an untyped column goes by what is stored. ResultColumns settles positions and kinds once
 * for a statement, so reading a row needs no name lookup. The readers hold no row of their own:
 * the caller steps the statement and passes it in.
 */
#include "store/Rows.h"

#include "store/Errors.h"
#include "store/TextCase.h"

#include <sqlite3.h>

#include <array>
#include <charconv>

namespace orvane {

int resultColumn(sqlite3_stmt* statement, std::string_view name)
{
    const int count = sqlite3_column_count(statement);
    // The first match wins where two result columns share a name.
    for (int i = 0; i < count; ++i) {
        const char* columnName = sqlite3_column_name(statement, i);
        if (columnName != nullptr && equalIgnoringAsciiCase(columnName, name))
            return i;
    }
    throw StoreError(StoreError::Code::MissingColumn, std::string(name));
}

std::string columnText(sqlite3_stmt* statement, int column)
{
    // The text is asked for before its length: this call may convert the value, and the byte count
    // then fits the converted form. Taking the length from SQLite keeps zero bytes inside the
    // text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

namespace {

// How a value shows: by the column's declared type, or by its own storage
// class when the column has none; nothing for NULL.
std::optional<ColumnKind> shownKind(sqlite3_stmt* statement, int column, ColumnKind kind)
{
    const int storage = sqlite3_column_type(statement, column);
    if (storage == SQLITE_NULL)
        return std::nullopt;
    // A blob without a declared type falls to Text with the rest.
    if (kind == ColumnKind::Untyped)
        return storage == SQLITE_INTEGER ? ColumnKind::Integer
               : storage == SQLITE_FLOAT ? ColumnKind::Real
                                         : ColumnKind::Text;
    return kind;
}

} // namespace

void appendValueText(std::string& out, sqlite3_stmt* statement, int column, ColumnKind declared)
{
    const std::optional<ColumnKind> kind = shownKind(statement, column, declared);
    if (!kind)
        return;
    switch (*kind) {
    case ColumnKind::Integer: {
        // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot
        // run out of room.
        std::array<char, 24> buffer{};
        const auto value = static_cast<long long>(sqlite3_column_int64(statement, column));
        out.append(buffer.data(), std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr);
        return;
    }
    case ColumnKind::Real:
        appendReal(out, sqlite3_column_double(statement, column));
        return;
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        if (text != nullptr)
            out.append(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
        return;
    }
    }
}

void appendExactText(std::string& out, sqlite3_stmt* statement, int column, ColumnKind declared)
{
    // For NULL the optional is empty and unequal to Real, so the other branch runs and appends
    // nothing.
    if (shownKind(statement, column, declared) == ColumnKind::Real)
        appendShortestReal(out, sqlite3_column_double(statement, column));
    else
        appendValueText(out, statement, column, declared);
}

std::optional<double> shownReal(sqlite3_stmt* statement, int column, ColumnKind kind)
{
    if (shownKind(statement, column, kind) != ColumnKind::Real)
        return std::nullopt;
    return sqlite3_column_double(statement, column);
}

ResultColumns::ResultColumns(sqlite3_stmt* statement, const std::vector<std::string>& names)
{
    index_.reserve(names.size());
    kind_.reserve(names.size());
    // Fields usually follow each other in the result, so the column after the
    // last one found is tried first; a table's column names are unique, so a
    // match there is the only one. Saves a search per field on every fetch.
    int next = 0;
    for (const std::string& name : names) {
        // With result columns ID, A, B and the names A, B, A is searched for and found at 1, then
        // B matches at 2 straight away.
        const char* nextName = next < sqlite3_column_count(statement) ? sqlite3_column_name(statement, next) : nullptr;
        const int column =
            nextName != nullptr && equalIgnoringAsciiCase(nextName, name) ? next : resultColumn(statement, name);
        next = column + 1;
        index_.push_back(column);
        kind_.push_back(columnKind(sqlite3_column_decltype(statement, column)));
    }
}

void ResultColumns::appendText(std::string& out, sqlite3_stmt* statement, std::size_t i) const
{
    appendValueText(out, statement, index_[i], kind_[i]);
}

void ResultColumns::appendExactText(std::string& out, sqlite3_stmt* statement, std::size_t i) const
{
    // The qualifier is needed: inside the class the plain name finds this member, which hides the
    // free function.
    orvane::appendExactText(out, statement, index_[i], kind_[i]);
}

std::string_view ResultColumns::text(sqlite3_stmt* statement, std::size_t i, std::string& scratch) const
{
    const int column = index_[i];
    if (shownKind(statement, column, kind_[i]) == ColumnKind::Text) {
        // No copy: values of megabytes are read as they lie.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                    : std::string_view();
    }
    // The returned view points into `scratch`, so it ends when the caller changes that string; for
    // NULL it is empty.
    scratch.clear();
    appendValueText(scratch, statement, column, kind_[i]);
    return scratch;
}

std::optional<double> ResultColumns::real(sqlite3_stmt* statement, std::size_t i) const
{
    return shownReal(statement, index_[i], kind_[i]);
}

} // namespace orvane
