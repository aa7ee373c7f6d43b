/*
 * Reads separated text, from a file or a pipe, into records of UTF-8 cells. A TextSample first
 * takes the opening bytes, from which the encoding and separator are guessed and a preview is
 * parsed. A RecordReader that takes the sample over goes on from its open descriptor, so the bytes
 * of a pipe need no second read. In the reader, readRaw() delivers raw blocks, fill() makes them
 * UTF-8 text, through a TextDecoder where the encoding is not UTF-8, parse() cuts one record, and
 * next() hands it out. Later blocks and records reuse the same buffers.
 */
#include "store/TextRecords.h"

#include "store/Errors.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace orvane {
namespace {

constexpr std::size_t kBlock = std::size_t{256} * 1024;
// How long a pipe may stay silent, once it has given something, before the
// sample is taken as it is.
constexpr std::chrono::milliseconds kQuiet{300};
constexpr int kPollMs = 100;

[[noreturn]] void unreadable(const std::string& path, int error)
{
    throw StoreError(StoreError::Code::ImportRead, path, std::error_code(error, std::generic_category()));
}

int openWithoutWaiting(const std::string& path)
{
    // Without O_NONBLOCK a FIFO that nobody writes to blocks open() for good.
    int fd = -1;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        unreadable(path, errno);
    return fd;
}

void waitForBytes(int fd)
{
    // The result is not looked at: after bytes, a timeout or a signal alike the caller tries
    // read() again, which tells them apart.
    pollfd wanted{fd, POLLIN, 0};
    ::poll(&wanted, 1, kPollMs);
}

bool startsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

void appendUtf8(std::string& out, char32_t c)
{
    // U+20AC takes the three-byte form: 20AC >> 12 gives E2, the middle six bits give 82 and the
    // last six AC.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

char separatorByte(Separator separator) noexcept
{
    switch (separator) {
    case Separator::Comma:
        return ',';
    case Separator::Semicolon:
        return ';';
    case Separator::Tab:
        break;
    }
    return '\t';
}

// ---------------------------------------------------------------------------

TextSample::TextSample(std::string path, const ProgressListener& progress) : path_(std::move(path))
{
    fd_ = openWithoutWaiting(path_);
    // A constructor that throws gets no destructor call, so the descriptor is closed here by hand,
    // also when the listener cancels.
    try {
        ProgressThrottle throttle(progress);
        bytes_.resize(kBytes);
        std::size_t have = 0;
        auto lastBytes = std::chrono::steady_clock::now();
        // Three things end the sample: the buffer is full, the input ends, or a pipe falls silent.
        // Only a read of 0 bytes sets whole_, so a file of exactly kBytes counts as not whole and
        // its end is found later by the reader.
        while (have < kBytes) {
            const ssize_t got = ::read(fd_, bytes_.data() + have, kBytes - have);
            if (got > 0) {
                have += static_cast<std::size_t>(got);
                lastBytes = std::chrono::steady_clock::now();
            } else if (got == 0) {
                whole_ = true;
                break;
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // Before the first byte the silence has no limit: the loop waits on, and the
                // listener can cancel it.
                if (have > 0 && std::chrono::steady_clock::now() - lastBytes >= kQuiet)
                    break;
                waitForBytes(fd_);
                throttle.raiseTotal(static_cast<std::int64_t>(have));
                throttle.askWhenDue();
            } else if (errno != EINTR) {
                unreadable(path_, errno);
            }
        }
        bytes_.resize(have);
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

TextSample::~TextSample()
{
    if (fd_ >= 0)
        ::close(fd_);
}

TextSample::TextSample(TextSample&& other) noexcept
    : path_(std::move(other.path_)),
      bytes_(std::move(other.bytes_)),
      whole_(other.whole_),
      fd_(std::exchange(other.fd_, -1))
{
}

TextSample& TextSample::operator=(TextSample&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        path_ = std::move(other.path_);
        bytes_ = std::move(other.bytes_);
        whole_ = other.whole_;
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

// ---------------------------------------------------------------------------

/// Converts bytes in an encoding to UTF-8, block by block, stopping at the
/// first byte it cannot convert.
class TextDecoder {
public:
    explicit TextDecoder(const std::string& encoding)
    {
        UErrorCode status = U_ZERO_ERROR;
        converter_ = ucnv_open(encoding.c_str(), &status);
        // By default ICU replaces bytes it cannot convert with a substitute character; this
        // callback makes it stop and report them, which failed() relies on.
        if (U_SUCCESS(status))
            ucnv_setToUCallBack(converter_, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        if (U_FAILURE(status)) {
            // The destructor will not run after this throw. ucnv_close() accepts the null left by
            // a failed open.
            ucnv_close(converter_);
            throw StoreError(StoreError::Code::ImportNotInEncoding, 1, encoding, {});
        }
    }
    ~TextDecoder() { ucnv_close(converter_); }
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    /// Converts what it can of `raw` (consumed from its front) into `out`,
    /// which it replaces; `last` says no bytes follow. Afterwards failed()
    /// tells whether it stopped at a byte it cannot convert.
    void convert(std::string_view& raw, bool last, std::string& out)
    {
        out.clear();
        const char* source = raw.data();
        const char* sourceEnd = source + raw.size();
        for (;;) {
            UChar* target = units_;
            UErrorCode status = U_ZERO_ERROR;
            ucnv_toUnicode(converter_, &target, units_ + std::size(units_), &source, sourceEnd, nullptr, last ? 1 : 0,
                           &status);
            for (const UChar* u = units_; u != target; ++u) {
                // ICU delivers UTF-16, and a pair may be split between two rounds or two blocks,
                // so the first half waits in lead_. D83D then DE00 gives 10000 + F400 + 200 =
                // 1F600.
                if (lead_ != 0) {
                    if (*u >= 0xDC00 && *u <= 0xDFFF) {
                        appendUtf8(out, 0x10000 + ((char32_t(lead_) - 0xD800) << 10) + (*u - 0xDC00));
                        lead_ = 0;
                        continue;
                    }
                    failed_ = true; // a lone surrogate is no text
                    break;
                }
                if (*u >= 0xD800 && *u <= 0xDBFF)
                    lead_ = *u;
                else if (*u >= 0xDC00 && *u <= 0xDFFF)
                    failed_ = true;
                else
                    appendUtf8(out, *u);
                if (failed_)
                    break;
            }
            // Only units_ was full: `source` stands where ICU stopped, so another round goes on
            // from there.
            if (status == U_BUFFER_OVERFLOW_ERROR && !failed_)
                continue;
            if (U_FAILURE(status) || (last && lead_ != 0))
                failed_ = true;
            break;
        }
        raw = std::string_view(source, static_cast<std::size_t>(sourceEnd - source));
    }

    bool failed() const noexcept { return failed_; }

private:
    UConverter* converter_ = nullptr;
    UChar units_[16 * 1024];
    UChar lead_ = 0;
    bool failed_ = false;
};

RecordReader::RecordReader(Separator separator, const std::string& encoding)
    : encoding_(encoding), separator_(separatorByte(separator))
{
    // UTF-8 needs no conversion: without a decoder the raw bytes are parsed as they lie, and
    // parse() checks them itself.
    if (encoding != kUtf8) {
        decoder_ = std::make_unique<TextDecoder>(encoding);
    }
}

RecordReader::RecordReader(TextSample&& sample, Separator separator, const std::string& encoding, ReadListener listener)
    : RecordReader(separator, encoding)
{
    path_ = sample.path_;
    sampleBytes_ = std::move(sample.bytes_);
    // Set after the move, so the view points into this reader's own string and not the sample's.
    pendingSample_ = sampleBytes_;
    // A whole sample leaves nothing to read: the descriptor stays behind for the sample to close.
    if (!sample.whole_)
        fd_ = std::exchange(sample.fd_, -1);
    listener_ = std::move(listener);
    raw_.resize(kBlock);
}

RecordReader::RecordReader(const TextSample& sample, Separator separator, const std::string& encoding)
    : RecordReader(separator, encoding)
{
    path_ = sample.path_;
    pendingSample_ = sample.bytes_; // the sample outlives its preview
    sampleOnly_ = !sample.whole_;
}

RecordReader::~RecordReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// The next block of raw bytes into `raw`; false at the end of the input.
bool RecordReader::readRaw()
{
    // The sample comes first, as one block; reading then goes on at the descriptor's position,
    // right after it.
    if (!pendingSample_.empty()) {
        rawView_ = std::exchange(pendingSample_, {});
        bytesRead_ += static_cast<std::int64_t>(rawView_.size());
        if (listener_)
            listener_(bytesRead_);
        return true;
    }
    if (fd_ < 0) {
        rawEnded_ = true;
        return false;
    }
    // Every byte of the sample has been parsed by now: its memory goes.
    std::string().swap(sampleBytes_);
    for (;;) {
        const ssize_t got = ::read(fd_, raw_.data(), raw_.size());
        if (got > 0) {
            rawView_ = std::string_view(raw_.data(), static_cast<std::size_t>(got));
            bytesRead_ += got;
            if (listener_)
                listener_(bytesRead_);
            return true;
        }
        if (got == 0) {
            rawEnded_ = true;
            return false;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            waitForBytes(fd_);
            if (listener_)
                listener_(bytesRead_);
        } else if (errno != EINTR) {
            unreadable(path_, errno);
        }
    }
}

// The next piece of UTF-8 text between pos_ and end_; false at the end.
bool RecordReader::fill()
{
    if (ended_)
        return false;
    // Measured once per piece, not per byte: a record that goes on over many pieces, as after a
    // stray opening quote, is stopped before it fills memory.
    checkSize();
    for (;;) {
        if (!decoder_) {
            if (!readRaw())
                break;
            pos_ = rawView_.data();
            end_ = pos_ + rawView_.size();
            rawView_ = {};
        } else {
            // The failure comes out one call after it happened: the text before the bad byte has
            // then been parsed, so physicalLine_ names the line it stands in.
            if (decoder_->failed())
                throw StoreError(StoreError::Code::ImportNotInEncoding, physicalLine_, encoding_, {});
            if (rawView_.empty() && !rawEnded_)
                readRaw();
            if (rawView_.empty() && rawEnded_) {
                // At the end what the converter holds back comes out, once;
                // where a sample stops a character may go on.
                if (sampleOnly_ || flushed_)
                    break;
                flushed_ = true;
            }
            decoder_->convert(rawView_, rawEnded_ && !sampleOnly_, decoded_);
            pos_ = decoded_.data();
            end_ = pos_ + decoded_.size();
        }
        // Looked for in the UTF-8 text, so a mark left by a decoded encoding is dropped as well.
        // `started_` keeps the same character later in the text.
        if (!started_ && pos_ != end_) {
            started_ = true;
            if (startsWith(std::string_view(pos_, static_cast<std::size_t>(end_ - pos_)), kUtf8Mark))
                pos_ += kUtf8Mark.size();
        }
        // A block can yield no text, as when it holds only part of a character; then the loop
        // reads on.
        if (pos_ != end_)
            return true;
    }
    ended_ = true;
    pos_ = end_ = nullptr;
    return false;
}

void RecordReader::checkSize() const
{
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < parsedCount_; ++i)
        bytes += parsed_[i].size();
    if (bytes > maxBytes_)
        throw StoreError(StoreError::Code::ImportRecordTooLong, parsedLines_[0], {}, {});
}

void RecordReader::notUtf8() const
{
    throw StoreError(StoreError::Code::ImportNotUtf8, physicalLine_, {}, {});
}

void RecordReader::checkUtf8(unsigned char byte)
{
    if (!utf8_.add(byte))
        notUtf8();
}

void RecordReader::startCell()
{
    if (parsedCount_ == maxCells_)
        throw StoreError(StoreError::Code::ImportTooManyCells, parsedLines_[0], {}, {});
    // The vector grows only for a record longer than any before. Later ones reuse its strings with
    // their buffers: after five cells, a record of three uses the first three, and parsedCount_ is
    // what gives its length.
    if (parsedCount_ == parsed_.size()) {
        parsed_.emplace_back();
        parsedLines_.push_back(0);
    }
    parsed_[parsedCount_].clear();
    parsedLines_[parsedCount_] = physicalLine_;
    ++parsedCount_;
}

// One record into parsed_; false when the file has ended before any byte of it.
bool RecordReader::parse()
{
    // QuoteInQuoted means a quote was just seen inside quotes, and the next byte decides. So
    // "a""b"c becomes the cell a"bc: the doubled quote gives one, the last one closes, and c
    // follows as plain text.
    enum class State { CellStart, Plain, Quoted, QuoteInQuoted };
    State state = State::CellStart;
    bool any = false;
    bool carriageReturn = false;
    parsedCount_ = 0;
    lastQuoted_ = false;
    startCell();
    std::string* cell = &parsed_[0];
    for (;;) {
        if (pos_ == end_ && !fill()) {
            if (sampleOnly_)
                return any; // where the sample stops, a character or quote may go on
            if (!utf8_.atBoundary())
                notUtf8();
            // Names the line where the open cell began; physicalLine_ has moved to the end of the
            // file by then.
            if (state == State::Quoted)
                throw StoreError(StoreError::Code::ImportUnclosedQuote, parsedLines_[parsedCount_ - 1], {}, {});
            // A CR that ends the file ends its last line.
            return any;
        }
        // Runs of ordinary bytes go into the cell at once.
        if (state == State::Plain || state == State::Quoted) {
            // A run stops at whatever needs a decision or a count: the quote or separator, by
            // state, CR, LF, and bytes from 80 up, which checkUtf8() has to see. An ASCII byte
            // inside an unfinished sequence also goes there, to be refused.
            const char* run = pos_;
            const char stop = state == State::Quoted ? '"' : separator_;
            while (run != end_ && static_cast<unsigned char>(*run) < 0x80 && *run != stop && *run != '\n'
                   && *run != '\r' && utf8_.atBoundary())
                ++run;
            // After a CR the next byte must take the long way below, which settles what the CR
            // was.
            if (run != pos_ && !carriageReturn) {
                cell->append(pos_, run);
                pos_ = run;
                any = true;
                continue;
            }
        }
        const auto byte = static_cast<unsigned char>(*pos_++);
        if (!decoder_)
            checkUtf8(byte);
        any = true;
        // A CR is settled by the byte after it: an LF makes both one line end, anything else puts
        // the CR into the cell as text, and that byte is then handled as usual.
        if (carriageReturn) {
            carriageReturn = false;
            if (byte == '\n') {
                ++physicalLine_;
                return true;
            }
            cell->push_back('\r');
            state = State::Plain;
        }
        // Outside quotes a separator, a line end or a CR ends what came
        // before, whether the cell was quoted or not.
        if (state != State::Quoted) {
            if (byte == static_cast<unsigned char>(separator_)) {
                startCell();
                // startCell() may have grown the vector and moved its strings, so the pointer is
                // fetched anew.
                cell = &parsed_[parsedCount_ - 1];
                state = State::CellStart;
                continue;
            }
            if (byte == '\n') {
                ++physicalLine_;
                return true;
            }
            if (byte == '\r') {
                carriageReturn = true;
                continue;
            }
        }
        switch (state) {
        case State::CellStart:
        case State::Plain:
            // Only a quote that begins a cell quotes it; elsewhere it is text.
            if (state == State::CellStart && byte == '"') {
                state = State::Quoted;
                // Lets next() tell a line holding just "" from an empty one.
                lastQuoted_ = true;
            } else {
                cell->push_back(static_cast<char>(byte));
                state = State::Plain;
            }
            break;
        case State::Quoted:
            if (byte == '"') {
                state = State::QuoteInQuoted;
            } else {
                if (byte == '\n')
                    ++physicalLine_;
                cell->push_back(static_cast<char>(byte));
            }
            break;
        case State::QuoteInQuoted:
            // Text after the closing quote follows the quoted part, as
            // spreadsheets read it.
            cell->push_back(static_cast<char>(byte));
            state = byte == '"' ? State::Quoted : State::Plain;
            break;
        }
    }
}

bool RecordReader::next()
{
    if (held_) {
        if (emptyRun_ > 0) {
            --emptyRun_;
            emptyLines_[0] = emptyLine_++;
            cells_ = &empty_;
            lines_ = &emptyLines_;
            count_ = 1;
            return true;
        }
        held_ = false;
    } else {
        for (;;) {
            if (!parse())
                return false; // empty lines at the end are no cards
            const bool emptyLine = parsedCount_ == 1 && parsed_[0].empty() && !lastQuoted_;
            if (!emptyLine)
                break;
            if (emptyRun_ == 0)
                emptyLine_ = parsedLines_[0];
            ++emptyRun_;
        }
        if (emptyRun_ > 0) {
            held_ = true;
            return next();
        }
    }
    cells_ = &parsed_;
    lines_ = &parsedLines_;
    count_ = parsedCount_;
    return true;
}

// ---------------------------------------------------------------------------

std::string guessEncoding(const TextSample& sample)
{
    const std::string_view bytes = sample.bytes();
    if (startsWith(bytes, "\xFF\xFE") || startsWith(bytes, "\xFE\xFF"))
        return "UTF-16";
    if (startsWith(bytes, kUtf8Mark))
        return kUtf8;
    Utf8Checker utf8;
    for (const char c : bytes)
        if (!utf8.add(static_cast<unsigned char>(c)))
            return kWindows1252;
    // A sequence left open at the end is the sample's cut if more input follows, but no UTF-8 if
    // the file ends there.
    return utf8.atBoundary() || !sample.whole() ? kUtf8 : kWindows1252;
}

bool encodingKnown(const std::string& encoding)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(encoding.c_str(), &status);
    ucnv_close(converter);
    // An ambiguous alias is only a warning to ICU and passes U_SUCCESS, so it is refused by
    // itself.
    return U_SUCCESS(status) && status != U_AMBIGUOUS_ALIAS_WARNING;
}

Separator guessSeparator(const TextSample& sample, const std::string& encoding)
{
    std::string extension = std::filesystem::path(sample.path()).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
    if (extension == ".tsv" || extension == ".tab")
        return Separator::Tab;

    // The first line, as the encoding reads it up to a byte it cannot.
    std::string decoded;
    std::string_view text = sample.bytes();
    if (encoding != kUtf8) {
        TextDecoder decoder(encoding);
        // Not the last bytes, so a character cut by the sample is no failure; a failed conversion
        // still leaves the text before it to count.
        decoder.convert(text, false, decoded);
        text = decoded;
    }
    std::size_t tabs = 0, commas = 0, semicolons = 0;
    bool quoted = false;
    // The first line ends at a line break outside quotes.
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == '\n')
            break;
        else if (!quoted && c == '\t')
            ++tabs;
        else if (!quoted && c == ',')
            ++commas;
        else if (!quoted && c == ';')
            ++semicolons;
    }
    // For .csv tabs are left out and a tie goes to the comma; below, a tie goes to the semicolon.
    // A first line a;b,c thus gives Comma as .csv and Semicolon as .txt.
    if (extension == ".csv")
        return semicolons > commas ? Separator::Semicolon : Separator::Comma;
    if (tabs >= semicolons && tabs >= commas)
        return Separator::Tab;
    return semicolons >= commas ? Separator::Semicolon : Separator::Comma;
}

std::vector<std::vector<std::string>> firstRecords(const TextSample& sample, Separator separator,
                                                   const std::string& encoding, std::size_t limit)
{
    std::vector<std::vector<std::string>> records;
    // Records read before an error stay in the result; an encoding ICU cannot open gives none.
    try {
        // A const sample picks the constructor that borrows its bytes, so the sample keeps its
        // descriptor for a later reader.
        RecordReader reader(sample, separator, encoding);
        while (records.size() < limit && reader.next()) {
            // The record the sample stops in may go on beyond it.
            if (reader.ended() && !sample.whole())
                break;
            std::vector<std::string>& record = records.emplace_back();
            for (std::size_t i = 0; i < reader.size(); ++i)
                record.emplace_back(reader.cell(i));
        }
    } catch (const StoreError&) {
        // The import itself names what is wrong, and where.
    }
    return records;
}

} // namespace orvane
