// Renders fixed scenarios (Scenarios.h) through the whole processor, as a
// host would at 48 kHz, and prints per scenario and block size the real-time
// factor (seconds of audio per second of CPU time) and the worst block as a
// fraction of its real-time budget (block length / sample rate), with the
// 99.9th percentile block beside it: on a shared machine the single worst
// block is often a preemption rather than our own work. Only the measured
// part of each scenario counts; its lead-in is rendered untimed.
//
//   zq418_bench_realtime [name filter] [block size]
// runs only the scenario of that name, or else those whose name contains
// it, and only the one block size when given. The measured blocks
// run in measureBlocks alone, so an instruction count of them is
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*measureBlocks*' ...

#include "../tests/TestHome.h"
#include "Scenarios.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace
{
struct Figures
{
    double realTimeFactor, worstBlockFraction, p999BlockFraction;
};

#if defined(__GNUC__)
__attribute__ ((noinline))
#endif
double
measureBlocks (bench::ScenarioRun& run, std::vector<double>& blockSeconds)
{
    const std::clock_t cpuStart = std::clock();
    for (int b = 0; b < run.measuredBlocks(); ++b)
    {
        run.prepareBlock();
        const auto start = std::chrono::steady_clock::now();
        run.processBlock();
        const auto end = std::chrono::steady_clock::now();
        blockSeconds.push_back (std::chrono::duration<double> (end - start).count());
        run.finishBlock();
    }
    return (double) (std::clock() - cpuStart) / CLOCKS_PER_SEC;
}

Figures run (const bench::Scenario& s, int blockSize)
{
    bench::ScenarioRun run (s, blockSize);
    for (int b = 0; b < run.leadInBlocks(); ++b)
        run.playBlock();

    const int blocks = run.measuredBlocks();
    std::vector<double> blockSeconds;
    blockSeconds.reserve ((size_t) blocks);
    const double cpuSeconds = measureBlocks (run, blockSeconds);

    std::sort (blockSeconds.begin(), blockSeconds.end());
    const double budget = blockSize / bench::sampleRate;
    const double worst = blockSeconds.back();
    const double p999 = blockSeconds[(size_t) ((double) (blockSeconds.size() - 1) * 0.999)];
    const double audioSeconds = blocks * budget;
    return { audioSeconds / std::max (cpuSeconds, 1.0e-9), worst / budget, p999 / budget };
}
} // namespace

int main (int argc, char** argv)
{
    // Each processor installs the factory presets into the user's documents
    // folder; keep that out of the real one.
    const TestHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    const std::string filter = argc > 1 ? argv[1] : "";
    const int onlyBlockSize = argc > 2 ? std::atoi (argv[2]) : 0;

    std::printf ("ZQ-418 block processing at %.0f Hz\n", bench::sampleRate);
    std::printf ("%-42s %6s %9s %12s %12s %12s\n", "scenario", "block", "measured", "real-time x", "worst block",
                 "p99.9 block");
    const auto scenarios = bench::realtimeScenarios();
    const bool exactName =
        std::any_of (scenarios.begin(), scenarios.end(), [&] (const bench::Scenario& s) { return filter == s.name; });
    for (const auto& s : scenarios)
    {
        if (exactName ? filter != s.name : std::string (s.name).find (filter) == std::string::npos)
            continue;
        for (int blockSize : { 512, 64 })
        {
            if (onlyBlockSize > 0 && blockSize != onlyBlockSize)
                continue;
            const auto f = run (s, blockSize);
            std::printf ("%-42s %6d %8.0fs %12.1f %11.2f%% %11.2f%%\n", s.name, blockSize, s.measuredSeconds,
                         f.realTimeFactor, 100.0 * f.worstBlockFraction, 100.0 * f.p999BlockFraction);
            std::fflush (stdout);
        }
    }
    return 0;
}
