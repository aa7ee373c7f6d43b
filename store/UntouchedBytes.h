#pragma once

#include <string>
#include <string_view>

namespace orvane {

/// The bytes a value holds after an edit. `stored` is what the value held,
/// and may hold bytes that are not UTF-8 (written by other programs), which
/// the windows show as U+FFFD, one for each such byte; `edited` is the UTF-8
/// of the text the user left. The stretch at the beginning and the end that
/// the edit left as shown keeps the stored bytes; only the part between them
/// is the edited text. A stored value that is UTF-8 throughout gives
/// `edited` itself.
std::string keepUntouchedBytes(std::string_view stored, std::string_view edited);

} // namespace orvane
