#pragma once

// Writing an export's lines to its target.

#include "store/ExportTarget.h"
#include "store/Progress.h"

#include <csignal>
#include <cstddef>
#include <string>
#include <vector>

namespace orvane {

/// Keeps SIGPIPE from ending the program while it lives: a write to a pipe
/// whose reader has gone then fails with EPIPE and is reported like any
/// failed write. The signal goes to the writing thread, so blocking it here
/// and taking a pending one back before unblocking touches nothing else.
class BrokenPipeAsError {
public:
    BrokenPipeAsError();
    ~BrokenPipeAsError();
    BrokenPipeAsError(const BrokenPipeAsError&) = delete;
    BrokenPipeAsError& operator=(const BrokenPipeAsError&) = delete;

private:
    sigset_t pipe_{};
    sigset_t previous_{};
};

/// An opened target, written through one large buffer and a non-blocking
/// descriptor, so that a pipe or device that takes nothing never holds the
/// export beyond a cancel. Counts the whole cards that reached the target
/// into the progress. Every failed write or close is thrown (StoreError,
/// ExportWrite, with the system's error), so an export is never reported
/// complete when it is not.
class ExportFile {
public:
    static constexpr std::size_t kFlushAt = 1 << 20;
    static constexpr int kWaitSliceMs = 100;

    ExportFile(ExportTarget target, ProgressThrottle& progress);
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    /// Empties the target, once the first card has been read: until then a
    /// failure leaves an earlier export there as it was. Only regular files
    /// can be emptied; a device or a pipe has no length.
    void begin();

    /// Where the next card's line is appended.
    std::string& buffer() noexcept { return buffer_; }

    /// Marks the end of a card's line in the buffer, so a partial write
    /// still tells how many whole cards reached the target; writes the
    /// buffer out once it is full.
    void endCard();

    /// Writes what was read before a failure elsewhere, so the file holds
    /// every line up to it. That failure is the one reported; one of this
    /// write, or a cancel while it waits, would only hide it.
    void flushAfterFailure() noexcept;

    /// After a cancel: the whole cards read so far, as far as the target
    /// takes them without waiting. A plain file then ends with a whole card.
    void flushWhatIsTakenAtOnce() noexcept;

    /// Writes the rest, waiting as long as the target wants, and closes.
    void close();

private:
    enum class Wait { UntilTaken, Never };

    void flush(Wait wait);
    void countWholeCards() noexcept;
    [[noreturn]] void fail();

    const BrokenPipeAsError brokenPipe_; ///< first in, last out: covers every write and the close
    std::string path_;
    bool regular_;
    int fd_;
    ProgressThrottle& progress_;
    std::string buffer_;
    std::vector<std::size_t> lineEnds_; ///< where each card's line ends in buffer_
    std::size_t sent_ = 0;              ///< bytes of buffer_ the target has taken
    std::size_t wholeCardsSent_ = 0;    ///< entries of lineEnds_ within sent_
};

} // namespace orvane
