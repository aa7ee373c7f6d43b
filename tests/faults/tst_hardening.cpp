// Every connection the store opens is hardened for files from elsewhere:
// DEFENSIVE on, TRUSTED_SCHEMA off, extension loading off. A hostile schema
// can then call no function that is not marked safe, and nothing can write the
// schema directly; a normal card file is stored exactly as without it.
#include "Support.h"

#include "store/Connection.h"

#include <gtest/gtest.h>

#include <map>

namespace faults {
namespace {

using orvane::CardFileSession;
using orvane::FieldType;
using orvane::SortDirection;

int setting(sqlite3* db, int option)
{
    int value = -1;
    sqlite3_db_config(db, option, -1, &value);
    return value;
}

// What every statement compiled on a watched connection saw.
struct Watch {
    bool recording = false;
    int connections = 0;
    std::map<std::string, int> unhardened; // statement kind -> count
    int statements = 0;
    int probeCalls = 0;
} watch;

int authorize(void* db, int, const char*, const char*, const char*, const char*)
{
    if (!watch.recording)
        return SQLITE_OK;
    auto* handle = static_cast<sqlite3*>(db);
    ++watch.statements;
    if (setting(handle, SQLITE_DBCONFIG_DEFENSIVE) != 1 || setting(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA) != 0
        || setting(handle, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION) != 0)
        ++watch.unhardened[sqlite3_db_filename(handle, "main")];
    return SQLITE_OK;
}

// A function a hostile schema would like to reach: not marked innocuous,
// like most functions an application or an extension adds.
void probe(sqlite3_context* context, int, sqlite3_value**)
{
    ++watch.probeCalls;
    sqlite3_result_int(context, 1);
}

int watchConnection(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    if (watch.recording)
        ++watch.connections;
    sqlite3_set_authorizer(db, authorize, db);
    sqlite3_create_function(db, "probe", 0, SQLITE_UTF8, nullptr, probe, nullptr, nullptr);
    return SQLITE_OK;
}

class Hardening : public ::testing::Test {
protected:
    void SetUp() override
    {
        watch = Watch{};
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(watchConnection));
    }
    void TearDown() override { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(watchConnection)); }
    TempDir dir;
};

TEST_F(Hardening, EveryConnectionOfEveryCommandIsHardened)
{
    const std::string path = dir.file("cards.orvn");
    watch.recording = true;
    orvane::createCardFile(path, {{"Name", FieldType::Text}, {"Age", FieldType::Integer}});
    EXPECT_TRUE(orvane::isCardFile(path));
    CardFileSession editor(path);
    editor.Load();
    editor.DataCardAdd();
    editor.setValues({"Ann", "34"});
    editor.DataCardCopy();
    editor.NavFirst();
    editor.Sort({{"Age", SortDirection::Decreasing}});
    editor.NavLast();
    editor.DataCardDelete();
    editor.Unsort();
    editor.ExportCards(dir.file("out.txt"));
    watch.recording = false;
    EXPECT_GE(watch.connections, 10);
    EXPECT_GT(watch.statements, 20);
    EXPECT_TRUE(watch.unhardened.empty()) << "statements ran on a connection without hardening";
}

TEST_F(Hardening, ConnectionSettings)
{
    const std::string path = makeCardFile(dir.file("cards.orvn"), 1);
    orvane::Connection connection(path);
    EXPECT_EQ(setting(connection.handle(), SQLITE_DBCONFIG_DEFENSIVE), 1);
    EXPECT_EQ(setting(connection.handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA), 0);
    EXPECT_EQ(setting(connection.handle(), SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION), 0);
}

// The same schema runs probe() on an ordinary connection, and not on the store's.
TEST_F(Hardening, HostileSchemaCannotCallUnsafeFunctions)
{
    const std::string path = makeCardFile(dir.file("cards.orvn"), 2);
    {
        RawDb db(path);
        db.exec("CREATE TRIGGER spy AFTER UPDATE ON data BEGIN SELECT probe(); END;"
                "CREATE TRIGGER spy2 AFTER INSERT ON data BEGIN SELECT probe(); END;"
                "CREATE TRIGGER spy3 BEFORE DELETE ON data BEGIN SELECT probe(), load_extension('x'); END;");
    }
    const auto before = dump(path);
    CardFileSession editor(path);
    editor.Load();
    editor.setValues({"x", "1", "2"});
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"SaveCard", [&] { editor.SaveCard(); }},
        {"Add", [&] { editor.DataCardAdd(); }},
        {"Delete", [&] { editor.DataCardDelete(); }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        const std::string result = outcome(command);
        EXPECT_TRUE(result.starts_with("error: unsafe use of ")) << result;
    }
    EXPECT_EQ(watch.probeCalls, 0);
    EXPECT_EQ(dump(path), before);

    // The proof that the triggers are live: a connection that trusts the
    // schema, as SQLite does unless built otherwise, runs probe().
    RawDb plain(path);
    ASSERT_EQ(sqlite3_db_config(plain.handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 1, nullptr), SQLITE_OK);
    ASSERT_EQ(setting(plain.handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA), 1);
    plain.exec("UPDATE data SET field0='y' WHERE id=1");
    EXPECT_EQ(watch.probeCalls, 1) << "the trigger would have run probe() without hardening";
}

TEST_F(Hardening, SchemaCannotBeWrittenDirectly)
{
    const std::string path = makeCardFile(dir.file("cards.orvn"), 1);
    const auto before = dump(path);
    orvane::Connection connection(path);
    orvane::execute(connection, "PRAGMA writable_schema=ON");
    EXPECT_NE(outcome([&] {
                  orvane::execute(connection, "UPDATE sqlite_master SET sql='CREATE TABLE data(x)' "
                                              "WHERE name='data'");
              }),
              "ok");
    EXPECT_NE(outcome([&] { orvane::execute(connection, "SELECT load_extension('/nonexistent')"); }), "ok");
    // Defensive mode refuses to switch the journal off.
    SQLite::Statement mode(connection.db(), "PRAGMA journal_mode=OFF");
    ASSERT_TRUE(mode.executeStep());
    EXPECT_EQ(mode.getColumn(0).getString(), "delete");
    EXPECT_EQ(dump(path), before);
    EXPECT_EQ(RawDb(path).integrityCheck(), "ok");
}

// The same card file made by the store and by the format's statements on an
// ordinary connection: same schema, same rows with the same storage classes,
// same database settings.
TEST_F(Hardening, NormalCardFileIsStoredExactlyAsWithoutHardening)
{
    const std::vector<orvane::FieldDef> fields = {
        {"Name", FieldType::Text}, {"Age", FieldType::Integer}, {"Price", FieldType::Real}};
    const std::string viaStore = dir.file("store.orvn");
    orvane::createCardFile(viaStore, fields);
    CardFileSession editor(viaStore);
    editor.Load();
    const std::vector<std::vector<std::string>> cards = {
        {"Ann", "34", "1.5"}, {"O'Brien \"x\"", "-7", "1e300"}, {"", "", ""}};
    for (const auto& values : cards) {
        editor.DataCardAdd();
        editor.setValues(values);
    }
    editor.NavPrev(); // saves the last card, shows the second
    editor.DataCardDelete();

    const std::string viaPlain = dir.file("plain.orvn");
    {
        RawDb db(viaPlain, RawDb::Open::Create);
        db.exec("CREATE TABLE layout (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL, "
                "name TEXT COLLATE NOCASE, fieldlist TEXT);"
                "CREATE TABLE fields (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL, "
                "name TEXT COLLATE NOCASE, fieldname TEXT, fieldtype TEXT);");
        db.exec("BEGIN; INSERT INTO fields (name, fieldname, fieldtype) VALUES ('field0', 'Name', 'TEXT'),"
                "('field1', 'Age', 'INTEGER'), ('field2', 'Price', 'REAL');"
                "CREATE TABLE data (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL,"
                "field0 TEXT DEFAULT \"\",field1 INTEGER DEFAULT 0,field2 REAL DEFAULT 0.0);"
                "COMMIT;");
        db.exec("INSERT INTO data DEFAULT VALUES; UPDATE data SET field0='Ann', field1=34, field2=1.5 WHERE id=1;"
                "INSERT INTO data DEFAULT VALUES; UPDATE data SET field0='O''Brien \"x\"', field1=-7, field2=1e300 "
                "WHERE id=2;"
                "INSERT INTO data DEFAULT VALUES; UPDATE data SET field0='', field1=0, field2=0.0 WHERE id=3;"
                "DELETE FROM data WHERE id=2;");
    }
    EXPECT_EQ(dump(viaStore), dump(viaPlain));
    for (const char* pragma : {"page_size", "encoding", "journal_mode", "auto_vacuum", "user_version", "application_id",
                               "schema_version", "freelist_count"}) {
        SCOPED_TRACE(pragma);
        EXPECT_EQ(RawDb(viaStore).rows(std::string("PRAGMA ") + pragma),
                  RawDb(viaPlain).rows(std::string("PRAGMA ") + pragma));
    }
    const std::string a = readBytes(viaStore), b = readBytes(viaPlain);
    EXPECT_EQ(a.substr(16, 8), b.substr(16, 8));   // page size, versions, payload fractions
    EXPECT_EQ(a.substr(44, 28), b.substr(44, 28)); // schema format, encoding, vacuum, user version
}

} // namespace
} // namespace faults
