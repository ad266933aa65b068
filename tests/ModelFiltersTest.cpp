/*
 * Tests the per-voice filters and the amplifier of the three models. Model 0 runs the ladder and
 * models 1 and 2 the cascade. Each test builds a VoiceRig holding one note and a plain context for
 * one model index. It renders single samples or blocks, then reads either the output or the
 * voice's exposed filter state: ladder.k and g, the cascade gains and states, smoothedGain, the
 * held cutoff and the memo. Two helpers measure a steady tone's frequency from sign changes and
 * one component's amplitude from a single DFT bin. Several tests compare renders bit for bit, so
 * any change in how the filter code computes its values shows up as a failure.
 */
#include "VoiceTestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <limits>

using namespace voicetest;

namespace
{
// Double precision for the tan and DFT phase arithmetic below.
constexpr double pi = juce::MathConstants<double>::pi;

// A voice with envelopes set and one note started. Tests at another rate pass the same fs here and
// to plainContext. mixAccent and accent feed the accent tests.
VoiceRig heldNote (int note, double fs = sampleRate, float mixAccent = 0.0f, bool accent = false)
{
    VoiceRig rig;
    rig.values.mixAccent = mixAccent;
    rig.setEnvelopes (0.0f, 5.0f, 10.0f, 5.0f, false, fs);
    rig.noteOn (note, false, accent);
    return rig;
}

// Frequency of a steady oscillation from its sign changes, which stays exact
// up to Nyquist where interpolated crossings would not.
double signChangeFrequency (const std::vector<float>& x, size_t from, double fs)
{
    int changes = 0;
    float previous = 0.0f;
    size_t first = 0, last = 0;
    for (size_t i = from; i < x.size(); ++i)
    {
        // Exact zeros are skipped without updating previous. A sample landing on zero between a
        // positive and a negative one therefore still counts as one crossing.
        if (x[i] == 0.0f)
            continue;
        // previous != 0 keeps the first nonzero sample from counting as a change against the
        // starting value.
        if (previous != 0.0f && (x[i] > 0.0f) != (previous > 0.0f))
        {
            if (changes == 0)
                first = i;
            last = i;
            ++changes;
        }
        previous = x[i];
    }
    // The span from the first to the last crossing holds changes - 1 half periods. For 1000 Hz at
    // 48000 there is a crossing every 24 samples, so 11 crossings span 240 samples and give 10 / 2
    // / 240 * 48000 = 1000. Fewer than 3 crossings give 0.
    return changes < 3 ? 0.0 : (double) (changes - 1) / 2.0 / (double) (last - first) * fs;
}
// Amplitude of one frequency component (a single DFT bin) over whole seconds.
double harmonicLevel (const std::vector<float>& x, size_t from, double hz, double fs)
{
    double re = 0.0, im = 0.0;
    // Phase step in radians per sample for the probed frequency.
    const double w = 2.0 * pi * hz / fs;
    for (size_t i = from; i < x.size(); ++i)
    {
        re += x[i] * std::cos (w * (double) i);
        im += x[i] * std::sin (w * (double) i);
    }
    // The phase runs from absolute index i, which changes only the bin's angle, not its size. The
    // factor 2 / N turns the bin magnitude into the amplitude: a sine of amplitude A over N
    // samples sums to about A * N / 2.
    return 2.0 * std::sqrt (re * re + im * im) / (double) (x.size() - from);
}

// A held note, a quiet saw alone, through one model's filter at a cutoff and
// resonance: 0.2 s to settle, then a second to measure.
std::vector<float> resonantNote (int model, int note, double cutoff, float resonance)
{
    auto rig = heldNote (note);
    auto ctx = plainContext (model);
    ctx.baseCutoff = cutoff;
    ctx.sawLevel = 0.3f;
    ctx.resonance = resonance;
    prepareVoiceForBlock (rig.voice, model);
    // 48000 + 9600 samples is 1.2 s at 48 kHz. Callers measure from sample 9600, which leaves
    // exactly one second.
    return render (ctx, rig.voice, 48000 + 9600);
}
} // namespace

TEST (ModelFilters, LadderFeedbackFollowsResonanceAndAccent)
{
    juce::ScopedNoDenormals noDenormals;
    struct Case
    {
        float resonance;
        double accent, k, compensation;
    };
    // Expected feedback at resonance 9. From 10 up, compensation is (k + 1) / 3.2, e.g. k 4.05
    // gives 5.05 / 3.2. Below that it stays 1.
    const double k9 = 5.1 / 6.2 * 2.2;
    const Case cases[]{ { 0.0f, 0.0, 0.0, 1.0 },
                        { 9.0f, 0.0, k9, 1.0 },
                        { 10.0f, 0.0, 4.05, 5.05 / 3.2 },
                        { 8.0f, 1.0, 4.05, 5.05 / 3.2 },    // accent adds 2 to the resonance
                        { 10.0f, 1.0, 7.75, 8.75 / 3.2 } }; // and runs on past 10
    for (const auto& c : cases)
    {
        auto rig = heldNote (48);
        // Setting both the target and the smoothed accent puts the full accent into effect on the
        // first sample, without the smoothing ramp.
        rig.voice.accentAmount = (float) c.accent;
        rig.voice.smoothedAccent = c.accent;
        auto ctx = plainContext (0);
        ctx.resonance = c.resonance;
        // k and gainCompensation are read after one sample, so they must be set while that sample
        // renders.
        renderVoiceSample (ctx, rig.voice);
        EXPECT_NEAR (rig.voice.ladder.k, c.k, 1.0e-5) << "resonance " << c.resonance << " accent " << c.accent;
        EXPECT_NEAR (rig.voice.ladder.gainCompensation, c.compensation, 1.0e-5);
    }
}

TEST (ModelFilters, LadderCutoffIsHeldBetweenFiveHertzAndTheLimit)
{
    juce::ScopedNoDenormals noDenormals;
    struct Case
    {
        double baseCutoff, fs, runsAt;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The cutoff is held between 5 Hz and 0.45 * fs: 30000 at 48000 gives 21600, at 44100 gives
    // 19845, and 50000 at 96000 gives 43200. NaN and both infinities fall to the 5 Hz floor.
    const Case cases[]{ { 2.0, 48000.0, 5.0 },         { nan, 48000.0, 5.0 },        { inf, 48000.0, 5.0 },
                        { -inf, 48000.0, 5.0 },        { 1000.0, 48000.0, 1000.0 },  { 30000.0, 48000.0, 21600.0 },
                        { 30000.0, 44100.0, 19845.0 }, { 50000.0, 96000.0, 43200.0 } };
    for (const auto& c : cases)
    {
        auto rig = heldNote (48, c.fs);
        auto ctx = plainContext (0, c.fs);
        ctx.baseCutoff = c.baseCutoff;
        EXPECT_TRUE (std::isfinite (renderVoiceSample (ctx, rig.voice)));
        // g must equal the prewarped integrator gain tan(pi * fc / fs) of the cutoff actually
        // used.
        EXPECT_NEAR (rig.voice.ladder.g, std::tan (c.runsAt * pi / c.fs), 1.0e-9) << c.baseCutoff << " at " << c.fs;
    }
}

TEST (ModelFilters, LadderSelfOscillatesAtItsCutoffAtFullResonance)
{
    juce::ScopedNoDenormals noDenormals;
    struct Case
    {
        double cutoff, fs, oscillatesAt;
    };
    const Case cases[]{ { 300.0, 48000.0, 300.0 },     { 1000.0, 48000.0, 1000.0 },   { 4000.0, 48000.0, 4000.0 },
                        { 12000.0, 48000.0, 12000.0 }, { 30000.0, 48000.0, 21600.0 }, { 1000.0, 96000.0, 1000.0 },
                        { 30000.0, 44100.0, 19845.0 }, { 700.0, 48000.0, 700.0 },     { 2500.0, 44100.0, 2500.0 } };
    for (const auto& c : cases)
    {
        auto rig = heldNote (48, c.fs);
        auto ctx = plainContext (0, c.fs);
        ctx.baseCutoff = c.cutoff;
        ctx.resonance = 10.0f;
        // 200 samples of saw excite the filter. With the saw then at 0, any output left is
        // self-oscillation.
        render (ctx, rig.voice, 200); // a kick from the saw
        ctx.sawLevel = 0.0f;          // then no input at all
        const auto out = render (ctx, rig.voice, (int) c.fs);
        // Level and frequency come from the second half only, after the onset has settled.
        const double level = rms (out, out.size() / 2);
        EXPECT_GT (level, 0.02) << "cutoff " << c.cutoff << " at " << c.fs;
        // Within 0.5 % of the expected pitch. Cutoffs above the limit oscillate at 0.45 * fs, e.g.
        // 21600 Hz for 30000 at 48 kHz.
        EXPECT_NEAR (signChangeFrequency (out, out.size() / 2, c.fs), c.oscillatesAt, c.oscillatesAt * 0.005)
            << "cutoff " << c.cutoff << " at " << c.fs;
    }

    // Below full resonance the ringing dies away.
    auto rig = heldNote (48);
    auto ctx = plainContext (0);
    ctx.baseCutoff = 1000.0;
    ctx.resonance = 9.0f;
    render (ctx, rig.voice, 200);
    ctx.sawLevel = 0.0f;
    const auto out = render (ctx, rig.voice, 24000);
    // At resonance 9 the ring must fall below 1e-6 by sample 12000, a quarter second at 48 kHz.
    EXPECT_LT (peak (out, 12000), 1.0e-6);
}

TEST (ModelFilters, CascadePeakAndShelfFromResonance)
{
    juce::ScopedNoDenormals noDenormals;
    struct Case
    {
        int model;
        float resonance;
        double peakDb, shelfDb;
    };
    // At resonance 20, model 2 gives the same gains as at 10, so its resonance stops rising at 10.
    const Case cases[]{ { 2, 0.0f, 0.0, 0.0 },   { 2, 10.0f, 24.0, -5.5 },  { 2, 5.0f, 11.9, -3.0 },
                        { 1, 0.0f, 0.0, 0.0 },   { 1, 10.0f, 30.7, -11.8 }, { 1, 2.0f, 3.7, -3.4 },
                        { 2, 20.0f, 24.0, -5.5 } };
    for (const auto& c : cases)
    {
        auto rig = heldNote (48);
        auto ctx = plainContext (c.model);
        ctx.resonance = c.resonance;
        prepareVoiceForBlock (rig.voice, c.model);
        // The gains are read after one sample, so they must be computed within it.
        renderVoiceSample (ctx, rig.voice);
        EXPECT_NEAR (20.0 * std::log10 (rig.voice.cascade.peakGain), c.peakDb, 1.0e-4)
            << "model " << c.model << " resonance " << c.resonance;
        EXPECT_NEAR (20.0 * std::log10 (rig.voice.cascade.shelfGain), c.shelfDb, 1.0e-4);
    }
}

TEST (ModelFilters, CascadeResonancePeaksAboveTheCutoffAndSparesTheBass)
{
    juce::ScopedNoDenormals noDenormals;
    // Note 36 through a 400 Hz cutoff. At full resonance the TB-303 peak sits
    // 2.2 octaves above the cascade (about 1838 Hz, the 28th harmonic), the
    // Vadazav one at 2.5 times the cutoff (1000 Hz, the 15th harmonic).
    struct Case
    {
        int model, peakHarmonic;
        double minimumLiftDb;
    };
    const Case cases[]{ { 2, 28, 15.0 }, { 1, 15, 20.0 } };
    for (const auto& c : cases)
    {
        // Gives the levels of the peak harmonic and the fundamental for one resonance.
        auto harmonicLevels = [&] (float resonance)
        {
            const auto out = resonantNote (c.model, 36, 400.0, resonance);
            const double f0 = noteFrequency (36);
            return std::make_pair (harmonicLevel (out, 9600, f0 * c.peakHarmonic, sampleRate),
                                   harmonicLevel (out, 9600, f0, sampleRate));
        };
        const auto flat = harmonicLevels (0.0f);
        const auto resonant = harmonicLevels (10.0f);
        // The lift is the peak harmonic's level at resonance 10 over its level at 0, in dB.
        EXPECT_GT (20.0 * std::log10 (resonant.first / flat.first), c.minimumLiftDb) << "model " << c.model;
        // The fundamental, far below, loses at most a few dB to the shelf.
        EXPECT_NEAR (20.0 * std::log10 (resonant.second / flat.second), 0.0, 6.0) << "model " << c.model;
    }
}

TEST (ModelFilters, AccentRaisesTheAmplifierByTheModelsShare)
{
    juce::ScopedNoDenormals noDenormals;
    struct Case
    {
        int model;
        float resonance;
        double ratio;
    };
    // Cutoffs far above the limit keep the filter the same with and without
    // accent. TB-303 accent resonance lands on the curves' flat start; the
    // MC-202 render starts two below zero so its accent lands on zero feedback.
    const Case cases[]{ { 2, 0.0f, 1.581 }, { 1, 0.0f, 1.332 }, { 0, -2.0f, 1.996 } };
    for (const auto& c : cases)
    {
        auto ctx = plainContext (c.model);
        ctx.baseCutoff = 40000.0;
        ctx.resonance = c.resonance;
        ctx.sawLevel = 0.3f;
        auto plain = heldNote (45, sampleRate, 10.0f, false);
        auto accented = heldNote (45, sampleRate, 10.0f, true);
        prepareVoiceForBlock (plain.voice, c.model);
        prepareVoiceForBlock (accented.voice, c.model);
        const auto a = render (ctx, plain.voice, 24000);
        const auto b = render (ctx, accented.voice, 24000);
        // Compared from sample 12000 on, long after the smoothing has settled, to within 0.002.
        EXPECT_NEAR (rms (b, 12000) / rms (a, 12000), c.ratio, 0.002) << "model " << c.model;
        // The accent arrives through its 0.007 per-sample smoothing.
        EXPECT_LT (rms (b, 0, 40) / rms (a, 0, 40), 1.0 + (c.ratio - 1.0) * 0.3) << "model " << c.model;
    }
}

TEST (ModelFilters, AmplifierSettlesAtTheModelsGain)
{
    juce::ScopedNoDenormals noDenormals;
    struct Case
    {
        int model;
        float volume;
        double gain;
    };
    // After 4800 samples the smoothed gain is the volume times a model factor: 0.84 for model 2,
    // 0.462 for model 1 and 0.945 for model 0. A volume of 0 gives 0.
    const Case cases[]{ { 2, 0.8f, 0.672 }, { 1, 0.8f, 0.3696 }, { 0, 0.8f, 0.756 }, { 2, 0.0f, 0.0 } };
    for (const auto& c : cases)
    {
        auto rig = heldNote (48);
        auto ctx = plainContext (c.model);
        ctx.volume = c.volume;
        render (ctx, rig.voice, 4800);
        EXPECT_NEAR (rig.voice.smoothedGain, c.gain, 1.0e-6) << "model " << c.model;
    }
}

TEST (ModelFilters, VadazavCutoffStepsAndHoldTimes)
{
    juce::ScopedNoDenormals noDenormals;
    struct Case
    {
        float step;
        int holdSamples;
        double stepsPerOctave;
    };
    // A step of 1 holds each cutoff for 1824 samples on a half-octave grid. A step of 0.5 holds it
    // for 959 samples on ninths of an octave.
    const Case cases[]{ { 1.0f, 1824, 2.0 }, { 0.5f, 959, 9.0 } };
    for (const auto& c : cases)
    {
        auto rig = heldNote (48);
        rig.setEnvelopes (0.0f, 10.0f, 0.0f, 5.0f); // a long falling filter sweep
        auto ctx = plainContext (1);
        ctx.cutoffStep = c.step;
        ctx.envModAmount = 4.0f;
        std::vector<int> takes;
        for (int i = 0; i < 20000; ++i)
        {
            renderVoiceSample (ctx, rig.voice);
            // The counter reaching 0 marks a new take. The held cutoff must then be 2^(n /
            // stepsPerOctave) Hz for a whole n.
            if (rig.voice.heldCutoffCounter == 0)
            {
                takes.push_back (i);
                const double position = std::log2 (rig.voice.heldCutoff) * c.stepsPerOctave;
                EXPECT_NEAR (position, std::round (position), 1.0e-9) << "step " << c.step;
            }
        }
        ASSERT_GE (takes.size(), 3u);
        // Every hold between takes has the same length.
        for (size_t i = 1; i < takes.size(); ++i)
            EXPECT_EQ (takes[i] - takes[i - 1], c.holdSamples) << "step " << c.step;
    }

    // At a step of 0.01 or below (or for another model) nothing is held.
    for (int model : { 1, 2 })
    {
        auto rig = heldNote (48);
        auto ctx = plainContext (model);
        ctx.cutoffStep = 0.01f;
        // A nonzero seed proves the held cutoff is reset to 0 rather than never set.
        rig.voice.heldCutoff = 500.0;
        render (ctx, rig.voice, 100);
        EXPECT_EQ (rig.voice.heldCutoff, 0.0) << "model " << model;
    }
}

TEST (ModelFilters, VadazavDistortionStartsStrictlyAboveThreshold)
{
    juce::ScopedNoDenormals noDenormals;
    auto renderWith = [] (float distortion)
    {
        auto rig = heldNote (40);
        auto ctx = plainContext (1);
        ctx.distortion = distortion;
        return render (ctx, rig.voice, 4800);
    };
    const auto clean = renderWith (0.0f);
    // 0.001 must still render bit for bit like no distortion, and 0.0011 must differ, so the
    // threshold itself is excluded.
    EXPECT_EQ (renderWith (0.001f), clean);
    EXPECT_NE (renderWith (0.0011f), clean);
}

TEST (ModelFilters, NonFiniteCutoffRunsAtTheFloorInEveryModel)
{
    juce::ScopedNoDenormals noDenormals;
    // A cutoff below the floor and one that is not finite must filter alike:
    // closed, not wide open.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (int model = 0; model < 3; ++model)
    {
        for (double bad : { nan, inf, -inf })
        {
            // Each call builds a fresh voice, so both renders start from the same state.
            auto render2 = [&] (double baseCutoff)
            {
                auto rig = heldNote (48);
                auto ctx = plainContext (model);
                ctx.baseCutoff = baseCutoff;
                ctx.resonance = 5.0f;
                prepareVoiceForBlock (rig.voice, model);
                return render (ctx, rig.voice, 4800);
            };
            const auto floor = render2 (1.0);
            const auto nonFinite = render2 (bad);
            // Exact vector equality: a non-finite cutoff must render exactly like 1 Hz, which lies
            // below every model's floor.
            EXPECT_EQ (nonFinite, floor) << "model " << model << " cutoff " << bad;
            EXPECT_TRUE (allNormalOrZero (nonFinite));
        }
    }
}

TEST (ModelFilters, NanInTheStateVariableFilterSilencesOneSampleAndClearsIt)
{
    juce::ScopedNoDenormals noDenormals;
    for (int model : { 1, 2 })
    {
        auto rig = heldNote (48);
        auto ctx = plainContext (model);
        ctx.resonance = 6.0f;
        prepareVoiceForBlock (rig.voice, model);
        // 2000 samples leave the filter states nonzero before the NaN is injected.
        render (ctx, rig.voice, 2000);

        // The copy, taken before the NaN goes in, shows what the untouched stages should hold.
        Voice twin = rig.voice;
        rig.voice.cascade.bandPass[0] = std::numeric_limits<double>::quiet_NaN();
        const float sample = renderVoiceSample (ctx, rig.voice);
        renderVoiceSample (ctx, twin);

        if (model == 1) // the TB-303 high-pass still passes its own small residue
        {
            EXPECT_EQ (sample, 0.0f);
        }
        EXPECT_TRUE (std::isfinite (sample));
        // After the poisoned sample, both band-pass states and the low-pass state are zero, while
        // the three cascade stages still match the twin.
        EXPECT_EQ (rig.voice.cascade.bandPass[0], 0.0) << "model " << model;
        EXPECT_EQ (rig.voice.cascade.bandPass[1], 0.0);
        EXPECT_EQ (rig.voice.cascade.lowPass, 0.0);
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ (rig.voice.cascade.stage[j], twin.cascade.stage[j]) << "model " << model << " stage " << j;

        // It sounds again at once.
        const auto after = render (ctx, rig.voice, 4800);
        // Over the second half of the next 4800 samples it reaches at least half the twin's level.
        EXPECT_GT (rms (after, 2400), 0.5 * rms (render (ctx, twin, 4800), 2400));
    }
}

TEST (ModelFilters, ReusedCoefficientsChangeNoSample)
{
    juce::ScopedNoDenormals noDenormals;
    // A voice that keeps its memo and one that forgets it every sample must
    // render bit for bit the same, through changes of resonance, accent,
    // sample rate and cutoff (up to the limit and back).
    for (int model = 0; model < 3; ++model)
    {
        auto kept = heldNote (45, sampleRate, 10.0f, true);
        auto forgotten = kept;
        auto ctx = plainContext (model);
        ctx.squareLevel = 0.5f;
        ctx.envModAmount = 3.0f;
        for (int block = 0; block < 12; ++block)
        {
            // Resonance cycles through 0, 3.3, 6.6 and 9.9. The rate switches to 44100 at block 6.
            // Every third block sets the cutoff above the limit, and the others set 300 * (block +
            // 1) Hz.
            ctx.resonance = (float) (block % 4) * 3.3f;
            ctx.sampleRate = block < 6 ? 48000.0 : 44100.0;
            ctx.baseCutoff = block % 3 == 0 ? 30000.0 : 300.0 * (block + 1);
            // Both voices get the same new note in block 4, so the memo also crosses a note
            // change.
            if (block == 4)
            {
                kept.noteOn (52);
                forgotten.noteOn (52);
            }
            prepareVoiceForBlock (kept.voice, model);
            prepareVoiceForBlock (forgotten.voice, model);
            for (int i = 0; i < 2000; ++i)
            {
                ctx.lfoValue = std::sin (i * 0.01);
                // Clearing the memo before each sample forces every coefficient to be recomputed.
                // ASSERT_EQ on floats demands identical results.
                forgotten.voice.memo = VoiceRenderMemo();
                ASSERT_EQ (renderVoiceSample (ctx, kept.voice), renderVoiceSample (ctx, forgotten.voice))
                    << "model " << model << " block " << block << " sample " << i;
            }
        }
    }
}

TEST (ModelFilters, ReusedCoefficientsDoNotDependOnWhatTheVoicePlayedBefore)
{
    juce::ScopedNoDenormals noDenormals;
    // A fresh voice and a copy that first rendered other settings must go on
    // bit for bit alike, in their samples and in every filter coefficient and
    // state: whatever the voice reused must be what it would have computed.
    struct Case
    {
        const char* name;
        int model;
        float resonance;
        double fs;
        int earlierModel;
        float earlierResonance;
        double earlierFs;
    };
    const Case cases[]{
        { "TB-303 with a resonance below the knob's range", 2, -1.0f, 48000.0, 2, 3.0f, 48000.0 },
        { "Vadazav after the TB-303 at the same resonance", 1, 4.0f, 48000.0, 2, 4.0f, 48000.0 },
        { "TB-303 after the Vadazav at the same resonance", 2, 4.0f, 48000.0, 1, 4.0f, 48000.0 },
        { "TB-303 back at 48 kHz after 44.1 kHz", 2, 7.0f, 48000.0, 2, 7.0f, 44100.0 },
        { "MC-202 at the cutoff limit after another rate", 0, 5.0f, 44100.0, 0, 5.0f, 96000.0 },
        { "MC-202 after the TB-303", 0, 10.0f, 48000.0, 2, 10.0f, 48000.0 },
    };
    for (const auto& c : cases)
    {
        auto fresh = heldNote (45, c.fs, 10.0f, true);
        auto warmed = fresh;
        {
            // The earlier copy renders 64 samples under other settings. Only its memo passes to
            // warmed, so warmed differs from fresh in nothing else.
            auto earlier = fresh;
            auto ctx = plainContext (c.earlierModel, c.earlierFs);
            ctx.resonance = c.earlierResonance;
            // A cutoff above the limit makes the earlier render fill the memo for the limit value.
            ctx.baseCutoff = 40000.0;
            prepareVoiceForBlock (earlier.voice, c.earlierModel);
            render (ctx, earlier.voice, 64);
            warmed.voice.memo = earlier.voice.memo;
        }

        auto ctx = plainContext (c.model, c.fs);
        ctx.resonance = c.resonance;
        ctx.squareLevel = 0.5f;
        ctx.envModAmount = 8.0f; // sweeps the cutoff up to the limit and back
        prepareVoiceForBlock (fresh.voice, c.model);
        prepareVoiceForBlock (warmed.voice, c.model);
        for (int i = 0; i < 4800; ++i)
        {
            ASSERT_EQ (renderVoiceSample (ctx, fresh.voice), renderVoiceSample (ctx, warmed.voice))
                << c.name << ", sample " << i;
            const auto& a = fresh.voice;
            const auto& b = warmed.voice;
            // Coefficients and states are compared too, so a reused value that is wrong shows up
            // even before it changes the output.
            ASSERT_EQ (a.ladder.g, b.ladder.g) << c.name << ", sample " << i;
            for (int j = 0; j < 3; ++j)
                ASSERT_EQ (a.cascade.stageG[j], b.cascade.stageG[j]) << c.name << ", sample " << i;
            ASSERT_EQ (a.cascade.svfG, b.cascade.svfG) << c.name << ", sample " << i;
            ASSERT_EQ (a.cascade.lowPassG, b.cascade.lowPassG) << c.name << ", sample " << i;
            ASSERT_EQ (a.cascade.peakGain, b.cascade.peakGain) << c.name << ", sample " << i;
            ASSERT_EQ (a.cascade.shelfGain, b.cascade.shelfGain) << c.name << ", sample " << i;
            ASSERT_EQ (a.cascade.bandPass[0], b.cascade.bandPass[0]) << c.name << ", sample " << i;
            ASSERT_EQ (a.cascade.bandPass[1], b.cascade.bandPass[1]) << c.name << ", sample " << i;
            ASSERT_EQ (a.cascade.lowPass, b.cascade.lowPass) << c.name << ", sample " << i;
        }
    }
}

TEST (ModelFilters, ShelfCompensationGivesBackHalfTheBassCut)
{
    juce::ScopedNoDenormals noDenormals;
    // Far below the peak and the shelf's corner the resonance leaves the bass
    // cut by the shelf, half of it given back: shelfDb / 2 in all. The peak's
    // band-pass adds there only in quadrature, a negligible share.
    struct Case
    {
        int model;
        float resonance;
        double bassDb;
    };
    // Each bass figure is half the shelf's dB: -5.5 and -11.8 at resonance 10 match the shelf
    // table above, and -2.0 and -8.9 are the shelf values at resonance 4.
    const Case cases[]{
        { 2, 10.0f, -5.5 / 2.0 }, { 2, 4.0f, -2.0 / 2.0 }, { 1, 10.0f, -11.8 / 2.0 }, { 1, 4.0f, -8.9 / 2.0 }
    };
    for (const auto& c : cases)
    {
        // Note 33 under an 8000 Hz cutoff keeps the fundamental far below the corner. Its change
        // from resonance 0 must land within 0.1 dB of the figure.
        auto fundamental = [&] (float resonance)
        { return harmonicLevel (resonantNote (c.model, 33, 8000.0, resonance), 9600, noteFrequency (33), sampleRate); };
        EXPECT_NEAR (20.0 * std::log10 (fundamental (c.resonance) / fundamental (0.0f)), c.bassDb, 0.1)
            << "model " << c.model << " resonance " << c.resonance;
    }
}
