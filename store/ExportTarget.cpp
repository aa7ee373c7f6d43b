#include "store/ExportTarget.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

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
            return identity ? ::stat(path.c_str(), &file) == 0 && file.st_dev == identity->st_dev
                                  && file.st_ino == identity->st_ino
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

} // namespace

ExportTarget::ExportTarget(const std::string& path, const std::string& cardFile) : path_(path)
{
    const fs::path target = resolvedPath(path);
    if (!target.empty()) {
        refusal_ = cardFileRelation(cardFile, target, nullptr);
        if (refusal_)
            return;
    }
    // Without O_NONBLOCK a FIFO that nobody reads blocks open() for good;
    // with it that fails (ENXIO) like any file that cannot be opened. It
    // stays on, so a reader that stops reading cannot block a write.
    // No O_TRUNC: the file is emptied only once the cards can be read.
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
    if (refusal_) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    regular_ = S_ISREG(opened.st_mode);
}

ExportTarget::ExportTarget(ExportTarget&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      regular_(other.regular_),
      refusal_(other.refusal_)
{
}

ExportTarget::~ExportTarget()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int ExportTarget::release() noexcept
{
    return std::exchange(fd_, -1);
}

} // namespace orvane
