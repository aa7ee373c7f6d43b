#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace orvane {

// The one rule by which the program ignores letter case in what users write
// (values, field names): ICU's full case folding of the NFC form, the same
// under every locale. So "ß" and "SS" match, "ﬁ" and "fi", "Σ", "σ" and "ς",
// and "é" typed as one character or as e with U+0301. Bytes that are not
// UTF-8 stay as they are, so they match only themselves.

/// Appends `text` folded by that rule.
void appendFolded(std::string& out, std::string_view text);
std::string foldCase(std::string_view text);

/// Whether a value contains the wanted text, letter case ignored: what Find
/// and every filter of cards by a text ask.
class TextMatcher {
public:
    explicit TextMatcher(std::string_view wanted);

    bool foundIn(std::string_view value) const;

    /// Values longer than this are folded a piece at a time.
    static constexpr std::size_t kPieceBytes = std::size_t{4} << 20;

    /// The same answer for a value of any length, folded a piece of at most
    /// `piece` bytes at a time, with `between` called between two pieces (it
    /// may throw to stop): so a search within one huge value can still show
    /// its progress and be cancelled, and holds one piece folded, not the
    /// whole value.
    bool foundIn(std::string_view value, const std::function<void()>& between, std::size_t piece = kPieceBytes) const;

private:
    std::string wanted_;
    mutable std::string folded_; ///< kept between calls: most values fit the last buffer
};

/// Whether two names the user wrote (a field name in a sort key or in an
/// import's first line) name the same field, letter case ignored.
bool sameName(std::string_view a, std::string_view b);

// SQLite's own rule for identifiers and type names, which is not the user's:
// ASCII letters only.

/// ASCII letters upper-cased, every other byte kept: how SQLite and card
/// files compare type names and column names.
std::string upperAscii(std::string_view text);

/// Equal when ASCII letter case is ignored, as SQLite matches identifiers.
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);

} // namespace orvane
