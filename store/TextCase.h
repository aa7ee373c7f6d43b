#pragma once

#include <string>
#include <string_view>

namespace orvane {

/// ASCII letters upper-cased, every other byte kept: how SQLite and card
/// files compare type names and column names.
std::string upperAscii(std::string_view text);

/// Equal when ASCII letter case is ignored, as SQLite matches identifiers.
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);

/// Equal when letter case is ignored as the user's locale folds it, for
/// names the user typed. Bytes that are not UTF-8 stand for themselves.
bool equalIgnoringCase(std::string_view a, std::string_view b);

} // namespace orvane
