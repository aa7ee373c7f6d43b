#pragma once

// Child processes: the sqlite3 shell, and exports measured alone for memory.
//
// The peak RSS that Linux reports for a child counts the pages it shared
// with its parent before exec, so every child starts from a small helper
// process: this same executable called as
// `--spawn OUT -- PROGRAM ARGS...`, which runs the program with its output in
// OUT and prints its wall time, CPU time and peak RSS.

#include "bench/Timing.h"

#include <string>
#include <vector>

namespace bench {

struct ChildRun {
    Sample time; // the CPU time is the child's own, user and system
    double peakMegabytes = 0.0;
};

/// The path of this executable.
std::string selfPath();

/// The helper's own main, for `argv[1] == "--spawn"`.
int spawnMain(int argc, char* argv[]);

/// Runs the program `arguments[0]` through the helper, with its output in
/// `stdoutPath`, and waits for it. Throws when it fails.
ChildRun runChild(const std::vector<std::string>& arguments, const std::string& stdoutPath);

} // namespace bench
