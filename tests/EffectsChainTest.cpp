/*
 * Tests the effects chain through ZQ418Processor::processFx, which runFx feeds in blocks, and the
 * reverb helper syncedRoomSize. Most tests prepare a processor at 48 kHz and make every effect
 * neutral with neutralFx. They then turn up only the effect under test and play a second of
 * silence, so the processor's levels settle before anything is measured. impulseResponse can add a
 * host tempo through a TestPlayHead for the synced delay and reverb. The last test builds the
 * expected reverb output with a separate juce::Reverb fed the same silence and impulse.
 */
#include "ProcessorHarness.h"
#include "TestHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace
{
// Runs the effects alone over a signal in blocks, as the block does after the
// voices; returns channel 0. Without the reverb, which spreads the image,
// channel 1 carries the same.
std::vector<float> runFx (ZQ418Processor& p, const std::vector<float>& input, int blockSize = 512, int channels = 2)
{
    // Denormals are flushed for the whole run, so long decaying delay and reverb tails don't slow
    // the test down.
    juce::ScopedNoDenormals noDenormals;
    std::vector<float> out;
    out.reserve (input.size());
    juce::AudioBuffer<float> buffer (channels, blockSize);
    for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
    {
        // The last block is shorter when the input isn't a multiple of blockSize: 1000 samples in
        // blocks of 512 become blocks of 512 and 488.
        const int n = (int) std::min ((size_t) blockSize, input.size() - start);
        // With avoidReallocating set, the buffer keeps its one allocation across blocks. Every
        // sample is overwritten just below, so no stale content matters.
        buffer.setSize (channels, n, false, false, true);
        // Each channel gets the same mono input, so any difference between channels can only come
        // from the effects.
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, input[start + (size_t) i]);
        // processFx works in place: afterwards the buffer holds the output.
        p.processFx (buffer);
        for (int i = 0; i < n; ++i)
        {
            out.push_back (buffer.getSample (0, i));
            // Channel 1 is compared only while the reverb mix is 0. With any reverb the image may
            // spread, so channel 1 is then left unchecked.
            if (channels > 1 && p.getRawParameter ("rev_mix") == 0.0f)
            {
                EXPECT_EQ (buffer.getSample (1, i), buffer.getSample (0, i));
            }
        }
    }
    return out;
}

std::vector<float> silence (int n) { return std::vector<float> ((size_t) n, 0.0f); }

std::vector<float> sine (int n, float amplitude = 0.7f, double hz = 220.0)
{
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / 48000.0);
    return x;
}

std::vector<float> impulse (int n, float height = 0.5f)
{
    auto x = silence (n);
    x[0] = height;
    return x;
}

// Returns the index of the largest magnitude at or after from. Because the comparison is strict,
// the first of equal peaks wins, and -1 comes back when every sample there is zero.
long argMaxAfter (const std::vector<float>& x, size_t from)
{
    long best = -1;
    float bestValue = 0.0f;
    for (size_t i = from; i < x.size(); ++i)
        if (std::abs (x[i]) > bestValue)
        {
            bestValue = std::abs (x[i]);
            best = (long) i;
        }
    return best;
}

// Effects on, nothing audible but what the test turns up.
void neutralFx (ZQ418Processor& p)
{
    setParam (p, "fx_on", 1.0f);
    setParam (p, "satch", 0.0f);
    // Both mixes at 0 keep the delay and reverb paths silent. Feedback 0 means no echo keeps
    // circulating if a test later raises the delay mix.
    setParam (p, "del_mix", 0.0f);
    setParam (p, "del_fb", 0.0f);
    setParam (p, "rev_mix", 0.0f);
}

// Prepared at 48 kHz, the effects neutral.
void prepareNeutralFx (ZQ418Processor& p)
{
    p.prepareToPlay (48000.0, 512);
    neutralFx (p);
}

// The effects' response to an impulse once a second of silence has let every
// level settle; with a tempo, a playing host reports it throughout.
std::vector<float> impulseResponse (ZQ418Processor& p, int length, std::optional<double> bpm = std::nullopt,
                                    int channels = 2)
{
    // The play head lives only for this call, so it is detached before it goes out of scope.
    // Without a tempo no play head is set at all.
    TestPlayHead head;
    head.bpm = bpm;
    p.setPlayHead (bpm ? &head : nullptr);
    // This second of silence lets the levels settle; its output is thrown away.
    runFx (p, silence (48000), 512, channels);
    auto out = runFx (p, impulse (length), 512, channels);
    p.setPlayHead (nullptr);
    return out;
}
} // namespace

TEST (EffectsChain, SwitchedOffItPassesTheSignalUnchanged)
{
    TestHome home;
    ZQ418Processor p;
    p.prepareToPlay (48000.0, 512);
    // Every effect turned right up, but the chain switched off.
    for (auto* id : { "satch", "del_mix", "del_fb", "rev_mix", "rev_time", "rev_size" })
        setParam (p, id, 10.0f);
    setParam (p, "fx_on", 0.0f);
    const auto in = sine (24000);
    // The check is exact equality, not a tolerance: the switched-off chain must leave every bit of
    // the input alone.
    EXPECT_EQ (runFx (p, in), in);

    // Switched off while a delay tail circulates: once the levels have faded,
    // the output is the input again, exactly.
    setParam (p, "fx_on", 1.0f);
    setParam (p, "del_fb", 6.0f);
    // A second of sine with feedback at 6 fills the delay line before the chain is switched off.
    runFx (p, sine (48000));
    setParam (p, "fx_on", 0.0f);
    // A further second with the chain off lets its level fade completely before the exact
    // comparison below.
    runFx (p, sine (48000));
    EXPECT_EQ (runFx (p, in), in);

    // The tail kept circulating unheard and comes back with the effects.
    setParam (p, "fx_on", 1.0f);
    const auto back = runFx (p, silence (48000));
    // The tail can only come back if the delay line kept running while the chain was off; a
    // cleared line would give silence here.
    EXPECT_GT (peak (back, 0, back.size()), 0.01f);
}

TEST (EffectsChain, FullSaturationPullsALoudInputTowardsAQuarter)
{
    TestHome home;
    ZQ418Processor p;
    prepareNeutralFx (p);
    setParam (p, "satch", 10.0f);
    runFx (p, silence (48000));
    const std::vector<float> loud (4800, 1.0f), loudNegative (4800, -1.0f);
    const auto up = runFx (p, loud);
    const auto down = runFx (p, loudNegative);
    // The value is read at the last of 4800 samples, once the saturation has settled. Positive and
    // negative inputs must land symmetrically, at 0.26 in magnitude.
    EXPECT_NEAR (up.back(), 0.26f, 1.0e-3f);
    EXPECT_NEAR (down.back(), -0.26f, 1.0e-3f);
}

TEST (EffectsChain, FullDelayMixHalvesTheDrySignalUntilTheEcho)
{
    TestHome home;
    ZQ418Processor p;
    prepareNeutralFx (p);
    setParam (p, "fx_sync", 0.0f);
    setParam (p, "del_time", 10.0f); // 0.92 s
    setParam (p, "del_mix", 10.0f);
    runFx (p, silence (48000));
    // 40000 samples end before the echo arrives at 0.92 s × 48000 = 44160, so only the dry signal
    // reaches the output, and at full mix that is 0.5 × input.
    const auto in = sine (40000);
    const auto out = runFx (p, in);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR (out[i], 0.5f * in[i], 1.0e-7f + 2.0e-5f * std::abs (in[i])) << i;
}

TEST (EffectsChain, DelayTimeFollowsTheKnobAndTheTempo)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* name;
        bool sync;
        double bpm;
        float knob;
        long samples;
    };
    // Expected delays at 48 kHz, worked from the names. A 1/4 at 120 bpm is 0.5 s = 24000 samples;
    // a 1/32 is an eighth of that, 3000; a 1/8T is two thirds of a 1/8, 8000; a dotted 1/8 is
    // 18000. A 1/1 would be 96000 but is held to 1.9 s = 91200. At the 20 bpm used for a NaN
    // tempo, a quarter lasts 3 s and a 1/32 lasts 0.375 s = 18000.
    const Case cases[]{
        { "free, shortest: 0.02 s", false, 120.0, 0.0f, 960 },
        { "free, longest: 0.92 s", false, 120.0, 10.0f, 44160 },
        { "synced 1/32 at 120 bpm", true, 120.0, 0.0f, 3000 },
        { "synced 1/4 at 120 bpm: 0.5 s", true, 120.0, 8.0f, 24000 },
        { "synced 1/4 at 90 bpm", true, 90.0, 8.0f, 32000 },
        { "2.5 rounds up to the 1/8T", true, 120.0, 2.5f, 8000 },
        { "6.5 rounds up to the dotted 1/8", true, 120.0, 6.5f, 18000 },
        { "synced 1/1 at 120 bpm: 2 s, held to 1.9 s", true, 120.0, 10.0f, 91200 },
        { "tempo 0: the longest delay", true, 0.0, 4.0f, 91200 },
        { "tempo not a number counts as 20 bpm", true, nan, 0.0f, 18000 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestHome home;
        ZQ418Processor p;
        prepareNeutralFx (p);
        setParam (p, "fx_sync", c.sync ? 1.0f : 0.0f);
        setParam (p, "del_time", c.knob);
        setParam (p, "del_mix", 10.0f);
        // 2000 samples past the expected echo are rendered, so the echo lands inside the output.
        const auto out = impulseResponse (p, (int) c.samples + 2000, c.bpm);
        // Starting at 1 skips the dry impulse at index 0, so the result is the echo's position;
        // with feedback 0 there is only one echo.
        EXPECT_EQ (argMaxAfter (out, 1), c.samples);
    }
}

TEST (EffectsChain, SyncedReverbTimeSetsTheRoomSize)
{
    struct Case
    {
        float knob;
        double bpm, room;
    };
    // 0.63333 is 3.8 / 6, the room the reference reverb gets for 1/1 at 120 bpm below. Knob 9.5
    // gives the same room as knob 10. A tempo of 0 gives room 1.0, while a negative tempo gives
    // 0.1.
    const Case cases[]{ { 10.0f, 120.0, 0.63333 }, { 0.0f, 120.0, 0.1 }, { 8.0f, 120.0, 0.13333 },
                        { 9.5f, 120.0, 0.63333 },  { 10.0f, 0.0, 1.0 },  { 10.0f, -5.0, 0.1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.knob);
        EXPECT_NEAR (syncedRoomSize (c.knob, c.bpm), c.room, 1.0e-5);
    }
}

TEST (EffectsChain, ReverbRunsOnlyAboveATinyMixInStereoOrMono)
{
    struct Case
    {
        float mix;
        int channels;
        bool tail;
    };
    // A mix of 0.02 already gives a tail in stereo and in mono, while a mix of 0 gives none.
    const Case cases[]{
        { 0.0f, 2, false }, { 0.0f, 1, false }, { 0.02f, 2, true }, { 0.02f, 1, true }, { 5.0f, 1, true }
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.mix << " " << c.channels);
        TestHome home;
        ZQ418Processor p;
        prepareNeutralFx (p);
        setParam (p, "rev_mix", c.mix);
        // The channel count reaches runFx, so the reverb is also run on a single-channel buffer.
        const auto out = impulseResponse (p, 24000, std::nullopt, c.channels);
        // Well after the impulse only a reverb tail can be heard.
        EXPECT_EQ (peak (out, 4800, out.size()) > 0.0f, c.tail);
    }
}

TEST (EffectsChain, ANonFiniteSampleIsSilencedAndClearsTheDelay)
{
    TestHome home;
    ZQ418Processor p;
    prepareNeutralFx (p);
    setParam (p, "fx_sync", 0.0f);
    setParam (p, "del_time", 0.0f); // 960 samples
    setParam (p, "del_mix", 10.0f);
    // Feedback 5 keeps echoes circulating, so any content left in the line after the bad sample
    // would show in the output.
    setParam (p, "del_fb", 5.0f);
    runFx (p, silence (48000));

    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        auto in = impulse (4000);
        // The impulse at 0 would echo at 960, and the bad sample at 10 arrives before that echo.
        in[10] = bad;
        const auto out = runFx (p, in);
        // The bad sample itself comes out as exactly 0.
        EXPECT_EQ (out[10], 0.0f);
        // The impulse's echo was in the line that the bad sample cleared.
        EXPECT_EQ (peak (out, 11, out.size()), 0.0f);
    }
}

TEST (EffectsChain, ProcessingBeforePreparingIsSafe)
{
    TestHome home;
    ZQ418Processor p;
    // prepareToPlay is never called here; parameters are set and processFx runs on an unprepared
    // processor.
    neutralFx (p);
    setParam (p, "del_mix", 10.0f);
    setParam (p, "rev_mix", 5.0f);
    const auto out = runFx (p, sine (4800));
    for (float x : out)
        ASSERT_TRUE (std::isfinite (x));
    // A peak above 0.1 shows the signal still passes through instead of being muted.
    EXPECT_GT (peak (out, 0, out.size()), 0.1f);
}

TEST (EffectsChain, SwitchedOffInThePlayingSynthItIsAnExactBypass)
{
    // The same notes with the effects off and every effect knob turned up,
    // and with the effects on but set to do nothing: not one sample differs.
    std::vector<float> out[2];
    for (int k = 0; k < 2; ++k)
    {
        TestHome home;
        ZQ418Processor p;
        // Both runs start from the defaults and the same grit and poly settings, so they differ
        // only in the effect settings below.
        setAllToDefaults (p);
        setParam (p, "grit", 0.0f);
        setParam (p, "poly", 1.0f);
        if (k == 0)
        {
            setParam (p, "fx_on", 0.0f);
            for (auto* id : { "satch", "del_mix", "del_fb", "rev_mix" })
                setParam (p, id, 10.0f);
        }
        else
        {
            neutralFx (p);
        }
        // prepareToPlay follows the parameters in both runs, so both start from the same prepared
        // state.
        p.prepareToPlay (48000.0, 512);
        out[k] = render (p, 48000, 512, { noteOn (100, 48), noteOn (5000, 55, 120), noteOff (20000, 48) }).left;
    }
    // The rms check stops the equality below from passing on two silent renders.
    EXPECT_GT (rms (out[0], 0, out[0].size()), 0.01);
    EXPECT_EQ (out[0], out[1]);
}

TEST (EffectsChain, WithSyncTheReverbTimeKnobPicksTheRoomAndTheSizeKnobTheDamping)
{
    struct Variant
    {
        bool sync;
        float time, size;
        double bpm;
    };
    struct Case
    {
        const char* name;
        Variant a, b;
        bool same;
    };
    // Synced, knobs 0 and 0.4 round to the same note length. At 60 and 30 bpm a 1/1 lasts 4 s and
    // 8 s, both past the length that gives the largest room, so those two match.
    const Case cases[]{
        { "synced: times rounding to one note length sound alike",
          { true, 0.0f, 5.0f, 120 },
          { true, 0.4f, 5.0f, 120 },
          true },
        { "free: the same two times differ", { false, 0.0f, 5.0f, 120 }, { false, 0.4f, 5.0f, 120 }, false },
        { "synced: the size knob sets the damping", { true, 5.0f, 2.0f, 120 }, { true, 5.0f, 8.0f, 120 }, false },
        { "synced: the tempo changes the room", { true, 5.0f, 5.0f, 120 }, { true, 5.0f, 5.0f, 60 }, false },
        { "synced: rooms beyond the largest are the largest",
          { true, 10.0f, 5.0f, 60 },
          { true, 10.0f, 5.0f, 30 },
          true },
    };
    auto renderVariant = [] (const Variant& v)
    {
        TestHome home;
        ZQ418Processor p;
        prepareNeutralFx (p);
        setParam (p, "rev_mix", 5.0f);
        setParam (p, "fx_sync", v.sync ? 1.0f : 0.0f);
        setParam (p, "rev_time", v.time);
        setParam (p, "rev_size", v.size);
        return impulseResponse (p, 48000, v.bpm);
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto a = renderVariant (c.a);
        const auto b = renderVariant (c.b);
        // A tail above 1e-4 after 2400 samples makes the comparison meaningful, since two silent
        // outputs would always compare equal.
        EXPECT_GT (peak (a, 2400, a.size()), 1.0e-4f);
        // Only bit-for-bit equality of the whole output counts as the same sound.
        EXPECT_EQ (a == b, c.same);
    }
}

TEST (EffectsChain, ReverbTakesItsLevelsRoomAndDampingFromTheKnobs)
{
    // What JUCE's reverb is to be given, worked out by hand from the knobs:
    // wet = mix x 0.36, dry = (1 - mix x 0.35) x 0.5 with the effects fully on.
    struct Case
    {
        const char* name;
        bool sync;
        float time, size, mix;
        double bpm;
        float room, damping, wet, dry;
    };
    // Worked example: mix knob 5 is 0.5, giving wet 0.5 × 0.36 = 0.18 and dry (1 − 0.175) × 0.5 =
    // 0.4125. Mix knob 2 gives 0.072 and 0.465.
    const Case cases[]{
        { "free, defaults at full mix", false, 4.0f, 5.0f, 10.0f, 120.0, 0.5f, 0.64f, 0.36f, 0.325f },
        { "free, half mix", false, 10.0f, 2.0f, 5.0f, 120.0, 0.2f, 0.1f, 0.18f, 0.4125f },
        { "synced: 1/1 at 120 bpm", true, 10.0f, 5.0f, 10.0f, 120.0, 3.8f / 6.0f, 0.55f, 0.36f, 0.325f },
        { "synced: 1/32, smallest room", true, 0.0f, 10.0f, 2.0f, 120.0, 0.1f, 0.1f, 0.072f, 0.465f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestHome home;
        ZQ418Processor p;
        prepareNeutralFx (p);
        setParam (p, "fx_sync", c.sync ? 1.0f : 0.0f);
        setParam (p, "rev_time", c.time);
        setParam (p, "rev_size", c.size);
        setParam (p, "rev_mix", c.mix);
        const auto out = impulseResponse (p, 24000, c.bpm);

        // The expected output comes from a separate juce::Reverb at 48 kHz, given the hand-worked
        // parameters, width 1 and freeze off.
        juce::Reverb reference;
        reference.setSampleRate (48000.0);
        juce::Reverb::Parameters params;
        params.roomSize = c.room;
        params.damping = c.damping;
        params.wetLevel = c.wet;
        params.dryLevel = c.dry;
        params.width = 1.0f;
        params.freezeMode = 0.0f;
        reference.setParameters (params);
        std::vector<float> expected;
        // The reference gets the same second of silence and then the impulse, in 512-sample
        // blocks. expected is cleared for each input, so only the impulse's output is kept for
        // comparison.
        for (const auto& input : { silence (48000), impulse (24000) })
        {
            expected.clear();
            for (size_t start = 0; start < input.size(); start += 512)
            {
                float left[512], right[512];
                const int n = (int) std::min ((size_t) 512, input.size() - start);
                std::copy_n (input.begin() + (long) start, n, left);
                std::copy_n (input.begin() + (long) start, n, right);
                // Both channels get the same input, as runFx gives them, and only the left is
                // kept, matching runFx's channel 0.
                reference.processStereo (left, right, n);
                expected.insert (expected.end(), left, left + n);
            }
        }

        // The dry impulse first, then the tail. The effects' on-level settles
        // a hair below 1 in single precision, hence the relative tolerance.
        EXPECT_NEAR (out[0], 0.5f * 2.0f * c.dry, 1.0e-5f);
        ASSERT_EQ (out.size(), expected.size());
        // A reference tail above 1e-3 after 1000 samples keeps the sample-by-sample match from
        // being trivial.
        EXPECT_GT (peak (expected, 1000, expected.size()), 1.0e-3f);
        // The tolerance is 3e-5 of each expected sample plus a tiny floor, covering the on-level
        // settling just below 1.
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_NEAR (out[i], expected[i], 1.0e-8f + 3.0e-5f * std::abs (expected[i])) << i;
    }
}
