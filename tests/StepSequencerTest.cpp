#include "TestHome.h"
#include "VoiceTestSupport.h"
#include "ZQ418Processor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>

namespace
{
void setPlain (ZQ418Processor& p, const char* id, float value)
{
    auto* param = p.parameters.getParameter (id);
    ASSERT_NE (param, nullptr) << id;
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

// A processor whose banks are all zero, so each test writes only the cells
// it needs: row 2 is what "seq_mode" 1 plays.
std::unique_ptr<ZQ418Processor> sequencerUnderTest()
{
    auto p = std::make_unique<ZQ418Processor>();
    PatternBankBlob zeros{};
    p->patternBanks.readFrom (zeros.data());
    p->lastMidiNote = -1;
    setPlain (*p, ParamIds::seqMode, 1);
    setPlain (*p, ParamIds::seqNotes, 1);
    setPlain (*p, ParamIds::seqAccent, 100);
    setPlain (*p, ParamIds::seqSlide, 100);
    setPlain (*p, ParamIds::seqKey, 0);
    setPlain (*p, ParamIds::seqMinor, 0);
    setPlain (*p, ParamIds::seqLength, 16);
    return p;
}

std::set<int> stepsWhere (const std::function<bool (int)>& test)
{
    std::set<int> steps;
    for (int s = 0; s < 16; ++s)
        if (test (s))
            steps.insert (s);
    return steps;
}
} // namespace

TEST (StepSequencer, ModeRowsAndStepLengths)
{
    const int rows[16]{ 2, 0, 5, 3, 1, 8, 6, 4, 11, 9, 7, 14, 12, 10, 13, 15 };
    for (int mode = 1; mode <= 16; ++mode)
        EXPECT_EQ (rowForMode (mode), rows[mode - 1]) << "mode " << mode;
    // Out-of-range modes still land on a row.
    EXPECT_EQ (rowForMode (0), 15);
    EXPECT_EQ (rowForMode (17), 2);
    EXPECT_EQ (rowForMode (-100), modeToRow[(size_t) ((-101) & 15)]);

    struct Case
    {
        int index;
        float beats;
    };
    const Case cases[]{ { -3, 1.0f / 12.0f }, { 0, 1.0f / 12.0f }, { 1, 0.125f }, { 3, 0.25f }, { 7, 0.75f },
                        { 9, 1.25f },         { 10, 4.0f / 3.0f }, { 14, 4.0f },  { 20, 4.0f } };
    for (const auto c : cases)
        EXPECT_EQ (beatsPerStep (c.index), c.beats) << "index " << c.index;
    EXPECT_EQ (divisionBeats[0], 0.0833333358f);

    const double sync[11]{ 0.125, 1.0 / 6.0, 0.25, 1.0 / 3.0, 0.375, 0.5, 2.0 / 3.0, 0.75, 1.0, 2.0, 4.0 };
    for (size_t i = 0; i < 11; ++i)
        EXPECT_DOUBLE_EQ (syncBeats[i], sync[i]) << "index " << i;
}

TEST (StepSequencer, NoteArithmetic)
{
    struct Case
    {
        int key;
        int index;
        int octave;
        bool minor;
        int note;
    };
    const Case cases[]{
        { 0, 0, 0, false, 36 }, // root in octave 0
        { 0, 3, 0, false, 38 }, // major third degree index is 2 semitones
        { 0, 3, 0, true, 39 },  // minor: 3 semitones
        { 0, 4, 0, false, 40 },          { 0, 4, 0, true, 39 },     { 7, 0, 0, false, 43 }, // key G
        { 11, 10, 2, true, 82 },                                                            // B + 11 + 12 x 5
        { 0, 11, 1, false, 59 },         { 0, 0, -1, false, 24 },   { 0, 0, 2, false, 60 },
        { 0, 12, 0, false, 36 },                                    // indices wrap at 12
        { 0, 127, 0, false, 43 },                                   // 127 mod 12 = 7
        { 0, -1, 0, false, 47 },                                    // a negative index counts back from the top
        { 0, -12, 0, false, 36 },        { 0, -128, 0, false, 40 }, // -128 counts as 4
        { 5, 0, -128, false, 5 - 1500 },                            // octaves are not clamped
    };
    for (const auto c : cases)
        EXPECT_EQ (stepNoteNumber (c.key, c.index, c.octave, c.minor), c.note)
            << "key " << c.key << " index " << c.index << " octave " << c.octave << " minor " << c.minor;

    // Every byte a blob can hold selects one of the twelve degrees.
    for (int n = -128; n <= 127; ++n)
    {
        EXPECT_GE (scaleDegree (n), 0) << n;
        EXPECT_LE (scaleDegree (n), 11) << n;
        EXPECT_EQ ((scaleDegree (n) - n) % 12, 0) << n;
    }
}

TEST (StepSequencer, DensityMasksThinAccentsAndSlides)
{
    auto banks = std::make_unique<PatternBankStore>();
    for (int s = 0; s < 16; ++s)
    {
        banks->densityGate[4][s] = 1;
        banks->densityAccent[4][s] = 1;
        banks->densitySlide[4][s] = 1;
    }

    struct Case
    {
        int amount;
        std::set<int> accented;
        std::set<int> sliding;
    };
    const std::set<int> all = stepsWhere ([] (int) { return true; });
    auto allBut = [&] (std::set<int> without)
    {
        auto steps = all;
        for (int s : without)
            steps.erase (s);
        return steps;
    };
    const Case cases[]{
        { 0, {}, {} },
        { 1, { 0 }, { 0 } },
        { 5, { 0 }, { 0, 8 } },
        { 6, { 0, 15 }, { 0, 8 } },
        { 8, { 0, 1, 15 }, { 0, 8 } },
        { 50, { 0, 1, 2, 3, 4, 5, 6, 7, 15 }, { 0, 1, 2, 3, 8, 9, 10, 11 } },
        { 95, allBut ({ 14 }), allBut ({ 15 }) },
        { 98, allBut ({ 14 }), all },
        { 99, all, all },
        { 100, all, all },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("amount " + std::to_string (c.amount));
        StepSettings settings;
        settings.mode = 1;
        settings.notes = 5;
        settings.accent = c.amount;
        settings.slide = c.amount;
        EXPECT_EQ (stepsWhere ([&] (int s) { return findStepLanes (*banks, settings, s).accent; }), c.accented);
        EXPECT_EQ (stepsWhere ([&] (int s) { return findStepLanes (*banks, settings, s).slide; }), c.sliding);
        EXPECT_EQ (stepsWhere ([&] (int s) { return findStepLanes (*banks, settings, s).gate != 0; }), all);
    }

    // A density row without candidates has nothing to keep.
    StepSettings other;
    other.notes = 6;
    other.accent = 100;
    other.slide = 100;
    EXPECT_TRUE (stepsWhere ([&] (int s) { return findStepLanes (*banks, other, s).accent; }).empty());
}

TEST (StepSequencer, LanesComeFromTheBuiltInRowOrTheChosenDensityRow)
{
    auto banks = std::make_unique<PatternBankStore>();
    // Density rows mark their own number as the gate of step 3.
    for (int k = 0; k < 16; ++k)
        banks->densityGate[k][3] = 100 + k;
    // Row 15 ("seq_mode" 16) is built-in with its own lanes.
    banks->isBuiltIn[15] = 1;
    banks->builtInGate[15][3] = 2;
    banks->builtInAccent[15][3] = 1;
    banks->builtInSlide[15][3] = 0;
    banks->densityAccent[0][3] = 1;
    banks->densitySlide[0][3] = 1;

    struct Case
    {
        int mode, notes, accent, slide;
        std::int32_t gate;
        bool accented, sliding;
    };
    const Case cases[]{
        { 1, 1, 100, 100, 100, true, true },                                     // row 2 random: density row 0
        { 1, 16, 100, 100, 115, false, false },                                  // density row 15
        { 1, 1, 21, 39, 100, false, false },                                     // masks of step 3 are 21 and 39
        { 1, 1, 22, 40, 100, true, true },      { 16, 1, 0, 0, 2, true, false }, // built-in: settings change nothing
        { 16, 16, 100, 100, 2, true, false },   { 16, 0, 100, 100, 2, true, false },
    };
    for (const auto c : cases)
    {
        SCOPED_TRACE ("mode " + std::to_string (c.mode) + " notes " + std::to_string (c.notes));
        const auto lanes = findStepLanes (*banks, StepSettings{ c.mode, c.notes, c.accent, c.slide }, 3);
        EXPECT_EQ (lanes.gate, c.gate);
        EXPECT_EQ (lanes.accent, c.accented);
        EXPECT_EQ (lanes.slide, c.sliding);
    }

    // Density rows outside 1..16 are held to the nearest row.
    EXPECT_EQ (findStepLanes (*banks, StepSettings{ 1, 0, 0, 0 }, 3).gate, 100);
    EXPECT_EQ (findStepLanes (*banks, StepSettings{ 1, 40, 0, 0 }, 3).gate, 115);
}

TEST (StepSequencer, TriggerRecordsWhatItPlays)
{
    TestHome home;
    auto p = sequencerUnderTest();
    auto& banks = p->patternBanks;
    // Row 2, step 5: degree index 3, octave +1, gate 2, accent and slide
    // candidates; density row 0 is "seq_notes" 1.
    banks.noteIndex[2][5] = 3;
    banks.octave[2][5] = 1;
    banks.densityGate[0][5] = 2;
    banks.densityAccent[0][5] = 1;
    banks.densitySlide[0][5] = 1;

    struct Case
    {
        const char* name;
        int lastMidiNote;
        int seqKey;
        bool minor;
        int accentAmount;
        int slideAmount;
        int note, accent, slide;
    };
    const Case cases[]{
        { "key C major", -1, 0, false, 100, 100, 50, 1, 1 },
        { "key C minor", -1, 0, true, 100, 100, 51, 1, 1 },
        { "key A major", -1, 9, false, 100, 100, 59, 1, 1 },
        { "held G overrides the key", 67, 9, false, 100, 100, 57, 1, 1 },
        { "held C of another octave", 24, 9, false, 100, 100, 50, 1, 1 },
        { "accent thinned (mask 35)", -1, 0, false, 35, 100, 50, 0, 1 },
        { "slide thinned (mask 65)", -1, 0, false, 100, 65, 50, 1, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        p->lastMidiNote = c.lastMidiNote;
        setPlain (*p, ParamIds::seqKey, (float) c.seqKey);
        setPlain (*p, ParamIds::seqMinor, c.minor ? 1.0f : 0.0f);
        setPlain (*p, ParamIds::seqAccent, (float) c.accentAmount);
        setPlain (*p, ParamIds::seqSlide, (float) c.slideAmount);
        p->triggerStep (5);
        const auto& record = p->livePattern[5];
        EXPECT_EQ (record.note.load(), c.note);
        EXPECT_EQ (record.gate.load(), 2); // the store's gate value, for the export
        EXPECT_EQ (record.accent.load(), c.accent);
        EXPECT_EQ (record.slide.load(), c.slide);
    }
    // Only the played step's record changed.
    for (int s = 0; s < 16; ++s)
    {
        if (s != 5)
        {
            EXPECT_EQ (p->livePattern[(size_t) s].note.load(), -1) << "step " << s;
        }
    }
}

TEST (StepSequencer, RestClearsNoteAndGateButKeepsAccentAndSlide)
{
    TestHome home;
    auto p = sequencerUnderTest();
    auto& banks = p->patternBanks;
    banks.densityGate[0][7] = 1;
    banks.densityAccent[0][7] = 1;
    banks.densitySlide[0][7] = 1;

    p->triggerStep (7);
    ASSERT_EQ (p->livePattern[7].note.load(), 36);
    ASSERT_EQ (p->livePattern[7].accent.load(), 1);
    ASSERT_EQ (p->livePattern[7].slide.load(), 1);

    banks.densityGate[0][7] = 0; // now a rest
    p->triggerStep (7);
    EXPECT_EQ (p->livePattern[7].note.load(), -1);
    EXPECT_EQ (p->livePattern[7].gate.load(), 0);
    EXPECT_EQ (p->livePattern[7].accent.load(), 1);
    EXPECT_EQ (p->livePattern[7].slide.load(), 1);
}

TEST (StepSequencer, NextStepSlidesWrapsAtTheLength)
{
    TestHome home;
    auto p = sequencerUnderTest();
    auto& banks = p->patternBanks;
    // Step 0 and step 4 have a gate and a slide candidate; step 9 a slide
    // candidate without a gate.
    for (int s : { 0, 4, 9 })
        banks.densitySlide[0][s] = 1;
    banks.densityGate[0][0] = 1;
    banks.densityGate[0][4] = 1;

    struct Case
    {
        int length;
        int slideAmount;
        int step;
        bool slides;
    };
    const Case
        cases[]{
            { 16, 100, 3, true },  { 16, 100, 4, false }, { 16, 100, 15, true },
            { 16, 100, 8, false }, { 4, 100, 3, true },   { 5, 100, 3, true },
            { 5, 100, 4, true },   { 6, 100, 4, false },  { 1, 100, 0, true }, // the only step is its own next step
            { 16, 52, 3, false },                                              // step 4's slide mask is 52
            { 16, 53, 3, true },   { 16, 1, 15, true }, // step 0's mask is 0: any amount keeps it
            { 16, 0, 15, false },                       // "seq_slide" 0 removes every density slide
        };
    for (const auto c : cases)
    {
        SCOPED_TRACE ("length " + std::to_string (c.length) + " step " + std::to_string (c.step) + " slide "
                      + std::to_string (c.slideAmount));
        setPlain (*p, ParamIds::seqLength, (float) c.length);
        setPlain (*p, ParamIds::seqSlide, (float) c.slideAmount);
        EXPECT_EQ (p->nextStepSlides (c.step), c.slides);
    }

    // A built-in row slides by its own lane whatever "seq_slide" says.
    banks.isBuiltIn[2] = 1;
    banks.builtInGate[2][6] = 1;
    banks.builtInSlide[2][6] = 1;
    setPlain (*p, ParamIds::seqLength, 16);
    setPlain (*p, ParamIds::seqSlide, 0);
    EXPECT_TRUE (p->nextStepSlides (5));
    EXPECT_FALSE (p->nextStepSlides (6));
}

TEST (StepSequencer, ForeignBanksNeverLeadOutOfTheTables)
{
    TestHome home;
    auto p = sequencerUnderTest();
    std::mt19937 bytes (7);
    for (int round = 0; round < 20; ++round)
    {
        PatternBankBlob blob{};
        for (auto& b : blob)
            b = static_cast<std::uint8_t> (bytes());
        p->patternBanks.readFrom (blob.data());

        for (int mode = 1; mode <= 16; ++mode)
        {
            setPlain (*p, ParamIds::seqMode, (float) mode);
            setPlain (*p, ParamIds::seqMinor, (float) (mode % 2));
            const int row = rowForMode (mode);
            for (int step = 0; step < 16; ++step)
            {
                p->triggerStep (step);
                p->nextStepSlides (step);
                const auto& record = p->livePattern[(size_t) step];
                const auto lanes = findStepLanes (p->patternBanks, StepSettings{ mode, 1, 100, 100 }, step);
                if (lanes.gate == 0)
                {
                    EXPECT_EQ (record.note.load(), -1);
                    continue;
                }
                // Any non-zero gate is a note, recorded as it stands.
                EXPECT_EQ (record.gate.load(), lanes.gate);
                const int base = 12 * (p->patternBanks.octave[row][step] + 3);
                EXPECT_GE (record.note.load(), base);
                EXPECT_LE (record.note.load(), base + 11);
            }
        }
    }

    // Steps outside the pattern are held to it rather than written past it.
    PatternBankBlob zeros{};
    p->patternBanks.readFrom (zeros.data());
    setPlain (*p, ParamIds::seqMode, 1);
    setPlain (*p, ParamIds::seqMinor, 0);
    p->patternBanks.densityGate[0][0] = 1;
    p->patternBanks.densityGate[0][15] = 2;
    p->triggerStep (-4);
    p->triggerStep (99);
    EXPECT_EQ (p->livePattern[0].gate.load(), 1);
    EXPECT_EQ (p->livePattern[15].gate.load(), 2);
}

TEST (StepSequencer, AStepPlaysItsNoteOnVoiceZero)
{
    TestHome home;
    auto p = sequencerUnderTest();
    constexpr double fs = 48000.0;
    p->prepareToPlay (fs, 512);
    setPlain (*p, ParamIds::model, 2); // TB-303: slides glide over 0.11 s
    setPlain (*p, ParamIds::porta, 0);
    setPlain (*p, ParamIds::mixAcc, 6);
    setPlain (*p, ParamIds::seqKey, 2); // D
    auto& voice = p->voices[0];
    voice.ampEnvelope.setParameters (0.0f, 0.0f, 8.0f, 1.0f, fs);
    voice.filterEnvelope.setParameters (0.0f, 0.0f, 8.0f, 1.0f, fs);
    auto context = voicetest::plainContext (2, fs);
    context.baseCutoff = 800.0;

    // Row 2 with density row 0: step 0 degree 4 accented, step 1 degree 7
    // an octave up sliding, step 2 a rest.
    auto& banks = p->patternBanks;
    banks.noteIndex[2][0] = 4;
    banks.densityGate[0][0] = 1;
    banks.densityAccent[0][0] = 1;
    banks.noteIndex[2][1] = 7;
    banks.octave[2][1] = 1;
    banks.densityGate[0][1] = 2;
    banks.densitySlide[0][1] = 1;

    auto equalTempered = [] (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); };
    auto expectPitch = [&] (int note, const char* what)
    {
        const auto held = voicetest::render (context, voice, 24000);
        const double f = voicetest::measureFrequency (held, 12000, held.size(), fs);
        // Within 10 cents: the voice's stretch tuning is at most a few cents here.
        EXPECT_NEAR (std::log2 (f / equalTempered (note)) * 1200.0, 0.0, 10.0) << what << ": " << f << " Hz";
    };

    // Step 0: D + 4 semitones in octave 0 = 42, accented, from silence.
    p->triggerStep (0);
    EXPECT_TRUE (voice.active);
    EXPECT_EQ (p->voiceNotes[0].load(), 42);
    EXPECT_FLOAT_EQ (voice.accentAmount, 0.6f);
    EXPECT_EQ (voice.timeSinceNoteOn, 0.0);
    expectPitch (42, "step 0");

    // Step 1 slides into D + 7 + 12 = 57: legato, the pitch glides there.
    p->triggerStep (1);
    EXPECT_TRUE (voice.active);
    EXPECT_EQ (p->voiceNotes[0].load(), 57);
    EXPECT_FLOAT_EQ (voice.accentAmount, 0.0f);
    EXPECT_GT (voice.timeSinceNoteOn, 0.4); // the envelopes were not restarted
    const auto glide = voicetest::render (context, voice, 4800);
    const double during = voicetest::measureFrequency (glide, 0, glide.size(), fs);
    EXPECT_GT (during, equalTempered (42) * 1.05);
    EXPECT_LT (during, equalTempered (57) * 0.9);
    expectPitch (57, "step 1 after the glide");

    // Step 0 again, without slide: retriggered, the pitch jumps.
    p->triggerStep (0);
    EXPECT_EQ (voice.timeSinceNoteOn, 0.0);
    EXPECT_EQ (voice.frequency, voice.targetFrequency);
    expectPitch (42, "step 0 again");

    // Step 2 is a rest: voice 0 is released.
    p->triggerStep (2);
    EXPECT_FALSE (voice.active);
    EXPECT_EQ (p->voiceNotes[0].load(), -1);
    EXPECT_EQ (voice.ampEnvelope.state, Envelope::State::release);
    const auto tail = voicetest::render (context, voice, 48000);
    EXPECT_LT (voicetest::rms (tail, 44000), 1.0e-4);

    // Another rest on the silent voice leaves its envelopes alone.
    ASSERT_EQ (voice.ampEnvelope.state, Envelope::State::idle);
    p->triggerStep (2);
    EXPECT_EQ (voice.ampEnvelope.state, Envelope::State::idle);
    EXPECT_EQ (voice.filterEnvelope.state, Envelope::State::idle);
}
