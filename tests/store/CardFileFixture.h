#pragma once

// The store tests' fixture: a temporary folder per test with a card file path
// inside it; the file is made through the store and checked with raw SQLite
// (support/RawDb.h), independently of the store.

#include "store/CardFile.h"
#include "support/Files.h"
#include "support/RawDb.h"
#include "support/ScriptedCardFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace orvane::test {

namespace fs = std::filesystem;

/// A test with its own folder and a card file path inside it.
class CardFileFixture : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("cards.orvn");

    void makeCardFile(const std::vector<FieldDef>& fields) { createCardFile(path, fields); }
    void exec(const std::string& sql) { RawDb(path, RawDb::Open::Create).exec(sql); }
    /// The card file in a shape the program never makes: `sql` lists the
    /// fields and makes the data table (support/ScriptedCardFile.h).
    void script(const std::string& sql) { scriptCardFile(path, sql); }
};

} // namespace orvane::test
