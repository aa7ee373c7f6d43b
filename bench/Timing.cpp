/*
 * Reads the wall clock and the process CPU clock, takes medians, and runs the sides of a
 * comparison in alternating rounds, returning one Samples per side in the order given.
 */
#include "bench/Timing.h"

#include <time.h>

#include <algorithm>

namespace bench {

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double cpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    // An even count averages the middle two: 1, 2, 4, 9 gives 3.
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2.0;
}

Side inProcess(std::function<void()> run, int reps)
{
    return {[run = std::move(run)] { return timed(run); }, reps};
}

std::vector<Samples> contest(const std::vector<Side>& sides)
{
    int rounds = 0;
    bool warm = true;
    for (const Side& side : sides) {
        rounds = std::max(rounds, side.reps);
        // A single side with fewer than 5 repetitions cancels the warm-up round for all; when it
        // does run, its times are discarded.
        warm = warm && side.reps >= 5;
    }
    if (warm)
        for (const Side& side : sides)
            side.measure();
    std::vector<Samples> samples(sides.size());
    for (int round = 0; round < rounds; ++round)
        for (std::size_t i = 0; i < sides.size(); ++i)
            if (round < sides[i].reps)
                samples[i].add(sides[i].measure());
    return samples;
}

} // namespace bench
