/*
 * Renders each scenario at several block sizes and requires every left-channel sample to match the
 * 512-sample render exactly. Each render builds a new processor with default parameters, fixed
 * pattern banks and the scenario's settings. It then runs a stopped warm-up and renders two
 * seconds at the block size under test.
 */
#include "ProcessorHarness.h"
#include "TestHome.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Setting
{
    const char* id;
    float value;
};

struct Scenario
{
    const char* name;
    std::vector<Setting> settings;
    std::vector<TimedMidi> midi;
    bool hostPlays;
};

// Renders the scenario at one block size after a warm-up that is the same
// for every block size (the effects fade in over it).
std::vector<float> renderScenario (const Scenario& s, int blockSize)
{
    TestHome home;
    ZQ418Processor p;
    setAllToDefaults (p);
    setParam (p, "grit", 0.0f);

    // One fixed pattern, so every instance plays the same banks.
    PatternBankStore store;
    // All 16 rows are marked built-in with one pattern. Step 3 has gate 0, step 4 gate 1 and step
    // 5 gate 2; the note index is (step * 5) % 12, so step 4 gets 8, and the octave cycles -1, 0,
    // 1.
    for (int row = 0; row < 16; ++row)
    {
        store.isBuiltIn[row] = 1;
        for (int step = 0; step < 16; ++step)
        {
            store.builtInGate[row][step] = step % 5 == 3 ? 0 : 1 + step % 2;
            store.builtInAccent[row][step] = step % 3 == 0;
            store.builtInSlide[row][step] = step % 4 == 2;
            store.noteIndex[row][step] = (step * 5) % 12;
            store.octave[row][step] = step % 3 - 1;
        }
    }
    PatternBankBlob blob;
    store.writeTo (blob.data());
    p.submitBanks (blob);

    for (const auto& setting : s.settings)
        setParam (p, setting.id, setting.value);
    // 4096, the largest block size tested, is the maximum announced here.
    p.prepareToPlay (48000.0, 4096);

    TestPlayHead head;
    head.bpm = 123.0;
    head.ppq = -0.3;
    head.playing = false;
    // The warm-up is 48000 samples in 512-sample blocks, stopped at 123 bpm and ppq -0.3, and it
    // is the same for every block size.
    render (p, 48000, 512, {}, &head);

    head.playing = s.hostPlays;
    // Two seconds at 48 kHz in blocks of the size under test; only the left channel is compared.
    return render (p, 96000, blockSize, s.midi, &head).left;
}
} // namespace

TEST (BlockSizeInvariance, EveryBlockSizeRendersTheSameSamples)
{
    const std::vector<Setting> effects{ { "fx_on", 1.0f },  { "satch", 4.0f },    { "del_mix", 5.0f },
                                        { "del_fb", 6.0f }, { "del_time", 3.0f }, { "rev_mix", 3.0f },
                                        { "fx_sync", 1.0f } };
    // Puts the shared effect settings first, so each scenario's own settings are applied after
    // them.
    auto with = [&effects] (std::vector<Setting> extra)
    {
        extra.insert (extra.begin(), effects.begin(), effects.end());
        return extra;
    };
    std::vector<TimedMidi> chords;
    for (int k = 0; k < 6; ++k)
    {
        // Chord k starts at 3001 + 13331 * k and staggers its notes by note number. For k = 1,
        // note 40 sounds as 41 at sample 16372 with velocity 94 and is released at 25372. Only
        // three of the six notes get a note-off.
        const int at = 3001 + k * 13331;
        for (int note : { 40, 47, 52, 56, 59, 64 })
            chords.push_back (noteOn (at + note, note + k, 90 + 4 * k));
        for (int note : { 40, 52, 59 })
            chords.push_back (noteOff (at + 9000 + note, note + k));
    }

    const Scenario scenarios[]{
        { "poly chords, MC-202, vibrato and LFO pulse width",
          with ({ { "poly", 1.0f },
                  { "model", 0.0f },
                  { "vco_mod", 4.0f },
                  { "lfo_rate", 6.3f },
                  { "lfo_delay", 2.0f },
                  { "pwm_src", 0.0f },
                  { "vcf_mod", 3.0f },
                  { "vca_mode", 0.0f },
                  { "env_r", 5.0f } }),
          chords, false },
        { "poly chords, Vadazav with its own controls",
          with ({ { "poly", 1.0f },
                  { "model", 1.0f },
                  { "bb_tri", 5.0f },
                  { "bb_drive", 4.0f },
                  { "bb_dist", 3.0f },
                  { "bb_cstep", 6.0f },
                  { "sec_lfo", 1.0f },
                  { "vco_mod", 2.0f },
                  { "porta", 5.0f } }),
          chords, false },
        { "mono TB-303 with portamento", with ({ { "model", 2.0f }, { "porta", 6.0f }, { "vcf_res", 7.0f } }), chords,
          false },
        { "sequencer at 123 bpm from a pre-roll, transposed by a held key",
          with ({ { "seq_on", 1.0f },
                  { "model", 2.0f },
                  { "seq_gate", 55.0f },
                  { "vcf_res", 8.0f },
                  { "vcf_env", 7.0f },
                  { "lfo_rate", 4.0f },
                  { "vco_mod", 1.0f },
                  { "sec_lfo", 1.0f } }),
          { noteOn (20000, 43), noteOff (50000, 43), noteOn (70001, 38) },
          true },
    };

    for (const auto& s : scenarios)
    {
        SCOPED_TRACE (s.name);
        const auto reference = renderScenario (s, 512);
        // The reference must be audible, so silent renders cannot pass by matching each other.
        ASSERT_GT (rms (reference, 0, reference.size()), 0.01);
        for (int blockSize : { 1, 17, 64, 4096 })
        {
            SCOPED_TRACE (blockSize);
            const auto other = renderScenario (s, blockSize);
            ASSERT_EQ (other.size(), reference.size());
            // Uses exact float equality; firstDifference equals the length only when no sample
            // differs.
            size_t firstDifference = 0;
            while (firstDifference < other.size() && other[firstDifference] == reference[firstDifference])
                ++firstDifference;
            EXPECT_EQ (firstDifference, reference.size());
        }
    }
}
