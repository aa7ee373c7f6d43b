/*
 * Runs one sequence of steps on a real card file session and on the plain model, and reports the
 * first step after which the two differ. For each step Bench runs the model first, keeping its
 * state after each write, then gives the session the same command, sometimes while the file is
 * locked or a disk fault is armed. It then reads the file back through raw SQLite and compares
 * both file and editor state with the model. User picks random steps from the model's state. A
 * step is only a few numbers, so a sequence can be replayed, shortened by dropping steps and
 * printed as a test.
 */
#include "model/ModelDriver.h"

#include "model/CardFileModel.h"

#include "faults/FaultVfs.h"
#include "store/CardFileSession.h"
#include "store/Errors.h"
#include "store/FieldChanges.h"
#include "support/TempDir.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace orvane::model {
namespace {

// The starting field list of the model. The Bench constructor inserts the same four names and
// types, in the same order, into the fields table; change one and the other must follow, or the
// comparison after the first step already differs.
const std::vector<Field> kFields = {
    {"Name", Type::Text}, {"Age", Type::Integer}, {"Price", Type::Real}, {"Notes", Type::Text}};

// At 5000 bytes this is longer than SQLite's default page of 4096 bytes, so one such value does
// not fit in a single page of that size.
const std::string kLong(5000, 'w');

// What the user types: the empty text, numbers at the edges of the number
// rule, long values, line breaks of every kind.
const std::vector<std::string> kTextEdits = {"",
                                             "Ann",
                                             "ann",
                                             "Zed",
                                             "\xC3\x84rger",
                                             "it's",
                                             "say \"hi\"",
                                             "a,b;c",
                                             "x\ty",
                                             "line1\nline2",
                                             "cr\r\nlf",
                                             "\r",
                                             "\xE6\x97\xA5\xE6\x9C\xAC",
                                             kLong,
                                             " 42"};
// The long numbers sit on both sides of the 64-bit limit: 9223372036854775807 is the largest
// integer that fits and 9223372036854775808 is one too many. 1e400 is beyond a double as well.
// Steps pick an entry by its index modulo the list's size, so adding or moving entries changes
// what a recorded sequence types.
const std::vector<std::string> kIntegerEdits = {"",
                                                "0",
                                                "42",
                                                " 42",
                                                "42 ",
                                                "+7",
                                                "3.99",
                                                "-3.99",
                                                "1e3",
                                                "1,5",
                                                "0x10",
                                                "abc",
                                                "9223372036854775807",
                                                "-9223372036854775808",
                                                "9223372036854775808",
                                                ".5",
                                                "5.",
                                                ".",
                                                "1e400",
                                                "-0",
                                                "\t-12"};
// 123456789.123456789 has 18 significant digits, more than a double keeps, and 1e400 is beyond its
// range, while 1e308 is still inside it.
const std::vector<std::string> kRealEdits = {
    "",          "1.5",   "2.5e-3", ".5",  "1,5", "0.1",    "123456789.123456789", "1e15", "1e308",
    "-0.000001", "1e400", "1E-7",   "abc", "100", "  -2.25"};

// What another program stores: every storage class the column may hold,
// bytes that are no UTF-8, numbers at full precision and beyond.
Value otherValue(Type type, int choice)
{
    // Each list starts with NULL, since another program may store it in a column of any type.
    // Entries differ in letter case only (Bob, bob), or hold bytes such as 0xFF that never occur
    // in UTF-8.
    static const std::vector<Value> texts = {Value{},
                                             Value::text(""),
                                             Value::text("Bob"),
                                             Value::text("bob"),
                                             Value::text("\xC3\x84rger"),
                                             Value::text("a\xFF\xFE b"),
                                             Value::text("\xFF"),
                                             Value::text("x\ty"),
                                             Value::text("line\nbreak"),
                                             Value::text("\"q\",c"),
                                             Value::text(kLong),
                                             Value::text("ann\x80")};
    static const std::vector<Value> integers = {Value{},
                                                Value::integer(0),
                                                Value::integer(-1),
                                                Value::integer(42),
                                                Value::integer(std::numeric_limits<std::int64_t>::max()),
                                                Value::integer(std::numeric_limits<std::int64_t>::min()),
                                                Value::integer(1500)};
    static const std::vector<Value> reals = {Value{},
                                             Value::real(0.0),
                                             Value::real(1.5),
                                             Value::real(0.1 + 0.2),
                                             Value::real(1e15),
                                             Value::real(-2.5e-7),
                                             Value::real(1e300),
                                             Value::real(std::numeric_limits<double>::infinity()),
                                             Value::real(42.0)};
    // The value always matches the field's type, so a text never lands in a number field here. The
    // choice wraps around the list: with the seven integers, choice 10 gives entry 3, which is 42.
    const auto& list = type == Type::Text ? texts : type == Type::Integer ? integers : reals;
    return list[static_cast<std::size_t>(choice) % list.size()];
}

// Several needles differ from the stored texts in letter case only: BOB against Bob and bob, and
// the small a-umlaut with a capital R against the name that starts with a capital one. The entry
// zz-none occurs in none of the texts this driver types, stores or imports.
const std::vector<std::string> kNeedles = {"ann", "\xC3\xA4R", "x", "0", "1.5", "E", "zz-none", "BOB", "e"};
const std::vector<std::string> kSortKeys = {"Name", "NAME", "age", "Price", "price", "Notes"};

// The keys a user sorts by: the names above, in other letter cases too, and
// the names fields were given since.
/// The field Find searches: op.b says which, counting "Any field" first.
std::optional<std::size_t> fieldOfFind(const Op& op, const std::vector<Field>& fields)
{
    // One more choice than there are fields, with 0 meaning no particular field. With four fields,
    // op.b = 7 gives 7 % 5 = 2 and so field 1, while op.b = 5 gives 0 and so any field.
    const auto choice = static_cast<std::size_t>(op.b) % (fields.size() + 1);
    return choice ? std::optional<std::size_t>(choice - 1) : std::nullopt;
}

// Builds one to three sort criteria from the numbers of the step alone. It is called once for the
// model and once for the session with the same field list, so both get the same keys and
// directions.
std::vector<Criterion> criteriaOf(const Op& op, const std::vector<Field>& fields)
{
    std::vector<std::string> keys = kSortKeys;
    // The search is exact, so a field name is added unless it is listed in that very spelling.
    // With the starting fields only Age is added, because the list has just age, which makes seven
    // keys.
    for (const Field& field : fields)
        if (std::find(keys.begin(), keys.end(), field.name) == keys.end())
            keys.push_back(field.name);
    std::vector<Criterion> by;
    const int n = 1 + op.c % 3;
    // Each key takes op.a shifted by three more bits, and each direction takes one bit of op.b.
    // With seven keys, op.a = 10, op.b = 2 and op.c = 1 give two criteria: 10 % 7 = 3 is Price,
    // increasing, and 10 >> 3 = 1 is NAME, decreasing. The same key may come up twice.
    for (int k = 0; k < n; ++k)
        by.push_back({keys[static_cast<std::size_t>(op.a >> (3 * k)) % keys.size()], ((op.b >> k) & 1) != 0, {}});
    return by;
}

// Names a field gets: new ones, the names of others, blanks inside.
const std::vector<std::string> kFieldNames = {"Phone", "Name", "age", "\xC3\x84rger 2", "Notes", "Weight kg"};

/// The changes of a Fields step, made against the field list as it stands.
std::vector<FieldChange> fieldChangesOf(const Op& op, const std::vector<Field>& fields)
{
    // The generator is seeded from the step itself, so a replay of the step makes the same changes
    // as long as the field list is the same. The order and number of draws below are part of what
    // a recorded step means.
    std::mt19937 rng(static_cast<std::uint32_t>(op.a));
    // Follows the length the list will have after the changes made so far, because each position
    // is counted in the list as the earlier changes leave it. Without it a change after a Remove
    // could point past the end.
    std::size_t size = fields.size();
    std::vector<FieldChange> changes;
    const int n = 1 + op.c % 3;
    for (int k = 0; k < n; ++k) {
        FieldChange change;
        change.kind = static_cast<FieldChange::Kind>(rng() % 6);
        change.field = rng() % size;
        change.name = kFieldNames[rng() % kFieldNames.size()];
        change.type = static_cast<Type>(rng() % 3);
        // Four to seven fields, so that every kind of step still finds one.
        if (change.kind == FieldChange::Add && size >= 7)
            change.kind = FieldChange::Remove;
        // Keeps at least two fields, so size never reaches 0 and the modulo by size above stays
        // defined. From the starting four fields the list stays between two and seven.
        if (change.kind == FieldChange::Remove && size <= 2)
            change.kind = FieldChange::Rename;
        // The -1 is converted to the unsigned type of size and wraps around, which comes out as a
        // plain subtraction of one.
        size += change.kind == FieldChange::Add ? 1 : change.kind == FieldChange::Remove ? -1 : 0;
        changes.push_back(change);
    }
    return changes;
}

FieldType storeType(Type type)
{
    return type == Type::Text ? FieldType::Text : type == Type::Integer ? FieldType::Integer : FieldType::Real;
}

// ---- raw SQLite: the other program, and reading the whole file back

struct Raw {
    // A second connection to the card file, separate from the session's own. It plays the other
    // program, holds the lock for locked steps and reads the file back. It is closed by the
    // destructor, so it cannot be copied: two copies would close the same handle.
    sqlite3* db = nullptr;
    explicit Raw(const std::string& path)
    {
        // The create flag is needed because the Bench constructor opens the path with this class
        // before any table exists.
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the card file");
        // Waits up to two seconds for a lock held by another connection before giving up, instead
        // of failing at once.
        sqlite3_busy_timeout(db, 2000);
    }
    ~Raw() { sqlite3_close(db); }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;
    void exec(const std::string& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            // The message belongs to SQLite and must be released with sqlite3_free, so it is
            // copied first and the exception carries the copy.
            const std::string text = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(text);
        }
    }
    // Runs a single statement with its values bound to the question marks in order. It steps just
    // once, which is enough for the UPDATE and INSERT it is used for; rows of a query would be
    // dropped.
    void run(const std::string& sql, const std::vector<Value>& bound)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        // SQLite counts parameters from 1, hence the shift. A Null value is not bound, because an
        // unbound parameter is NULL already. Texts are bound with their length, so bytes that are
        // no UTF-8 go in unchanged, and SQLITE_TRANSIENT makes SQLite take its own copy.
        for (std::size_t i = 0; i < bound.size(); ++i) {
            const int at = static_cast<int>(i) + 1;
            const Value& v = bound[i];
            if (v.kind == Value::Int)
                sqlite3_bind_int64(statement, at, v.i);
            else if (v.kind == Value::Real)
                sqlite3_bind_double(statement, at, v.r);
            else if (v.kind == Value::Text)
                sqlite3_bind_text(statement, at, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT);
        }
        const int rc = sqlite3_step(statement);
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
};

// The card file as read from disk, in the same shape as the file part of the model, so that
// compareFile can set the two side by side. When problem is set, the cards and lastId were not
// read.
struct FileContents {
    std::vector<Field> fields;
    std::vector<std::string> columns;
    std::map<std::int64_t, std::vector<Value>> cards;
    std::int64_t lastId = 0;
    std::string problem; ///< what could not be read
};

// SQLite returns a null pointer for a NULL cell, from which a std::string must not be built; such
// a cell reads as the empty text here.
std::string columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? text : "";
}

// Reads the field list first, because it names the columns to select from the data table. It opens
// its own connection and so sees what is stored in the file and not what the session holds in
// memory.
FileContents readFile(const std::string& path)
{
    Raw raw(path);
    FileContents file;
    sqlite3_stmt* statement = nullptr;
    // The order of the ids in the fields table is the order of the fields, and the values of each
    // card are read in that same order. A card's value i therefore belongs to field i.
    sqlite3_prepare_v2(raw.db, "SELECT name, fieldname, fieldtype FROM fields ORDER BY id", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::string type = columnText(statement, 2);
        file.columns.push_back(columnText(statement, 0));
        file.fields.push_back({columnText(statement, 1), type == "INTEGER" ? Type::Integer
                                                         : type == "REAL"  ? Type::Real
                                                                           : Type::Text});
    }
    sqlite3_finalize(statement);
    std::string select = "SELECT id";
    for (const std::string& column : file.columns)
        select += ", \"" + column + "\"";
    select += " FROM data ORDER BY id";
    if (sqlite3_prepare_v2(raw.db, select.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        file.problem = select + ": " + sqlite3_errmsg(raw.db);
        return file;
    }
    const int width = static_cast<int>(file.columns.size());
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<Value> card;
        for (int c = 1; c <= width; ++c) {
            // Asks for the storage class of each single cell and not the type of its column,
            // because SQLite lets a column hold several classes. That keeps NULL apart from 0 and
            // from the empty text.
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                card.push_back(Value::integer(sqlite3_column_int64(statement, c)));
                break;
            case SQLITE_FLOAT:
                card.push_back(Value::real(sqlite3_column_double(statement, c)));
                break;
            case SQLITE_NULL:
                card.push_back(Value{});
                break;
            default: {
                // Takes the raw bytes, so a text that is no valid UTF-8 is compared byte for byte.
                // The pointer is null for a value of length zero, hence the fallback to the empty
                // text.
                const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_blob(statement, c));
                card.push_back(Value::text(
                    std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, c)))));
            }
            }
        }
        file.cards[sqlite3_column_int64(statement, 0)] = card;
    }
    sqlite3_finalize(statement);
    // SQLite keeps the highest id given in an AUTOINCREMENT table here, and deleting cards does
    // not lower it. Until the first insert there is no row for data, and lastId stays 0.
    sqlite3_prepare_v2(raw.db, "SELECT seq FROM sqlite_sequence WHERE name='data'", -1, &statement, nullptr);
    if (sqlite3_step(statement) == SQLITE_ROW)
        file.lastId = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return file;
}

// ---- how a difference is told

std::string quoted(const std::string& text)
{
    // Writes the text much like a C++ string literal, so that line breaks, tabs and odd bytes can
    // be told apart in a report.
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (u < 0x20 || u >= 0x7F) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", u);
            out += buffer;
            // Closes the literal and opens a new one after a hex escape. In C++ a hex escape takes
            // in each hex digit that follows, so byte 0xFF followed by the letter b would
            // otherwise read as one longer number.
            out += "\"\"";
        } else
            out += c;
    }
    out += "\"";
    // Shortens for display only. The 5000-byte text comes out as its first 40 characters, the
    // opening quote included, followed by its full length in bytes. The callers that compare
    // values do so on the whole text before calling this.
    if (out.size() > 60)
        out = out.substr(0, 40) + "...(" + std::to_string(text.size()) + " bytes)\"";
    return out;
}

// Gives each storage class its own look, so that values that seem equal can be told apart: the
// integer 42 prints as 42, the real as 42r and the text in quotes.
std::string describe(const Value& v)
{
    switch (v.kind) {
    case Value::Null:
        return "NULL";
    case Value::Int:
        return std::to_string(v.i);
    case Value::Real: {
        char buffer[40];
        // 17 significant digits are enough to tell any two different doubles apart. The sum 0.1 +
        // 0.2 prints as 0.30000000000000004r and not as 0.3r.
        std::snprintf(buffer, sizeof buffer, "%.17gr", v.r);
        return buffer;
    }
    case Value::Text:
        return quoted(v.s);
    }
    return {};
}

std::string describe(const std::vector<Value>& card)
{
    std::string out;
    for (const Value& v : card)
        out += (out.empty() ? "" : ", ") + describe(v);
    return out;
}

const char* typeName(Type type)
{
    return type == Type::Text ? "TEXT" : type == Type::Integer ? "INTEGER" : "REAL";
}

// Also serves as the comparison: both sides are turned into text, such as "Age" INTEGER in field1,
// and the texts are compared. A column list that is too short shows up as a question mark instead
// of being read past its end.
std::string describeFields(const std::vector<Field>& fields, const std::vector<std::string>& columns)
{
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i)
        out += (i ? ", " : "") + quoted(fields[i].name) + " " + typeName(fields[i].type) + " in "
               + (i < columns.size() ? columns[i] : "?");
    return out;
}

// Returns one line for each difference, and the empty text when file and model agree. step()
// relies on that empty result to tell which logged state the file matches.
std::string compareFile(const FileContents& file, const CardFileModel& model)
{
    std::ostringstream out;
    if (!file.problem.empty())
        return "the file cannot be read: " + file.problem + "\n";
    const std::string fields = describeFields(file.fields, file.columns);
    const std::string expected = describeFields(model.fields, model.columns);
    if (fields != expected)
        out << "the fields are " << fields << "; the model has " << expected << "\n";
    // Goes through the model's cards for missing and differing ones, and the second loop below
    // goes through the file's cards for those the model lacks. Neither loop alone would see both
    // kinds.
    for (const auto& [id, card] : model.cards) {
        const auto found = file.cards.find(id);
        if (found == file.cards.end())
            out << "card " << id << " is missing from the file; the model has " << describe(card) << "\n";
        else if (found->second != card)
            out << "card " << id << " holds " << describe(found->second) << "; the model has " << describe(card)
                << "\n";
    }
    for (const auto& [id, card] : file.cards)
        if (model.cards.count(id) == 0)
            out << "card " << id << " is in the file (" << describe(card) << "), not in the model\n";
    // A card that was added and deleted again leaves no trace but this number, so the check
    // catches an id that was used on one side only.
    if (file.lastId != model.lastId)
        out << "the last id given is " << file.lastId << "; the model has " << model.lastId << "\n";
    return out.str();
}

// Compares what the user would see and what the editor keeps, where compareFile covers only the
// disk. It too returns the empty text when nothing differs.
std::string compareSession(const CardFileSession& session, const CardFileModel& model)
{
    std::ostringstream out;
    const EditorState& state = session.state();
    const auto check = [&](const char* what, auto real, auto expected) {
        if (real != expected)
            out << what << " is " << real << "; the model has " << expected << "\n";
    };
    check("CardCount", state.CardCount, model.count);
    check("CardIndex", state.CardIndex, model.index);
    check("CardId", state.CardId, model.id);
    check("the status line's position", session.shown().position, model.shownPosition);
    check("the status line's count", session.shown().count, model.shownCount);
    check("CardModified", session.CardModified(), model.modified());
    check("the sort keys", state.SortDescription.size(), model.criteria.size());
    // Stops at the end of the shorter list. A difference in length has been reported by the check
    // above, and reading on would run past the end.
    for (std::size_t i = 0; i < state.SortDescription.size() && i < model.criteria.size(); ++i) {
        check("a sort key", state.SortDescription[i].key, model.criteria[i].key);
        check("a sort direction", state.SortDescription[i].direction == SortDirection::Decreasing,
              model.criteria[i].decreasing);
    }
    check("the value column's size", session.values().size(), model.values.size());
    check("the fields",
          describeFields(
              [&] {
                  // Turns the session's separate lists of names and types into the model's Field
                  // form, so that describeFields can write both sides in the same way.
                  std::vector<Field> fields;
                  for (std::size_t i = 0; i < state.FieldNames.size(); ++i)
                      fields.push_back(
                          {state.FieldNames[i], i < state.ColumnTypes.size()
                                                    ? (state.ColumnTypes[i] == FieldType::Text      ? Type::Text
                                                       : state.ColumnTypes[i] == FieldType::Integer ? Type::Integer
                                                                                                    : Type::Real)
                                                    : Type::Text});
                  return fields;
              }(),
              state.ColumnNames),
          describeFields(model.fields, model.columns));
    for (std::size_t i = 0; i < session.values().size() && i < model.values.size(); ++i)
        if (session.values()[i] != model.values[i])
            out << "value " << i << " is " << quoted(session.values()[i]) << "; the model has "
                << quoted(model.values[i]) << "\n";
    return out.str();
}

// ---- what the window hands the session for an edit

// The text a cell shows: one U+FFFD for each byte that begins no UTF-8
// character; `starts` gets where each character begins in the bytes.
std::string shownText(const std::string& bytes, std::vector<std::size_t>* starts = nullptr)
{
    std::string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // The high bits of the first byte give the length of the character: 0xC3 >> 5 is 6, so two
        // bytes. A continuation byte, or a value such as 0xFF, gives 0 and counts as invalid.
        std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        bool valid = n > 0 && i + n <= bytes.size();
        // Each further byte must have the form 10xxxxxx. The test for n against the end of the
        // text comes first, so a character cut off at the end is never read past it.
        for (std::size_t k = 1; valid && k < n; ++k)
            valid = (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
        if (starts)
            starts->push_back(i);
        if (valid) {
            out.append(bytes, i, n);
            i += n;
        } else {
            // Only one byte is skipped, so each bad byte gets its own replacement character. The
            // bytes a, FF, FE, blank, b come out as five characters, with starts 0, 1, 2, 3, 4 and
            // the end 5.
            out += "\xEF\xBF\xBD";
            i += 1;
        }
    }
    // The extra entry closes the last character, so character k covers the bytes from starts[k] up
    // to starts[k + 1] for each k, the last one included.
    if (starts)
        starts->push_back(bytes.size());
    return out;
}

const std::vector<std::string>& editsFor(Type type)
{
    return type == Type::Text ? kTextEdits : type == Type::Integer ? kIntegerEdits : kRealEdits;
}

/// The text the window hands over, and the bytes the value must then hold.
std::pair<std::string, std::string> editOf(const Op& op, Type type, const std::string& stored)
{
    const auto& list = editsFor(type);
    // Case 0 types a whole new text from the list. The others change the stored text at its end,
    // at its start or in one character, where the bytes the user did not touch must survive even
    // though the window showed them as U+FFFD.
    switch (op.c % 4) {
    case 1:
        return {shownText(stored) + "x", stored + "x"};
    case 2:
        return {"x" + shownText(stored), "x" + stored};
    case 3: {
        std::vector<std::size_t> starts;
        shownText(stored, &starts);
        // An empty stored text has only the end entry and no character to replace. Going on would
        // take a modulo by zero.
        if (starts.size() < 2)
            return {"Z", "Z"};
        const std::size_t k = static_cast<std::size_t>(op.b) % (starts.size() - 1);
        // Replaces one whole character, however many bytes it has. With a stored text that starts
        // with the bytes C3 84 followed by rger, and op.b = 0, the two bytes go and Zrger is left.
        const std::string expected = stored.substr(0, starts[k]) + "Z" + stored.substr(starts[k + 1]);
        std::vector<std::size_t> ignored;
        const std::string shownBefore = shownText(stored.substr(0, starts[k]));
        const std::string shownAfter = shownText(stored.substr(starts[k + 1]));
        return {shownBefore + "Z" + shownAfter, expected};
    }
    default: {
        const std::string& text = list[static_cast<std::size_t>(op.b) % list.size()];
        return {text, text};
    }
    }
}

// ---- the records an import reads, and the file it reads them from

struct ImportFile {
    // The cells as the import must read them, whether it must refuse the file, and the file's
    // bytes. The model gets the first two and the session reads the last, so all three must
    // describe the same records.
    std::vector<std::vector<std::string>> records;
    bool bad = false;
    std::string bytes;
};

ImportFile importFile(const Op& op, const std::vector<Field>& fields)
{
    // All draws come from a generator seeded with op.a, so a replayed step builds the same file
    // for the same field list. An additional draw anywhere changes all that follows it.
    std::mt19937 rng(static_cast<std::uint32_t>(op.a));
    const auto pick = [&](const std::vector<std::string>& list) { return list[rng() % list.size()]; };
    const int separator = op.b % 3;
    const bool tabs = separator == 0;
    const char sep = tabs ? '\t' : separator == 1 ? ',' : ';';
    ImportFile file;
    const int records = static_cast<int>(rng() % 4);
    file.bad = rng() % 5 == 0;
    // Only one record is spoiled, and it may be the last, after records that are good by
    // themselves. As the import is all or none, those must not stay in the file. With no records
    // there is nothing to spoil, so bad is taken back.
    const int badRecord = records > 0 ? static_cast<int>(rng() % static_cast<unsigned>(records)) : -1;
    if (badRecord < 0)
        file.bad = false;
    // The texts for the tab form hold no tab, quote or line break, because that form is written
    // without quoting. Texts with separators, quotes and line breaks are kept for the two other
    // forms.
    const std::vector<std::string> texts =
        tabs ? std::vector<std::string>{"", "Ann", "Zoe", "\xC3\x84rger", "two words"}
             : std::vector<std::string>{"",          "Ann",          "Zoe",       "a,b", "say \"hi\"", "line\nbreak",
                                        "two words", "\xC3\x84rger", "semi;colon"};
    const std::vector<std::string> integers = {"", "7", "-12", "9223372036854775807", "0"};
    const std::vector<std::string> reals = {"", "2.5", "0.30000000000000004", "-1e-07", "1e300", "7"};
    // Gives the number of fields when no field has the type, which happens once changes have
    // removed or retyped the number fields. The callers test for it before they use the result as
    // an index.
    const auto firstOf = [&](Type type) {
        std::size_t i = 0;
        while (i < fields.size() && fields[i].type != type)
            ++i;
        return i;
    };
    for (int r = 0; r < records; ++r) {
        // A record may have fewer cells than there are fields, but at least one.
        const std::size_t cells = 1 + rng() % fields.size();
        std::vector<std::string> record;
        for (std::size_t i = 0; i < cells; ++i)
            record.push_back(pick(fields[i].type == Type::Text      ? texts
                                  : fields[i].type == Type::Integer ? integers
                                                                    : reals));
        // A record of one empty cell would be written as a blank line. Such a record gets a value
        // in its first cell, where 7 suits both an integer and a real field.
        bool allEmpty = true;
        for (const auto& cell : record)
            allEmpty = allEmpty && cell.empty();
        if (allEmpty)
            record[0] = fields[0].type == Type::Text ? "Ann" : "7";
        if (file.bad && r == badRecord) {
            // Too many cells, or a cell its number field refuses.
            const unsigned how = rng() % 3;
            const std::size_t integer = firstOf(Type::Integer);
            const std::size_t real = firstOf(Type::Real);
            if (how == 1 && integer < fields.size()) {
                // The record may be shorter than the position of the number field, so it is first
                // filled up to full width with empty cells.
                record.resize(fields.size());
                record[integer] = rng() % 2 ? "1.5" : "x1";
            } else if (how == 2 && real < fields.size()) {
                record.resize(fields.size());
                record[real] = "abc";
            } else {
                // Also the way out when the wanted number field does not exist: the record becomes
                // one cell longer than the field list. In a table of four fields, a record of two
                // cells gets three more that read extra.
                record.resize(fields.size() + 1, "extra");
            }
        }
        file.records.push_back(record);
    }
    const std::string end = tabs ? "\n" : "\r\n";
    const auto cell = [&](const std::string& text) {
        // Quotes a cell with a comma or a semicolon whichever of the two separates this file.
        // Quotes inside are doubled, so say "hi" is written as "say ""hi""".
        if (tabs || text.find_first_of(",;\"\r\n") == std::string::npos)
            return text;
        std::string q = "\"";
        for (const char c : text)
            q += c == '"' ? std::string("\"\"") : std::string(1, c);
        return q + "\"";
    };
    // The heading line is written without quoting, which holds because the names in kFields and
    // kFieldNames contain no separator, quote or line break. The same bit of op.c is passed to
    // ImportCards, so file and option agree.
    if (op.c % 2) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            file.bytes += (i ? std::string(1, sep) : "") + fields[i].name;
        file.bytes += end;
    }
    for (const auto& record : file.records) {
        for (std::size_t i = 0; i < record.size(); ++i)
            file.bytes += (i ? std::string(1, sep) : "") + cell(record[i]);
        file.bytes += end;
    }
    return file;
}

std::string slurp(const std::string& path)
{
    // Binary mode keeps line ends as they are on Windows too; the export is compared byte for
    // byte.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spit(const std::string& path, const std::string& bytes)
{
    // The temporary stream is closed at the end of this statement, so the bytes are written out
    // before the session opens the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Maps the many codes of the store to the few kinds the model tells apart. A new store code falls
// under Other until it gets a case here, and then counts as a difference where the model expects
// something more exact.
Refused::Code refusalOf(const StoreError& error)
{
    switch (error.code()) {
    case StoreError::Code::CardGone:
        return Refused::CardGone;
    case StoreError::Code::RealOverflow:
    case StoreError::Code::IntegerOverflow:
        return Refused::Overflow;
    case StoreError::Code::ImportTooManyCells:
    case StoreError::Code::ImportNotNumber:
    case StoreError::Code::ImportNotWholeNumber:
    case StoreError::Code::ImportOutOfRange:
        return Refused::ImportBad;
    case StoreError::Code::UnknownField:
        return Refused::UnknownField;
    case StoreError::Code::ChangeNotWholeNumber:
    case StoreError::Code::ChangeNotNumber:
    case StoreError::Code::ChangeOutOfRange:
        return Refused::FieldChange;
    default:
        return Refused::Other;
    }
}

const char* refusalName(std::optional<Refused::Code> code)
{
    if (!code)
        return "success";
    switch (*code) {
    case Refused::CardGone:
        return "CardGone";
    case Refused::Overflow:
        return "an overflow";
    case Refused::ImportBad:
        return "a refused import";
    case Refused::UnknownField:
        return "UnknownField";
    case Refused::FieldChange:
        return "a refused field change";
    case Refused::Other:
        return "another failure";
    }
    return "?";
}

/// A card file, the session on it and the model, stepped together.
class Bench {
public:
    Bench() : model_(kFields)
    {
        // This runs after the members are built, so the session object already exists when the
        // tables are created. It is not asked for anything before the Load step.
        Raw raw(path_);
        // The format's own statements, as a card file is created.
        raw.exec("CREATE TABLE layout (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL, name TEXT COLLATE "
                 "NOCASE, fieldlist TEXT);"
                 "CREATE TABLE fields (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL, name TEXT COLLATE "
                 "NOCASE, fieldname TEXT, fieldtype TEXT);"
                 "INSERT INTO fields (name, fieldname, fieldtype) VALUES ('field0', 'Name', 'TEXT'), ('field1', "
                 "'Age', 'INTEGER'), ('field2', 'Price', 'REAL'), ('field3', 'Notes', 'TEXT');"
                 "CREATE TABLE data (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL,field0 TEXT DEFAULT "
                 "\"\",field1 INTEGER DEFAULT 0,field2 REAL DEFAULT 0.0,field3 TEXT DEFAULT \"\");");
    }

    const CardFileModel& model() const { return model_; }

    /// Runs one step on both sides; what differs afterwards, or nothing.
    std::string step(const Op& op, std::optional<Refused::Code>& refusal);

private:
    // Changes the file behind the session's back and makes the same change in the model's cards.
    // The model's editor part is left to the commands that follow.
    void other(const Op& op);
    std::int64_t cardFor(int choice) const;

    // The members are built in this order and destroyed in reverse: the path needs the directory,
    // and the session needs the path and is gone before the directory object is.
    test::TempDir dir_;
    std::string path_ = dir_.file("cards.orvn");
    CardFileSession session_{path_};
    CardFileModel model_;
    // Set once a Load has gone through. Until then other commands are skipped and the state of the
    // session is not compared.
    bool loaded_ = false;
};

std::int64_t Bench::cardFor(int choice) const
{
    // Choice 0 means the card the editor is on, the one where a change from outside meets the
    // user's own edits. That id may no longer be in the file.
    if (choice == 0 || model_.cards.empty())
        return model_.id;
    auto at = model_.cards.begin();
    // Other choices count the cards from 1 in the order of their ids and wrap around. With the ids
    // 2, 5 and 9, choice 5 gives (5 - 1) % 3 = 1 and so card 5.
    std::advance(at, static_cast<long>(static_cast<std::size_t>(choice - 1) % model_.cards.size()));
    return at->first;
}

void Bench::other(const Op& op)
{
    Raw raw(path_);
    switch (op.kind) {
    case Op::OtherUpdate: {
        const std::int64_t card = cardFor(op.a);
        const std::size_t field = static_cast<std::size_t>(op.b) % model_.fields.size();
        Value value = otherValue(model_.fields[field].type, op.c);
        raw.run("UPDATE data SET " + model_.columns[field] + " = ? WHERE id = " + std::to_string(card), {value});
        // An UPDATE for an id that is gone changes no row. Without this test the map would create
        // an empty card for that id, and the next line would write past its end.
        if (model_.cards.count(card))
            model_.cards[card][field] = value;
        break;
    }
    case Op::OtherInsert: {
        std::vector<Value> card;
        std::string columns;
        std::string values;
        for (std::size_t i = 0; i < model_.fields.size(); ++i) {
            // Spreads the one number of the step over the fields. With op.a = 10 and the starting
            // four fields the choices are 10, 6, 5 and 5: the long text, 1500, -2.5e-7 and a text
            // with bad bytes.
            card.push_back(otherValue(model_.fields[i].type, op.a / static_cast<int>(i + 1) + static_cast<int>(i)));
            columns += (i ? ", " : "") + model_.columns[i];
            values += i ? ", ?" : "?";
        }
        raw.run("INSERT INTO data (" + columns + ") VALUES (" + values + ")", card);
        model_.insertByOther(card);
        break;
    }
    case Op::OtherDelete: {
        const std::int64_t card = cardFor(op.a);
        raw.exec("DELETE FROM data WHERE id = " + std::to_string(card));
        // Only the card goes. lastId stays, as it does in sqlite_sequence, so the id is not given
        // again.
        model_.cards.erase(card);
        break;
    }
    default:
        break;
    }
}

std::string Bench::step(const Op& op, std::optional<Refused::Code>& refusal)
{
    refusal.reset();
    if (op.kind == Op::OtherUpdate || op.kind == Op::OtherInsert || op.kind == Op::OtherDelete) {
        other(op);
        // The session has not run, so only the file is compared. That it no longer matches what
        // the editor shows is the situation these steps set up.
        return compareFile(readFile(path_), model_);
    }
    // A step before the first Load does nothing on either side. Shortened sequences and failed
    // loads can therefore be followed by any command.
    if (op.kind != Op::Load && !loaded_)
        return {};

    // The model first, from the same state.
    std::vector<CardFileModel> log;
    // Empty means that the model carried the command out; otherwise it holds the kind of refusal
    // the session must show as well.
    std::optional<Refused::Code> expected;
    FindOutcome expectedFind;
    std::int64_t expectedAdded = 0;
    std::string editText;
    const std::string target = dir_.file(op.a % 2 ? "export.csv" : "export.txt");
    // Every number of the step is read against the fields as they stand before it.
    const std::vector<Field> fields = model_.fields;
    const ImportFile import = op.kind == Op::Import ? importFile(op, fields) : ImportFile{};
    const std::vector<FieldChange> changes =
        op.kind == Op::Fields ? fieldChangesOf(op, fields) : std::vector<FieldChange>{};
    if (op.kind == Op::Import)
        spit(dir_.file("import.txt"), import.bytes);
    try {
        // run() keeps the state before the command and after each write in the log. When the model
        // refuses, it puts back the last of these before the exception arrives here.
        model_.run(log, [&] {
            switch (op.kind) {
            case Op::Load:
                model_.load();
                break;
            case Op::Edit: {
                const std::size_t field = static_cast<std::size_t>(op.a) % fields.size();
                // Reads the value before the edit changes it. The window's text goes to the
                // session later, while the model takes the resulting bytes directly and so does
                // not depend on how the session works them out.
                auto [text, bytes] = editOf(op, fields[field].type, model_.values.at(field));
                editText = text;
                model_.edit(field, bytes);
                break;
            }
            case Op::Save:
                model_.save();
                break;
            case Op::First:
                model_.navFirst();
                break;
            case Op::Prev:
                model_.navPrev();
                break;
            case Op::Next:
                model_.navNext();
                break;
            case Op::Last:
                model_.navLast();
                break;
            case Op::Pick:
                model_.navPick(op.a ? std::optional<std::int64_t>(op.a) : std::nullopt);
                break;
            case Op::Add:
                model_.add();
                break;
            case Op::Copy:
                model_.copy();
                break;
            case Op::Delete:
                model_.remove();
                break;
            case Op::Sort:
                model_.sort(criteriaOf(op, fields));
                break;
            case Op::Unsort:
                model_.unsort();
                break;
            case Op::Find:
                expectedFind = model_.find(kNeedles[static_cast<std::size_t>(op.a) % kNeedles.size()],
                                           fieldOfFind(op, fields), op.c % 2 != 0);
                break;
            case Op::Export:
                break;
            case Op::Import:
                expectedAdded = model_.import(import.records, import.bad);
                break;
            case Op::KeepEdits:
                model_.keepEditsAsNewCard();
                break;
            case Op::Fields:
                model_.changeFields(changes);
                break;
            case Op::DropEdits:
                model_.dropEdits();
                break;
            default:
                break;
            }
        });
    } catch (const Refused& refused) {
        expected = refused.code;
    }

    // Then the session, with another program holding the file or the disk failing.
    std::optional<Refused::Code> got;
    std::string failure;
    FindResult found;
    ImportResult imported;
    std::optional<Raw> lock;
    std::thread releaser;
    bool heldLong = false;
    // With lock 1 a thread gives the file free after about 10 milliseconds, and the session should
    // wait that out. With any other value the lock stays until the command is over, so a command
    // that needs the file fails.
    if (op.lock) {
        lock.emplace(path_);
        lock->exec("BEGIN EXCLUSIVE");
        if (op.lock == 1)
            releaser = std::thread([&, since = std::chrono::steady_clock::now()] {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                lock->exec("COMMIT");
                // On a starved machine the moment can outlast the session's
                // busy wait; then the command may fail as under a long lock.
                heldLong = std::chrono::steady_clock::now() - since > std::chrono::milliseconds(200);
            });
    }
    // A fault of 0 means none, so the number passed on is one less: op.fault = 1 arms fault 0.
    // This comes last before the command, so that the setup above does not use it up.
    if (op.fault) {
        faults::installFaultVfs();
        faults::armFault(op.fault - 1, faults::FaultMode::Once);
    }
    try {
        switch (op.kind) {
        case Op::Load:
            session_.Load();
            loaded_ = true;
            break;
        case Op::Edit:
            session_.edit(static_cast<std::size_t>(op.a) % fields.size(), editText);
            break;
        case Op::Save:
            session_.SaveCard();
            break;
        case Op::First:
            session_.NavFirst();
            break;
        case Op::Prev:
            session_.NavPrev();
            break;
        case Op::Next:
            session_.NavNext();
            break;
        case Op::Last:
            session_.NavLast();
            break;
        case Op::Pick:
            session_.NavPick(op.a ? std::optional<std::int64_t>(op.a) : std::nullopt);
            break;
        case Op::Add:
            session_.DataCardAdd();
            break;
        case Op::Copy:
            session_.DataCardCopy();
            break;
        case Op::Delete:
            session_.DataCardDelete();
            break;
        case Op::Sort: {
            std::vector<SortCriterion> by;
            // The model's list of criteria is built anew from the fields as they were before the
            // step, and only the key and the direction are handed over.
            for (const Criterion& c : criteriaOf(op, fields))
                by.push_back({c.key, c.decreasing ? SortDirection::Decreasing : SortDirection::Increasing});
            session_.Sort(by);
            break;
        }
        case Op::Unsort:
            session_.Unsort();
            break;
        case Op::Find:
            found =
                session_.FindCard(kNeedles[static_cast<std::size_t>(op.a) % kNeedles.size()], fieldOfFind(op, fields),
                                  op.c % 2 ? FindDirection::Previous : FindDirection::Next);
            break;
        case Op::Export:
            session_.ExportCards(target, {}, op.a % 2 ? ExportFormat::Csv : ExportFormat::Tabs);
            break;
        case Op::Import:
            // The separator and the heading option are worked out from op.b and op.c exactly as
            // importFile does. If one side changes, the session reads the file with the wrong
            // settings.
            imported = session_.ImportCards(dir_.file("import.txt"), {op.b % 3 == 0   ? Separator::Tab
                                                                      : op.b % 3 == 1 ? Separator::Comma
                                                                                      : Separator::Semicolon,
                                                                      op.c % 2 != 0});
            break;
        case Op::KeepEdits:
            session_.KeepEditsAsNewCard();
            break;
        case Op::Fields: {
            // The changes are gathered in one list and handed over in a single call. They must be
            // added in the same order, since each position counts in the list as the changes
            // before it leave it.
            FieldChanges list = session_.FieldList();
            for (const FieldChange& change : changes) {
                switch (change.kind) {
                case FieldChange::Add:
                    list.add(change.name, storeType(change.type));
                    break;
                case FieldChange::Rename:
                    list.rename(change.field, change.name);
                    break;
                case FieldChange::Retype:
                    list.changeType(change.field, storeType(change.type));
                    break;
                case FieldChange::MoveUp:
                    list.moveUp(change.field);
                    break;
                case FieldChange::MoveDown:
                    list.moveDown(change.field);
                    break;
                case FieldChange::Remove:
                    list.remove(change.field);
                    break;
                }
            }
            session_.ChangeFields(list);
            break;
        }
        case Op::DropEdits:
            session_.DropEdits();
            break;
        default:
            break;
        }
    } catch (const StoreError& error) {
        got = refusalOf(error);
        failure = error.what();
    } catch (const std::exception& error) {
        got = Refused::Other;
        failure = error.what();
    }
    // Must come before the file is read back. A command may end without reaching the armed fault,
    // which would otherwise strike in readFile.
    if (op.fault)
        faults::disarmFault();
    // Joining first makes heldLong and the connection safe to read here, as the thread writes the
    // one and uses the other. Where there is no thread, the lock is still held and is given back
    // now.
    if (releaser.joinable())
        releaser.join();
    else if (lock)
        lock->exec("COMMIT");
    lock.reset();

    const FileContents file = readFile(path_);
    std::string difference;
    // Only a failure the model did not foresee is handled here. If the command ended in the
    // refusal the model expects, lock or no lock, the ordinary comparison below applies.
    if (got && (op.lock == 2 || heldLong || op.fault) && got != expected) {
        // A command the lock or the disk stopped fails whole: the file holds
        // what it had written by then, and the state is as of that write.
        // A write that changed no byte leaves two such states alike on disk.
        const CardFileModel* matching = nullptr;
        std::string differs;
        // Searches from the newest state back. The first state with the same file is kept, but an
        // older one replaces it if the editor state agrees there too. If none agrees in full, the
        // differences from the kept one are reported.
        for (auto at = log.rbegin(); at != log.rend(); ++at) {
            if (!compareFile(file, *at).empty())
                continue;
            const std::string state = compareSession(session_, *at);
            if (!matching || state.empty()) {
                matching = &*at;
                differs = state;
            }
            if (state.empty())
                break;
        }
        if (!matching)
            return "the command failed (" + failure + ") and left the file as no step of it does:\n"
                   + compareFile(file, log.back());
        // The model steps back to where the session stopped, so the following steps start from the
        // same state on both sides. An empty result means the failure was handled as the rules
        // say.
        model_ = *matching;
        refusal = got;
        return differs;
    }
    // Two empty values mean success on both sides. Anything else must be the same kind of refusal.
    if (got != expected) {
        difference += std::string("the command ended in ") + refusalName(got)
                      + (failure.empty() ? "" : " (" + failure + ")") + "; the model expects " + refusalName(expected)
                      + "\n";
    }
    refusal = got;
    if (!got && op.kind == Op::Find) {
        const bool wasFound = found.outcome == SearchOutcome::Found;
        // Wrapping and the field matter only when something was found, so they are left out of the
        // comparison after a search without result.
        if (wasFound != expectedFind.found
            || (wasFound && (found.wrapped != expectedFind.wrapped || found.field != expectedFind.field)))
            difference += "Find came to found=" + std::to_string(found.outcome == SearchOutcome::Found)
                          + " wrapped=" + std::to_string(found.wrapped) + " field=" + std::to_string(found.field)
                          + "; the model expects found=" + std::to_string(expectedFind.found)
                          + " wrapped=" + std::to_string(expectedFind.wrapped)
                          + " field=" + std::to_string(expectedFind.field) + "\n";
    }
    if (!got && op.kind == Op::Import && imported.added != expectedAdded)
        difference += "the import added " + std::to_string(imported.added) + " cards; the model expects "
                      + std::to_string(expectedAdded) + "\n";
    if (!got && op.kind == Op::Export) {
        const std::string written = slurp(target);
        // The export changes nothing in the model, so its text can still be taken from the current
        // state after the command.
        const std::string wanted = model_.exportText(op.a % 2 != 0);
        if (written != wanted)
            difference += "the export wrote " + quoted(written) + "; the model expects " + quoted(wanted) + "\n";
    }
    difference += compareFile(file, model_);
    if (loaded_)
        difference += compareSession(session_, model_);
    return difference;
}

// ---- the random user

class User {
public:
    User(std::uint64_t seed, const RunOptions& options) : rng_(seed), options_(options) {}

    // Chooses the next step. The answer depends on the seed, on the model and on how the last step
    // ended, so the same seed gives the same run as long as both sides behave the same.
    Op next(const CardFileModel& model, std::optional<Refused::Code> lastRefusal, const Op& last)
    {
        // The repeated command comes before the refusal is looked at, so a question about the
        // edits is followed by the command even if answering it was refused too.
        if (pending_) {
            Op op = *pending_;
            pending_.reset();
            return op;
        }
        if (lastRefusal == Refused::CardGone) {
            // The window asks where the edits go, then runs the command again.
            Op rerun = last;
            // The command is repeated without lock or fault, so that this time it meets only the
            // changed state of the file.
            rerun.lock = 0;
            rerun.fault = 0;
            pending_ = rerun;
            return Op{below(2) ? Op::KeepEdits : Op::DropEdits};
        }
        Op op;
        op.kind = kind(model);
        op.a = static_cast<int>(below(1 << 15));
        op.b = static_cast<int>(below(1 << 15));
        op.c = static_cast<int>(below(1 << 15));
        // Gives 0 up to count + 2. In step(), 0 stands for no number, and the two highest values
        // lie past the last card.
        if (op.kind == Op::Pick)
            op.a = static_cast<int>(below(static_cast<std::uint64_t>(model.count) + 3));
        // One time in three the other program hits the card in the editor, which a free choice
        // would seldom do. Otherwise the number is 1 to 64, which cardFor wraps around the cards.
        if (op.kind == Op::OtherUpdate || op.kind == Op::OtherDelete)
            op.a = below(3) == 0 ? 0 : op.a % 64 + 1;
        // Five edits in six type a text from the list; the rest change the stored text in one of
        // the three ways of editOf.
        if (op.kind == Op::Edit)
            op.c = below(6) == 0 ? static_cast<int>(1 + below(3)) : 0;
        // Relies on the order of the kinds, with the steps of the other program at the end. Edits
        // are left out too, so locks and faults go to the remaining commands.
        const bool command = op.kind < Op::OtherUpdate && op.kind != Op::Edit;
        if (command) {
            // A short lock comes in 10 of 1000 commands and a lasting one in 3. If faults are on,
            // 8 of 100 commands get one, numbered 1 to 12, and it may come on top of a lock.
            const auto roll = below(1000);
            if (roll < 10)
                op.lock = 1;
            else if (roll < 13)
                op.lock = 2;
            if (options_.faults && below(100) < 8)
                op.fault = static_cast<int>(1 + below(12));
        }
        return op;
    }

private:
    // The generator's numbers are fixed by the C++ standard, and a plain modulo keeps them the
    // same everywhere. The standard distributions may differ from one library to another, and a
    // seed would then not mean the same run.
    std::uint64_t below(std::uint64_t n) { return n == 0 ? 0 : rng_() % n; }

    Op::Kind kind(const CardFileModel& model)
    {
        // Above 25 cards the steps that add cards get weight 0 and deletions grow more likely,
        // which keeps the file small. The bound is not sharp, as one import can add three cards.
        const bool many = model.cards.size() > 25;
        struct Weight {
            Op::Kind kind;
            int weight;
        };
        const std::vector<Weight> weights = {
            {Op::Edit, 22},
            {Op::Save, 3},
            {Op::First, 4},
            {Op::Prev, 5},
            {Op::Next, 8},
            {Op::Last, 4},
            {Op::Pick, 4},
            {Op::Add, many ? 0 : 6},
            {Op::Copy, many ? 0 : 5},
            {Op::Delete, many ? 12 : 5},
            {Op::Sort, model.count >= 2 ? 5 : 0},
            {Op::Unsort, model.criteria.empty() ? 0 : 2},
            {Op::Find, 7},
            {Op::Export, 3},
            {Op::Import, many ? 0 : 4},
            {Op::Fields, 2},
            {Op::OtherUpdate, 8},
            {Op::OtherInsert, many ? 0 : 4},
            {Op::OtherDelete, many ? 10 : 4},
        };
        int total = 0;
        for (const Weight& w : weights)
            total += w.weight;
        int roll = static_cast<int>(below(static_cast<std::uint64_t>(total)));
        // Takes off one weight after another until the roll fits. A roll of 26 passes Edit (22)
        // and Save (3) with 1 left, which is below the 4 of First. An entry of weight 0 can never
        // be chosen.
        for (const Weight& w : weights) {
            if (roll < w.weight)
                return w.kind;
            roll -= w.weight;
        }
        return Op::Next;
    }

    std::mt19937_64 rng_;
    RunOptions options_;
    std::optional<Op> pending_;
};

const char* kindName(Op::Kind kind)
{
    // Indexed by the value of the kind, so the names must stay in the order of the enumeration. A
    // kind added there needs its name at the same place here.
    static const char* names[] = {"Load",   "Edit",        "Save",        "First",      "Prev",      "Next",
                                  "Last",   "Pick",        "Add",         "Copy",       "Delete",    "Sort",
                                  "Unsort", "Find",        "Export",      "Import",     "KeepEdits", "DropEdits",
                                  "Fields", "OtherUpdate", "OtherInsert", "OtherDelete"};
    return names[kind];
}

} // namespace

// The steps are stored before they run, so when a difference is found the result holds the step
// that showed it and can be given to replay() or shrink().
RunResult runRandom(std::uint64_t seed, const RunOptions& options)
{
    RunResult result;
    Bench bench;
    User user(seed, options);
    // A generator of its own with a different seed, so that the opening steps and the user's
    // choices do not draw from the same row of numbers.
    std::mt19937_64 start(seed ^ 0x9E3779B97F4A7C15ULL);
    // A few cards another program stored before the editor opens.
    const auto before = static_cast<int>(start() % 6);
    for (int i = 0; i < before; ++i)
        result.ops.push_back(Op{Op::OtherInsert, static_cast<int>(start() % 1000)});
    result.ops.push_back(Op{Op::Load});
    std::optional<Refused::Code> refusal;
    for (std::size_t i = 0; i < result.ops.size(); ++i) {
        const std::string difference = bench.step(result.ops[i], refusal);
        if (!difference.empty()) {
            result.difference = Difference{i, difference};
            return result;
        }
    }
    for (int i = 0; i < options.steps; ++i) {
        // next() returns its step by value and is finished before push_back stores it, so the
        // reference to the last step is no longer used when the vector grows.
        result.ops.push_back(user.next(bench.model(), refusal, result.ops.back()));
        const std::string difference = bench.step(result.ops.back(), refusal);
        if (!difference.empty()) {
            result.difference = Difference{result.ops.size() - 1, difference};
            return result;
        }
    }
    return result;
}

// Runs a recorded sequence on a new file. The refusals need no answer here, because the steps that
// answered them are part of the sequence.
std::optional<Difference> replay(const std::vector<Op>& ops)
{
    Bench bench;
    std::optional<Refused::Code> refusal;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const std::string difference = bench.step(ops[i], refusal);
        if (!difference.empty())
            return Difference{i, difference};
    }
    return std::nullopt;
}

// Cuts out ever smaller pieces and keeps each shorter sequence that still shows a difference,
// which need not be the same one as before. Each attempt is a full replay on a new card file.
std::vector<Op> shrink(std::vector<Op> ops)
{
    // Steps after the first difference cannot matter, so they go first. From here on the last step
    // is the one that shows it.
    if (const auto first = replay(ops))
        ops.resize(first->step + 1);
    for (std::size_t chunk = ops.size() / 2; chunk >= 1; chunk /= 2) {
        for (std::size_t at = 0; at + 1 < ops.size();) {
            // The last step shows the difference; the opening of the editor stays.
            std::vector<Op> tried = ops;
            // The end never takes in the last step. With nine steps and pieces of four, steps 0 to
            // 3 and 4 to 7 are tried and step 8 stays.
            const std::size_t end = std::min(at + chunk, ops.size() - 1);
            bool keepsLoad = false;
            for (std::size_t k = at; k < end; ++k)
                keepsLoad = keepsLoad || ops[k].kind == Op::Load;
            // A piece holding the Load is passed over whole. Its other steps get their turn when
            // the pieces are smaller.
            if (keepsLoad) {
                at = end;
                continue;
            }
            tried.erase(tried.begin() + static_cast<long>(at), tried.begin() + static_cast<long>(end));
            if (const auto difference = replay(tried)) {
                // The shorter sequence may fail earlier than before, so what follows its
                // difference is dropped as well. The position stays where it is, because the next
                // steps have moved up into the gap.
                tried.resize(difference->step + 1);
                ops = tried;
            } else {
                at = end;
            }
        }
        if (chunk == 1)
            break;
    }
    return ops;
}

// Prints the steps as a test that can be pasted into the test code. Values are written in the
// order of Op's members, and trailing groups that are all zero are left out: a Load prints as
// {Op::Load}, and a Pick of card 3 as {Op::Pick, 3, 0, 0}.
std::string asTest(const std::vector<Op>& ops, const std::string& name)
{
    std::ostringstream out;
    out << "TEST(ModelSequence, " << name << ")\n{\n    expectModelHolds({\n";
    for (const Op& op : ops) {
        out << "        {Op::" << kindName(op.kind);
        if (op.a || op.b || op.c || op.lock || op.fault)
            out << ", " << op.a << ", " << op.b << ", " << op.c;
        if (op.lock || op.fault)
            out << ", " << op.lock << ", " << op.fault;
        out << "},\n";
    }
    out << "    });\n}\n";
    return out.str();
}

void enableFaults()
{
    // step() makes the same call before it arms a fault, so installing must be allowed more than
    // once.
    faults::installFaultVfs();
}

} // namespace orvane::model
