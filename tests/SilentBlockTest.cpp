#include "SilentBlock.h"
#include "BitExact.h"
#include "ProcessorHarness.h"
#include "TestHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
struct Change
{
    double seconds;
    const char* id;
    float value;
};

// A scripted performance, rendered once with the silent blocks' work skipped
// and once through the full path.
struct Script
{
    const char* name;
    std::vector<Change> settings; // before the first block
    double seconds;
    std::vector<TimedMidi> midi;
    std::vector<Change> changes; // after the block that holds their time
    double hostPlaysFrom = -1.0, hostStopsAt = -1.0;
    int channels = 2;
    std::vector<double> preparesAgainAt{};
    std::function<void (ZQ418Processor&)> afterFirstPrepare{};
};

int at (double seconds) { return (int) (seconds * 48000.0); }

// What a rendering leaves behind besides its samples.
struct Outcome
{
    Rendering out;
    double lfoPhase, smoothedBaseCutoff, mixGain;
    juce::int64 noiseSeed;
    FxLevels levels;
    std::int32_t currentStep, gateCountdown;
};

Outcome perform (const Script& s, int blockSize, bool skipSilentWork)
{
    TestHome home;
    ZQ418Processor p;
    p.skipSilentWork = skipSilentWork;
    p.noiseRandom.setSeed (0x5eed);
    for (const auto& c : s.settings)
        setParam (p, c.id, c.value);
    p.prepareToPlay (48000.0, blockSize);
    if (s.afterFirstPrepare)
        s.afterFirstPrepare (p);

    TestPlayHead head;
    head.playing = s.hostPlaysFrom == 0.0;
    auto afterBlock = [&] (long long first, int n)
    {
        const auto next = first + n;
        const auto crossed = [&] (double seconds)
        { return seconds >= 0.0 && at (seconds) >= first && at (seconds) < next; };
        for (const auto& c : s.changes)
            if (crossed (c.seconds))
                setParam (p, c.id, c.value);
        if (crossed (s.hostPlaysFrom))
            head.playing = true;
        if (crossed (s.hostStopsAt))
            head.playing = false;
        for (auto seconds : s.preparesAgainAt)
            if (crossed (seconds))
                p.prepareToPlay (48000.0, blockSize);
    };

    Outcome o;
    o.out = render (p, at (s.seconds), blockSize, s.midi, &head, s.channels, afterBlock);
    o.lfoPhase = p.lfoPhase;
    o.smoothedBaseCutoff = p.smoothedBaseCutoff;
    o.mixGain = p.mixGain;
    o.noiseSeed = p.noiseRandom.getSeed();
    o.levels = p.fxLevels;
    o.currentStep = p.currentStep;
    o.gateCountdown = p.gateCountdown;
    return o;
}

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

void expectSameOutcome (const Outcome& skipped, const Outcome& full)
{
    EXPECT_TRUE (sameBits (skipped.out.left, full.out.left));
    EXPECT_TRUE (sameBits (skipped.out.right, full.out.right));
    EXPECT_EQ (skipped.lfoPhase, full.lfoPhase);
    EXPECT_EQ (skipped.smoothedBaseCutoff, full.smoothedBaseCutoff);
    EXPECT_EQ (skipped.mixGain, full.mixGain);
    EXPECT_EQ (skipped.noiseSeed, full.noiseSeed);
    EXPECT_TRUE (::sameBits (skipped.levels, full.levels));
    EXPECT_EQ (skipped.currentStep, full.currentStep);
    EXPECT_EQ (skipped.gateCountdown, full.gateCountdown);
}

// The effects that keep a tail: a delay that feeds back and, where asked, a
// reverb.
std::vector<Change> tails (float reverbMix)
{
    return { { 0, "fx_on", 1.0f },    { 0, "del_mix", 4.0f }, { 0, "del_fb", 6.0f },
             { 0, "del_time", 7.0f }, { 0, "satch", 3.0f },   { 0, "rev_mix", reverbMix } };
}

std::vector<Change> with (std::vector<Change> a, const std::vector<Change>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}
} // namespace

TEST (SilentBlock, SkippingTheWorkOfSilentBlocksChangesNoSampleAndNoState)
{
    const std::vector<Change> noGrit{ { 0, "grit", 0.0f } };
    const Script scripts[]{
        { "from construction, effect settings changing in the silence, then a note",
          noGrit,
          40.0,
          { noteOn (at (36.0), 45, 110), noteOff (at (36.5), 45) },
          { { 3.0, "rev_mix", 4.0f },
            { 6.0, "fx_on", 0.0f },
            { 9.0, "fx_on", 1.0f },
            { 12.0, "del_time", 9.0f },
            { 15.0, "fx_sync", 0.0f },
            { 18.0, "rev_size", 8.0f },
            { 21.0, "rev_mix", 0.0f },
            { 24.0, "rev_mix", 2.0f },

            { 30.0, "grit", 0.5f },
            { 31.0, "grit", 0.0f },
            { 35.5, "vcf_freq", 2.0f } } },
        { "a phrase through a delay, two minutes of silence, then a note",
          with (noGrit, tails (0.0f)),
          145.0,
          { noteOn (100, 45, 110), noteOff (at (0.4), 45), noteOn (at (0.5), 52), noteOff (at (1.0), 52),
            noteOn (at (140.0), 57, 120), noteOff (at (141.0), 57) },
          {} },
        { "a phrase through the reverb, whose tail never quite ends, then a note",
          with (noGrit, tails (3.0f)),
          60.0,
          { noteOn (100, 45, 110), noteOff (at (0.4), 45), noteOn (at (55.0), 50), noteOff (at (55.5), 50) },
          {} },
        { "the sequence with rests while the host plays, then the host stops",
          with (noGrit, { { 0, "seq_on", 1.0f }, { 0, "seq_div", 8.0f }, { 0, "seq_gate", 20.0f } }),
          30.0,
          { noteOn (at (26.0), 50), noteOff (at (27.0), 50) },
          { { 25.0, "seq_on", 0.0f } },
          0.0,
          20.0 },
        { "a mono output through the reverb after a second prepare",
          with (noGrit, tails (2.0f)),
          40.0,
          { noteOn (100, 40), noteOff (at (0.3), 40), noteOn (at (35.0), 47), noteOff (at (36.0), 47) },
          { { 30.0, "rev_mix", 5.0f } },
          -1.0,
          -1.0,
          1,
          { 20.0 } },
        { "prepares in the middle of sequenced notes",
          with (noGrit, { { 0, "seq_on", 1.0f }, { 0, "seq_gate", 80.0f }, { 0, "rev_mix", 0.0f } }),
          8.0,
          { noteOn (at (5.0), 50), noteOff (at (5.5), 50) },
          {},
          0.0,
          4.0,
          2,
          { 2.02, 2.52, 3.02 } },
        { "a chord, then a note soon after the voices have fallen free",
          with (noGrit, { { 0, "poly", 1.0f } }),
          1.0,
          { noteOn (0, 40), noteOn (0, 47), noteOn (0, 52), noteOn (0, 56), noteOff (at (0.1), 40),
            noteOff (at (0.1), 47), noteOff (at (0.1), 52), noteOff (at (0.1), 56), noteOn (at (0.2), 59),
            noteOff (at (0.5), 59) },
          {} },
        { "a gate still counting down over free voices",
          noGrit,
          3.0,
          { noteOn (at (2.0), 50), noteOff (at (2.5), 50) },
          {},
          -1.0,
          -1.0,
          2,
          {},
          [] (ZQ418Processor& p) { p.gateCountdown = at (0.5); } },
    };

    for (const auto& s : scripts)
        for (int blockSize : { 64, 512 })
        {
            SCOPED_TRACE (testing::Message() << s.name << ", blocks of " << blockSize);
            const auto skipped = perform (s, blockSize, true);
            const auto full = perform (s, blockSize, false);
            expectSameOutcome (skipped, full);
            // Each script ends on a note played after the silence, so the
            // comparison covers what follows a run of skipped blocks.
            const auto length = full.out.left.size();
            const auto lastTenSeconds = length - std::min (length, (size_t) at (10.0));
            EXPECT_GT (peak (full.out.left, lastTenSeconds, length), 0.01f);
        }
}

TEST (SilentBlock, ADelayTailDiesToExactZerosAndThenItsBlocksAreSkipped)
{
    // What makes the skipping worth having: a silent instance gets to the
    // point where nothing can sound by itself.
    TestHome home;
    ZQ418Processor p;
    setParam (p, "grit", 0.0f);
    for (const auto& c : tails (0.0f))
        setParam (p, c.id, c.value);
    p.prepareToPlay (48000.0, 512);
    const auto out = render (p, at (120.0), 512, { noteOn (0, 45, 127), noteOff (at (0.5), 45) });

    const long long ringLength = p.delayLine.getMaximumDelayInSamples() + 1;
    EXPECT_GE (p.fxSilence.delayZeroPushes, ringLength);
    EXPECT_GT (peak (out.left, 0, (size_t) at (1.0)), 0.1f);
    EXPECT_EQ (peak (out.left, (size_t) at (100.0), out.left.size()), 0.0f);
}

TEST (SilentBlock, RandomDrawsSkippedLandWhereDrawingThemWould)
{
    const juce::int64 seeds[]{ 0, 1, 0x5eed, -1, -123456789, 0x7fffffffffffffffLL, 0xffffffffffffLL + 17 };
    const int counts[]{ 0, 1, 2, 3, 63, 64, 65, 512, 1000, 65536 };
    for (auto seed : seeds)
        for (int count : counts)
        {
            SCOPED_TRACE (testing::Message() << "seed " << seed << ", " << count << " draws");
            juce::Random drawn (seed), skipped (seed);
            for (int i = 0; i < count; ++i)
                drawn.nextFloat();
            skipRandomDraws (skipped, count);
            EXPECT_EQ (skipped.getSeed(), drawn.getSeed());
            EXPECT_EQ (skipped.nextInt(), drawn.nextInt());
        }
}
