#include "store/Exporter.h"

#include "store/Connection.h"
#include "store/Errors.h"
#include "store/Query.h"
#include "store/Rows.h"

#include <SQLiteCpp/Exception.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sqlite3.h>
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

/// Keeps SIGPIPE from ending the program while it lives: a write to a pipe
/// whose reader has gone then fails with EPIPE and is reported like any
/// failed write. The signal goes to the writing thread, so blocking it here
/// and taking a pending one back before unblocking touches nothing else.
class BrokenPipeAsError {
public:
    BrokenPipeAsError()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    ~BrokenPipeAsError()
    {
        if (sigismember(&previous_, SIGPIPE))
            return; // blocked by the caller, who handles it
        sigset_t pending;
        const timespec now{};
        if (::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE))
            ::sigtimedwait(&pipe_, nullptr, &now);
        ::pthread_sigmask(SIG_UNBLOCK, &pipe_, nullptr);
    }
    BrokenPipeAsError(const BrokenPipeAsError&) = delete;
    BrokenPipeAsError& operator=(const BrokenPipeAsError&) = delete;

private:
    sigset_t pipe_{};
    sigset_t previous_{};
};

/// Tells the caller's progress how the export goes, at most about every
/// tenth of a second, and remembers a cancel.
class Watch {
public:
    static constexpr std::chrono::milliseconds kEvery{100};

    Watch(const ExportProgress& progress, std::int64_t expected) : progress_(progress), expected_(expected) {}

    bool listened() const noexcept { return static_cast<bool>(progress_); }
    bool cancelled() const noexcept { return cancelled_; }
    std::int64_t written() const noexcept { return written_; }
    std::int64_t total() const noexcept { return std::max(expected_, read_); }

    void cardRead() noexcept { ++read_; }
    void cardsWritten(std::int64_t cards) noexcept { written_ += cards; }

    /// Tells now; false once cancelled.
    bool tell()
    {
        if (progress_ && !cancelled_) {
            last_ = Clock::now();
            cancelled_ = !progress_(written_, total());
        }
        return !cancelled_;
    }

    /// Tells when the last word is a while ago; false once cancelled.
    bool tellWhenDue()
    {
        if (progress_ && !cancelled_ && Clock::now() - last_ >= kEvery)
            return tell();
        return !cancelled_;
    }

    /// SQLite's progress handler: a long step (the sort before the first
    /// sorted card, a huge value) still hears of a cancel.
    static int interruptWhenCancelled(void* watch) noexcept
    {
        auto* self = static_cast<Watch*>(watch);
        try {
            return self->tellWhenDue() ? 0 : 1;
        } catch (...) {
            self->failure_ = std::current_exception();
            return 1;
        }
    }

    /// What the progress threw inside SQLite, to be thrown on outside it.
    void rethrowFailure() const
    {
        if (failure_)
            std::rethrow_exception(failure_);
    }

private:
    using Clock = std::chrono::steady_clock;

    const ExportProgress& progress_;
    std::int64_t expected_;
    std::int64_t read_ = 0;
    std::int64_t written_ = 0;
    Clock::time_point last_{};
    bool cancelled_ = false;
    std::exception_ptr failure_;
};

/// Thrown through the export when the caller cancels it.
struct Cancel {};

/// The target, written through one large buffer and a non-blocking
/// descriptor, so that a pipe or device that takes nothing never holds the
/// export beyond a cancel. Every failed write or close is thrown, so an
/// export is never reported complete when it is not.
class BufferedFile {
public:
    static constexpr std::size_t kFlushAt = 1 << 20;
    static constexpr int kWaitSliceMs = 100;

    /// Opens `path` for an export of the card file at `cardFile`; when that
    /// is refused, refusal() says why and nothing has been written.
    BufferedFile(const std::string& path, const std::string& cardFile, Watch& watch)
        : path_(path), watch_(watch)
    {
        buffer_.reserve(kFlushAt + 4096);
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
    BufferedFile(const BufferedFile&) = delete;
    BufferedFile& operator=(const BufferedFile&) = delete;
    ~BufferedFile()
    {
        if (fd_ >= 0)
            ::close(fd_); // only after a failure: the error is already on its way
    }

    std::optional<ExportOutcome> refusal() const noexcept { return refusal_; }

    /// Empties the target, once the first card has been read: until then a
    /// failure leaves an earlier export there as it was. Only regular files
    /// can be emptied; a device or a pipe has no length.
    void begin()
    {
        if (regular_ && ::ftruncate(fd_, 0) != 0)
            fail();
    }

    std::string& buffer() noexcept { return buffer_; }

    /// Marks the end of a card's line in the buffer, so a partial write
    /// still tells how many whole cards reached the target.
    void endCard()
    {
        lineEnds_.push_back(buffer_.size());
        watch_.cardRead();
    }

    void flushIfFull()
    {
        if (buffer_.size() >= kFlushAt)
            flush(Wait::UntilTaken);
    }

    /// Writes what was read before a failure elsewhere, so the file holds
    /// every line up to it. That failure is the one reported; one of this
    /// write, or a cancel while it waits, would only hide it.
    void flushAfterFailure() noexcept
    {
        try {
            flush(Wait::UntilTaken);
        } catch (...) {
        }
    }

    /// After a cancel: the whole cards read so far, as far as the target
    /// takes them without waiting. A plain file then ends with a whole card.
    void flushWhatIsTakenAtOnce() noexcept
    {
        try {
            flush(Wait::Never);
        } catch (...) {
        }
    }

    void close()
    {
        flush(Wait::UntilTaken);
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            fail();
    }

private:
    enum class Wait { UntilTaken, Never };

    void flush(Wait wait)
    {
        while (sent_ < buffer_.size()) {
            const ssize_t written = ::write(fd_, buffer_.data() + sent_, buffer_.size() - sent_);
            if (written >= 0) {
                sent_ += static_cast<std::size_t>(written);
                countWholeCards();
                continue;
            }
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                fail();
            if (wait == Wait::Never)
                return;
            // The target takes nothing now: wait in short slices, asking
            // between them whether the export is still wanted. A reader that
            // takes little at a time wakes the wait often; it still asks only
            // about every tenth of a second.
            if (!watch_.tellWhenDue())
                throw Cancel();
            pollfd writable{fd_, POLLOUT, 0};
            if (::poll(&writable, 1, kWaitSliceMs) < 0 && errno != EINTR)
                fail();
        }
        buffer_.clear();
        lineEnds_.clear();
        sent_ = 0;
        wholeCardsSent_ = 0;
    }

    void countWholeCards() noexcept
    {
        std::size_t cards = wholeCardsSent_;
        while (cards < lineEnds_.size() && lineEnds_[cards] <= sent_)
            ++cards;
        watch_.cardsWritten(static_cast<std::int64_t>(cards - wholeCardsSent_));
        wholeCardsSent_ = cards;
    }

    [[noreturn]] void fail()
    {
        const int error = errno;
        buffer_.clear();
        lineEnds_.clear();
        sent_ = 0;
        wholeCardsSent_ = 0;
        throw StoreError(StoreError::Code::ExportWrite, path_, std::error_code(error, std::generic_category()));
    }

    std::string path_;
    Watch& watch_;
    int fd_ = -1;
    bool regular_ = false;
    std::optional<ExportOutcome> refusal_;
    std::string buffer_;
    std::vector<std::size_t> lineEnds_; ///< where each card's line ends in buffer_
    std::size_t sent_ = 0;              ///< bytes of buffer_ the target has taken
    std::size_t wholeCardsSent_ = 0;    ///< entries of lineEnds_ within sent_
};

} // namespace

ExportResult exportRows(const std::string& database, const std::string& query,
                        const std::vector<std::string>& columns, const std::string& target,
                        const ExportProgress& progress, std::int64_t expected)
{
    Watch watch(progress, expected);
    const auto cancelled = [&watch] {
        return ExportResult{ExportOutcome::Cancelled, watch.written(), watch.total()};
    };
    if (!watch.tell())
        return cancelled();
    BufferedFile file(target, database, watch);
    if (const auto refusal = file.refusal())
        return {*refusal, 0, watch.total()};
    const BrokenPipeAsError brokenPipe;
    try {
        {
            Connection connection(database);
            // With no LIMIT, SQLite sorts in runs that it merges through temporary
            // files; held in memory it sorts one long list instead, twice as slow
            // here, and keeps every card at once.
            execute(connection, "PRAGMA temp_store=FILE");
            if (watch.listened())
                sqlite3_progress_handler(connection.handle(), 4096, &Watch::interruptWhenCancelled, &watch);
            Query rows(connection, query);
            sqlite3_stmt* statement = rows.handle();
            const ResultColumns bound(statement, columns);
            bool more = rows.step();
            file.begin();
            std::string& out = file.buffer();
            try {
                for (; more; more = rows.step()) {
                    for (std::size_t i = 0; i < bound.size(); ++i) {
                        bound.appendText(out, statement, i);
                        out += i + 1 == bound.size() ? '\n' : '\t';
                    }
                    file.endCard();
                    file.flushIfFull();
                }
            } catch (...) {
                if (!watch.cancelled())
                    file.flushAfterFailure();
                throw;
            }
        }
        file.close();
    } catch (const Cancel&) {
        file.flushWhatIsTakenAtOnce();
        return cancelled();
    } catch (const SQLite::Exception& failure) {
        watch.rethrowFailure();
        // A database failure whose write-out was cancelled is still that failure.
        if (failure.getErrorCode() != SQLITE_INTERRUPT || !watch.cancelled())
            throw;
        file.flushWhatIsTakenAtOnce();
        return cancelled();
    }
    return {ExportOutcome::Written, watch.written(), watch.total()};
}

} // namespace orvane
