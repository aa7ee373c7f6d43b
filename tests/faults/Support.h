#pragma once

#include "store/CardFile.h"
#include "store/CardFileSession.h"
#include "store/Errors.h"
#include "support/Files.h"
#include "support/RawDb.h"
#include "support/SessionText.h"
#include "support/TempDir.h"
#include "support/Thrown.h"
#include "support/TmpfsMount.h"

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace faults {

namespace fs = std::filesystem;

using orvane::test::RawDb;
using orvane::test::readBytes;
using orvane::test::TempDir;
using orvane::test::TmpfsMount;
using orvane::test::writeBytes;

/// Three fields (TEXT, INTEGER, REAL) and `cards` cards whose values tell
/// the card's number: "text N", N, N + 0.5.
std::string makeCardFile(const std::string& path, int cards);

/// Everything a card file holds, as comparable lines: its schema, then every
/// row of every table with each value's storage class. Empty when the path
/// does not exist or is an empty file.
std::vector<std::string> dump(const std::string& path);

/// What a body run in a child process came to.
struct ChildOutcome {
    bool hung = false; ///< killed by the watchdog
    int signal = 0;    ///< the signal that ended it, 0 if it exited
    int exitCode = 0;
    std::string output; ///< what the body returned
};

/// Runs `body` in a forked child under a generous watchdog, so a crash or a
/// hang fails one case instead of the whole run.
ChildOutcome runInChild(const std::function<std::string()>& body, int watchdogSeconds = 60);

/// Runs `action` and returns "ok" or "error: " followed by the failure's
/// what(): SQLite's and the system's own text, or a store error's code and data.
std::string outcome(const std::function<void()>& action);

} // namespace faults
