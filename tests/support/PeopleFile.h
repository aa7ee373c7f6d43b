#pragma once

// The small card file most window tests start from: Name (TEXT), Age
// (INTEGER) and City (TEXT), with up to five people, made through the store
// and filled with raw SQLite.

#include "store/CardFile.h"
#include "support/RawDb.h"

#include <QString>

#include <string>

namespace orvane::test {

/// Ann 34 Oslo, Bob 27 (no city), Cid 51 Rome, Dee 19 Bonn, Eve 42 Kiel.
inline const char* const kPeople[][3] = {
    {"'Ann'", "34", "'Oslo'"}, {"'Bob'", "27", "''"},     {"'Cid'", "51", "'Rome'"},
    {"'Dee'", "19", "'Bonn'"}, {"'Eve'", "42", "'Kiel'"},
};

/// Makes the card file at `path` with the first `cards` people; its path.
inline QString makePeopleFile(const QString& path, int cards)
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
