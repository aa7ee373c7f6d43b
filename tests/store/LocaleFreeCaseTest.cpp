// Field names match with letter case ignored alike under every locale. This
// program takes the locale of its environment as the editor does (Qt sets it
// at start), and ctest runs it under LANG=C and under LANG=C.UTF-8.

#include "CardFileFixture.h"

#include "store/CardFileSession.h"
#include "store/Importer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace orvane::test {
namespace {

const struct {
    const char* field;
    const char* typed;
} kNames[] = {
    {"Ärger", "ärger"},
    {"ΟΔΟΣ", "οδος"},
    {"Straße", "STRASSE"},
};

class LocaleFree : public CardFileFixture {};

TEST_F(LocaleFree, SortKeysMatchFieldNames)
{
    for (const auto& name : kNames) {
        SCOPED_TRACE(std::string(name.field) + " / " + name.typed + " under " + std::setlocale(LC_CTYPE, nullptr));
        TempDir folder;
        const std::string file = folder.file("c.orvn");
        createCardFile(file, {{"Other", FieldType::Integer}, {name.field, FieldType::Integer}});
        CardFileSession editor(file);
        editor.Load();
        editor.Sort({{name.typed, SortDirection::Decreasing}});
        EXPECT_EQ(editor.state().SortOrder, "\"field1\" DESC, id ASC");
    }
}

TEST_F(LocaleFree, ImportHeadersMatchFieldNames)
{
    for (const auto& name : kNames) {
        SCOPED_TRACE(std::string(name.field) + " / " + name.typed + " under " + std::setlocale(LC_CTYPE, nullptr));
        EXPECT_TRUE(holdsFieldNames({"other", name.typed}, {"Other", name.field}));
        EXPECT_TRUE(holdsFieldNames({"OTHER", name.field}, {"Other", name.typed}));
    }
}

} // namespace
} // namespace orvane::test

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
