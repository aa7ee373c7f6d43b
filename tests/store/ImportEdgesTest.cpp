// Facts of the import that a user meets at its edges: a byte-order mark that
// arrives in pieces, a last line that is an empty quoted cell, a quoted line
// break in the first line, an import that adds nothing, and the first card
// shown under a sort.

#include "CardFileFixture.h"
#include "support/SessionText.h"

#include "store/CardFileSession.h"
#include "store/Importer.h"
#include "store/TextRecords.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace orvane::test {
namespace {

using Strings = std::vector<std::string>;

class ImportEdges : public CardFileFixture {
protected:
    /// The first field of every card, in id order.
    Strings names() { return RawDb(path).rows("SELECT quote(field0) FROM data ORDER BY id"); }
};

// A pipe hands the file over in whatever pieces its writer sends: the mark
// split over several reads is still no part of the first cell.
TEST_F(ImportEdges, AByteOrderMarkInPiecesIsSkipped)
{
    makeCardFile({{"Name", FieldType::Text}, {"Age", FieldType::Integer}});
    const std::vector<Strings> splits = {
        {"\xEF", "\xBB",
         "\xBF"
         "Ann\t7\n"},
        {"\xEF\xBB", "\xBF"
                     "Ann\t7\n"},
        {"\xEF",
         "\xBB\xBF"
         "Ann",
         "\t7\n"},
    };
    for (const Strings& pieces : splits) {
        SCOPED_TRACE(pieces.size());
        exec("DELETE FROM data");
        const std::string pipe = dir.file("pipe");
        ::unlink(pipe.c_str());
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        // Both ends open before the import begins, so it meets a writer
        // that is slow, never one that is not there yet.
        const int idle = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        const int fd = ::open(pipe.c_str(), O_WRONLY);
        std::thread writer([&] {
            for (const std::string& piece : pieces) {
                EXPECT_EQ(::write(fd, piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
            ::close(fd);
        });
        const ImportResult result =
            importCards(path, {{"field0", "field1"}, {FieldType::Text, FieldType::Integer}, {"Name", "Age"}}, pipe,
                        {Separator::Tab, false});
        writer.join();
        ::close(idle);
        EXPECT_EQ(result.added, 1);
        EXPECT_EQ(RawDb(path).rows("SELECT quote(field0), quote(field1) FROM data"), Strings{"'Ann', 7"});
    }
}

// The CSV export writes "" for the empty value of a one-field card, so a
// last line holding only that is a card, with or without its line end.
TEST_F(ImportEdges, ALastLineOfAnEmptyQuotedCellIsACard)
{
    makeCardFile({{"Only", FieldType::Text}});
    const struct {
        const char* text;
        Separator separator;
    } cases[] = {
        {"a\r\n\"\"\r\n", Separator::Comma},
        {"a\r\n\"\"", Separator::Comma},
        {"a\n\"\"\n", Separator::Semicolon},
        {"a\n\"\"", Separator::Semicolon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        exec("DELETE FROM data");
        const std::string source = dir.file("in.csv");
        writeBytes(source, c.text);
        EXPECT_EQ(importCards(path, {{"field0"}, {FieldType::Text}, {"Only"}}, source, {c.separator, false}).added, 2);
        EXPECT_EQ(names(), (Strings{"'a'", "''"}));
    }
}

// A line break inside quotes belongs to the cell: the first line, which the
// separator is guessed from, goes on past it.
TEST_F(ImportEdges, AQuotedLineBreakInTheFirstLineDoesNotEndTheGuess)
{
    const struct {
        const char* text;
        Separator separator;
    } cases[] = {
        {"\"two\nlines\";b;c\n1;2;3\n", Separator::Semicolon},
        {"\"a;b;c\nd\",e,f\n", Separator::Comma},
        {"\"x,y\r\nz\"\tb\tc\n", Separator::Tab},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string source = dir.file("guess.txt");
        writeBytes(source, c.text);
        EXPECT_EQ(guessSeparator(TextSample(source), kUtf8), c.separator);
    }
}

// An import that adds no card (an empty file, or field names alone) shows
// what was shown before, on a card file with cards and on an empty one.
TEST_F(ImportEdges, AnImportThatAddsNothingLeavesTheView)
{
    makeCardFile({{"Name", FieldType::Text}, {"Age", FieldType::Integer}});
    const std::string empty = dir.file("empty.txt");
    writeBytes(empty, "");
    const std::string namesOnly = dir.file("names.txt");
    writeBytes(namesOnly, "Name\tAge\n");
    const struct {
        const char* file;
        const std::string& source;
        bool header;
    } sources[] = {{"an empty file", empty, false}, {"field names alone", namesOnly, true}};
    for (const bool withCards : {false, true}) {
        for (const auto& s : sources) {
            SCOPED_TRACE(std::string(s.file) + (withCards ? ", three cards" : ", no cards"));
            exec("DELETE FROM data");
            if (withCards)
                exec("INSERT INTO data (field0, field1) VALUES ('c', 1), ('a', 2), ('b', 3)");
            CardFileSession editor(path);
            editor.Load();
            if (withCards) {
                editor.Sort({{"Name", SortDirection::Increasing}});
                editor.NavNext();
            }
            const std::string status = test::status(editor);
            const Strings values = editor.values();
            const std::int64_t id = editor.state().CardId;

            EXPECT_EQ(editor.ImportCards(s.source, {Separator::Tab, s.header}).added, 0);
            EXPECT_EQ(test::status(editor), status);
            EXPECT_EQ(editor.values(), values);
            EXPECT_EQ(editor.state().CardId, id);
            EXPECT_EQ(test::status(editor), withCards ? "Card 2 of 3" : "Card 0 of 0");
        }
    }
}

// Under a sort the card shown after an import is the first of the cards added
// in that order: neither the first line of the file nor the first card of all.
TEST_F(ImportEdges, UnderASortTheFirstCardAddedInTheOrderIsShown)
{
    makeCardFile({{"Name", FieldType::Text}, {"Age", FieldType::Integer}});
    const std::string source = dir.file("in.txt");
    writeBytes(source, "e\t1\nc\t2\ng\t3\n");
    const struct {
        SortDirection direction;
        const char* status;
        const char* shown;
    } cases[] = {
        {SortDirection::Increasing, "Card 2 of 7", "c"}, // b c d e f g h
        {SortDirection::Decreasing, "Card 2 of 7", "g"}, // h g f e d c b
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        exec("DELETE FROM data; INSERT INTO data (field0) VALUES ('h'), ('b'), ('f'), ('d')");
        CardFileSession editor(path);
        editor.Load();
        editor.Sort({{"Name", c.direction}});
        EXPECT_EQ(editor.ImportCards(source, {Separator::Tab, false}).added, 3);
        EXPECT_EQ(test::status(editor), c.status);
        EXPECT_EQ(editor.values()[0], c.shown);
    }
}

} // namespace
} // namespace orvane::test
