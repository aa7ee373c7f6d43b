/*
 * Moves whole files in and out of strings in binary mode, so no line ending is translated.
 */
#include "support/Files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace orvane::test {

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error shows in the check below.
    out.close();
    if (!out)
        throw std::runtime_error("unable to write " + path);
}

} // namespace orvane::test
