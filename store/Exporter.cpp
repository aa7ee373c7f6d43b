#include "store/Exporter.h"

#include "store/Connection.h"
#include "store/Query.h"
#include "store/ValueText.h"

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace orvane {
namespace {

bool sameIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

/// A plain file written through one large buffer; every failed write or
/// close is thrown, so an export is never reported complete when it is not.
class BufferedFile {
public:
    static constexpr std::size_t kFlushAt = 1 << 20;

    explicit BufferedFile(const std::string& path)
        : path_(path),
          fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666))
    {
        buffer_.reserve(kFlushAt + 4096);
    }
    BufferedFile(const BufferedFile&) = delete;
    BufferedFile& operator=(const BufferedFile&) = delete;
    ~BufferedFile()
    {
        if (fd_ >= 0)
            ::close(fd_); // only after a failure: the error is already on its way
    }

    bool isOpen() const noexcept { return fd_ >= 0; }
    std::string& buffer() noexcept { return buffer_; }

    void flushIfFull()
    {
        if (buffer_.size() >= kFlushAt)
            flush();
    }

    void flush()
    {
        const char* p = buffer_.data();
        std::size_t left = buffer_.size();
        while (left > 0) {
            const ssize_t written = ::write(fd_, p, left);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                fail("Unable to write");
            }
            p += written;
            left -= static_cast<std::size_t>(written);
        }
        buffer_.clear();
    }

    void close()
    {
        flush();
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            fail("Unable to write");
    }

private:
    [[noreturn]] void fail(const char* what)
    {
        const int error = errno;
        buffer_.clear();
        throw std::system_error(error, std::generic_category(), std::string(what) + " " + path_);
    }

    std::string path_;
    int fd_;
    std::string buffer_;
};

} // namespace

int resultColumn(sqlite3_stmt* statement, std::string_view name)
{
    const int count = sqlite3_column_count(statement);
    for (int i = 0; i < count; ++i) {
        const char* columnName = sqlite3_column_name(statement, i);
        if (columnName != nullptr && sameIgnoringAsciiCase(columnName, name))
            return i;
    }
    throw std::runtime_error("no such column: " + std::string(name));
}

ResultColumns::ResultColumns(sqlite3_stmt* statement, const std::vector<std::string>& names)
{
    index_.reserve(names.size());
    kind_.reserve(names.size());
    // Fields usually follow each other in the result, so the column after the
    // last one found is tried first; a table's column names are unique, so a
    // match there is the only one. Saves a search per field on every fetch.
    int next = 0;
    for (const std::string& name : names) {
        const char* nextName = next < sqlite3_column_count(statement) ? sqlite3_column_name(statement, next) : nullptr;
        const int column = nextName != nullptr && sameIgnoringAsciiCase(nextName, name)
                               ? next
                               : resultColumn(statement, name);
        next = column + 1;
        index_.push_back(column);
        kind_.push_back(columnKind(sqlite3_column_decltype(statement, column)));
    }
}

void ResultColumns::appendText(std::string& out, sqlite3_stmt* statement, std::size_t i) const
{
    appendValueText(out, statement, index_[i], kind_[i]);
}

ExportOutcome exportRows(const std::string& database, const std::string& query,
                         const std::vector<std::string>& columns, const std::string& target)
{
    BufferedFile file(target);
    if (!file.isOpen())
        return ExportOutcome::CannotOpen;
    {
        Connection connection(database);
        // With no LIMIT, SQLite sorts in runs that it merges through temporary
        // files; held in memory it sorts one long list instead, twice as slow
        // here, and keeps every card at once.
        execute(connection, "PRAGMA temp_store=FILE");
        Query rows(connection, query);
        sqlite3_stmt* statement = rows.handle();
        const ResultColumns bound(statement, columns);
        std::string& out = file.buffer();
        while (rows.step()) {
            for (std::size_t i = 0; i < bound.size(); ++i) {
                bound.appendText(out, statement, i);
                out += i + 1 == bound.size() ? '\n' : '\t';
            }
            file.flushIfFull();
        }
    }
    file.close();
    return ExportOutcome::Written;
}

} // namespace orvane
