#pragma once

// The window tests' card file of people, made with raw SQLite: Name (TEXT),
// Age (INTEGER) and City (TEXT).

#include "store/CardFile.h"
#include "support/RawDb.h"

#include <QString>

#include <string>

namespace orvane::test {

/// Five people as SQL literals, in id order; Bob has an empty City.
inline const char* const kPeople[][3] = {
    {"'Ann'", "34", "'Oslo'"}, {"'Bob'", "27", "''"},     {"'Cid'", "51", "'Rome'"},
    {"'Dee'", "19", "'Bonn'"}, {"'Eve'", "42", "'Kiel'"},
};

/// Makes the card file `path` holding the first `cards` people, ids 1 on.
inline QString people(const QString& path, int cards)
{
    createCardFile(path.toStdString(),
                   {{"Name", FieldType::Text}, {"Age", FieldType::Integer}, {"City", FieldType::Text}});
    RawDb db(path.toStdString());
    for (int i = 0; i < cards; ++i)
        db.exec(std::string("INSERT INTO data (field0, field1, field2) VALUES (") + kPeople[i][0] + ", " + kPeople[i][1]
                + ", " + kPeople[i][2] + ")");
    return path;
}

} // namespace orvane::test
