#include "store/Exporter.h"

#include "store/Connection.h"
#include "store/Errors.h"
#include "store/Query.h"
#include "store/Rows.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// SQLite keeps a card file's uncommitted and logged changes in these files
// beside it, and deletes or replays them: an export there would vanish.
constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

// The path with every symbolic link resolved, also a dangling one at the end,
// whose target open() would create. Empty when the folder cannot be resolved.
fs::path resolvedPath(fs::path path)
{
    std::error_code error;
    for (int links = 0; links < 40; ++links) {
        fs::path real = fs::canonical(path, error);
        if (!error)
            return real;
        if (!fs::is_symlink(fs::symlink_status(path, error))) {
            const fs::path folder = fs::canonical(path.has_parent_path() ? path.parent_path() : ".", error);
            return error ? fs::path() : folder / path.filename();
        }
        const fs::path target = fs::read_symlink(path, error);
        if (error)
            return {};
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return {};
}

// The names under which SQLite may know the card file: as given with its
// folder resolved, and with every link resolved.
std::vector<fs::path> cardFileNames(const std::string& cardFile)
{
    std::vector<fs::path> names;
    const fs::path given(cardFile);
    std::error_code error;
    const fs::path folder = fs::canonical(given.has_parent_path() ? given.parent_path() : ".", error);
    if (!error)
        names.push_back(folder / given.filename());
    if (fs::path resolved = resolvedPath(given); !resolved.empty())
        names.push_back(std::move(resolved));
    return names;
}

// Which of the card file's own files `candidate` is, by name or, when it
// exists, by device and inode (a hard link has no other trace).
std::optional<ExportOutcome> cardFileRelation(const std::string& cardFile, const fs::path& candidate,
                                              const struct stat* identity)
{
    for (const fs::path& name : cardFileNames(cardFile)) {
        const auto same = [&](const fs::path& path) {
            struct stat file {};
            return identity ? ::stat(path.c_str(), &file) == 0 && file.st_dev == identity->st_dev &&
                                  file.st_ino == identity->st_ino
                            : path == candidate;
        };
        if (same(name))
            return ExportOutcome::IsOpenCardFile;
        for (const char* suffix : kCompanionSuffixes)
            if (same(fs::path(name.string() + suffix)))
                return ExportOutcome::BelongsToOpenCardFile;
    }
    return std::nullopt;
}

/// A plain file written through one large buffer; every failed write or
/// close is thrown, so an export is never reported complete when it is not.
class BufferedFile {
public:
    static constexpr std::size_t kFlushAt = 1 << 20;

    /// Opens `path` for an export of the card file at `cardFile`; when that
    /// is refused, refusal() says why and nothing has been written.
    BufferedFile(const std::string& path, const std::string& cardFile) : path_(path)
    {
        buffer_.reserve(kFlushAt + 4096);
        const fs::path target = resolvedPath(path);
        if (!target.empty()) {
            refusal_ = cardFileRelation(cardFile, target, nullptr);
            if (refusal_)
                return;
        }
        // Without O_NONBLOCK a FIFO that nobody reads blocks open() for good;
        // with it that fails (ENXIO) like any file that cannot be opened.
        // No O_TRUNC: the file is emptied only once it is known to be no
        // other name of the card file.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0) {
            refusal_ = ExportOutcome::CannotOpen;
            return;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0)
            refusal_ = ExportOutcome::CannotOpen;
        else
            refusal_ = cardFileRelation(cardFile, target, &opened);
        if (!refusal_) {
            const int flags = ::fcntl(fd, F_GETFL);
            // A pipe with a reader is written blocking, as any file; only
            // regular files can be emptied (a device or a pipe has no length).
            if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
                (S_ISREG(opened.st_mode) && ::ftruncate(fd, 0) != 0))
                refusal_ = ExportOutcome::CannotOpen;
        }
        if (refusal_)
            ::close(fd);
        else
            fd_ = fd;
    }
    BufferedFile(const BufferedFile&) = delete;
    BufferedFile& operator=(const BufferedFile&) = delete;
    ~BufferedFile()
    {
        if (fd_ >= 0)
            ::close(fd_); // only after a failure: the error is already on its way
    }

    std::optional<ExportOutcome> refusal() const noexcept { return refusal_; }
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
                fail();
            }
            p += written;
            left -= static_cast<std::size_t>(written);
        }
        buffer_.clear();
    }

    /// Writes what was read before a failure elsewhere, so the file holds
    /// every line up to it. That failure is the one reported; one of this
    /// write would only hide it.
    void flushAfterFailure() noexcept
    {
        try {
            flush();
        } catch (...) {
        }
    }

    void close()
    {
        flush();
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            fail();
    }

private:
    [[noreturn]] void fail()
    {
        const int error = errno;
        buffer_.clear();
        throw StoreError(StoreError::Code::ExportWrite, path_, std::error_code(error, std::generic_category()));
    }

    std::string path_;
    int fd_ = -1;
    std::optional<ExportOutcome> refusal_;
    std::string buffer_;
};

} // namespace

ExportOutcome exportRows(const std::string& database, const std::string& query,
                         const std::vector<std::string>& columns, const std::string& target)
{
    BufferedFile file(target, database);
    if (const auto refusal = file.refusal())
        return *refusal;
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
        try {
            while (rows.step()) {
                for (std::size_t i = 0; i < bound.size(); ++i) {
                    bound.appendText(out, statement, i);
                    out += i + 1 == bound.size() ? '\n' : '\t';
                }
                file.flushIfFull();
            }
        } catch (...) {
            file.flushAfterFailure();
            throw;
        }
    }
    file.close();
    return ExportOutcome::Written;
}

} // namespace orvane
