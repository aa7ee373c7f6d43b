#pragma once

#include "store/CardFile.h"
#include "store/CardFileSession.h"
#include "store/Errors.h"
#include "support/Describe.h"
#include "support/SessionText.h"
#include "TempDir.h"
#include "TmpfsMount.h"

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace faults {

namespace fs = std::filesystem;

using orvane::test::TempDir;

using orvane::test::TmpfsMount;

/// A plain connection that never creates the file, for setting files up and
/// looking at them from the outside. Throws std::runtime_error on failure.
class RawDb {
public:
    explicit RawDb(const std::string& path, bool create = false);
    ~RawDb();
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    void exec(const std::string& sql);
    /// The first column of every row, as text.
    std::vector<std::string> column(const std::string& sql);
    sqlite3* handle() const noexcept { return db_; }

private:
    sqlite3* db_ = nullptr;
};

/// Three fields (TEXT, INTEGER, REAL) and `cards` cards whose values tell
/// the card's number: "text N", N, N + 0.5.
std::string makeCardFile(const std::string& path, int cards);

/// Everything a card file holds, as comparable lines: its schema, then every
/// row of every table with each value's storage class. Empty when the path
/// does not exist or is an empty file.
std::vector<std::string> dump(const std::string& path);

/// The result of PRAGMA integrity_check, "ok" when the file is sound.
std::string integrity(const std::string& path);

std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

/// What a body run in a child process came to.
struct ChildOutcome {
    bool hung = false;   ///< killed by the watchdog
    int signal = 0;      ///< the signal that ended it, 0 if it exited
    int exitCode = 0;
    std::string output;  ///< what the body returned
};

/// Runs `body` in a forked child under a generous watchdog, so a crash or a
/// hang fails one case instead of the whole run.
ChildOutcome runInChild(const std::function<std::string()>& body, int watchdogSeconds = 60);

/// Runs `action` and returns "ok" or "error: " followed by the failure's text.
std::string outcome(const std::function<void()>& action);

} // namespace faults
