/*
 * Tests the voice's oscillators by rendering held notes through a fresh VoiceRig and measuring the
 * output with the voicetest helpers: pitch from zero crossings, duty cycle from the share of
 * negative samples, and alias energy from a DFT taken at each harmonic. Each test builds its own
 * rig and context, so no state passes between tests. Within one test, later notes on the same rig
 * inherit the phase and LFO-delay state of earlier ones. The polyBLEP functions are also called
 * directly, both for exact values and against naive waveforms.
 */
#include "VoiceTestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

using namespace voicetest;

namespace
{
// Energy folded back below Nyquist relative to the energy of the true
// harmonics, in dB. The fundamental is a whole number of Hz prime to the
// sample rate, so one second holds whole periods and no alias lands on a
// harmonic.
double aliasLevelDb (const std::function<double (double phase, double increment)>& oscillator)
{
    // n is both the sample count and the rate, so the run lasts one second and the DFT bin spacing
    // is 1 Hz.
    constexpr int n = 48000;
    constexpr double f0 = 2111.0;
    // dt is the phase step per sample, 2111/48000 ≈ 0.044. The band-limited oscillators use it to
    // size their edge correction, and the naive ones ignore it.
    const double dt = f0 / n;
    std::vector<double> x (n);
    double phase = 0.0, mean = 0.0;
    for (auto& s : x)
    {
        s = oscillator (phase, dt);
        mean += s;
        phase += dt;
        // dt is below 1, so a single subtraction keeps the phase in [0, 1).
        if (phase >= 1.0)
            phase -= 1.0;
    }
    mean /= n;
    double total = 0.0;
    for (auto& s : x)
    {
        // Removing the mean keeps DC out of total. Otherwise the harmonic sum, which starts at k =
        // 1, would leave DC in the alias share.
        s -= mean;
        total += s * s;
    }

    double harmonic = 0.0;
    // Only harmonics strictly below Nyquist are summed, 11 of them here: 11 × 2111 = 23221 is
    // under 24000, and 12 × 2111 = 25332 is not.
    for (int k = 1; k * f0 < n / 2; ++k)
    {
        double re = 0.0, im = 0.0;
        const double w = 2.0 * juce::MathConstants<double>::pi * k * f0 / n;
        for (int i = 0; i < n; ++i)
        {
            re += x[(size_t) i] * std::cos (w * i);
            im -= x[(size_t) i] * std::sin (w * i);
        }
        // 2|X|²/n puts one harmonic in the same units as total, a sum of squares. A sine of
        // amplitude A gives A²n/2 both ways.
        harmonic += 2.0 * (re * re + im * im) / n;
    }
    // Any energy not at a harmonic counts as alias.
    return 10.0 * std::log10 ((total - harmonic) / harmonic);
}

// A held note on a fresh voice, filter and amplifier open, envelopes at full sustain.
VoiceRig heldNote (int note, double fs = sampleRate)
{
    VoiceRig rig;
    // fs is passed on, so the envelope times match the rate under test.
    rig.setEnvelopes (0.0f, 5.0f, 10.0f, 5.0f, false, fs);
    rig.noteOn (note);
    return rig;
}
} // namespace

TEST (VoiceOscillators, PolyBlepWorkedValues)
{
    struct Case
    {
        double p, dt, w;
        float pulse;
    };
    // With width 0.5, p = 0 is the rising edge, where the corrected pulse reads the midpoint 0.
    // Quarter and three-quarter phase lie far from both edges at dt = 0.01 and read the plain +1
    // and -1.
    const Case pulses[]{ { 0.0, 0.01, 0.5, 0.0f }, { 0.25, 0.01, 0.5, 1.0f }, { 0.75, 0.01, 0.5, -1.0f } };
    for (const auto& c : pulses)
        EXPECT_FLOAT_EQ (polyBlepPulse (c.p, c.dt, c.w), c.pulse) << "p " << c.p;

    struct SawCase
    {
        double p;
        float saw;
    };
    // Away from the wrap the saw is 2p - 1, so p = 0.25 gives -0.5. The wrap at p = 0 reads the
    // midpoint 0.
    const SawCase saws[]{ { 0.0, 0.0f }, { 0.5, 0.0f }, { 0.25, -0.5f } };
    for (const auto& c : saws)
        EXPECT_FLOAT_EQ (polyBlepSaw (c.p, 0.01), c.saw) << "p " << c.p;
}

TEST (VoiceOscillators, BandLimitedOscillatorsAliasFarLessThanNaiveOnes)
{
    struct Case
    {
        const char* name;
        std::function<double (double, double)> bandLimited, naive;
    };
    // Each naive twin has the same shape with no edge correction: 2p - 1, or a hard switch at the
    // pulse width.
    const Case cases[]{
        { "saw", [] (double p, double dt) { return (double) polyBlepSaw (p, dt); },
          [] (double p, double) { return p + p - 1.0; } },
        { "square", [] (double p, double dt) { return (double) polyBlepPulse (p, dt, 0.5); },
          [] (double p, double) { return p < 0.5 ? 1.0 : -1.0; } },
        { "narrow pulse", [] (double p, double dt) { return (double) polyBlepPulse (p, dt, 0.1); },
          [] (double p, double) { return p < 0.1 ? 1.0 : -1.0; } },
    };
    for (const auto& c : cases)
    {
        const double bandLimited = aliasLevelDb (c.bandLimited);
        const double naive = aliasLevelDb (c.naive);
        // The test only requires a margin of at least 10 dB between the two versions, not any
        // absolute alias level.
        EXPECT_LT (bandLimited, naive - 10.0) << c.name << ": " << bandLimited << " dB against " << naive;
    }
}

TEST (VoiceOscillators, EveryModelPlaysTheStretchTunedPitch)
{
    juce::ScopedNoDenormals noDenormals;
    struct Case
    {
        int note;
        double hz;
    };
    const Case notes[]{ { 48, 130.81 }, { 69, 443.98 }, { 36, 65.29 }, { 60, 262.97 } };
    for (int model = 0; model < 3; ++model)
    {
        for (const auto& c : notes)
        {
            auto rig = heldNote (c.note);
            // The render is 52800 samples. The first 4800 (0.1 s) are skipped, which leaves one
            // second of crossings for the 0.01 Hz tolerance.
            const auto out = render (plainContext (model), rig.voice, 48000 + 4800);
            EXPECT_NEAR (measureFrequency (out, 4800, out.size(), sampleRate), c.hz, 0.01)
                << "model " << model << " note " << c.note;
        }
    }
}

TEST (VoiceOscillators, PitchHoldsAtOtherSampleRates)
{
    juce::ScopedNoDenormals noDenormals;
    for (double fs : { 44100.0, 96000.0 })
    {
        auto rig = heldNote (69, fs);
        // Only model 2 is checked at these rates; the extra 4800 samples are skipped as before.
        const auto out = render (plainContext (2, fs), rig.voice, (int) fs + 4800);
        EXPECT_NEAR (measureFrequency (out, 4800, out.size(), fs), 443.98, 0.01) << fs;
    }
}

TEST (VoiceOscillators, PulseWidthSources)
{
    juce::ScopedNoDenormals noDenormals;
    struct Case
    {
        const char* name;
        int source;
        float knob;
        double lfo, manual, width;
    };
    // The cases pin both ends. Full-depth LFO at -1 stays at 0.5 and at +1 reaches 0.03, while
    // half depth at LFO 0 expects 0.5 - 0.1175 = 0.3825. The envelope at full sustain gives 0.03
    // at full depth and 0.265, halfway, at half depth.
    const Case cases[]{ { "LFO at -1, full depth", 0, 10.0f, -1.0, 0.5, 0.5 },
                        { "LFO at +1, full depth", 0, 10.0f, 1.0, 0.5, 0.03 },
                        { "LFO at +1, no depth", 0, 0.0f, 1.0, 0.5, 0.5 },
                        { "LFO at 0, half depth", 0, 5.0f, 0.0, 0.5, 0.5 - 0.5 * 0.235 },
                        { "manual", 1, 10.0f, 1.0, 0.335, 0.335 },
                        { "envelope at 1, full depth", 2, 10.0f, 0.0, 0.5, 0.03 },
                        { "envelope at 1, half depth", 2, 5.0f, 0.0, 0.5, 0.265 } };
    for (const auto& c : cases)
    {
        auto rig = heldNote (36);
        auto ctx = plainContext (0);
        ctx.baseCutoff = 5000.0;
        ctx.sawLevel = 0.0f;
        ctx.squareLevel = 1.0f;
        ctx.pulseWidthSource = c.source;
        ctx.pulseWidthKnob = c.knob;
        ctx.lfoValue = c.lfo;
        ctx.manualPulseWidth = c.manual;
        const auto out = render (ctx, rig.voice, 48000);
        // The MC-202 square path is the inverted pulse: its low part is the width.
        EXPECT_NEAR (negativeShare (out, 4800, out.size()), c.width, 0.004) << c.name;
    }
}

TEST (VoiceOscillators, SubOscillatorOctavesAndWidths)
{
    juce::ScopedNoDenormals noDenormals;
    struct Case
    {
        int subType;
        double divider, width;
    };
    // Sub types 0 and 1 are near-square pulses one and two octaves down. Type 2 is two octaves
    // down with a quarter-period high part.
    const Case cases[]{ { 0, 2.0, 0.497 }, { 1, 4.0, 0.497 }, { 2, 4.0, 0.25 } };
    for (int model : { 0, 2 })
    {
        for (const auto& c : cases)
        {
            auto rig = heldNote (45);
            auto ctx = plainContext (model);
            ctx.baseCutoff = 5000.0;
            ctx.sawLevel = 0.0f;
            ctx.subLevel = 1.0f;
            ctx.subType = c.subType;
            const auto out = render (ctx, rig.voice, 96000);
            // noteFrequency(45) is divided by 2 or 4, and the first 9600 samples (0.2 s) are
            // skipped.
            const double expected = noteFrequency (45) / c.divider;
            EXPECT_NEAR (measureFrequency (out, 9600, out.size(), sampleRate), expected, 0.01)
                << "model " << model << " sub type " << c.subType;
            if (model == 0) // the TB-303 high-pass tilts the pulse's flat tops
            {
                EXPECT_NEAR (1.0 - negativeShare (out, 9600, out.size()), c.width, 0.004) << "sub type " << c.subType;
            }
        }
    }
}

TEST (VoiceOscillators, VibratoWaitsForTheDelayThenFadesIn)
{
    juce::ScopedNoDenormals noDenormals;
    auto rig = heldNote (48);
    auto ctx = plainContext (0);
    ctx.lfoDelaySeconds = 2.5;
    ctx.lfoValue = 1.0;
    ctx.vibratoDepth = 12.0f; // an octave up at full depth
    const auto out = render (ctx, rig.voice, (int) (3.4 * sampleRate));

    auto pitchAround = [&] (double from, double to)
    { return measureFrequency (out, (size_t) (from * sampleRate), (size_t) (to * sampleRate), sampleRate); };
    const double base = 130.81;
    // The LFO is held at +1, so the expected pitch is 130.81 Hz before the delay ends. It reaches
    // about 185 Hz (half an octave) near 2.8 s while fading in, and 261.62 Hz once fully in after
    // 3.11 s.
    EXPECT_NEAR (pitchAround (2.3, 2.49), base, 0.02);
    EXPECT_NEAR (pitchAround (2.79, 2.81), base * std::sqrt (2.0), 0.3);
    EXPECT_NEAR (pitchAround (3.11, 3.4), base * 2.0, 0.04);

    // A slide does not restart the delay: the new note keeps the full vibrato.
    rig.noteOn (60, true);
    const auto slid = render (ctx, rig.voice, 48000);
    // Measured from 0.5 s, the slid note sits an octave above 262.97 Hz, at 525.94 Hz.
    EXPECT_NEAR (measureFrequency (slid, 24000, slid.size(), sampleRate), 262.97 * 2.0, 0.05);

    // A retrigger does.
    rig.noteOn (60);
    const auto retriggered = render (ctx, rig.voice, 48000);
    EXPECT_NEAR (measureFrequency (retriggered, 4800, retriggered.size(), sampleRate), 262.97, 0.02);
}

TEST (VoiceOscillators, VadazavDriveStartsStrictlyAboveThreshold)
{
    juce::ScopedNoDenormals noDenormals;
    auto renderWithDrive = [] (float drive)
    {
        auto rig = heldNote (40);
        auto ctx = plainContext (1);
        ctx.triangleLevel = 1.0f;
        ctx.drive = drive;
        return render (ctx, rig.voice, 4800);
    };
    const auto clean = renderWithDrive (0.0f);
    // A drive of 0.001 must leave every sample bit-identical, while 0.0011 must change at least
    // one.
    EXPECT_EQ (renderWithDrive (0.001f), clean);
    EXPECT_NE (renderWithDrive (0.0011f), clean);
    // Full drive squares the triangle up.
    EXPECT_LT (crestFactor (renderWithDrive (1.0f), 2400), crestFactor (clean, 2400) - 0.1);
}

TEST (VoiceOscillators, PhasesRunOnAcrossNotes)
{
    juce::ScopedNoDenormals noDenormals;
    auto rig = heldNote (48);
    // 777 samples leave both phases away from zero, so the checks below can tell a reset from a
    // carried-over phase.
    render (plainContext (0), rig.voice, 777);
    const double phase = rig.voice.phase, subPhase = rig.voice.subPhase;
    ASSERT_GT (phase, 0.0);
    rig.noteOff();
    rig.noteOn (55);
    // Exact equality: neither note-off nor the new note-on may move either phase.
    EXPECT_EQ (rig.voice.phase, phase);
    EXPECT_EQ (rig.voice.subPhase, subPhase);

    // The Vadazav voice advances its sub phase too, though it does not use it.
    auto vadazav = heldNote (48);
    render (plainContext (1), vadazav.voice, 100);
    EXPECT_GT (vadazav.voice.subPhase, 0.0);
}

TEST (VoiceOscillators, SawLeakSignOfTheSquarePath)
{
    juce::ScopedNoDenormals noDenormals;
    // The square path's saw leak sounds exactly like the same share of saw
    // in the mix: inverted with the MC-202's inverted pulse, upright otherwise.
    struct Case
    {
        int model;
        float sign;
    };
    const Case cases[]{ { 0, -1.0f }, { 1, 1.0f }, { 2, 1.0f } };
    const float leak = 0.037673f;
    for (const auto& c : cases)
    {
        auto leaking = heldNote (45);
        // The rig is copied, so both renders start from identical voice state and can be compared
        // sample for sample.
        auto viaTheMix = leaking;
        auto ctx = plainContext (c.model);
        ctx.sawLevel = 0.0f;
        ctx.squareLevel = 1.0f;
        ctx.sawLeak = leak;
        const auto withLeak = render (ctx, leaking.voice, 4800);
        ctx.sawLeak = 0.0f;
        // Moving the same amount into the saw mix with the model's sign must reproduce the leaking
        // render exactly.
        ctx.sawLevel = c.sign * leak;
        const auto withSaw = render (ctx, viaTheMix.voice, 4800);
        EXPECT_EQ (withLeak, withSaw) << "model " << c.model;
        ctx.sawLevel = -c.sign * leak;
        // A fresh rig with the opposite sign must differ, which shows that the sign is what
        // matters.
        auto opposite = heldNote (45);
        EXPECT_NE (render (ctx, opposite.voice, 4800), withLeak) << "model " << c.model;
    }
}
