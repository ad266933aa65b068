/*
 * Tests how the voice survives broken state. prepareVoiceForBlock is the block-start guard:
 * spoiling one member with an out-of-range or non-finite value must zero its whole filter group,
 * reset pitch to 65.41 Hz and clear the other runaway values. renderVoiceSample is the per-sample
 * path: a poisoned voice is rendered beside an unspoiled copy and must keep its output finite and
 * normal, and for most members must regain at least half the copy's level. Other tests check the
 * pole ratios per model, that a voice with a NaN gain falls free, and that long releases end free.
 */
#include "VoiceTestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <limits>

using namespace voicetest;

namespace
{
// These two, plus -infinity, are the poison values written into single members.
const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

VoiceRig heldNote (int note)
{
    VoiceRig rig;
    // Gate and rate keep their defaults: no fixed mode, 48 kHz.
    rig.setEnvelopes (0.0f, 5.0f, 7.0f, 3.0f);
    rig.noteOn (note);
    return rig;
}

VoiceRenderContext busyContext (int model)
{
    // Every part of the voice in use: all oscillators, modulation, resonance.
    auto c = plainContext (model);
    c.squareLevel = 0.7f;
    c.subLevel = 0.5f;
    // Triangle, drive, distortion and cutoff step are set only for model 1. The other models get
    // key follow and filter LFO instead.
    c.triangleLevel = model == 1 ? 0.6f : 0.0f;
    c.drive = model == 1 ? 0.5f : 0.0f;
    c.distortion = model == 1 ? 0.3f : 0.0f;
    c.cutoffStep = model == 1 ? 0.4f : 0.0f;
    c.sawLeak = 0.037673f;
    c.resonance = 8.0f;
    c.envModAmount = 2.0f;
    c.keyFollow = model == 1 ? 0.0f : 0.5f;
    c.filterLfoAmount = model == 1 ? 0.0f : 0.3f;
    c.lfoValue = 0.4;
    c.vibratoDepth = 0.5f;
    // Source 2 takes the pulse width from the envelope, matching the envelope cases of the
    // pulse-width test.
    c.pulseWidthSource = 2;
    c.pulseWidthKnob = 6.0f;
    return c;
}
} // namespace

TEST (VoiceState, BlockGuardsRepairRunawayStates)
{
    struct Case
    {
        const char* name;
        std::function<void (Voice&)> spoil;
        std::function<bool (const Voice&)> repaired;
    };
    // Each check covers the whole group, so spoiling one member must reset all of its members.
    auto cascadeZero = [] (const Voice& v)
    { return v.cascade.stage[0] == 0.0 && v.cascade.stage[1] == 0.0 && v.cascade.stage[2] == 0.0; };
    auto svfZero = [] (const Voice& v)
    { return v.cascade.bandPass[0] == 0.0 && v.cascade.bandPass[1] == 0.0 && v.cascade.lowPass == 0.0; };
    auto ladderZero = [] (const Voice& v)
    {
        return v.ladder.stage[0] == 0.0 && v.ladder.stage[1] == 0.0 && v.ladder.stage[2] == 0.0
               && v.ladder.stage[3] == 0.0;
    };
    // Limits shown by the cases: cascade 150, band-pass -101 and ladder 100.5 are reset, while the
    // next test keeps 100 and -99. The shelf low-pass is reset only when not finite. 5 Hz, 9000 Hz
    // and NaN all go back to 65.41 Hz.
    const Case cases[]{
        { "cascade stage 150", [] (Voice& v) { v.cascade.stage[1] = 150.0; }, cascadeZero },
        { "cascade stage -infinity", [] (Voice& v) { v.cascade.stage[2] = -infinity; }, cascadeZero },
        { "cascade stage NaN", [] (Voice& v) { v.cascade.stage[0] = notANumber; }, cascadeZero },
        { "band-pass 101", [] (Voice& v) { v.cascade.bandPass[1] = -101.0; }, svfZero },
        { "band-pass NaN", [] (Voice& v) { v.cascade.bandPass[0] = notANumber; }, svfZero },
        { "shelf low-pass infinite", [] (Voice& v) { v.cascade.lowPass = infinity; }, svfZero },
        { "ladder stage 100.5", [] (Voice& v) { v.ladder.stage[3] = 100.5; }, ladderZero },
        { "ladder stage NaN", [] (Voice& v) { v.ladder.stage[0] = notANumber; }, ladderZero },
        { "pitch 5 Hz", [] (Voice& v) { v.frequency = 5.0; }, [] (const Voice& v) { return v.frequency == 65.41; } },
        { "pitch 9000 Hz", [] (Voice& v) { v.frequency = 9000.0; },
          [] (const Voice& v) { return v.frequency == 65.41; } },
        { "pitch NaN", [] (Voice& v) { v.frequency = notANumber; },
          [] (const Voice& v) { return v.frequency == 65.41; } },
    };
    for (const auto& c : cases)
    {
        Voice v;
        for (int i = 0; i < 3; ++i)
            v.cascade.stage[i] = 0.5 + i;
        v.cascade.bandPass[0] = 1.0;
        v.cascade.bandPass[1] = 2.0;
        v.cascade.lowPass = 3.0;
        for (auto& s : v.ladder.stage)
            s = -4.0;
        c.spoil (v);
        prepareVoiceForBlock (v, 0);
        EXPECT_TRUE (c.repaired (v)) << c.name;
    }
}

TEST (VoiceState, BlockGuardsLeaveSaneStatesAlone)
{
    Voice v;
    v.cascade.stage[1] = 100.0; // the limit itself is allowed
    v.cascade.bandPass[0] = 3.0;
    v.cascade.lowPass = 1000.0; // finite: the shelf's low-pass is only tested for finiteness
    v.ladder.stage[2] = -99.0;
    // 8 Hz stays while 5 Hz is reset, so the lower pitch limit lies between the two.
    v.frequency = 8.0;
    v.targetFrequency = 12976.0;
    prepareVoiceForBlock (v, 0);
    EXPECT_EQ (v.cascade.stage[1], 100.0);
    EXPECT_EQ (v.cascade.bandPass[0], 3.0);
    EXPECT_EQ (v.cascade.lowPass, 1000.0);
    EXPECT_EQ (v.ladder.stage[2], -99.0);
    EXPECT_EQ (v.frequency, 8.0);

    // A pitch above the check that equals its target stays.
    v.frequency = 12976.0;
    prepareVoiceForBlock (v, 0);
    EXPECT_EQ (v.frequency, 12976.0);
}

TEST (VoiceState, PoleRatiosPerModel)
{
    struct Case
    {
        int model;
        double first, second;
    };
    // A fresh voice prepared for model 0 still reads 1.0 and 1.0e6. The follow-up shows that model
    // 0 writes no ratios, so these are the voice's defaults.
    const Case cases[]{ { 2, 1.8, 4.0 }, { 1, 1.0, 60.0 }, { 0, 1.0, 1.0e6 } };
    for (const auto& c : cases)
    {
        Voice v;
        prepareVoiceForBlock (v, c.model);
        EXPECT_EQ (v.cascade.poleRatio[0], c.first) << "model " << c.model;
        EXPECT_EQ (v.cascade.poleRatio[1], c.second) << "model " << c.model;
    }
    // MC-202 leaves the last ratios in place.
    Voice v;
    prepareVoiceForBlock (v, 2);
    prepareVoiceForBlock (v, 0);
    EXPECT_EQ (v.cascade.poleRatio[0], 1.8);
}

TEST (VoiceState, EveryPoisonedStateRecovers)
{
    juce::ScopedNoDenormals noDenormals;
    // How soon a poisoned member must sound again, judged against the unspoiled twin.
    enum Recovery
    {
        inTheSampleRenderer, // sounds again before the next block starts
        atTheBlockStart,     // silent or changed but finite until then
        never                // the note ends: silent, finite
    };
    struct Case
    {
        const char* name;
        std::function<void (Voice&, double)> spoil;
        Recovery recovery;
    };
    const Case cases[]{
        { "ladder stage", [] (Voice& v, double x) { v.ladder.stage[1] = x; }, inTheSampleRenderer },
        { "cascade stage", [] (Voice& v, double x) { v.cascade.stage[2] = x; }, inTheSampleRenderer },
        { "band-pass", [] (Voice& v, double x) { v.cascade.bandPass[1] = x; }, inTheSampleRenderer },
        { "shelf low-pass", [] (Voice& v, double x) { v.cascade.lowPass = x; }, inTheSampleRenderer },
        { "high-pass", [] (Voice& v, double x) { v.highPassState = x; }, inTheSampleRenderer },
        { "smoothed gain", [] (Voice& v, double x) { v.smoothedGain = x; }, inTheSampleRenderer },
        { "smoothed accent", [] (Voice& v, double x) { v.smoothedAccent = x; }, inTheSampleRenderer },
        { "accent amount", [] (Voice& v, double x) { v.accentAmount = (float) x; }, inTheSampleRenderer },
        { "held cutoff", [] (Voice& v, double x) { v.heldCutoff = x; }, inTheSampleRenderer },
        { "frequency", [] (Voice& v, double x) { v.frequency = x; }, inTheSampleRenderer },
        { "target frequency", [] (Voice& v, double x) { v.targetFrequency = x; }, inTheSampleRenderer },
        { "glide coefficient", [] (Voice& v, double x) { v.glideCoefficient = x; }, inTheSampleRenderer },
        { "phase", [] (Voice& v, double x) { v.phase = x; }, inTheSampleRenderer },
        // A NaN sub phase reads as a steady low pulse: nothing to catch per sample.
        { "sub phase", [] (Voice& v, double x) { v.subPhase = x; }, atTheBlockStart },
        { "time since note-on", [] (Voice& v, double x) { v.timeSinceNoteOn = x; }, inTheSampleRenderer },
        { "filter envelope", [] (Voice& v, double x) { v.filterEnvelope.level = x; }, inTheSampleRenderer },
        // A broken amplifier level ends the note the way a release would.
        { "amplifier envelope", [] (Voice& v, double x) { v.ampEnvelope.level = x; }, never },
    };
    for (int model = 0; model < 3; ++model)
    {
        const auto ctx = busyContext (model);
        for (const auto& c : cases)
        {
            // 17 members × 3 poison values × 3 models gives 153 runs, each on a fresh rig.
            for (double bad : { notANumber, infinity, -infinity })
            {
                auto rig = heldNote (45);
                prepareVoiceForBlock (rig.voice, model);
                // 0.1 s of playing comes before the copy, so the twin and the spoiled voice differ
                // only in the one member.
                render (ctx, rig.voice, 4800);
                Voice twin = rig.voice;
                c.spoil (rig.voice, bad);

                const auto inBlock = render (ctx, rig.voice, 9600);
                const auto twinInBlock = render (ctx, twin, 9600);
                // Both voices pass the block-start guard, as between blocks, before their second
                // render.
                prepareVoiceForBlock (rig.voice, model);
                prepareVoiceForBlock (twin, model);
                const auto nextBlock = render (ctx, rig.voice, 9600);
                const auto twinNextBlock = render (ctx, twin, 9600);

                const auto where =
                    std::string ("model ") + std::to_string (model) + " " + c.name + " " + std::to_string (bad);
                // Every member, whatever its recovery class, must give finite, non-subnormal
                // output in both blocks.
                EXPECT_TRUE (allNormalOrZero (inBlock)) << where;
                EXPECT_TRUE (allNormalOrZero (nextBlock)) << where;
                if (c.recovery == inTheSampleRenderer)
                {
                    // The RMS from sample 4800 on must reach half the twin's, so the renderer must
                    // recover within the first 0.1 s of the block.
                    EXPECT_GT (rms (inBlock, 4800), 0.5 * rms (twinInBlock, 4800)) << where;
                }
                if (c.recovery != never)
                {
                    EXPECT_GT (rms (nextBlock, 4800), 0.5 * rms (twinNextBlock, 4800)) << where;
                }
            }
        }
    }
}

TEST (VoiceState, BlockStartResetsNonFiniteVoiceValues)
{
    Voice v;
    v.smoothedGain = notANumber;
    v.smoothedAccent = infinity;
    v.highPassState = -infinity;
    v.heldCutoff = notANumber;
    v.heldCutoffCounter = 12;
    v.targetFrequency = notANumber;
    v.frequency = notANumber;
    v.glideCoefficient = notANumber;
    v.phase = infinity;
    v.subPhase = notANumber;
    prepareVoiceForBlock (v, 2);
    EXPECT_EQ (v.smoothedGain, 0.0);
    EXPECT_EQ (v.smoothedAccent, 0.0);
    EXPECT_EQ (v.highPassState, 0.0);
    EXPECT_EQ (v.heldCutoff, 0.0);
    EXPECT_EQ (v.heldCutoffCounter, 0);
    EXPECT_EQ (v.targetFrequency, 65.41);
    EXPECT_EQ (v.frequency, 65.41);
    EXPECT_EQ (v.glideCoefficient, 1.0);
    EXPECT_EQ (v.phase, 0.0);
    EXPECT_EQ (v.subPhase, 0.0);
    // With every value reset and no note-on, the voice is expected to count as free.
    EXPECT_TRUE (isVoiceFree (v));
}

TEST (VoiceState, ReleasedVoiceWithNanGainIsRenderedBackToFree)
{
    juce::ScopedNoDenormals noDenormals;
    for (int model = 0; model < 3; ++model)
    {
        Voice v;
        v.smoothedGain = notANumber;
        // Not free, so the block renders it; the renderer puts the gain back
        // and the voice falls free instead of hanging between the two.
        ASSERT_FALSE (isVoiceFree (v));
        int samples = 0;
        // The 100-sample cap ends the loop if the voice never falls free. Every sample before that
        // must be exactly silent.
        while (!isVoiceFree (v) && samples < 100)
        {
            EXPECT_EQ (renderVoiceSample (busyContext (model), v), 0.0f);
            ++samples;
        }
        EXPECT_TRUE (isVoiceFree (v)) << "model " << model;
    }
}

TEST (VoiceState, LongTailsStayNormalAndEndFree)
{
    juce::ScopedNoDenormals noDenormals;
    for (int model = 0; model < 3; ++model)
    {
        for (int note : { 0, 36, 69, 127 })
        {
            auto rig = heldNote (note);
            // Release 10 gives a long tail after 9600 held samples, long enough for a decay into
            // subnormals to show.
            rig.setEnvelopes (0.0f, 5.0f, 7.0f, 10.0f);
            const auto ctx = busyContext (model);
            prepareVoiceForBlock (rig.voice, model);
            auto out = render (ctx, rig.voice, 9600);
            rig.noteOff();
            int samples = 0;
            // Up to 480000 samples (ten seconds) are allowed for the tail to end. Each tail sample
            // is appended so the normality check covers it too.
            while (!isVoiceFree (rig.voice) && samples < 480000)
            {
                out.push_back (renderVoiceSample (ctx, rig.voice));
                ++samples;
            }
            EXPECT_TRUE (isVoiceFree (rig.voice)) << "model " << model << " note " << note;
            EXPECT_TRUE (allNormalOrZero (out)) << "model " << model << " note " << note;
        }
    }
}
