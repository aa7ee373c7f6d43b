#include "store/TextRecords.h"

#include "store/Errors.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace orvane {
namespace {

constexpr std::size_t kBlock = std::size_t{256} * 1024;

[[noreturn]] void unreadable(const std::string& path, int error)
{
    throw StoreError(StoreError::Code::ImportRead, path, std::error_code(error, std::generic_category()));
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

RecordReader::RecordReader(const std::string& path, Separator separator)
    : path_(path), separator_(separatorByte(separator)), buffer_(kBlock)
{
    do
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0)
        unreadable(path, errno);
    pos_ = end_ = buffer_.data();
}

RecordReader::~RecordReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool RecordReader::fill()
{
    if (eof_)
        return false;
    std::size_t have = 0;
    // The first block holds at least the length of a byte-order mark, so the
    // mark is recognised even from a pipe that delivers bytes one by one.
    const std::size_t want = started_ ? 1 : 3;
    while (have < want) {
        const ssize_t got = ::read(fd_, buffer_.data() + have, buffer_.size() - have);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            unreadable(path_, errno);
        }
        if (got == 0) {
            eof_ = true;
            break;
        }
        have += static_cast<std::size_t>(got);
    }
    pos_ = buffer_.data();
    end_ = pos_ + have;
    if (!started_) {
        started_ = true;
        if (have >= 3 && static_cast<unsigned char>(pos_[0]) == 0xEF && static_cast<unsigned char>(pos_[1]) == 0xBB &&
            static_cast<unsigned char>(pos_[2]) == 0xBF)
            pos_ += 3;
    }
    if (pos_ != end_)
        return true;
    return !eof_ && fill(); // the first block held only the mark
}

void RecordReader::notUtf8() const
{
    throw StoreError(StoreError::Code::ImportNotUtf8, physicalLine_, {}, {});
}

// Well-formed UTF-8 only: no overlong forms, surrogates or code points
// beyond U+10FFFF, as SQLite and Qt take text to be.
void RecordReader::checkUtf8(unsigned char byte)
{
    if (utf8Need_ == 0) {
        if (byte < 0x80)
            return;
        utf8Low_ = 0x80;
        utf8High_ = 0xBF;
        if (byte >= 0xC2 && byte <= 0xDF) {
            utf8Need_ = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            utf8Need_ = 2;
            if (byte == 0xE0)
                utf8Low_ = 0xA0;
            else if (byte == 0xED)
                utf8High_ = 0x9F;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            utf8Need_ = 3;
            if (byte == 0xF0)
                utf8Low_ = 0x90;
            else if (byte == 0xF4)
                utf8High_ = 0x8F;
        } else {
            notUtf8();
        }
        return;
    }
    if (byte < utf8Low_ || byte > utf8High_)
        notUtf8();
    utf8Low_ = 0x80;
    utf8High_ = 0xBF;
    --utf8Need_;
}

void RecordReader::startCell()
{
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
            if (utf8Need_ != 0)
                notUtf8();
            if (state == State::Quoted)
                throw StoreError(StoreError::Code::ImportUnclosedQuote, parsedLines_[parsedCount_ - 1], {}, {});
            // A CR that ends the file ends its last line.
            return any;
        }
        // Runs of ordinary bytes go into the cell at once.
        if (state == State::Plain || state == State::Quoted) {
            const char* run = pos_;
            const char stop = state == State::Quoted ? '"' : separator_;
            while (run != end_ && static_cast<unsigned char>(*run) < 0x80 && *run != stop && *run != '\n' &&
                   *run != '\r' && utf8Need_ == 0)
                ++run;
            if (run != pos_ && !carriageReturn) {
                cell->append(pos_, run);
                pos_ = run;
                any = true;
                continue;
            }
        }
        const auto byte = static_cast<unsigned char>(*pos_++);
        checkUtf8(byte);
        any = true;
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

Separator guessSeparator(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
    if (extension == ".tsv" || extension == ".tab")
        return Separator::Tab;

    int fd = -1;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        unreadable(path, errno);
    std::size_t tabs = 0, commas = 0, semicolons = 0;
    bool quoted = false;
    bool lineEnded = false;
    std::vector<char> block(std::size_t{64} * 1024);
    // The first line only, and not beyond a few blocks of a file without one.
    for (int blocks = 0; blocks < 16 && !lineEnded; ++blocks) {
        const ssize_t got = ::read(fd, block.data(), block.size());
        if (got < 0 && errno == EINTR) {
            --blocks;
            continue;
        }
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got && !lineEnded; ++i) {
            const char c = block[static_cast<std::size_t>(i)];
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && c == '\n')
                lineEnded = true;
            else if (!quoted && c == '\t')
                ++tabs;
            else if (!quoted && c == ',')
                ++commas;
            else if (!quoted && c == ';')
                ++semicolons;
        }
    }
    ::close(fd);
    if (extension == ".csv")
        return semicolons > commas ? Separator::Semicolon : Separator::Comma;
    if (tabs >= semicolons && tabs >= commas)
        return Separator::Tab;
    return semicolons >= commas ? Separator::Semicolon : Separator::Comma;
}

std::vector<std::vector<std::string>> firstRecords(const std::string& path, Separator separator, std::size_t limit)
{
    std::vector<std::vector<std::string>> records;
    try {
        RecordReader reader(path, separator);
        while (records.size() < limit && reader.next()) {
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
