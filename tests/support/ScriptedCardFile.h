#pragma once

// Card files in shapes the program never makes (foreign field lists, data
// tables of other types or without keys, odd bytes), written with raw SQLite
// so that the store under test plays no part in making them.

#include <string>

namespace orvane::test {

/// The layout and field-list tables, empty, as every scripted card file begins.
extern const char* const kLayoutAndFieldTables;

/// Creates the card file at `path`: the layout and field-list tables, then
/// `script`, which lists the fields and makes and fills the data table.
void scriptCardFile(const std::string& path, const std::string& script);

} // namespace orvane::test
