/*
 * Runs each benchmark command as plain SQLite calls, to stand beside the store's version of it. A
 * command opens a BareDb, prepares BareStatements on it, steps them and leaves finalizing and
 * closing to the destructors. Inner braces end a statement before the COMMIT that follows it, and
 * a statement must also be gone before its connection closes. A failed open, prepare or step
 * becomes an exception, and closing the connection then rolls back a transaction left open.
 */
#include "bench/BareStatements.h"

#include "bench/Timing.h"
#include "store/CardFile.h"
#include "store/TextCase.h"

#include <cstdio>
#include <stdexcept>

namespace bench {

namespace {

// The message is copied into the exception before unwinding closes the connection. db is null when
// SQLite could not allocate a handle.
[[noreturn]] void fail(sqlite3* db, const char* what)
{
    throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "?"));
}

void run(const BareDb& db, const std::string& sql)
{
    // Only the first statement in sql is compiled, so several at once have to go through
    // bareScript.
    BareStatement statement(db, sql);
    while (statement.step()) {
    }
}

// Reads every column of the current row in its own storage class: the least
// any reader has to do.
void touchRow(sqlite3_stmt* st)
{
    std::uint64_t sum = 0;
    const int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i) {
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER:
            sum += static_cast<std::uint64_t>(sqlite3_column_int64(st, i));
            break;
        case SQLITE_FLOAT:
            sum += static_cast<std::uint64_t>(sqlite3_column_double(st, i));
            break;
        case SQLITE_NULL:
            break;
        default:
            // Blobs land here too. Asking for the text makes SQLite produce it, and only its
            // address is summed. The byte count comes second because it then refers to that text.
            sum += reinterpret_cast<std::uintptr_t>(sqlite3_column_text(st, i));
            sum += static_cast<std::uint64_t>(sqlite3_column_bytes(st, i));
        }
    }
    keep(sum);
}

std::int64_t count(const BareDb& db)
{
    BareStatement count(db, orvane::kCountCards);
    count.step();
    return sqlite3_column_int64(count.get(), 0);
}

} // namespace

BareDb::BareDb(const std::string& path)
{
    // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new empty database.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail(db_, "open");
}

BareDb::~BareDb()
{
    sqlite3_close(db_);
}

BareStatement::BareStatement(const BareDb& db, const std::string& sql) : db_(db.get())
{
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st_, nullptr) != SQLITE_OK)
        fail(db_, "prepare");
}

BareStatement::~BareStatement()
{
    sqlite3_finalize(st_);
}

bool BareStatement::step()
{
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail(db_, "step");
    return false;
}

void bareLoad(const std::string& path)
{
    BareDb db(path);
    {
        BareStatement fields(db, orvane::kSelectFields);
        while (fields.step())
            touchRow(fields.get());
    }
    {
        // Load checks the data table's columns against the field list.
        BareStatement columns(db, orvane::kAllData);
    }
    if (count(db) > 0) {
        BareStatement first(db, orvane::kFirstCard);
        if (first.step())
            touchRow(first.get());
    }
}

void bareShow(const std::string& path, const std::string& terms, std::int64_t offset)
{
    BareDb db(path);
    BareStatement card(db, orvane::cardAtStatement(terms, offset));
    if (card.step())
        touchRow(card.get());
}

void bareSave(const std::string& path, const std::vector<std::string>& columns, const std::vector<TypedValue>& values,
              std::int64_t id)
{
    BareDb db(path);
    run(db, "BEGIN");
    {
        const std::vector<std::string_view> names(columns.begin(), columns.end());
        BareStatement update(db, orvane::updateCardStatement(names));
        const int count = static_cast<int>(values.size());
        // SQLite numbers parameters from 1, so value i goes to i + 1 and the id takes the number
        // after the last value: with three columns the values are 1 to 3 and the id is 4. values
        // therefore needs one entry per column, in the same order.
        for (int i = 0; i < count; ++i) {
            const TypedValue& v = values[static_cast<std::size_t>(i)];
            if (v.kind == SQLITE_INTEGER)
                sqlite3_bind_int64(update.get(), i + 1, v.integer);
            else if (v.kind == SQLITE_FLOAT)
                sqlite3_bind_double(update.get(), i + 1, v.real);
            else
                sqlite3_bind_text(update.get(), i + 1, v.text.data(), static_cast<int>(v.text.size()),
                                  SQLITE_TRANSIENT);
        }
        sqlite3_bind_int64(update.get(), count + 1, id);
        update.step();
    }
    run(db, "COMMIT");
}

std::int64_t bareAdd(const std::string& path)
{
    std::int64_t id = 0;
    std::int64_t cards = 0;
    {
        BareDb db(path);
        run(db, "BEGIN");
        {
            BareStatement insert(db, orvane::kInsertCard);
            if (insert.step())
                id = sqlite3_column_int64(insert.get(), 0);
            // The insert hands back the new id as a row, so it is stepped past that row to its end
            // before the COMMIT.
            while (insert.step()) {
            }
        }
        run(db, "COMMIT");
        cards = count(db);
    }
    // The count was taken after the insert, so with 5 cards the last one in id order is at offset
    // 4. The first connection is closed by now, and bareShow opens another.
    bareShow(path, orvane::kOrderById, cards - 1);
    return id;
}

void bareDelete(const std::string& path, std::int64_t id)
{
    std::int64_t cards = 0;
    {
        BareDb db(path);
        run(db, "BEGIN");
        {
            BareStatement remove(db, orvane::kDeleteCard);
            sqlite3_bind_int64(remove.get(), 1, id);
            remove.step();
        }
        run(db, "COMMIT");
        cards = count(db);
    }
    // Deleting the only card leaves a count of 0, and there is then no last card to fetch.
    if (cards > 0)
        bareShow(path, orvane::kOrderById, cards - 1);
}

std::int64_t bareSearch(const std::string& path, const std::string& terms, const std::string& wanted)
{
    const orvane::TextMatcher matcher(wanted);
    BareDb db(path);
    keep(static_cast<std::uint64_t>(count(db)));
    BareStatement rows(db, orvane::orderedCardsStatement(terms));
    sqlite3_stmt* st = rows.get();
    const int n = sqlite3_column_count(st);
    std::int64_t found = 0;
    while (rows.step()) {
        for (int i = 1; i < n; ++i) { // column 0 is the id
            // A NULL column gives a null pointer and 0 bytes and is tested as an empty string.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            if (matcher.foundIn({text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(st, i))})) {
                ++found;
                // One matching field is enough: a card with the text in two fields still counts
                // once.
                break;
            }
        }
    }
    return found;
}

void bareExport(const std::string& path, const std::string& query, const std::string& target)
{
    // Opened before the database, so a target that cannot be written fails before any SQL runs.
    std::FILE* out = std::fopen(target.c_str(), "wb");
    if (!out)
        throw std::runtime_error("cannot write " + target);
    {
        BareDb db(path);
        BareStatement rows(db, query);
        sqlite3_stmt* st = rows.get();
        const int n = sqlite3_column_count(st);
        while (rows.step()) {
            for (int i = 1; i < n; ++i) { // column 0 is the id, which is not written
                const auto* text = sqlite3_column_text(st, i);
                std::fwrite(text, 1, static_cast<std::size_t>(sqlite3_column_bytes(st, i)), out);
                // With n = 4, columns 1 and 2 are followed by a tab and column 3 by the line end.
                std::fputc(i + 1 == n ? '\n' : '\t', out);
            }
        }
    }
    // stdio buffers its output, so a full disk may show up only when fclose flushes the rest.
    if (std::fclose(out) != 0)
        throw std::runtime_error("cannot write " + target);
}

void bareRebuild(const std::string& path, const std::vector<std::string>& columns, const std::string& selected)
{
    std::string create = "CREATE TABLE new_data (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL";
    for (const std::string& column : columns)
        create += "," + column;
    create += ")";
    BareDb db(path);
    run(db, "BEGIN");
    run(db, create);
    // The INSERT names no columns, so selected must give one value for each entry of columns after
    // the id, in the same order.
    run(db, "INSERT INTO new_data SELECT " + selected + " FROM data");
    // The old table has to go first, since the rename needs its name to be free.
    run(db, "DROP TABLE data");
    run(db, "ALTER TABLE new_data RENAME TO data");
    run(db, "COMMIT");
}

void bareScript(const std::string& path, const std::string& sql)
{
    BareDb db(path);
    char* error = nullptr;
    // sqlite3_exec stops at the first statement that fails, so COMMIT is not reached and closing
    // the connection undoes the earlier ones. sql must not begin a transaction itself, as SQLite
    // does not nest BEGIN.
    if (sqlite3_exec(db.get(), ("BEGIN;" + sql + ";COMMIT").c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : "bareScript failed";
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

} // namespace bench
