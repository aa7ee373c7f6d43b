#include "store/ExportFile.h"

#include "store/Errors.h"

#include <cerrno>
#include <poll.h>
#include <pthread.h>
#include <system_error>
#include <unistd.h>

namespace orvane {

BrokenPipeAsError::BrokenPipeAsError()
{
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
}

BrokenPipeAsError::~BrokenPipeAsError()
{
    if (sigismember(&previous_, SIGPIPE))
        return; // blocked by the caller, who handles it
    sigset_t pending;
    const timespec now{};
    if (::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE))
        ::sigtimedwait(&pipe_, nullptr, &now);
    ::pthread_sigmask(SIG_UNBLOCK, &pipe_, nullptr);
}

ExportFile::ExportFile(ExportTarget target, ProgressThrottle& progress)
    : path_(target.path()), regular_(target.regular()), fd_(target.release()), progress_(progress)
{
    buffer_.reserve(kFlushAt + 4096);
}

ExportFile::~ExportFile()
{
    if (fd_ >= 0)
        ::close(fd_); // only after a failure or a cancel: nothing more to report
}

void ExportFile::begin()
{
    if (regular_ && ::ftruncate(fd_, 0) != 0)
        fail();
}

void ExportFile::endCard()
{
    lineEnds_.push_back(buffer_.size());
    if (buffer_.size() >= kFlushAt)
        flush(Wait::UntilTaken);
}

void ExportFile::flushAfterFailure() noexcept
{
    try {
        flush(Wait::UntilTaken);
    } catch (...) {
    }
}

void ExportFile::flushWhatIsTakenAtOnce() noexcept
{
    try {
        flush(Wait::Never);
    } catch (...) {
    }
}

void ExportFile::close()
{
    flush(Wait::UntilTaken);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        fail();
}

void ExportFile::flush(Wait wait)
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
        // The target takes nothing now: wait in short slices, asking between
        // them whether the export is still wanted. A reader that takes little
        // at a time wakes the wait often; it still asks only about every
        // tenth of a second.
        progress_.askWhenDue();
        pollfd writable{fd_, POLLOUT, 0};
        if (::poll(&writable, 1, kWaitSliceMs) < 0 && errno != EINTR)
            fail();
    }
    buffer_.clear();
    lineEnds_.clear();
    sent_ = 0;
    wholeCardsSent_ = 0;
}

void ExportFile::countWholeCards() noexcept
{
    std::size_t cards = wholeCardsSent_;
    while (cards < lineEnds_.size() && lineEnds_[cards] <= sent_)
        ++cards;
    progress_.add(static_cast<std::int64_t>(cards - wholeCardsSent_));
    wholeCardsSent_ = cards;
}

void ExportFile::fail()
{
    const int error = errno;
    buffer_.clear();
    lineEnds_.clear();
    sent_ = 0;
    wholeCardsSent_ = 0;
    throw StoreError(StoreError::Code::ExportWrite, path_, std::error_code(error, std::generic_category()));
}

} // namespace orvane
