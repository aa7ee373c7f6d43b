#include "store/CardFile.h"

#include "store/Connection.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

namespace orvane {

std::string quoteIdentifier(std::string_view name)
{
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted.push_back('"');
    for (const char c : name) {
        if (c == '"')
            quoted.push_back('"');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

std::string_view columnDefinition(std::string_view type)
{
    if (type == "REAL")
        return "REAL DEFAULT 0.0";
    if (type == "INTEGER")
        return "INTEGER DEFAULT 0";
    return "TEXT DEFAULT \"\"";
}

std::string columnNameFor(std::size_t position)
{
    return "field" + std::to_string(position);
}

std::string dataTableStatement(const std::vector<FieldDef>& fields)
{
    std::string sql = "CREATE TABLE data (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        sql += ',';
        sql += columnNameFor(i);
        sql += ' ';
        sql += columnDefinition(fields[i].type);
    }
    sql += ");";
    return sql;
}

bool isCardFile(const std::string& path)
{
    Connection connection(path, OpenMode::Existing);
    SQLite::Statement query(connection.db(), kValidityQuery);
    int tableCount = 0;
    if (query.executeStep())
        tableCount = query.getColumn("tablecount").getInt();
    return tableCount == 3;
}

void createCardFile(const std::string& path, const std::vector<FieldDef>& fields)
{
    Connection connection(path, OpenMode::Create);
    {
        SQLite::Transaction transaction(connection.db());
        execute(connection, kCreateLayout);
        execute(connection, kCreateFields);
        transaction.commit();
    }
    SQLite::Transaction transaction(connection.db());
    SQLite::Statement insert(connection.db(), kInsertField);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        insert.reset();
        insert.bind(1, columnNameFor(i));
        insert.bind(2, fields[i].name);
        insert.bind(3, fields[i].type);
        insert.exec();
    }
    execute(connection, dataTableStatement(fields).c_str());
    transaction.commit();
}

} // namespace orvane
