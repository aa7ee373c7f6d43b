#pragma once

// The file an export writes to: which file a name really is, whether it is
// one the export must not touch, and opening it.

#include "store/Exporter.h"

#include <optional>
#include <string>

namespace orvane {

/// The target of an export, opened for writing without waiting and without
/// emptying it yet; closed when it goes out of scope unless handed on.
class ExportTarget {
public:
    /// Opens `path` for an export of the card file at `cardFile`. Refuses
    /// the card file itself, under any name, link or hard link, and its
    /// journal, WAL and shared-memory files; a target that cannot be
    /// created or opened without waiting (a FIFO nobody reads) is
    /// CannotOpen. When refused, refusal() says why and nothing was written.
    ExportTarget(const std::string& path, const std::string& cardFile);
    ~ExportTarget();
    ExportTarget(ExportTarget&& other) noexcept;
    ExportTarget(const ExportTarget&) = delete;
    ExportTarget& operator=(const ExportTarget&) = delete;
    ExportTarget& operator=(ExportTarget&&) = delete;

    std::optional<ExportOutcome> refusal() const noexcept { return refusal_; }
    const std::string& path() const noexcept { return path_; }
    /// A regular file, which has a length to empty; a pipe or device has none.
    bool regular() const noexcept { return regular_; }
    /// The descriptor, non-blocking, now the caller's to close.
    int release() noexcept;

private:
    std::string path_;
    int fd_ = -1;
    bool regular_ = false;
    std::optional<ExportOutcome> refusal_;
};

} // namespace orvane
