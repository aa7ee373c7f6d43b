#pragma once

// A card file's texts as the windows show them; the grid, its cell editors
// and the editor's boxes share these, so a value reads the same everywhere.

#include <QString>

#include <string>
#include <string_view>

namespace orvane {

/// What a value cell shows of a value: its beginning, at most a thousand
/// characters (wider than any screen shows in one cell), with an ellipsis
/// when there is more. Only that beginning is converted, so a value of
/// megabytes shows as fast as a word; editing always starts from the whole.
QString boundedBeginning(std::string_view utf8);

/// A text of the card file as the windows show it. Card files hold UTF-8;
/// other bytes show as replacement characters.
QString uiText(const std::string& utf8);

} // namespace orvane
