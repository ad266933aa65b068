// Renders fixed scenarios offline through the whole processor, as a host
// would at 48 kHz, and prints per scenario and block size the real-time
// factor (seconds of audio per second of CPU time) and the worst block as a
// fraction of its real-time budget (block length / sample rate), with the
// 99.9th percentile block beside it: on a shared machine the single worst
// block is often a preemption rather than our own work.

#include "../tests/ProcessorHarness.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr double secondsMeasured = 20.0;

struct PlayingHost : juce::AudioPlayHead
{
    bool playing = true;
    double bpm = 120.0;
    double ppq = 0.0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        return info;
    }
};

struct Scenario
{
    const char* name;
    std::function<void (ZQ418Processor&)> setUp; // parameters
    bool hostPlays;
    std::vector<int> chord; // struck every second
};

struct Figures
{
    double realTimeFactor, worstBlockFraction, p999BlockFraction;
};

Figures run (const Scenario& s, int blockSize)
{
    ZQ418Processor p;
    s.setUp (p);
    p.prepareToPlay (sampleRate, blockSize);
    PlayingHost host;
    host.playing = s.hostPlays;
    p.setPlayHead (&host);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    const int blocksPerSecond = (int) (sampleRate / blockSize);

    std::vector<double> blockSeconds;
    auto renderBlocks = [&] (int blocks, std::vector<double>* times)
    {
        for (int b = 0; b < blocks; ++b)
        {
            midi.clear();
            if (!s.chord.empty() && b % blocksPerSecond == 0)
                for (size_t k = 0; k < s.chord.size(); ++k)
                    midi.addEvent (juce::MidiMessage::noteOn (1, s.chord[k], (juce::uint8) 100), (int) k);

            const auto start = std::chrono::steady_clock::now();
            p.processBlock (buffer, midi);
            const auto end = std::chrono::steady_clock::now();
            if (times != nullptr)
                times->push_back (std::chrono::duration<double> (end - start).count());
            host.ppq += blockSize / sampleRate * host.bpm / 60.0;
        }
    };

    renderBlocks (blocksPerSecond, nullptr); // warm-up: caches, effect fades

    const int blocks = (int) (secondsMeasured * sampleRate / blockSize);
    blockSeconds.reserve ((size_t) blocks);
    const std::clock_t cpuStart = std::clock();
    renderBlocks (blocks, &blockSeconds);
    const double cpuSeconds = (double) (std::clock() - cpuStart) / CLOCKS_PER_SEC;
    p.setPlayHead (nullptr);

    std::sort (blockSeconds.begin(), blockSeconds.end());
    const double budget = blockSize / sampleRate;
    const double worst = blockSeconds.back();
    const double p999 = blockSeconds[(size_t) ((double) (blockSeconds.size() - 1) * 0.999)];
    const double audioSeconds = blocks * budget;
    return { audioSeconds / std::max (cpuSeconds, 1.0e-9), worst / budget, p999 / budget };
}
} // namespace

int main()
{
#if !JUCE_WINDOWS
    // Each processor installs the factory presets into the user's documents
    // folder; keep that out of the real one.
    auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("zq418-bench", "");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
#endif
    juce::ScopedJuceInitialiser_GUI juce;

    const std::vector<int> chord{ 40, 47, 52, 56, 59, 64 };
    auto polyChord = [] (float model)
    {
        return [model] (ZQ418Processor& p)
        {
            setAllToDefaults (p);
            setParam (p, "poly", 1.0f);
            setParam (p, "model", model);
            setParam (p, "fx_on", 0.0f);
            setParam (p, "vcf_res", 6.0f);
        };
    };
    const Scenario scenarios[]{
        { "idle", [] (ZQ418Processor&) {}, false, {} },
        { "default preset's sequence", [] (ZQ418Processor& p) { setParam (p, "seq_on", 1.0f); }, true, {} },
        { "six-voice chord, MC-202", polyChord (0.0f), false, chord },
        { "six-voice chord, Vadazav", polyChord (1.0f), false, chord },
        { "six-voice chord, TB-303", polyChord (2.0f), false, chord },
        { "six-voice chord, TB-303, all effects on",
          [&] (ZQ418Processor& p)
          {
              polyChord (2.0f) (p);
              setParam (p, "fx_on", 1.0f);
              setParam (p, "satch", 5.0f);
              setParam (p, "del_mix", 5.0f);
              setParam (p, "del_fb", 6.0f);
              setParam (p, "rev_mix", 5.0f);
          },
          false, chord },
    };

    std::printf ("ZQ-418 block processing at %.0f Hz, %.0f s of audio per run\n", sampleRate, secondsMeasured);
    std::printf ("%-42s %6s %12s %12s %12s\n", "scenario", "block", "real-time x", "worst block", "p99.9 block");
    for (const auto& s : scenarios)
        for (int blockSize : { 512, 64 })
        {
            const auto f = run (s, blockSize);
            std::printf ("%-42s %6d %12.1f %11.2f%% %11.2f%%\n", s.name, blockSize, f.realTimeFactor,
                         100.0 * f.worstBlockFraction, 100.0 * f.p999BlockFraction);
            std::fflush (stdout);
        }

#if !JUCE_WINDOWS
    home.deleteRecursively();
#endif
    return 0;
}
