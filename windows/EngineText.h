#pragma once

#include <QString>

#include <system_error>

namespace orvane {

/// A failure's text from SQLite or the C++ library, in the user's language
/// where the translation knows it. In English, and for a text it does not
/// know, it is the engine's text byte for byte.
QString engineText(const char* text);

/// The system's words for an error code, such as a failed write's, in the
/// user's language where the translation knows them; else the system's own.
QString systemText(const std::error_code& code);

} // namespace orvane
