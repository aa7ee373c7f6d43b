#pragma once

// Runs sequences of the session's commands, with another program writing
// between them, on a real card file and on the model (CardFileModel.h) side
// by side, and says where the two first differ.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace orvane::model {

/// One step: a command of the session or a write of another program. The
/// numbers are read against the state when the step runs, so any part of a
/// sequence still runs.
struct Op {
    enum Kind {
        Load, // open the editor on the file
        Edit, // a: field, b: text, c: 0 a new text, 1 appended, 2 prepended, 3 one character typed over
        Save, // File > Close's save
        First,
        Prev,
        Next,
        Last,
        Pick, // a: the number chosen, 0: Cancel
        Add,
        Copy,
        Delete,
        Sort, // a: keys, b: directions, c: how many (1 to 3)
        Unsort,
        Find,   // a: text, b: field + 1 (0: any), c: 1 backward
        Export, // a: 1 CSV
        Import, // a: the records' seed, b: separator, c: 1 the first line names the fields
        KeepEdits,
        DropEdits,
        Fields,      // a: the changes' seed, c: how many (1 to 3)
        OtherUpdate, // a: card (0: the shown one), b: field, c: value
        OtherInsert, // a: value seed
        OtherDelete, // a: card (0: the shown one)
    };
    Kind kind = Load;
    int a = 0;
    int b = 0;
    int c = 0;
    /// Another program holds the file locked while the step runs: 1 for a
    /// moment (the command must ride it out), 2 throughout (it may fail, whole).
    int lock = 0;
    /// The write or sync, counted from 1, that fails while the step runs (0: none).
    int fault = 0;
};

struct RunOptions {
    int steps = 300;
    bool faults = false;
};

/// The first difference between the session and the model, if any: the step
/// (0-based) and what differs.
struct Difference {
    std::size_t step = 0;
    std::string what;
};

/// The steps of one random run from a seed (generated as it goes, against
/// the model), and the first difference met.
struct RunResult {
    std::vector<Op> ops;
    std::optional<Difference> difference;
};
RunResult runRandom(std::uint64_t seed, const RunOptions& options);

/// Replays steps on a fresh card file; the first difference.
std::optional<Difference> replay(const std::vector<Op>& ops);

/// The shortest sequence found by dropping steps while a difference stays.
std::vector<Op> shrink(std::vector<Op> ops);

/// The steps as a GoogleTest test, ready to paste into tests/store/ModelSequenceTest.cpp.
std::string asTest(const std::vector<Op>& ops, const std::string& name);

/// Makes the fault VFS the default, for steps with `fault` set.
void enableFaults();

} // namespace orvane::model
