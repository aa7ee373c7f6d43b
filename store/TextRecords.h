#pragma once

// Reading records of separated text (tab-separated lines, or CSV with a comma
// or semicolon) one at a time, as a stream, in any encoding ICU converts; and
// the guesses a window makes from a file's beginning before it is read.

#include "store/Progress.h"
#include "store/Utf8.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

enum class Separator { Tab, Comma, Semicolon };

/// The byte that separates cells.
char separatorByte(Separator separator) noexcept;

/// Encodings are named as ICU names its converters ("UTF-8", "UTF-16",
/// "windows-1252", "Shift_JIS"). UTF-8 is read without a converter.
inline constexpr const char* kUtf8 = "UTF-8";
inline constexpr const char* kWindows1252 = "windows-1252";

class TextDecoder;

/// The beginning of a file, read once and kept for the guesses and a
/// preview; the file stays open so that its reading goes on from there and
/// never reads a byte twice (a pipe gives each byte once).
class TextSample {
public:
    /// How much of the file is read ahead: the encoding guess looks at this much.
    static constexpr std::size_t kBytes = std::size_t{1} << 20;

    /// Opens `path` without waiting (a FIFO that nobody writes to reads as
    /// empty, a device that never ends gives kBytes) and reads up to kBytes.
    /// While a pipe's writer is slow it waits, asking `progress` (bytes read
    /// as `total`; false throws Cancelled), and once bytes have come, no
    /// longer than a moment of quiet. Throws StoreError (ImportRead).
    explicit TextSample(std::string path, const ProgressListener& progress = {});
    ~TextSample();
    TextSample(TextSample&& other) noexcept;
    TextSample& operator=(TextSample&& other) noexcept;
    TextSample(const TextSample&) = delete;
    TextSample& operator=(const TextSample&) = delete;

    const std::string& path() const noexcept { return path_; }
    std::string_view bytes() const noexcept { return bytes_; }
    /// Whether bytes() is the whole file.
    bool whole() const noexcept { return whole_; }

private:
    friend class RecordReader;
    std::string path_;
    std::string bytes_;
    bool whole_ = false;
    int fd_ = -1;
};

/// Reads separated text record by record, never holding more of it than one
/// record and a few blocks of input.
///
/// Cells are read as spreadsheets read them, with any separator: a cell that
/// begins with a quote follows RFC 4180 (it ends at the next single quote and
/// may hold separators, line breaks and doubled quotes) and text after its
/// closing quote is kept after it; in any other cell a quote is text. Lines end
/// in LF or CRLF (the CR is dropped); a CR anywhere else is text. The text is
/// converted from its encoding to UTF-8; a byte-order mark at the start is
/// skipped. Empty lines at the end of the file give no record; an empty line
/// before another record is a record of one empty cell.
///
/// Throws StoreError: ImportRead (the file cannot be read, with the system's
/// error), ImportNotUtf8 (the line holds bytes that are not UTF-8, when that
/// is the encoding), ImportNotInEncoding (the line holds bytes that the
/// encoding, name(), cannot convert), ImportUnclosedQuote (a quoted cell that
/// begins on that line runs to the end of the file), ImportTooManyCells (the
/// record has more cells than allowed), ImportRecordTooLong (the record that
/// begins on that line holds more bytes than allowed).
class RecordReader {
public:
    /// Hears the bytes read from the file so far, after each block and about
    /// every tenth of a second while a pipe gives nothing; may throw.
    using ReadListener = std::function<void(std::int64_t bytes)>;

    /// Reads the sample's file to its end, the sample first.
    RecordReader(TextSample&& sample, Separator separator, const std::string& encoding, ReadListener listener = {});
    /// Reads the sample alone; ends quietly where it ends.
    RecordReader(const TextSample& sample, Separator separator, const std::string& encoding);
    ~RecordReader();
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    /// Records with more cells, or more bytes, are refused.
    void setLimits(std::size_t cells, std::size_t bytes) noexcept
    {
        maxCells_ = cells;
        maxBytes_ = bytes;
    }

    /// Reads the next record; false at the end of the file.
    bool next();

    /// The cells of the record read last.
    std::size_t size() const noexcept { return count_; }
    std::string_view cell(std::size_t i) const noexcept { return (*cells_)[i]; }
    /// The 1-based line of the file on which the record begins.
    std::int64_t line() const noexcept { return (*lines_)[0]; }
    /// The line on which cell `i` begins.
    std::int64_t cellLine(std::size_t i) const noexcept { return (*lines_)[i]; }
    /// Whether the input has ended (for a sample alone: where the sample ends).
    bool ended() const noexcept { return ended_; }

private:
    RecordReader(Separator separator, const std::string& encoding);
    bool fill();
    bool readRaw();
    bool parse();
    void startCell();
    void checkSize() const;
    [[noreturn]] void notUtf8() const;
    void checkUtf8(unsigned char byte);

    // The raw bytes: the sample's, then the file's.
    std::string path_;
    int fd_ = -1;
    std::string sampleBytes_;
    std::string_view pendingSample_;
    std::string_view rawView_; ///< raw bytes not yet decoded
    bool sampleOnly_ = false;
    bool rawEnded_ = false;
    bool flushed_ = false;
    std::int64_t bytesRead_ = 0;
    ReadListener listener_;
    std::vector<char> raw_;

    std::unique_ptr<TextDecoder> decoder_; ///< none for UTF-8
    std::string encoding_;
    std::string decoded_;
    const char* pos_ = nullptr;
    const char* end_ = nullptr;
    bool ended_ = false;
    bool started_ = false;
    char separator_;
    std::int64_t physicalLine_ = 1;
    Utf8Checker utf8_;
    std::size_t maxCells_ = static_cast<std::size_t>(-1);
    std::size_t maxBytes_ = static_cast<std::size_t>(-1);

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

/// The encoding a file most likely has: a UTF-16 or UTF-8 byte-order mark
/// decides; else UTF-8 when the sample is valid UTF-8 (a character cut where
/// the sample stops counts as valid); else Windows-1252.
std::string guessEncoding(const TextSample& sample);

/// Whether ICU has a converter of that name.
bool encodingKnown(const std::string& encoding);

/// The separator a file most likely uses: Tab for .tsv and .tab; for .csv a
/// comma, or a semicolon when the first line holds more semicolons than
/// commas; otherwise the most frequent of tab, semicolon and comma on the
/// first line, Tab when none is there. Quoted text does not count.
Separator guessSeparator(const TextSample& sample, const std::string& encoding);

/// At most `limit` records from the start of the sample read in `encoding`,
/// each its cells; stops quietly before the first record that cannot be read
/// or that the sample may hold only part of.
std::vector<std::vector<std::string>> firstRecords(const TextSample& sample, Separator separator,
                                                   const std::string& encoding, std::size_t limit);

} // namespace orvane
