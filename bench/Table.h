#pragma once

// The result table: one row per measured command and comparison, printed as
// Markdown on stdout once every file has run, and echoed to stderr as each
// row comes in.

#include "bench/Timing.h"

#include <string>
#include <vector>

namespace bench {

struct Row {
    std::string file;
    std::string command;
    std::string unit; // "ms" or "MB"
    double store = 0.0;
    std::string against;
    double other = 0.0;
    double cpuRatio = 0.0; // store/other in CPU time; 0: not measured
    double limit = 0.0;    // the ratio store/other must stay at or below; 0: none
    bool judgeOnCpu = false;
    std::string note;
};

/// A number with three significant digits or all its integer digits.
std::string formatNumber(double value);

class Table {
public:
    void add(Row row);
    /// A row of medians, store against `against`. `limit` is the target
    /// ratio, 0 for none; `note` goes beside the target.
    void addTimes(const std::string& file, const std::string& command, const Samples& store, const std::string& against,
                  const Samples& other, double limit, std::string note = {});
    /// The row of this file and command, or none.
    const Row* find(const std::string& file, const std::string& command) const;
    void print() const;

private:
    std::vector<Row> rows_;
};

} // namespace bench
