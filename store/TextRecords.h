#pragma once

// Reading records of separated text (tab-separated lines, or RFC 4180 CSV
// with a comma or semicolon) one at a time, as a stream.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

enum class Separator { Tab, Comma, Semicolon };

/// The byte that separates cells.
char separatorByte(Separator separator) noexcept;

/// Reads a text file record by record, never holding more of it than one
/// record and a block of input.
///
/// Cells are read as spreadsheets read them, with any separator: a cell that
/// begins with a quote follows RFC 4180 (it ends at the next single quote and
/// may hold separators, line breaks and doubled quotes) and text after its
/// closing quote is kept after it; in any other cell a quote is text. Lines end in LF or CRLF (the CR is dropped); a CR
/// anywhere else is text. A UTF-8 byte-order mark at the start is skipped.
/// Empty lines at the end of the file give no record; an empty line before
/// another record is a record of one empty cell.
///
/// Throws StoreError: ImportRead (the file cannot be opened or read, with
/// the system's error), ImportNotUtf8 (the line holds bytes that are not
/// UTF-8), ImportUnclosedQuote (a quoted cell that begins on that line runs
/// to the end of the file).
class RecordReader {
public:
    RecordReader(const std::string& path, Separator separator);
    ~RecordReader();
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    /// Reads the next record; false at the end of the file.
    bool next();

    /// The cells of the record read last.
    std::size_t size() const noexcept { return count_; }
    std::string_view cell(std::size_t i) const noexcept { return (*cells_)[i]; }
    /// The 1-based line of the file on which the record begins.
    std::int64_t line() const noexcept { return (*lines_)[0]; }
    /// The line on which cell `i` begins.
    std::int64_t cellLine(std::size_t i) const noexcept { return (*lines_)[i]; }

private:
    bool fill();
    bool parse();
    void startCell();
    [[noreturn]] void notUtf8() const;
    void checkUtf8(unsigned char byte);

    int fd_ = -1;
    std::string path_;
    char separator_;
    std::vector<char> buffer_;
    const char* pos_ = nullptr;
    const char* end_ = nullptr;
    bool eof_ = false;
    bool started_ = false;
    std::int64_t physicalLine_ = 1;
    int utf8Need_ = 0;
    unsigned char utf8Low_ = 0x80;
    unsigned char utf8High_ = 0xBF;

    std::vector<std::string> parsed_;
    std::vector<std::int64_t> parsedLines_;
    std::size_t parsedCount_ = 0;
    bool lastQuoted_ = false; ///< the record parsed last has a quoted cell

    // Empty lines wait until a record follows them: only then are they cards.
    std::int64_t emptyRun_ = 0;
    std::int64_t emptyLine_ = 0;
    bool held_ = false;
    std::vector<std::string> empty_{std::string()};
    std::vector<std::int64_t> emptyLines_{0};

    const std::vector<std::string>* cells_ = &parsed_;
    const std::vector<std::int64_t>* lines_ = &parsedLines_;
    std::size_t count_ = 0;
};

/// The separator a file most likely uses: Tab for .tsv and .tab; for .csv a
/// comma, or a semicolon when the first line holds more semicolons than
/// commas; otherwise the most frequent of tab, semicolon and comma on the
/// first line, Tab when none is there. Quoted text does not count. Throws
/// StoreError (ImportRead) when the file cannot be read.
Separator guessSeparator(const std::string& path);

/// At most `limit` records from the start of the file, each its cells; stops
/// quietly before the first record that cannot be read.
std::vector<std::vector<std::string>> firstRecords(const std::string& path, Separator separator,
                                                   std::size_t limit);

} // namespace orvane
