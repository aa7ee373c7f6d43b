// Random sequences of the session's commands against the model, with another
// program writing between them (ModelDriver.h). Without arguments it runs the
// fixed seeds, then new seeds until its time is up; on the first difference
// it prints the seed, the step and the shortest sequence that still shows it,
// as a test to paste.
//
//   model_random                      the fixed seeds, then new ones for --seconds (20)
//   model_random --seed S --steps N   one run, to replay a failure
//   model_random --minutes M          new seeds for M minutes
//   --faults                          the disk fails at random writes and syncs

#include "model/ModelDriver.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <unistd.h>

using namespace orvane::model;

namespace {

bool passes(std::uint64_t seed, const RunOptions& options, long long& steps)
{
    const RunResult run = runRandom(seed, options);
    steps += static_cast<long long>(run.ops.size());
    if (!run.difference)
        return true;
    std::printf("model_random: seed %llu differs from the model at step %zu (%lld steps run in all):\n%s\n",
                static_cast<unsigned long long>(seed), run.difference->step, steps, run.difference->what.c_str());
    std::printf("Replay: model_random --seed %llu --steps %d%s\n", static_cast<unsigned long long>(seed), options.steps,
                options.faults ? " --faults" : "");
    std::fflush(stdout);
    const std::vector<Op> shortest = shrink(run.ops);
    const auto difference = replay(shortest);
    std::printf("The shortest sequence found (%zu steps) differs so:\n%s\n%s", shortest.size(),
                difference ? difference->what.c_str() : "(no longer differs)\n",
                asTest(shortest, "Seed" + std::to_string(seed)).c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    RunOptions options;
    std::optional<std::uint64_t> seed;
    double seconds = 20;
    bool fixed = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool more = i + 1 < argc;
        if (arg == "--seed" && more)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--steps" && more)
            options.steps = std::atoi(argv[++i]);
        else if (arg == "--seconds" && more)
            seconds = std::atof(argv[++i]);
        else if (arg == "--minutes" && more) {
            seconds = 60 * std::atof(argv[++i]);
            fixed = false;
        } else if (arg == "--faults")
            options.faults = true;
        else {
            std::fprintf(stderr, "usage: model_random [--seed S] [--steps N] [--seconds T | --minutes M] [--faults]\n");
            return 2;
        }
    }
    if (options.faults)
        enableFaults();
    // The card files live in memory where there is room for them: a disk's
    // syncs would only make every step slower.
    if (std::getenv("TMPDIR") == nullptr && access("/dev/shm", W_OK) == 0)
        setenv("TMPDIR", "/dev/shm", 1);
    long long steps = 0;
    if (seed)
        return passes(*seed, options, steps) ? 0 : 1;

    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    int runs = 0;
    if (fixed) {
        // The fixed seeds run first, every time, so a fault they once found stays found.
        for (std::uint64_t s = 1; s <= 10; ++s, ++runs)
            if (!passes(s, options, steps))
                return 1;
    }
    const auto base = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())
                      % 1000000000ULL * 1000ULL;
    std::printf("model_random: new seeds from %llu\n", static_cast<unsigned long long>(base));
    std::fflush(stdout);
    std::uint64_t s = base;
    while (elapsed() < seconds) {
        if (!passes(s, options, steps))
            return 1;
        ++s;
        ++runs;
    }
    std::printf("model_random: %d runs, %lld steps, seeds up to %llu, %.0f s, no difference\n", runs, steps,
                static_cast<unsigned long long>(s - 1), elapsed());
    return 0;
}
