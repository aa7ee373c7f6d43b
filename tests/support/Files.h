#pragma once

// A file's bytes, exactly, for setting files up and for checking that a
// command left them alone.

#include <string>

namespace orvane::test {

/// Everything the file holds; empty when it cannot be read.
std::string readBytes(const std::string& path);

/// Makes the file hold exactly these bytes; throws when it cannot be written.
void writeBytes(const std::string& path, const std::string& bytes);

} // namespace orvane::test
