/*
 * Tests that mapBlockControls turns parameter settings into the expected block constants, voice
 * context and envelope settings: the cutoff curve of each model, envelope modulation and pulse
 * width, the section switches, envelope coefficients, the LFO rate, vibrato, noise and leak, the
 * Vadazav-only knobs, and clearing of notes the keyboard display still shows. Each case builds its
 * own processor under a TestHome. It goes through defaults and then applies its settings, so no
 * case carries state into the next. Expected values are either fixed numbers or built with the
 * same one-pole coefficient formula at 48 kHz.
 */
#include "ProcessorHarness.h"
#include "TestHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
struct Setting
{
    const char* id;
    float value;
};

// Every parameter goes back to its default and the processor is prepared at 48 kHz. The
// coefficient helper below assumes that rate, so the two must stay in step.
void defaults (ZQ418Processor& p)
{
    setAllToDefaults (p);
    p.prepareToPlay (48000.0, 512);
}

// Settings are applied in order after the defaults, so a later entry with the same id wins. bpm
// only matters for the tempo-locked LFO.
BlockControls mapWith (ZQ418Processor& p, const std::vector<Setting>& settings, double bpm = 120.0)
{
    defaults (p);
    for (const auto& s : settings)
        setParam (p, s.id, s.value);
    return p.mapBlockControls (bpm);
}

// The per-sample coefficient of a one-pole stage with the given time constant at 48 kHz. For
// example, 0.0005 s gives 1 - exp(-1/24) ≈ 0.0408.
double coefficient (double seconds) { return 1.0 - std::exp (-1.0 / (seconds * 48000.0)); }
} // namespace

TEST (BlockControlMapping, BaseCutoffFollowsEachModelsCurve)
{
    struct Case
    {
        float model, knob;
        double hz;
    };
    // Each case is a model, a "vcf_freq" knob position and the expected target cutoff in Hz,
    // checked to within 0.01 Hz.
    const Case cases[]{
        { 0, 0.0f, 7.0 },     { 0, 6.0f, 219.0 },   { 1, 6.0f, 518.7 },  { 2, 6.0f, 340.0 },
        { 0, 5.5f, 107.74 },  { 1, 5.5f, 468.36 },  { 2, 5.5f, 233.24 }, { 1, 0.0f, 121.6 },
        { 1, 10.0f, 1671.8 }, { 2, 10.0f, 2400.0 }, { 2, 0.0f, 72.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "model " << c.model << ", knob " << c.knob);
        TestHome home;
        ZQ418Processor p;
        const auto b = mapWith (p, { { "model", c.model }, { "vcf_freq", c.knob } });
        EXPECT_NEAR (b.targetBaseCutoff, c.hz, 0.01);
    }
    TestHome home;
    // The check below compares exactly against a float widened to double, so the mapped cutoff
    // must be that float value, not a nearby double.
    ZQ418Processor p;
    // The top of the knob is exactly the last table value.
    EXPECT_EQ (mapWith (p, { { "vcf_freq", 10.0f } }).targetBaseCutoff, (double) 11230.9f);
}

TEST (BlockControlMapping, TheFirstBlockStartsTheCutoffAtItsTarget)
{
    TestHome home;
    ZQ418Processor p;
    // With the smoothed cutoff at 0, the first mapping sets it straight to the target. A second
    // mapping with another knob value changes only the target and leaves the smoothed value where
    // it was.
    p.smoothedBaseCutoff = 0.0;
    const auto first = mapWith (p, { { "vcf_freq", 6.0f } });
    EXPECT_EQ (p.smoothedBaseCutoff, first.targetBaseCutoff);
    setParam (p, "vcf_freq", 2.0f);
    const auto second = p.mapBlockControls (120.0);
    EXPECT_NE (second.targetBaseCutoff, first.targetBaseCutoff);
    EXPECT_EQ (p.smoothedBaseCutoff, first.targetBaseCutoff);
}

TEST (BlockControlMapping, EnvelopeModulationAndPulseWidthCurves)
{
    struct Case
    {
        float model, envMod, pwm;
        double amount, width;
    };
    // At "pwm" 5 the manual width is 0.335 on every model, while the envelope modulation amount
    // differs per model. "sec_vco" is on so that the TB-303 takes the knob's width; the section
    // test shows what it does otherwise.
    const Case cases[]{
        { 0, 4.0f, 5.0f, 0.68667, 0.335 }, { 1, 4.0f, 5.0f, 1.66667, 0.335 }, { 2, 4.0f, 5.0f, 2.0, 0.335 },
        { 0, 10.0f, 2.0f, 5.4, 0.4685 },   { 2, 0.0f, 0.0f, 0.5, 0.545 },     { 1, 8.0f, 10.0f, 3.2, 0.055 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "model " << c.model << ", env " << c.envMod << ", pwm " << c.pwm);
        TestHome home;
        ZQ418Processor p;
        const auto b =
            mapWith (p, { { "model", c.model }, { "vcf_env", c.envMod }, { "pwm", c.pwm }, { "sec_vco", 1 } });
        EXPECT_NEAR (b.context.envModAmount, c.amount, 1.0e-5);
        EXPECT_NEAR (b.context.manualPulseWidth, c.width, 1.0e-6);
        EXPECT_EQ (b.context.pulseWidthKnob, c.pwm);
    }
}

TEST (BlockControlMapping, SectionSwitchesActOnlyBeyondTheMC202)
{
    struct Case
    {
        const char* name;
        float model;
        std::vector<Setting> settings;
        int source;
        double width;
        float sub, keyFollow, filterLfo, vibrato;
    };
    const std::vector<Setting> allOn{ { "sec_lfo", 1 }, { "sec_vco", 1 }, { "sec_mixer", 1 },
                                      { "sec_vcf", 1 }, { "sec_vca", 1 }, { "sec_env", 1 } };
    const std::vector<Setting> sound{ { "pwm_src", 0 },  { "pwm", 8 },     { "mix_sub", 6 },
                                      { "vcf_kybd", 7 }, { "vcf_mod", 4 }, { "vco_mod", 5 } };
    auto join = [] (std::vector<Setting> a, const std::vector<Setting>& b)
    {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    };
    // Reading the table: on the MC-202, sections off still pass the knobs through. A TB-303 with
    // sections off falls back to source 1, width 0.47, and zero sub, key follow, filter LFO and
    // vibrato. A Vadazav keeps its sub either way and never gets key follow or filter LFO.
    const Case cases[]{
        { "MC-202, sections off: no effect", 0, sound, 0, 0.18, 0.6f, 0.7f, 0.4f, 1.15f },
        { "TB-303, sections on", 2, join (sound, allOn), 0, 0.18, 0.6f, 0.7f, 0.4f, 1.15f },
        { "TB-303, sections off", 2, sound, 1, 0.47, 0.0f, 0.0f, 0.0f, 0.0f },
        { "Vadazav, sections off: the sub stays", 1, sound, 1, 0.18, 0.6f, 0.0f, 0.0f, 0.0f },
        { "Vadazav, sections on: no key follow or filter LFO", 1, join (sound, allOn), 0, 0.18, 0.6f, 0.0f, 0.0f,
          1.15f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestHome home;
        ZQ418Processor p;
        auto settings = c.settings;
        // The model is pushed last, so nothing in the case's own list can override it.
        settings.push_back ({ "model", c.model });
        const auto b = mapWith (p, settings);
        EXPECT_EQ (b.context.pulseWidthSource, c.source);
        EXPECT_NEAR (b.context.manualPulseWidth, c.width, 1.0e-6);
        EXPECT_FLOAT_EQ (b.context.subLevel, c.sub);
        EXPECT_FLOAT_EQ (b.context.keyFollow, c.keyFollow);
        EXPECT_FLOAT_EQ (b.context.filterLfoAmount, c.filterLfo);
        EXPECT_NEAR (b.context.vibratoDepth, c.vibrato, 1.0e-5);
    }
}

TEST (BlockControlMapping, WithTheMC202TheSectionSwitchesChangeNothingInTheSound)
{
    // Two renders of the same note, k = 0 with every section switch off and k = 1 with all on.
    // Grit at 0 keeps the grit noise out of the comparison.
    std::vector<float> out[2];
    for (int k = 0; k < 2; ++k)
    {
        TestHome home;
        ZQ418Processor p;
        defaults (p);
        setParam (p, "grit", 0.0f);
        for (auto* id : { "pwm_src", "vcf_mod", "vco_mod", "mix_sub", "env_a" })
            setParam (p, id, 2.0f);
        for (auto* id : ParamIds::sectionSwitches)
            setParam (p, id, (float) k);
        // 24000 samples in 512-sample blocks: note 45 starts at sample 0 and is released at sample
        // 12000.
        out[k] = render (p, 24000, 512, { noteOn (0, 45), noteOff (12000, 45) }).left;
    }
    // The first half must carry real signal; otherwise two silent renders would pass the equality
    // check for nothing.
    EXPECT_GT (rms (out[0], 0, 12000), 0.01);
    EXPECT_EQ (out[0], out[1]);
}

TEST (BlockControlMapping, EnvelopesFollowModelGateModeAndTheEnvelopeSection)
{
    struct Case
    {
        const char* name;
        std::vector<Setting> settings;
        bool ampFixed;
        double ampDecay, filterDecay, filterAttack;
    };
    // "env_d" 3 scales a per-model base time by 10^0.3 ≈ 1.995: 0.2 s gives about 0.399 s for the
    // TB-303, 0.15 s gives about 0.299 s for the Vadazav. Gate mode uses a fixed 3.5 s decay.
    const double tb303Decay = coefficient (0.2 * std::pow (10.0, 0.3));    // "env_d" 3
    const double vadazavDecay = coefficient (0.15 * std::pow (10.0, 0.3)); // "env_d" 3
    const double gateDecay = coefficient (3.5);
    const double fastAttack = coefficient (0.0005);
    // In these cases the amplitude envelope turns fixed (gate-like) in gate mode or when the
    // Vadazav's VCA section is off. The filter envelope is never fixed and always keeps the
    // model's decay.
    const Case cases[]{
        { "TB-303 in envelope mode",
          { { "model", 2 }, { "vca_mode", 0 }, { "sec_vca", 1 }, { "sec_env", 1 } },
          false,
          tb303Decay,
          tb303Decay,
          fastAttack },
        { "TB-303 in gate mode keeps the fixed decay",
          { { "model", 2 }, { "vca_mode", 1 }, { "sec_env", 1 } },
          true,
          gateDecay,
          tb303Decay,
          fastAttack },
        { "Vadazav with its VCA section off plays the gate",
          { { "model", 1 }, { "vca_mode", 0 }, { "sec_env", 1 } },
          true,
          gateDecay,
          vadazavDecay,
          fastAttack },
        { "Vadazav with the envelope section off",
          { { "model", 1 }, { "vca_mode", 0 }, { "sec_vca", 1 } },
          false,
          vadazavDecay,
          vadazavDecay,
          fastAttack },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestHome home;
        ZQ418Processor p;
        auto settings = c.settings;
        // "env_a" 0 is expected to give the fastest attack, the 0.0005 s coefficient.
        settings.push_back ({ "env_a", 0.0f });
        settings.push_back ({ "env_d", 3.0f });
        mapWith (p, settings);
        for (const auto& v : p.voices)
        {
            EXPECT_EQ (v.ampEnvelope.fixedMode, c.ampFixed);
            EXPECT_FALSE (v.filterEnvelope.fixedMode);
            EXPECT_NEAR (v.ampEnvelope.decayCoef, c.ampDecay, 1.0e-12);
            EXPECT_NEAR (v.filterEnvelope.decayCoef, c.filterDecay, 1.0e-12);
            EXPECT_NEAR (v.filterEnvelope.attackCoef, c.filterAttack, 1.0e-12);
        }
    }

    // The envelope section off: attack 0, sustain 0 and release 1, whatever
    // the knobs say.
    TestHome home;
    // Only voice 3 is sampled here; the loop above already checks every voice. The reference
    // Envelope supplies the release coefficient at 48 kHz.
    ZQ418Processor off;
    mapWith (off,
             { { "model", 2 }, { "vca_mode", 0 }, { "sec_vca", 1 }, { "env_a", 7 }, { "env_s", 8 }, { "env_r", 9 } });
    Envelope expected;
    expected.setParameters (0.0f, 5.0f, 0.0f, 1.0f, 48000.0);
    EXPECT_EQ (off.voices[3].ampEnvelope.sustainLevel, 0.0);
    EXPECT_EQ (off.voices[3].ampEnvelope.releaseCoef, expected.releaseCoef);
    EXPECT_EQ (off.voices[3].filterEnvelope.attackCoef, fastAttack);
}

TEST (BlockControlMapping, LfoRateFreeOrLockedToTheTempo)
{
    struct Case
    {
        const char* name;
        bool sync;
        float knob;
        double bpm, hz;
    };
    // Synced, the knob is rounded and picks a length in beats. Knob 0 is four beats, so 120 bpm (2
    // beats/s) gives 0.5 Hz. Knob 10 is an eighth of a beat, giving 16 Hz. Tempos below 20 bpm, or
    // not a number, run as at 20 bpm.
    const Case cases[]{
        { "free at 0", false, 0.0f, 120.0, 0.26787 },
        { "free at 5", false, 5.0f, 120.0, 3.03 },
        { "free at 10", false, 10.0f, 120.0, 34.28 },
        { "4.5 rounds to 5: one cycle per half beat", true, 4.5f, 60.0, 2.0 },
        { "knob 0: four beats", true, 0.0f, 120.0, 0.5 },
        { "knob 10: an eighth of a beat", true, 10.0f, 120.0, 16.0 },
        { "below 20 bpm runs as at 20", true, 8.0f, 10.0, 20.0 / 60.0 * 4.0 },
        { "a tempo that is not a number runs as at 20", true, 8.0f, std::nan (""), 20.0 / 60.0 * 4.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestHome home;
        ZQ418Processor p;
        const auto b = mapWith (p, { { "fx_sync", c.sync ? 1.0f : 0.0f }, { "lfo_rate", c.knob } }, c.bpm);
        // lfoIncrement is phase per sample, so times 48000 it reads in Hz. The tolerance is 0.1 %
        // of the expected rate.
        EXPECT_NEAR (b.lfoIncrement * 48000.0, c.hz, c.hz * 1.0e-3);
    }
}

TEST (BlockControlMapping, VibratoDelayNoiseAndLeak)
{
    struct Case
    {
        float vcoMod, lfoDelay;
        double depth, delaySeconds;
    };
    // The vibrato delay follows 2.5 s × (knob/10)²: knob 5 gives 0.625 s, knob 2 gives 0.1 s. With
    // grit at 1, the noise amplitude and saw leak stay the same whatever "vco_mod" is.
    const Case cases[]{
        { 0.0f, 0.0f, 0.0, 0.0 }, { 1.0f, 5.0f, 0.69, 0.625 }, { 5.0f, 10.0f, 1.15, 2.5 }, { 10.0f, 2.0f, 9.0, 0.1 }
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.vcoMod);
        TestHome home;
        ZQ418Processor p;
        const auto b = mapWith (p, { { "vco_mod", c.vcoMod }, { "lfo_delay", c.lfoDelay }, { "grit", 1.0f } });
        EXPECT_NEAR (b.context.vibratoDepth, c.depth, 1.0e-5);
        EXPECT_NEAR (b.context.lfoDelaySeconds, c.delaySeconds, 1.0e-9);
        EXPECT_NEAR (b.noiseAmplitude, 0.00037768f, 1.0e-8f);
        EXPECT_NEAR (b.context.sawLeak, 0.037673f, 1.0e-6f);
    }
}

TEST (BlockControlMapping, VadazavControlsReachOnlyTheVadazav)
{
    for (float model : { 0.0f, 1.0f, 2.0f })
    {
        SCOPED_TRACE (model);
        TestHome home;
        ZQ418Processor p;
        const auto b = mapWith (
            p, { { "model", model }, { "bb_tri", 2 }, { "bb_drive", 4 }, { "bb_dist", 6 }, { "bb_cstep", 8 } });
        // The Vadazav knobs reach the context as knob/10 (2 becomes 0.2, 8 becomes 0.8), and as 0
        // on the other models.
        const bool vadazav = model == 1.0f;
        EXPECT_EQ (b.context.isVadazav, vadazav);
        EXPECT_EQ (b.context.model, (int) model);
        EXPECT_FLOAT_EQ (b.context.triangleLevel, vadazav ? 0.2f : 0.0f);
        EXPECT_FLOAT_EQ (b.context.drive, vadazav ? 0.4f : 0.0f);
        EXPECT_FLOAT_EQ (b.context.distortion, vadazav ? 0.6f : 0.0f);
        EXPECT_FLOAT_EQ (b.context.cutoffStep, vadazav ? 0.8f : 0.0f);
    }
}

TEST (BlockControlMapping, APastNoteLeavesTheKeyboardDisplay)
{
    TestHome home;
    ZQ418Processor p;
    defaults (p);
    // Only voice 0 is marked active. Mapping clears voice 3's displayed note to -1 and keeps voice
    // 0's note 48.
    p.voiceNotes[3].store (50);
    p.voiceNotes[0].store (48);
    p.voices[0].active = true;
    p.mapBlockControls (120.0);
    EXPECT_EQ (p.voiceNotes[3].load(), -1);
    EXPECT_EQ (p.voiceNotes[0].load(), 48);
}
