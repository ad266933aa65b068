/*
 * Drives the processor's voice methods directly and renders single voices with the voicetest
 * helpers. It covers what prepareToPlay does to sounding voices, which parameters a note-on reads,
 * and how voices are handed out to notes. voiceNoteOn counts every accepted note in noteAgeCounter
 * and stamps the voice with that count.
 */
#include "TestHome.h"
#include "VoiceTestSupport.h"
#include "ZQ418Processor.h"

#include <gtest/gtest.h>

using namespace voicetest;

namespace
{
// Sets a parameter by its plain value, mapped to 0..1 through the parameter's own range.
void setPlain (ZQ418Processor& p, const char* id, float value)
{
    auto* param = p.parameters.getParameter (id);
    param->setValueNotifyingHost (param->getNormalisableRange().convertTo0to1 (value));
}

// Render context at the processor's current rate for the given model, with the base cutoff fixed
// at 800.
VoiceRenderContext contextOf (const ZQ418Processor& p, int model)
{
    auto c = plainContext (model, p.currentSampleRate);
    c.baseCutoff = 800.0;
    return c;
}
} // namespace

TEST (ProcessorVoices, PrepareToPlaySilencesASustainedVoice)
{
    TestHome home;
    ZQ418Processor p;
    p.prepareToPlay (48000.0, 512);
    for (int v : { 0, 3 })
    {
        auto& voice = p.voices[(size_t) v];
        // ENV amplifier mode with sustain: the note would hold for ever.
        voice.ampEnvelope.fixedMode = false;
        voice.ampEnvelope.setParameters (0.0f, 0.0f, 8.0f, 5.0f, p.currentSampleRate);
        voice.filterEnvelope.setParameters (0.0f, 0.0f, 8.0f, 5.0f, p.currentSampleRate);
        p.voiceNoteOn (v, 48 + v, false, false);
        // 9600 samples is 0.2 s at 48000. The second half must still sound, showing that the
        // sustain holds.
        const auto held = render (contextOf (p, 2), voice, 9600);
        ASSERT_GT (rms (held, 4800), 0.05);
        ASSERT_EQ (voice.ampEnvelope.state, Envelope::State::sustain);
        ASSERT_EQ (p.voiceNotes[(size_t) v].load(), 48 + v);
    }

    // A new rate as well: every voice must come back free and idle.
    p.prepareToPlay (44100.0, 256);

    for (int v : { 0, 3 })
    {
        auto& voice = p.voices[(size_t) v];
        EXPECT_TRUE (isVoiceFree (voice)) << "voice " << v;
        EXPECT_EQ (p.voiceNotes[(size_t) v].load(), -1);
        EXPECT_EQ (voice.ampEnvelope.state, Envelope::State::idle);
        EXPECT_EQ (voice.filterEnvelope.state, Envelope::State::idle);
        // After prepare the voice must render exact zeros, not a decaying remnant.
        const auto after = render (contextOf (p, 2), voice, 4800);
        EXPECT_EQ (peak (after), 0.0) << "voice " << v;
    }

    // The next note starts cleanly from silence.
    p.voiceNoteOn (0, 60, false, false);
    const auto next = render (contextOf (p, 2), p.voices[0], 9600);
    // A fresh note after the reset must settle on its pitch at the new 44100 rate.
    EXPECT_NEAR (measureFrequency (next, 4800, next.size(), 44100.0), 262.97, 0.02);
}

TEST (ProcessorVoices, NoteOnReadsTheCurrentParameters)
{
    TestHome home;
    ZQ418Processor p;
    p.prepareToPlay (48000.0, 512);
    setPlain (p, "mix_acc", 6.0f);
    setPlain (p, "porta", 5.0f);
    setPlain (p, "model", 2.0f);

    // The fourth argument marks an accent, so mix_acc 6 gives an accentAmount of 0.6. The next
    // call without it gives 0.
    p.voiceNoteOn (0, 48, false, true);
    EXPECT_FLOAT_EQ (p.voices[0].accentAmount, 0.6f);
    EXPECT_EQ (p.voices[0].frequency, p.voices[0].targetFrequency); // not held before: no glide
    // The counter goes up once per accepted note-on, and the voice takes the new count as its age
    // stamp.
    EXPECT_EQ (p.noteAgeCounter, 1);
    EXPECT_EQ (p.voices[0].ageStamp, 1);

    // Held: "porta" 5 glides with a 0.14 s time constant.
    p.voiceNoteOn (0, 60, false, false);
    EXPECT_FLOAT_EQ (p.voices[0].accentAmount, 0.0f);
    // At 48000, 0.14 s is 6720 samples, so the coefficient is about 1/6720, roughly 1.488e-4.
    EXPECT_NEAR (p.voices[0].glideCoefficient, 1.0 - std::exp (-1.0 / (0.14 * 48000.0)), 1.0e-7);

    // A slide takes the TB-303's own time.
    p.voiceNoteOn (0, 55, true, false);
    // With the slide flag the constant is 0.11 s, or 5280 samples, giving about 1.894e-4.
    EXPECT_NEAR (p.voices[0].glideCoefficient, 1.0 - std::exp (-1.0 / (0.11 * 48000.0)), 1.0e-7);
    EXPECT_EQ (p.voiceNotes[0].load(), 55);
    EXPECT_EQ (p.noteAgeCounter, 3);

    p.voiceNoteOff (0);
    EXPECT_FALSE (p.voices[0].active);
    EXPECT_EQ (p.voiceNotes[0].load(), -1);
    EXPECT_EQ (p.voices[0].ampEnvelope.state, Envelope::State::release);
}

TEST (ProcessorVoices, PolyAllocationThroughTheProcessor)
{
    TestHome home;
    ZQ418Processor p;
    p.prepareToPlay (48000.0, 512);
    // With the voices free, notes take the voices in index order.
    for (int n = 0; n < numVoices; ++n)
    {
        const int v = p.findVoiceForNote (60 + n);
        EXPECT_EQ (v, n);
        p.voiceNoteOn (v, 60 + n, false, false);
    }
    // A note that is already held goes back to the voice holding it.
    EXPECT_EQ (p.findVoiceForNote (62), 2);
    // With every voice busy, a new note takes voice 0, which holds the first and oldest note.
    EXPECT_EQ (p.findVoiceForNote (90), 0);

    // Out-of-range indices are ignored.
    p.voiceNoteOn (-1, 40, false, false);
    p.voiceNoteOn (numVoices, 40, false, false);
    p.voiceNoteOff (numVoices);
    // The out-of-range calls do not advance the counter, so it still equals one count per voice.
    EXPECT_EQ (p.noteAgeCounter, numVoices);
}
