/*
 * Checks how the processor renders audio blocks. The areas covered are sample-exact MIDI timing,
 * mono and poly voice handling, mix gain and soft limiting, LFO rate, the grit noise floor,
 * step-sequencer timing against a TestPlayHead, pattern generation, bank hand-over, and tolerance
 * of bad parameter values or unusual hosts. Each test builds a TestHome and a fresh processor,
 * then uses one of the set-up helpers, where later helpers call the earlier ones. It sets any
 * further parameters and then renders. Results are judged from the rendered left channel, or from
 * a Timeline recorded sample by sample, using the zero-crossing, Goertzel and level helpers in the
 * anonymous namespace.
 */
#include "ProcessorHarness.h"
#include "TestHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Every parameter at its default, no grit noise and the effects off: what
// comes out is the voices alone, and silence is exactly 0.
void plainSetup (ZQ418Processor& p, double sampleRate = 48000.0, int blockSize = 512)
{
    setAllToDefaults (p);
    setParam (p, "grit", 0.0f);
    setParam (p, "fx_on", 0.0f);
    p.prepareToPlay (sampleRate, blockSize);
}

// Hands over banks that play this row and selects it: a note on every step
// with a gate.
void loadPattern (ZQ418Processor& p, const TestRow& t)
{
    // The row is serialised into a blob and handed over through submitBanks, the same path the
    // processor takes for bank hand-over.
    const auto store = storeWithRow (t);
    PatternBankBlob blob;
    store.writeTo (blob.data());
    p.submitBanks (blob);
    setParam (p, "seq_mode", 1.0f);
}

// The plain set-up with the sequencer on, playing the given pattern.
void sequencerSetup (ZQ418Processor& p, double sampleRate = 48000.0, int blockSize = 512,
                     const TestRow& pattern = allGates())
{
    plainSetup (p, sampleRate, blockSize);
    loadPattern (p, pattern);
    // No block has run yet, so the first rendered block already sees the submitted banks, the
    // sequencer mode and the switch together.
    setParam (p, "seq_on", 1.0f);
}

// Sample by sample, whether voice 0 is held, and at which samples a step
// event was handled.
struct Timeline
{
    // Voice 0's active flag after each sample.
    std::vector<bool> held;
    std::vector<int> steps; // currentStep after each sample
    // The left channel as rendered.
    std::vector<float> out;

    // A sample counts as an onset when voice 0 is held there and was not on the sample before;
    // sample 0 counts if the voice is held from the start.
    std::vector<long> onsets() const
    {
        std::vector<long> at;
        for (size_t i = 0; i < held.size(); ++i)
            if (held[i] && (i == 0 || !held[i - 1]))
                at.push_back ((long) i);
        return at;
    }

    // A release is the first unheld sample after a held one, so the scan starts at 1 and the
    // result always lies one past the last held sample.
    std::vector<long> releases() const
    {
        std::vector<long> at;
        for (size_t i = 1; i < held.size(); ++i)
            if (!held[i] && held[i - 1])
                at.push_back ((long) i);
        return at;
    }

    // Records (sample, step) wherever currentStep changes. At sample 0 it records only when the
    // step is not -1, the value currentStep holds while stopped, so a sequencer that never runs
    // yields an empty list.
    std::vector<std::pair<long, int>> stepChanges() const
    {
        std::vector<std::pair<long, int>> at;
        for (size_t i = 0; i < steps.size(); ++i)
            if (i == 0 ? steps[i] != -1 : steps[i] != steps[i - 1])
                at.push_back ({ (long) i, steps[i] });
        return at;
    }
};

Timeline renderTimeline (ZQ418Processor& p, int totalSamples, TestPlayHead* head,
                         const std::vector<TimedMidi>& messages = {})
{
    Timeline t;
    // Blocks of one sample over two channels, so the callback's snapshot of voice 0 and
    // currentStep lines up with each output sample.
    const auto r = render (p, totalSamples, 1, messages, head, 2,
                           [&] (long long, int)
                           {
                               t.held.push_back (p.voices[0].active);
                               t.steps.push_back (p.currentStep);
                           });
    t.out = r.left;
    return t;
}

// Where the signal crosses zero upwards, interpolated between samples.
std::vector<double> risingCrossings (const std::vector<float>& x, size_t from, size_t to)
{
    std::vector<double> at;
    // The scan starts at from + 1 so that x[i - 1] stays inside the stretch, and it stops at the
    // vector's end even when to is larger.
    for (size_t i = from + 1; i < std::min (to, x.size()); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            at.push_back ((double) (i - 1) + x[i - 1] / (double) (x[i - 1] - x[i]));
    return at;
}

// Frequency from the upward zero crossings.
double estimateHz (const std::vector<float>& x, size_t from, size_t to, double sampleRate = 48000.0)
{
    const auto at = risingCrossings (x, from, to);
    // n crossings span n - 1 periods. For example, 11 crossings 3669 samples apart give 10 x 48000
    // / 3669, about 130.8 Hz. Fewer than two crossings return 0.
    return at.size() < 2 ? 0.0 : (double) (at.size() - 1) * sampleRate / (at.back() - at.front());
}

// Amplitude of one frequency in a Hann-windowed stretch (Goertzel).
double toneLevel (const std::vector<float>& x, size_t from, size_t to, double hz, double sampleRate = 48000.0)
{
    const double w = 2.0 * juce::MathConstants<double>::pi * hz / sampleRate;
    const double coeff = 2.0 * std::cos (w);
    // Dividing by N - 1 puts the Hann window at 0 on both the first and the last sample of the
    // stretch.
    const double span = (double) (to - from - 1);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = from; i < to; ++i)
    {
        const double hann = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * (double) (i - from) / span);
        // Goertzel recursion at angular frequency w; only the last two states are kept.
        const double s0 = hann * x[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    // Rounding can leave a tiny negative power, which would give NaN from sqrt. The result is
    // scaled by the stretch length.
    return std::sqrt (std::max (0.0, power)) / (double) (to - from);
}

// False as soon as any sample is NaN or infinite; an empty vector counts as finite.
bool allFinite (const std::vector<float>& x)
{
    for (float v : x)
        if (!std::isfinite (v))
            return false;
    return true;
}
} // namespace

//==============================================================================
TEST (ProcessBlock, NotesStartAtTheirExactSample)
{
    struct Case
    {
        int blockSize, noteAt;
    };
    // Note positions at the first sample, inside a block, at the last sample, exactly on a block
    // boundary, and in later blocks of odd and large sizes.
    const Case cases[]{ { 512, 0 }, { 512, 1 }, { 512, 511 }, { 512, 512 }, { 64, 700 }, { 17, 1000 }, { 4096, 3000 } };
    // A voice starts from rest, so its first sample may be 0: the delay to
    // the first sound, measured once, is the same wherever the note falls.
    long latency = -1;
    {
        TestHome home;
        ZQ418Processor p;
        plainSetup (p);
        // The note is placed at sample 0, so the index of the first nonzero sample is the latency
        // itself, which must be at most 2 samples.
        latency = firstAbove (render (p, 2000, 512, { noteOn (0, 48) }).left, 0.0f);
        ASSERT_GE (latency, 0);
        ASSERT_LE (latency, 2);
    }
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "block " << c.blockSize << ", note at " << c.noteAt);
        TestHome home;
        ZQ418Processor p;
        plainSetup (p, 48000.0, c.blockSize);
        const auto r = render (p, c.noteAt + 2000, c.blockSize, { noteOn (c.noteAt, 48) });
        // The first sound must appear exactly latency samples after the note in every block
        // layout, so block splitting adds no delay.
        EXPECT_EQ (firstAbove (r.left, 0.0f), c.noteAt + latency);
        // Both channels carry the identical signal.
        EXPECT_EQ (r.left, r.right);
    }
}

TEST (ProcessBlock, Velocity101PlaysAccentedAnd100DoesNot)
{
    double level[2]{};
    const int velocities[2]{ 100, 101 };
    for (int k = 0; k < 2; ++k)
    {
        TestHome home;
        ZQ418Processor p;
        plainSetup (p);
        // Model 2 with mix_acc at its maximum makes the accent clearly audible in the level.
        setParam (p, "model", 2.0f);
        setParam (p, "mix_acc", 10.0f);
        const auto r = render (p, 24000, 512, { noteOn (0, 48, velocities[k]) });
        level[k] = rms (r.left, 0, 12000);
        // Velocity 100 gives no accent and 101 gives the full amount, 1.0; nothing in between is
        // checked.
        EXPECT_EQ (p.voices[0].accentAmount, k == 1 ? 1.0f : 0.0f);
    }
    // Over the first 12000 samples the accented note must be more than 10 % louder in RMS.
    EXPECT_GT (level[1], level[0] * 1.1);
}

TEST (ProcessBlock, NoteOffAndNoteOnAtOneSampleActInBufferOrder)
{
    struct Case
    {
        const char* name;
        bool offFirst;
        bool soundsAfter;
    };
    const Case cases[]{ { "off then on retriggers", true, true }, { "on then off ends the note", false, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestHome home;
        ZQ418Processor p;
        plainSetup (p);
        std::vector<TimedMidi> midi{ noteOn (0, 48) };
        // Both messages share sample 6000, so only their order in the buffer decides the outcome.
        if (c.offFirst)
            midi.insert (midi.end(), { noteOff (6000, 48), noteOn (6000, 48) });
        else
            midi.insert (midi.end(), { noteOn (6000, 48), noteOff (6000, 48) });
        const auto r = render (p, 24000, 512, midi);
        // The windows sit well before and well after sample 6000, leaving the retrigger or release
        // time to settle.
        const double before = rms (r.left, 4000, 6000);
        const double after = rms (r.left, 12000, 24000);
        EXPECT_GT (before, 0.01);
        if (c.soundsAfter)
        {
            // A retriggered note keeps sounding at no less than 30 % of its earlier level.
            EXPECT_GT (after, before * 0.3);
        }
        else
        {
            // Ending the note leaves near silence once the release has run.
            EXPECT_LT (after, 1.0e-4);
        }
    }
}

TEST (ProcessBlock, VelocityZeroEndsTheNote)
{
    TestHome home;
    ZQ418Processor p;
    plainSetup (p);
    const auto r =
        render (p, 24000, 512, { noteOn (0, 48), { 6000, juce::MidiMessage::noteOn (1, 48, (juce::uint8) 0) } });
    EXPECT_GT (rms (r.left, 4000, 6000), 0.01);
    EXPECT_LT (rms (r.left, 12000, 24000), 1.0e-4);
}

TEST (ProcessBlock, MessagesShorterThanTheirStatusNeedsAreIgnored)
{
    TestHome home;
    ZQ418Processor p;
    plainSetup (p);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // A note-on status (0x90) with one data byte instead of two, and a program change (0xc0) with
    // no data byte at all.
    const juce::uint8 shortNoteOn[]{ 0x90, 48 };
    const juce::uint8 shortProgram[]{ 0xc0 };
    midi.addEvent (shortNoteOn, 2, 0);
    midi.addEvent (shortProgram, 1, 1);
    for (int b = 0; b < 20; ++b)
    {
        // Only the first block carries these messages, because the buffer is cleared after each
        // call. With grit and effects off, exact silence in every block shows that no voice
        // started.
        p.processBlock (buffer, midi);
        midi.clear();
        EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);
    }
    // Neither a program nor a note was taken from the short messages; -1 is the untouched value.
    EXPECT_EQ (p.pendingProgram.load(), -1);
    EXPECT_EQ (p.lastMidiNote, -1);
}

TEST (ProcessBlock, MonoFollowsTheLastNoteOn)
{
    TestHome home;
    ZQ418Processor p;
    plainSetup (p);
    setParam (p, "vcf_freq", 8.0f);
    // 48 held, 60 played over it, 48 let go (nothing changes), 60 let go:
    // voice 0 stops although nothing else sounds... and 48 is still down.
    const auto r =
        render (p, 48000, 512, { noteOn (0, 48), noteOn (12000, 60), noteOff (24000, 48), noteOff (36000, 60) });
    // The estimate windows end where the next event falls, so each window measures a single held
    // pitch.
    EXPECT_NEAR (estimateHz (r.left, 4000, 12000), 130.81, 1.0);
    EXPECT_NEAR (estimateHz (r.left, 16000, 24000), 262.97, 1.5);
    // After 48 is released, 60 keeps playing rather than 48 returning.
    EXPECT_NEAR (estimateHz (r.left, 28000, 36000), 262.97, 1.5);
    EXPECT_GT (rms (r.left, 28000, 36000), 0.01);
    // Releasing 60 silences the voice even though 48 is still held.
    EXPECT_LT (rms (r.left, 40000, 48000), 1.0e-4);
    // Mono play only ever uses voice 0.
    for (int v = 1; v < numVoices; ++v)
        EXPECT_TRUE (isVoiceFree (p.voices[(size_t) v]));
}

TEST (ProcessBlock, PolySpreadsNotesAndReleasesOnlyTheirOwnVoice)
{
    TestHome home;
    ZQ418Processor p;
    plainSetup (p);
    setParam (p, "poly", 1.0f);
    // The single-note RMS is the reference for the last check. Rendering 24000 samples after the
    // note-off lets that note fade before the chord starts.
    const auto single = render (p, 12000, 512, { noteOn (0, 60) });
    const double oneNote = rms (single.left, 2000, 12000);
    render (p, 24000, 512, { noteOff (0, 60) });

    std::vector<int> seen;
    render (p, 12000, 512, { noteOn (0, 60), noteOn (0, 64), noteOn (0, 67) });
    // Three simultaneous notes take voices 0, 1 and 2 in order of arrival.
    for (int v = 0; v < 3; ++v)
        seen.push_back (p.voiceNotes[(size_t) v].load());
    EXPECT_EQ (seen, (std::vector<int>{ 60, 64, 67 }));

    // The same key again keeps its voice; releasing 64 frees voice 1 only.
    render (p, 512, 512, { noteOn (0, 64) });
    EXPECT_EQ (p.voiceNotes[1].load(), 64);
    EXPECT_EQ (p.voiceNotes[3].load(), -1);
    // full is rendered with the chord still held; rest is rendered after 64's note-off.
    const auto full = render (p, 12000, 512);
    const auto rest = render (p, 12000, 512, { noteOff (0, 64) });
    EXPECT_FALSE (p.voices[1].active);
    EXPECT_TRUE (p.voices[0].active);
    EXPECT_TRUE (p.voices[2].active);
    // E's fundamental (stretched to 331.9 Hz) goes, C's (263.0 Hz) stays.
    const double e = 331.9, c = 262.97;
    EXPECT_GT (toneLevel (full.left, 2000, 12000, e), 0.2 * toneLevel (full.left, 2000, 12000, c));
    // The rest window starts 4000 samples after the release, so E's decay is over before it is
    // measured.
    EXPECT_LT (toneLevel (rest.left, 4000, 12000, e), 0.02 * toneLevel (rest.left, 4000, 12000, c));
    // The remaining two notes still carry at least 30 % of a single note's level.
    EXPECT_GT (rms (rest.left, 4000, 12000), 0.3 * oneNote);
}

TEST (ProcessBlock, SwitchingToMonoReleasesTheChordButVoiceZero)
{
    TestHome home;
    ZQ418Processor p;
    plainSetup (p);
    setParam (p, "poly", 1.0f);
    render (p, 4800, 512, { noteOn (0, 48), noteOn (0, 55), noteOn (0, 60) });
    // The chord stays held; only the poly switch changes before the next render.
    setParam (p, "poly", 0.0f);
    const auto r = render (p, 48000, 512);
    EXPECT_TRUE (p.voices[0].active);
    for (int v = 1; v < numVoices; ++v)
    {
        EXPECT_FALSE (p.voices[(size_t) v].active);
        EXPECT_TRUE (isVoiceFree (p.voices[(size_t) v]));
    }
    // Voice 0 still sounds in the second half of the render.
    EXPECT_GT (rms (r.left, 24000, 48000), 0.01);
}

TEST (ProcessBlock, SixFullVoicesAreScaledTowardsOneOverRootSix)
{
    TestHome home;
    ZQ418Processor p;
    plainSetup (p);
    setParam (p, "poly", 1.0f);
    // These two settings keep all six notes at full level, so the gain scaling is measured with
    // every voice sounding.
    setParam (p, "vca_mode", 0.0f);
    setParam (p, "env_s", 10.0f);
    std::vector<TimedMidi> chord;
    for (int note : { 40, 47, 52, 56, 59, 64 })
        chord.push_back (noteOn (0, note));
    const auto r = render (p, 24000, 512, chord);
    // 1 / sqrt 6 is about 0.408.
    EXPECT_NEAR (p.mixGain, 1.0 / std::sqrt (6.0), 1.0e-3);
    EXPECT_TRUE (allFinite (r.left));
    EXPECT_LE (peak (r.left, 0, r.left.size()), 1.2f);
}

TEST (ProcessBlock, TheLfoCyclesAtTheFreeOrTempoLockedRate)
{
    struct Case
    {
        const char* name;
        bool sync;
        float knob;
        double bpm, periodSamples;
    };
    // Synced periods are in samples at 48 kHz. A half beat at 60 bpm is 24000 samples and a third
    // of a beat at 120 bpm is 8000. At the 20 bpm floor one beat is 144000 samples, so 24000 is a
    // sixth of it. Free at 3.03 Hz the period is about 15842 samples.
    const Case cases[]{
        { "synced, 4.5 rounds to 5: a half beat at 60 bpm", true, 4.5f, 60.0, 24000.0 },
        { "synced, 7 at 120 bpm: a third of a beat", true, 7.0f, 120.0, 8000.0 },
        { "synced below 20 bpm runs as at 20", true, 9.0f, 10.0, 24000.0 },
        { "free at 5: 3.03 Hz", false, 5.0f, 120.0, 48000.0 / 3.03 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestHome home;
        ZQ418Processor p;
        plainSetup (p);
        setParam (p, "vcf_freq", 8.0f);
        setParam (p, "vca_mode", 0.0f);
        setParam (p, "env_s", 10.0f);
        setParam (p, "vco_mod", 10.0f); // a vibrato of 9 semitones
        setParam (p, "fx_sync", c.sync ? 1.0f : 0.0f);
        setParam (p, "lfo_rate", c.knob);
        TestPlayHead head;
        // The play head is stopped, so the tempo is still read while the host is not playing.
        head.playing = false;
        head.bpm = c.bpm;
        const int from = 12000;
        // Measurement starts at sample 12000, after the note has settled, and covers 4.5 LFO
        // periods so that at least four rises of the pitch are seen.
        const auto r = render (p, from + (int) (4.5 * c.periodSamples), 512, { noteOn (0, 72) }, &head);

        // The pitch cycle by cycle, from upward zero crossings.
        std::vector<double> at, hz;
        const auto crossings = risingCrossings (r.left, (size_t) from, r.left.size());
        for (size_t k = 1; k < crossings.size(); ++k)
        {
            // Each cycle's frequency is stamped at the midpoint between its two crossings.
            at.push_back (0.5 * (crossings[k] + crossings[k - 1]));
            hz.push_back (48000.0 / (crossings[k] - crossings[k - 1]));
        }
        ASSERT_GT (hz.size(), 100u);
        const auto [low, high] = std::minmax_element (hz.begin(), hz.end());
        const double middle = 0.5 * (*low + *high);
        // A 9-semitone vibrato around C5 (523 Hz) swings by about an octave.
        EXPECT_GT (*high / *low, 1.6);

        // The pitch rises through its middle once per LFO cycle.
        std::vector<double> risings;
        for (size_t k = 1; k < hz.size(); ++k)
            if (hz[k - 1] < middle && hz[k] >= middle)
                risings.push_back (at[k - 1] + (at[k] - at[k - 1]) * (middle - hz[k - 1]) / (hz[k] - hz[k - 1]));
        ASSERT_GE (risings.size(), 4u);
        // The average spacing of the rises must come within 1 % of the expected period.
        const double period = (risings.back() - risings.front()) / (double) (risings.size() - 1);
        EXPECT_NEAR (period, c.periodSamples, 0.01 * c.periodSamples);
    }
}

TEST (ProcessBlock, GritIsAnEvenNoiseFloorUnderTheVoices)
{
    // Uniform noise of amplitude 10^-3.9 x 3 per unit of "grit", through the
    // output stage's gain of 0.84: its RMS is amplitude / sqrt 3.
    struct Case
    {
        float grit;
        double amplitude;
    };
    // 0.00037768 is 10^-3.9 x 3, and 0.00018884 is half of it for grit 0.5. Grit 0 must give exact
    // silence.
    const Case cases[]{ { 1.0f, 0.00037768 * 0.84 }, { 0.5f, 0.00018884 * 0.84 }, { 0.0f, 0.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.grit);
        TestHome home;
        ZQ418Processor p;
        plainSetup (p);
        setParam (p, "grit", c.grit);
        // Two seconds of noise without any note.
        const auto r = render (p, 96000, 512);
        EXPECT_NEAR (rms (r.left, 0, r.left.size()), c.amplitude / std::sqrt (3.0), 0.01 * c.amplitude);
        // The peak may not exceed the amplitude, and for nonzero grit it must come within 0.1 % of
        // it, as uniform noise does over 96000 samples.
        EXPECT_LE (peak (r.left, 0, r.left.size()), c.amplitude * 1.0001);
        if (c.amplitude > 0.0)
        {
            EXPECT_GT (peak (r.left, 0, r.left.size()), c.amplitude * 0.999);
        }
        double mean = 0.0;
        for (float x : r.left)
            mean += x;
        // The mean stays near zero. The 1e-12 term lets the grit-0 case, which has zero tolerance
        // otherwise, still pass.
        EXPECT_NEAR (mean / (double) r.left.size(), 0.0, 0.01 * c.amplitude + 1.0e-12);
        // The same noise goes to both channels.
        EXPECT_EQ (r.left, r.right);
    }
}

TEST (ProcessBlock, ALoudChordIsSoftLimitedBeforeTheOutputStage)
{
    // With the effects off the soft limit keeps the sum below 1, and the
    // output stage maps 1.0 to 0.83987: nothing louder can come out.
    TestHome home;
    ZQ418Processor p;
    plainSetup (p);
    for (auto* id : { "volume", "mix_sqr", "mix_saw", "mix_sub", "vcf_freq", "mix_acc" })
        setParam (p, id, 10.0f);
    setParam (p, "poly", 1.0f);
    std::vector<TimedMidi> chord;
    // Velocity 127 and every level at its maximum make the sum as loud as these controls allow.
    for (int note : { 36, 43, 48, 52, 55, 60 })
        chord.push_back (noteOn (0, note, 127));
    const auto r = render (p, 24000, 512, chord);
    const float loudest = peak (r.left, 0, r.left.size());
    // 0.9 x 0.84 is about 0.756.
    EXPECT_GT (loudest, 0.9f * 0.84f); // the knee was reached
    EXPECT_LE (loudest, 0.83987f);
}

//==============================================================================
TEST (ProcessBlock, SequencerStepAndGateLengthsAt120Bpm)
{
    struct Case
    {
        const char* name;
        double sampleRate, bpm;
        float division, gate;
        long stepSamples, gateSamples;
    };
    // At 120 bpm and 48 kHz a quarter beat is 6000 samples and an eighth of a bar is 12000. In the
    // last case, 10 % of the 110-sample step would be 11 samples, but the gate is held to a
    // minimum of 16.
    const Case cases[]{
        { "1/16 at 80 %", 48000.0, 120.0, 3.0f, 80.0f, 6000, 4800 },
        { "1/8 at 50 %", 48000.0, 120.0, 5.0f, 50.0f, 12000, 6000 },
        { "98 % is still released on time", 48000.0, 120.0, 3.0f, 98.0f, 6000, 5880 },
        { "very short gates last 16 samples", 22050.0, 999.0, 0.0f, 10.0f, 110, 16 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestHome home;
        ZQ418Processor p;
        // Blocks of one sample, so the Timeline shows each onset and release at its exact sample.
        sequencerSetup (p, c.sampleRate, 1);
        setParam (p, "seq_div", c.division);
        setParam (p, "seq_gate", c.gate);
        TestPlayHead head;
        head.bpm = c.bpm;
        // Four steps plus a few samples past the fourth boundary.
        const auto t = renderTimeline (p, (int) c.stepSamples * 4 + 10, &head);
        const auto on = t.onsets();
        const auto off = t.releases();
        ASSERT_GE (on.size(), 4u);
        ASSERT_GE (off.size(), 3u);
        for (size_t k = 0; k < 4; ++k)
        {
            // Step k starts at its boundary (rounded to the nearest sample); the
            // countdown releases the note gate - 1 samples after its start.
            const long start = (long) k * c.stepSamples;
            EXPECT_NEAR ((double) on[k], (double) start, 1.0);
            // The last step's release may fall past the end of the render.
            if (k < off.size())
            {
                EXPECT_EQ (off[k] - on[k], c.gateSamples - 1);
            }
        }
        // The sound follows: loud while held, fading once released.
        if (c.gateSamples > 1000)
        {
            // Starting 200 samples into step 1 skips the attack; the release check waits 1000
            // samples and ends at step 2's onset.
            const double held = rms (t.out, (size_t) on[1] + 200, (size_t) off[1]);
            EXPECT_GT (held, 0.01);
            EXPECT_LT (rms (t.out, (size_t) off[1] + 1000, (size_t) on[2]), 0.05 * held);
        }
    }
}

TEST (ProcessBlock, LongGatesAndSlidesHoldTheNoteIntoTheNextStep)
{
    struct Case
    {
        const char* name;
        float gate;
        bool slideIntoStep2;
    };
    const Case cases[]{ { "gate above 98 %", 99.0f, false },
                        { "gate 100 %", 100.0f, false },
                        { "next step slides", 80.0f, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestHome home;
        ZQ418Processor p;
        // Slide is set on step 2, the step the held note runs into.
        auto pattern = allGates();
        if (c.slideIntoStep2)
            pattern.slide[2] = 1;
        sequencerSetup (p, 48000.0, 1, pattern);
        setParam (p, "seq_gate", c.gate);
        TestPlayHead head;
        // The default play head is assumed to run at 120 bpm from 0, so steps 1 and 2 cover
        // samples 6000 to 18000.
        const auto t = renderTimeline (p, 18000, &head);
        // Held without a break from step 1 through step 2.
        for (long i = 6000; i < 16000; ++i)
            ASSERT_TRUE (t.held[(size_t) i]) << i;
    }
}

TEST (ProcessBlock, StoppingTheSequencerReleasesEveryVoiceOnce)
{
    struct Case
    {
        const char* name;
        bool hostStops; // else "seq_on" is switched off while the host plays on
    };
    const Case cases[]{ { "the host stops", true }, { "the switch goes off during playback", false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestHome home;
        ZQ418Processor p;
        plainSetup (p);
        setParam (p, "poly", 1.0f);
        loadPattern (p, allGates());
        setParam (p, "seq_gate", 100.0f);
        // Poly voices held by MIDI before the sequencer starts stay held.
        render (p, 2048, 512, { noteOn (0, 60), noteOn (0, 64) });
        EXPECT_TRUE (p.voices[1].active);
        setParam (p, "seq_on", 1.0f);
        TestPlayHead head;
        render (p, 8192, 512, { noteOff (0, 60), noteOff (0, 64) }, &head);
        // Voice 0 is sounding the sequencer, and voice 1 is still active after its key-up.
        EXPECT_TRUE (p.voices[0].active);
        EXPECT_TRUE (p.voices[1].active);
        EXPECT_GE (p.currentStep, 0);

        // Either way of stopping must end every voice and reset the step and gate state to -1.
        if (c.hostStops)
            head.playing = false;
        else
            setParam (p, "seq_on", 0.0f);
        const auto r = render (p, 24000, 512, {}, &head);
        for (const auto& v : p.voices)
            EXPECT_FALSE (v.active);
        EXPECT_EQ (p.currentStep, -1);
        EXPECT_EQ (p.gateCountdown, -1);
        EXPECT_LT (rms (r.left, 12000, 24000), 1.0e-4);

        // Running again in the middle of a step plays that step from the
        // block's first sample, even when it is the step that was playing.
        head.playing = true;
        setParam (p, "seq_on", 1.0f);
        // Steps are a quarter beat each over 16 steps, so the step is taken from where the head
        // stands now.
        const int stepHere = (int) std::floor (head.currentPpq() / 0.25) % 16;
        const auto again = render (p, 512, 512, {}, &head);
        EXPECT_EQ (p.currentStep, stepHere);
        EXPECT_TRUE (p.voices[0].active);
        // A timeSinceNoteOn of about one block shows the note began on this block's first sample,
        // not carried over from before.
        EXPECT_NEAR (p.voices[0].timeSinceNoteOn, 512.0 / 48000.0, 1.0 / 48000.0);
        EXPECT_GT (rms (again.left, 0, 512), 0.01);
    }
}

TEST (ProcessBlock, WithTheSequencerOffStoppingTheHostLeavesNotesAlone)
{
    TestHome home;
    ZQ418Processor p;
    plainSetup (p);
    TestPlayHead head;
    render (p, 4096, 512, { noteOn (0, 48) }, &head);
    head.playing = false;
    // With the sequencer off, the host stopping must not release the voice held by MIDI.
    const auto r = render (p, 4096, 512, {}, &head);
    EXPECT_TRUE (p.voices[0].active);
    EXPECT_GT (rms (r.left, 0, 4096), 0.01);
}

TEST (ProcessBlock, HeldKeyTransposesTheSequenceAndMakesNoSoundOfItsOwn)
{
    TestHome home;
    ZQ418Processor p;
    sequencerSetup (p);
    setParam (p, "vcf_freq", 8.0f);
    setParam (p, "seq_gate", 100.0f);
    TestPlayHead head;
    // Key C: the root in octave 0 is note 36. Holding G (67) moves it to 43;
    // letting go returns to C at the next step.
    const auto r = render (p, 48000, 512, { noteOn (12000, 67), noteOff (30000, 67) }, &head);
    // Three windows: before the key goes down, while it is held, and after it is released. Each
    // window ends 1000 samples before the next change.
    EXPECT_NEAR (estimateHz (r.left, 1000, 11000), 65.29, 0.5);
    EXPECT_NEAR (estimateHz (r.left, 19000, 29000), 98.0, 1.0);
    EXPECT_NEAR (estimateHz (r.left, 37000, 47000), 65.29, 0.5);
    // The transposing key leaves no note remembered once it is released.
    EXPECT_EQ (p.lastMidiNote, -1);
    // Only voice 0 sounds; the held key gets no voice of its own.
    for (int v = 1; v < numVoices; ++v)
        EXPECT_TRUE (isVoiceFree (p.voices[(size_t) v]));
}

TEST (ProcessBlock, TransportJumpsAndOddHostsDriveTheStepsAsTheyShould)
{
    struct Case
    {
        const char* name;
        std::optional<double> start;
        std::optional<double> bpm;
        bool hasPosition;
        std::vector<std::pair<long, int>> steps; // (sample, step) over 30000 samples
    };
    // At 120 bpm a step is 6000 samples. -0.5 ppq is two steps before 0, so steps 14 and 15 come
    // first. At 0.3 ppq step 1 plays at once and step 2 follows at 0.5 ppq, 0.2 beat or 4800
    // samples later. A NaN tempo runs at 20 bpm, where a step lasts 36000 samples, so only step 0
    // appears.
    const Case cases[]{
        { "from 0", 0.0, 120.0, true, { { 0, 0 }, { 6000, 1 }, { 12000, 2 }, { 18000, 3 }, { 24000, 4 } } },
        { "pre-roll leads up to step 0",
          -0.5,
          120.0,
          true,
          { { 0, 14 }, { 6000, 15 }, { 12000, 0 }, { 18000, 1 }, { 24000, 2 } } },
        { "mid-step start plays that step at once",
          0.3,
          120.0,
          true,
          { { 0, 1 }, { 4800, 2 }, { 10800, 3 }, { 16800, 4 }, { 22800, 5 }, { 28800, 6 } } },
        { "playing without a position stands at 0", std::nullopt, 120.0, true, { { 0, 0 } } },
        { "playing without a tempo runs at 120 bpm",
          0.0,
          std::nullopt,
          true,
          { { 0, 0 }, { 6000, 1 }, { 12000, 2 }, { 18000, 3 }, { 24000, 4 } } },
        { "no position at all: not playing", 0.0, 120.0, false, {} },
        { "a tempo that is not a number runs at 20 bpm",
          0.0,
          std::numeric_limits<double>::quiet_NaN(),
          true,
          { { 0, 0 } } },
        { "a position that is not finite stands at 0",
          std::numeric_limits<double>::infinity(),
          120.0,
          true,
          { { 0, 0 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestHome home;
        ZQ418Processor p;
        sequencerSetup (p, 48000.0, 1);
        TestPlayHead head;
        head.ppq = c.start;
        head.bpm = c.bpm;
        head.hasPosition = c.hasPosition;
        // Blocks of one sample over 30000 samples, about five steps at 120 bpm.
        const auto t = renderTimeline (p, 30000, &head);
        EXPECT_EQ (t.stepChanges(), c.steps);
        // Even odd transport values must never produce NaN or infinite samples.
        EXPECT_TRUE (allFinite (t.out));
    }
}

TEST (ProcessBlock, TempoBelow20OrNotANumberCountsAs20)
{
    for (double bpm : { std::numeric_limits<double>::quiet_NaN(), 5.0, -120.0, 20.0 })
    {
        SCOPED_TRACE (bpm);
        TestHome home;
        ZQ418Processor p;
        sequencerSetup (p, 48000.0, 1);
        TestPlayHead head;
        head.bpm = bpm;
        head.movingBpm = 20.0;
        // At 20 bpm a 1/16 step is 36000 samples and its 80 % gate 28800.
        const auto t = renderTimeline (p, 40000, &head);
        EXPECT_EQ (t.onsets(), (std::vector<long>{ 0, 36000 }));
        // The release falls at 28799, one sample less than the gate, as in the step-length test.
        EXPECT_EQ (t.releases(), (std::vector<long>{ 28799 }));
    }
}

TEST (ProcessBlock, ALoopJumpingBackRetriggersAtTheBlockStart)
{
    TestHome home;
    ZQ418Processor p;
    sequencerSetup (p);
    TestPlayHead head;
    // Two blocks past step 1's release (6000 + 4800), the host loops to 0.
    render (p, 11264, 512, {}, &head);
    EXPECT_FALSE (p.voices[0].active);
    EXPECT_EQ (p.currentStep, 1);
    // The head moves back to 0 while step 1's note is already released.
    head.jumpTo (0.0);
    const auto r = render (p, 512, 512, {}, &head);
    EXPECT_EQ (p.currentStep, 0);
    EXPECT_TRUE (p.voices[0].active);
    // The retriggered note is about one block old, so it started on the block's first sample.
    EXPECT_EQ (p.voices[0].timeSinceNoteOn > 511.0 / 48000.0 && p.voices[0].timeSinceNoteOn < 513.0 / 48000.0, true);
}

TEST (ProcessBlock, TwoHundredNotesInOneBlockKeepTheFirst190)
{
    TestHome home;
    ZQ418Processor p;
    sequencerSetup (p);
    TestPlayHead head;
    std::vector<TimedMidi> flood;
    for (int i = 0; i < 200; ++i)
        flood.push_back (noteOn (i, i < 189 ? 40 : (i == 189 ? 50 : 70)));
    // This program change comes after the 200 notes and is dropped along with them.
    flood.push_back ({ 300, juce::MidiMessage::programChange (1, 3) });
    render (p, 512, 512, flood, &head);
    // The 190th message was the last one taken; no step event fitted.
    EXPECT_EQ (p.lastMidiNote, 50);
    EXPECT_EQ (p.pendingProgram.load(), -1);
    EXPECT_EQ (p.currentStep, -1);
    // The next block is back to normal.
    render (p, 512, 512, { { 0, juce::MidiMessage::programChange (1, 3) } }, &head);
    EXPECT_EQ (p.currentStep, 0);
    EXPECT_EQ (p.pendingProgram.load(), 3);
}

//==============================================================================
TEST (ProcessBlock, GenerationComesOnTheRisingEdgeOrARequest)
{
    TestHome home;
    ZQ418Processor p;
    plainSetup (p);
    // Snapshots the newest banks, applies the change, renders one 64-sample block, and reports
    // whether the banks differ afterwards.
    auto banksChanged = [&p] (const std::function<void()>& act)
    {
        const auto before = p.copyNewestBanks();
        act();
        render (p, 64, 64);
        return p.copyNewestBanks() != before;
    };
    // Step 3 is filled in by hand so the effect of generation on it can be seen.
    p.livePattern[3].note.store (40);
    p.livePattern[3].gate.store (1);
    p.livePattern[3].accent.store (1);

    EXPECT_TRUE (banksChanged ([&] { setParam (p, "generate", 1.0f); }));
    EXPECT_EQ (p.livePattern[3].note.load(), -1);
    EXPECT_EQ (p.livePattern[3].gate.load(), 0);
    // Generation clears step 3's note and gate but leaves its accent as it was.
    EXPECT_EQ (p.livePattern[3].accent.load(), 1);
    // Holding generate at 1 gives no new banks, and neither does its fall to 0; only the rise from
    // 0 to 1 does.
    EXPECT_FALSE (banksChanged ([] {}));
    EXPECT_FALSE (banksChanged ([&] { setParam (p, "generate", 0.0f); }));
    // A request triggers generation and is cleared by the block that served it.
    EXPECT_TRUE (banksChanged ([&] { p.generateRequested = true; }));
    EXPECT_FALSE (p.generateRequested.load());

    // Edge and request together: the request waits for the next block.
    EXPECT_TRUE (banksChanged (
        [&]
        {
            setParam (p, "generate", 1.0f);
            p.generateRequested = true;
        }));
    // One generation served both the edge and the request, so the request is still set after that
    // block.
    EXPECT_TRUE (p.generateRequested.load());
    EXPECT_TRUE (banksChanged ([] {}));
    EXPECT_FALSE (p.generateRequested.load());
    EXPECT_FALSE (banksChanged ([] {}));
}

TEST (ProcessBlock, HandedOverBanksPlayFromTheNextBlock)
{
    TestHome home;
    ZQ418Processor p;
    auto pattern = allGates();
    // Octave 1 on every step raises the root, note 36 per the transposition test, by 12.
    for (auto& o : pattern.octave)
        o = 1;
    sequencerSetup (p, 48000.0, 512, pattern);
    TestPlayHead head;
    render (p, 512, 512, {}, &head);
    // One block after set-up is enough for the handed-over pattern to reach livePattern.
    EXPECT_EQ (p.livePattern[0].note.load(), 48);
}

//==============================================================================
TEST (ProcessBlock, ParameterValuesThatAreNotFiniteReadAsTheDefault)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* id;
        float raw;
    };
    const Case cases[]{ { "vcf_freq", nan }, { "volume", inf },   { "lfo_rate", -inf }, { "model", nan },
                        { "seq_gate", nan }, { "del_time", inf }, { "rev_mix", nan },   { "env_d", nan } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        std::vector<float> out[2];
        for (int k = 0; k < 2; ++k)
        {
            TestHome home;
            ZQ418Processor p;
            plainSetup (p);
            // Effects are on so the delay and reverb entries affect the output.
            setParam (p, "fx_on", 1.0f);
            if (k == 1)
                p.parameters.getRawParameterValue (c.id)->store (c.raw);
            out[k] = render (p, 12000, 512, { noteOn (0, 48) }).left;
        }
        EXPECT_TRUE (allFinite (out[1]));
        // Exactly equal to the run with defaults: each non-finite value reads as its parameter's
        // default.
        EXPECT_EQ (out[1], out[0]);
    }
}

TEST (ProcessBlock, OutOfRangeRawValuesAreHeldToTheRange)
{
    TestHome home;
    ZQ418Processor p;
    plainSetup (p);
    p.parameters.getRawParameterValue ("seq_length")->store (400.0f);
    p.parameters.getRawParameterValue ("seq_div")->store (-7.0f);
    p.parameters.getRawParameterValue ("volume")->store (1.0e30f);
    // getRawParameter clamps to the range: 400 becomes 16, -7 becomes 0 and 1e30 becomes 10.
    EXPECT_EQ (p.getRawParameter ("seq_length"), 16.0f);
    EXPECT_EQ (p.getRawParameter ("seq_div"), 0.0f);
    EXPECT_EQ (p.getRawParameter ("volume"), 10.0f);
    const auto r = render (p, 12000, 512, { noteOn (0, 48) });
    EXPECT_TRUE (allFinite (r.left));
    EXPECT_LE (peak (r.left, 0, r.left.size()), 1.2f);
}

TEST (ProcessBlock, AHostThatProcessesBeforePreparingGetsSound)
{
    TestHome home;
    ZQ418Processor p;
    // prepareToPlay is never called, yet the first block must produce finite, audible output,
    // including the delay.
    setAllToDefaults (p);
    setParam (p, "del_mix", 8.0f);
    const auto r = render (p, 12000, 512, { noteOn (0, 48) });
    EXPECT_TRUE (allFinite (r.left));
    EXPECT_GT (rms (r.left, 0, 12000), 0.01);
}

TEST (ProcessBlock, MonoOutputCarriesTheSameSignal)
{
    std::vector<float> out[2];
    for (int channels = 1; channels <= 2; ++channels)
    {
        TestHome home;
        ZQ418Processor p;
        plainSetup (p);
        setParam (p, "fx_on", 1.0f);
        setParam (p, "del_mix", 5.0f);
        // Rendering with one output channel and with two must give an identical first channel.
        out[channels - 1] = render (p, 12000, 512, { noteOn (0, 48) }, nullptr, channels).left;
    }
    EXPECT_EQ (out[0], out[1]);
}

TEST (ProcessBlock, ABlockOfNoSamplesStillTakesProgramChangesAndGeneration)
{
    TestHome home;
    ZQ418Processor p;
    plainSetup (p);
    // Two channels of zero length.
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, 7), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 0);
    const auto before = p.copyNewestBanks();
    p.generateRequested = true;
    p.processBlock (empty, midi);
    EXPECT_EQ (p.pendingProgram.load(), 7);
    // The request still generates new banks in a zero-sample block.
    EXPECT_NE (p.copyNewestBanks(), before);
    // The note-on in the same empty block does not start a voice.
    EXPECT_FALSE (p.voices[0].active);
}

TEST (ProcessBlock, OnScreenKeyboardNotesJoinTheBlockAndPlayAccented)
{
    TestHome home;
    ZQ418Processor p;
    plainSetup (p);
    // The on-screen keyboard is fed directly, with no MIDI in the block's buffer.
    p.keyboardState.noteOn (1, 48, 0.9f);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    // The block's MIDI is left holding the merged note.
    ASSERT_EQ (midi.getNumEvents(), 1);
    EXPECT_TRUE ((*midi.begin()).getMessage().isNoteOn());
    EXPECT_TRUE (p.voices[0].active);
    EXPECT_EQ (p.voiceNotes[0].load(), 48);
    // The accent amount is 0.6, not the 1.0 that a MIDI note above velocity 100 gets.
    EXPECT_FLOAT_EQ (p.voices[0].accentAmount, 0.6f);
    EXPECT_GT (buffer.getRMSLevel (0, 0, 512), 0.01f);
}
