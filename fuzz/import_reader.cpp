// The import's reader on any bytes, against a second, plain reading written
// here from the rules: the first byte picks the separator, the rest is the
// file (a CR at its very end ends the last line, its LF cut off). Where the plain reading finds every record, the
// reader must give the same records; where it stops at a record that cannot be read, the reader must give the records
// before it and then refuse.
#include "Check.h"

#include "store/Errors.h"
#include "store/TextRecords.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using Records = std::vector<std::vector<std::string>>;

struct Plain {
    Records records;
    bool refused = false; ///< a record after `records` cannot be read
};

// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool utf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t n = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (b >= 0xC2 && b <= 0xDF) {
            n = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 2;
            low = b == 0xE0 ? 0xA0 : 0x80;
            high = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 3;
            low = b == 0xF0 ? 0x90 : 0x80;
            high = b == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        for (std::size_t k = 1; k <= n; ++k) {
            if (i + k >= text.size())
                return false;
            const auto c = static_cast<unsigned char>(text[i + k]);
            if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
                return false;
        }
        i += n + 1;
    }
    return true;
}

// One record from `at`: its cells, or nothing when it cannot be read.
std::optional<std::vector<std::string>> record(const std::string& text, std::size_t& at, char separator)
{
    std::vector<std::string> cells(1);
    std::string raw; // the record's bytes, for the UTF-8 rule
    bool cellStart = true;
    while (at < text.size()) {
        const char c = text[at];
        if (cellStart && c == '"') {
            // A quoted cell: to the next single quote, a doubled one is one.
            raw += '"';
            ++at;
            for (;;) {
                if (at >= text.size())
                    return std::nullopt; // runs to the end of the file
                if (text[at] == '"') {
                    raw += '"';
                    if (at + 1 < text.size() && text[at + 1] == '"') {
                        cells.back() += '"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                cells.back() += text[at];
                raw += text[at];
                ++at;
            }
            // What follows the closing quote up to the separator is kept as text.
            cellStart = false;
            continue;
        }
        if (c == '\n' || (c == '\r' && (at + 1 == text.size() || text[at + 1] == '\n'))) {
            at += c == '\r' && at + 1 < text.size() ? 2 : 1;
            return utf8(raw) ? std::optional(cells) : std::nullopt;
        }
        if (c == separator) {
            raw += c; // a character of its own: no sequence runs across it
            cells.emplace_back();
            cellStart = true;
            ++at;
            continue;
        }
        cells.back() += c;
        raw += c;
        cellStart = false;
        ++at;
    }
    return utf8(raw) ? std::optional(cells) : std::nullopt;
}

Plain plainReading(std::string text, char separator)
{
    Plain plain;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    std::size_t at = 0;
    std::size_t emptyLines = 0; // empty lines count only when a record follows them
    while (at < text.size()) {
        if (text[at] == '\n' || text.compare(at, 2, "\r\n") == 0 || text.compare(at, std::string::npos, "\r") == 0) {
            at += text[at] == '\n' || at + 1 == text.size() ? 1 : 2;
            ++emptyLines;
            continue;
        }
        const auto cells = record(text, at, separator);
        if (!cells) {
            plain.refused = true;
            return plain;
        }
        for (; emptyLines > 0; --emptyLines)
            plain.records.push_back({std::string()});
        plain.records.push_back(*cells);
    }
    return plain;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const orvane::Separator separator = data[0] % 3 == 0   ? orvane::Separator::Tab
                                        : data[0] % 3 == 1 ? orvane::Separator::Comma
                                                           : orvane::Separator::Semicolon;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const char byte = orvane::separatorByte(separator);
    const Plain plain = plainReading(text, byte);

    // The reader takes a path; in memory where there is room, each run writes it anew.
    static const std::string path = (::access("/dev/shm", W_OK) == 0 ? std::string("/dev/shm") : std::string("/tmp"))
                                    + "/orvane-fuzz-reader-" + std::to_string(::getpid()) + ".txt";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    Records read;
    bool refused = false;
    try {
        orvane::RecordReader reader(orvane::TextSample(path), separator, orvane::kUtf8);
        while (reader.next()) {
            std::vector<std::string> cells;
            for (std::size_t i = 0; i < reader.size(); ++i)
                cells.emplace_back(reader.cell(i));
            read.push_back(std::move(cells));
        }
    } catch (const orvane::StoreError& e) {
        using Code = orvane::StoreError::Code;
        FUZZ_CHECK(e.code() == Code::ImportNotUtf8 || e.code() == Code::ImportUnclosedQuote
                   || e.code() == Code::ImportTooManyCells);
        refused = true;
    }
    FUZZ_CHECK(refused == plain.refused);
    FUZZ_CHECK(read == plain.records);
    return 0;
}
