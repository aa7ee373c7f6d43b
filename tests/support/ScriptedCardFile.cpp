/*
 * Fills a new card file over one connection, which closes on return.
 */
#include "support/ScriptedCardFile.h"

#include "support/RawDb.h"

namespace orvane::test {

const char* const kLayoutAndFieldTables =
    "CREATE TABLE layout (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, fieldlist TEXT);"
    "CREATE TABLE fields (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, fieldname TEXT, fieldtype TEXT);";

void scriptCardFile(const std::string& path, const std::string& script)
{
    RawDb db(path, RawDb::Open::Create);
    // Runs first so the script can insert into these tables; throws if they already exist.
    db.exec(kLayoutAndFieldTables);
    db.exec(script);
}

} // namespace orvane::test
