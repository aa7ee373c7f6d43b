#pragma once

// Timing in this process: wall and CPU time of one run, medians, and the
// alternating rounds that put two or more sides through the same drift.

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace bench {

// Every value a benchmark reads lands here, so no read can be optimised away.
inline volatile std::uint64_t sink = 0;

inline void keep(std::uint64_t value)
{
    sink = sink + value;
}

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start);
double cpuMilliseconds();

// Wall time is what a user waits; CPU time is shown beside it because other
// work on the same machine can stretch the wall time of either side.
struct Sample {
    double wall = 0.0;
    double cpu = 0.0;
};

template <class F>
Sample timed(F&& f)
{
    const auto start = Clock::now();
    const double cpuStart = cpuMilliseconds();
    f();
    return {millisecondsSince(start), cpuMilliseconds() - cpuStart};
}

struct Samples {
    std::vector<double> wall, cpu;
    void add(Sample s)
    {
        wall.push_back(s.wall);
        cpu.push_back(s.cpu);
    }
};

double median(std::vector<double> samples);

// One side of a comparison: how to measure one run, and how many runs.
struct Side {
    std::function<Sample()> measure;
    int reps;
};

Side inProcess(std::function<void()> run, int reps);

// Runs the sides in turn, round after round, so drift on the machine reaches
// all alike; a side with fewer repetitions drops out after its last. When
// every side has repetitions to spare, a first round warms up.
std::vector<Samples> contest(const std::vector<Side>& sides);

} // namespace bench
