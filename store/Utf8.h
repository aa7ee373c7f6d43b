#pragma once

#include <cstddef>
#include <string_view>

namespace orvane {

/// The one UTF-8 rule of the program: well-formed sequences only, no overlong
/// forms, surrogates or code points beyond U+10FFFF, as SQLite and Qt take
/// text to be. The windows show each byte that begins no whole sequence as
/// one U+FFFD.

/// The length of the well-formed sequence that begins at `at`, or 0 when the
/// byte there begins none (also when the text ends inside it).
std::size_t utf8SequenceAt(std::string_view text, std::size_t at);

/// The same rule for bytes that come one at a time, as from a file read in
/// blocks.
class Utf8Checker {
public:
    /// False when the byte cannot continue well-formed UTF-8.
    bool add(unsigned char byte);
    /// True between sequences, false inside one.
    bool atBoundary() const noexcept { return need_ == 0; }

private:
    int need_ = 0; ///< continuation bytes still to come
    unsigned char low_ = 0x80;
    unsigned char high_ = 0xBF; ///< the range of the next one
};

} // namespace orvane
