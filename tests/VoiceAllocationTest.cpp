/*
 * Tests how voices are chosen and how single voices handle notes: stretch-tuned pitch, voice
 * search, when a voice counts as free, portamento, slide and accent. PolyRig mirrors the
 * processor's voice array. Each of its notes goes through findVoiceForNote and then voiceNoteOn
 * with one shared age counter, so a run of play calls stamps voices in the same order the
 * processor would. Single-voice cases use VoiceRig. Glide times are checked by rendering samples
 * and measuring how far the frequency has moved toward its target.
 */
#include "VoiceTestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

using namespace voicetest;

namespace
{
// Six voices with their voiceNotes entries and one age counter, as the
// processor holds them.
struct PolyRig
{
    std::array<Voice, numVoices> voices;
    // One displayed note per voice, -1 for none. voiceNoteOn writes it and voiceNoteOff resets it
    // to -1.
    std::array<std::atomic<std::int32_t>, numVoices> displayed;
    // Shared by reference across every voiceNoteOn, so each note-on gets a newer stamp. After four
    // play calls, the voice played fourth holds stamp 4.
    std::int64_t ageCounter = 0;
    NoteOnValues values;

    PolyRig()
    {
        for (auto& d : displayed)
            d.store (-1);
        for (auto& v : voices)
        {
            // Every voice gets the same envelopes, so voices differ only in note, stamp and gain.
            v.ampEnvelope.setParameters (0.0f, 5.0f, 10.0f, 5.0f, sampleRate);
            v.filterEnvelope.setParameters (0.0f, 5.0f, 10.0f, 5.0f, sampleRate);
        }
    }

    int play (int note)
    {
        // The voice is chosen before the note-on, so the search sees only the state left by
        // earlier calls.
        const int v = findVoiceForNote (voices, note);
        voiceNoteOn (voices[(size_t) v], displayed[(size_t) v], ageCounter, note, false, false, values);
        return v;
    }

    void release (int v) { voiceNoteOff (voices[(size_t) v], displayed[(size_t) v]); }
};

// Frequency after the glide has run for its time constant, as a share of
// the way from the old pitch to the new one.
double glideShareAfter (Voice& v, const VoiceRenderContext& c, double seconds, double from)
{
    // Whole samples of glide to render. For example, 0.11 s at 48000 Hz is 5280 samples.
    for (int i = 0, n = (int) std::lround (seconds * c.sampleRate); i < n; ++i)
        renderVoiceSample (c, v);
    // 0 means still at from and 1 means at the target. The tests compare this with 1 - e^-1 (about
    // 0.632), the share an exponential glide covers in one time constant.
    return (v.frequency - from) / (v.targetFrequency - from);
}
} // namespace

TEST (VoiceAllocation, StretchTunedTargetPitch)
{
    struct Case
    {
        int note;
        double hz;
    };
    // Note 48 matches equal temperament at 130.81 Hz. Notes above it come out sharp (69 gives
    // 443.98 instead of 440) and notes below come out flat (36 gives 65.29 instead of 65.41).
    const Case cases[]{ { 48, 130.81 }, { 69, 443.98 }, { 36, 65.29 }, { 60, 262.97 }, { 127, 12976.0 } };
    for (const auto& c : cases)
    {
        VoiceRig rig;
        rig.noteOn (c.note);
        // Near 13 kHz the stretch makes hundredths of a hertz meaningless, so note 127 gets a 1 Hz
        // tolerance.
        EXPECT_NEAR (rig.voice.targetFrequency, c.hz, c.note == 127 ? 1.0 : 0.005) << "note " << c.note;
        // A first note on a fresh voice starts at its target, with no glide.
        EXPECT_EQ (rig.voice.frequency, rig.voice.targetFrequency);
    }
    // Any note number gives a finite pitch.
    for (int note : { -1000, -1, 0, 200, 1000 })
        EXPECT_TRUE (std::isfinite (noteFrequency (note))) << note;
}

TEST (VoiceAllocation, PolyNotesSpreadAndRepeatedKeysKeepTheirVoice)
{
    PolyRig rig;
    EXPECT_EQ (rig.play (60), 0);
    EXPECT_EQ (rig.play (64), 1);
    EXPECT_EQ (rig.play (67), 2);
    // Voice 1 still holds 64, so it is found again and restamped instead of voice 3 being taken.
    EXPECT_EQ (rig.play (64), 1);
    EXPECT_EQ (rig.displayed[1].load(), 64);
    EXPECT_EQ (rig.voices[1].ageStamp, 4);

    // A released voice that still sounds does not match its old note: the
    // note goes to the next free voice.
    rig.release (0);
    EXPECT_EQ (rig.displayed[0].load(), -1);
    EXPECT_EQ (rig.voices[0].note, 60);
    // Voice 0 is busy (the test treats it as still sounding) and voices 1 and 2 are held, so 3 is
    // the first free voice.
    EXPECT_EQ (rig.play (60), 3);
}

TEST (VoiceAllocation, StealsTheOldestHeldOrReleasedVoice)
{
    struct Case
    {
        const char* name;
        int retune;  // voice retuned before the new note, -1 none
        int release; // voice released (still sounding) before the new note, -1 none
        int expected;
    };
    const Case cases[]{ { "all held: the first note's voice", -1, -1, 0 },
                        { "retuning voice 0 makes voice 1 the oldest", 0, -1, 1 },
                        { "a released, sounding voice is stolen like a held one", -1, 0, 0 },
                        { "released voice 3 is younger than held voice 0", -1, 3, 0 } };
    for (const auto& c : cases)
    {
        PolyRig rig;
        // Every voice is filled so the next note has to steal. Stamps rise with n, which makes
        // voice 0 the oldest.
        for (int n = 0; n < numVoices; ++n)
            ASSERT_EQ (rig.play (60 + n), n);
        if (c.retune >= 0)
        {
            ASSERT_EQ (rig.play (60 + c.retune), c.retune);
        }
        if (c.release >= 0)
        {
            rig.release (c.release);
            // A gain above the free limit keeps the released voice from counting as free, so it
            // competes by age like a held one.
            rig.voices[(size_t) c.release].smoothedGain = 0.5; // still sounding
        }
        // No voice holds note 80, so this is pure stealing: the lowest stamp wins.
        EXPECT_EQ (findVoiceForNote (rig.voices, 80), c.expected) << c.name;
    }
}

TEST (VoiceAllocation, EqualAgeStampsGoToTheLowerIndex)
{
    PolyRig rig;
    for (int n = 0; n < numVoices; ++n)
    {
        rig.voices[(size_t) n].active = true;
        rig.voices[(size_t) n].note = n;
        // Voices 2 to 5 tie at the lowest stamp, 7, and the tie goes to index 2.
        rig.voices[(size_t) n].ageStamp = n < 2 ? 9 : 7;
    }
    EXPECT_EQ (findVoiceForNote (rig.voices, 99), 2);
}

TEST (VoiceAllocation, FreeMeansReleasedIdleAndFadedOut)
{
    struct Case
    {
        const char* name;
        bool active;
        Envelope::State ampState;
        double gain;
        bool free;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A voice is free only when it is inactive, its amp envelope is idle and its gain is below
    // 1e-5. Each case breaks one condition. Both the limit itself and NaN fail the strict
    // less-than.
    const Case cases[]{ { "fresh voice", false, Envelope::State::idle, 0.0, true },
                        { "held", true, Envelope::State::sustain, 0.0, false },
                        { "releasing", false, Envelope::State::release, 0.0, false },
                        { "gain just below the limit", false, Envelope::State::idle, 0.99e-5, true },
                        { "gain 2e-5 still fading", false, Envelope::State::idle, 2.0e-5, false },
                        { "gain exactly 1e-5", false, Envelope::State::idle, 1.0e-5, false },
                        { "NaN gain", false, Envelope::State::idle, nan, false } };
    for (const auto& c : cases)
    {
        Voice v;
        v.active = c.active;
        v.ampEnvelope.state = c.ampState;
        v.smoothedGain = c.gain;
        EXPECT_EQ (isVoiceFree (v), c.free) << c.name;
    }

    // The allocator skips a voice that is still fading and takes the next free one.
    PolyRig rig;
    rig.voices[0].smoothedGain = 2.0e-5;
    // Voice 0 is otherwise fresh, so only its leftover gain sends the note to voice 1.
    EXPECT_EQ (findVoiceForNote (rig.voices, 60), 1);
}

TEST (VoiceAllocation, PortamentoGlidesOnlyOnAHeldVoice)
{
    juce::ScopedNoDenormals noDenormals;
    struct Case
    {
        float porta;
        bool held;
        bool glides;
    };
    // Portamento 0.05 still jumps and 0.06 glides. A note after noteOff jumps even at 5.
    const Case cases[]{ { 0.0f, true, false },
                        { 0.05f, true, false },
                        { 0.06f, true, true },
                        { 5.0f, true, true },
                        { 5.0f, false, false } };
    for (const auto& c : cases)
    {
        VoiceRig rig;
        rig.setEnvelopes (0.0f, 5.0f, 10.0f, 5.0f);
        rig.values.porta = c.porta;
        rig.noteOn (48);
        // 2000 samples into the first note, so the voice is held, or releasing after noteOff, when
        // the second note arrives.
        render (plainContext (0), rig.voice, 2000);
        if (!c.held)
            rig.noteOff();
        rig.noteOn (60);
        EXPECT_EQ (rig.voice.frequency == rig.voice.targetFrequency, !c.glides)
            << "porta " << c.porta << (c.held ? " held" : " released");
        // Portamento never makes a note legato: the amp envelope and the note clock restart either
        // way.
        EXPECT_EQ (rig.voice.ampEnvelope.state, Envelope::State::attack);
        EXPECT_EQ (rig.voice.timeSinceNoteOn, 0.0);
    }
}

TEST (VoiceAllocation, PortamentoTimeFollowsTheKnob)
{
    juce::ScopedNoDenormals noDenormals;
    struct Case
    {
        float porta;
        double seconds;
    };
    // The glide time constant grows with the knob, from 0.04 s at 1 to 0.58 s at 9.
    const Case cases[]{ { 1.0f, 0.04 }, { 3.5f, 0.09 }, { 5.0f, 0.14 }, { 6.5f, 0.36 }, { 9.0f, 0.58 } };
    for (const auto& c : cases)
    {
        VoiceRig rig;
        rig.setEnvelopes (0.0f, 5.0f, 10.0f, 5.0f);
        rig.values.porta = c.porta;
        rig.noteOn (48);
        const auto ctx = plainContext (0);
        render (ctx, rig.voice, 100);
        // The first note did not glide, so this is already its target pitch.
        const double from = rig.voice.frequency;
        rig.noteOn (60);
        EXPECT_NEAR (glideShareAfter (rig.voice, ctx, c.seconds, from), 1.0 - std::exp (-1.0), 0.002)
            << "porta " << c.porta;
    }
}

TEST (VoiceAllocation, SlideIsLegatoWithTheModelsTime)
{
    juce::ScopedNoDenormals noDenormals;
    struct Case
    {
        float model;
        double seconds;
    };
    // The slide time follows the model, not porta. 2.9 gives the same 0.11 s as 2.
    const Case cases[]{ { 2.0f, 0.11 }, { 1.0f, 0.12 }, { 0.0f, 0.06 }, { 2.9f, 0.11 } };
    for (const auto& c : cases)
    {
        VoiceRig rig;
        rig.setEnvelopes (3.0f, 5.0f, 5.0f, 5.0f);
        rig.values.model = c.model;
        rig.values.porta = 9.0f; // a slide ignores the portamento time
        rig.noteOn (48);
        const auto ctx = plainContext ((int) c.model);
        render (ctx, rig.voice, 1000); // still in the attack
        const auto ampBefore = rig.voice.ampEnvelope;
        const double timeBefore = rig.voice.timeSinceNoteOn;
        const double from = rig.voice.frequency;

        // Sliding onto a held voice shows the new note but leaves the envelopes and the note clock
        // untouched.
        rig.noteOn (60, true);
        EXPECT_EQ (rig.voice.ampEnvelope.state, ampBefore.state);
        EXPECT_EQ (rig.voice.ampEnvelope.level, ampBefore.level);
        EXPECT_EQ (rig.voice.timeSinceNoteOn, timeBefore);
        EXPECT_EQ (rig.displayedNote.load(), 60);
        EXPECT_NEAR (glideShareAfter (rig.voice, ctx, c.seconds, from), 1.0 - std::exp (-1.0), 0.002)
            << "model " << c.model;
        // The note clock keeps running through the slide.
        EXPECT_GT (rig.voice.timeSinceNoteOn, timeBefore + c.seconds * 0.99);
    }
}

TEST (VoiceAllocation, SlideOntoAReleasedVoiceJumpsAndRetriggers)
{
    VoiceRig rig;
    rig.setEnvelopes (0.0f, 5.0f, 10.0f, 5.0f);
    rig.noteOn (48);
    render (plainContext (2), rig.voice, 500);
    rig.noteOff();
    rig.noteOn (60, true);
    // A slide onto a released voice acts as a plain note-on. A glide coefficient of 1 makes the
    // pitch jump, and both envelopes restart.
    EXPECT_EQ (rig.voice.frequency, rig.voice.targetFrequency);
    EXPECT_EQ (rig.voice.glideCoefficient, 1.0);
    EXPECT_EQ (rig.voice.ampEnvelope.state, Envelope::State::attack);
    EXPECT_EQ (rig.voice.filterEnvelope.state, Envelope::State::attack);
    EXPECT_EQ (rig.voice.timeSinceNoteOn, 0.0);
    EXPECT_TRUE (rig.voice.active);
}

TEST (VoiceAllocation, AccentAmountFromTheAccentKnob)
{
    struct Case
    {
        float knob;
        bool accent;
        float amount;
    };
    // An accented note gets knob / 10 (6 gives 0.6, 10 gives 1.0). An unaccented note gets 0
    // whatever the knob says.
    const Case cases[]{ { 6.0f, true, 0.6f }, { 6.0f, false, 0.0f }, { 10.0f, true, 1.0f }, { 0.0f, true, 0.0f } };
    for (const auto& c : cases)
    {
        VoiceRig rig;
        rig.values.mixAccent = c.knob;
        rig.noteOn (48, false, c.accent);
        EXPECT_FLOAT_EQ (rig.voice.accentAmount, c.amount);
    }
}

TEST (VoiceAllocation, NoteOffReleasesAndKeepsTheNote)
{
    juce::ScopedNoDenormals noDenormals;
    VoiceRig rig;
    rig.setEnvelopes (0.0f, 5.0f, 10.0f, 0.0f);
    rig.noteOn (50);
    const auto ctx = plainContext (0);
    render (ctx, rig.voice, 4800);
    rig.noteOff();
    EXPECT_FALSE (rig.voice.active);
    // noteOff clears active and the displayed note but keeps voice.note.
    EXPECT_EQ (rig.voice.note, 50);
    EXPECT_EQ (rig.displayedNote.load(), -1);
    EXPECT_EQ (rig.voice.ampEnvelope.state, Envelope::State::release);
    EXPECT_EQ (rig.voice.filterEnvelope.state, Envelope::State::release);

    // It falls silent and free after the release and the gain's fade.
    int samples = 0;
    // Capped at 48000 samples so a voice that never frees still ends the loop. The check below
    // expects under half that.
    while (!isVoiceFree (rig.voice) && samples < 48000)
    {
        renderVoiceSample (ctx, rig.voice);
        ++samples;
    }
    EXPECT_TRUE (isVoiceFree (rig.voice));
    EXPECT_LT (samples, 24000);

    // Releasing a voice that is not held is harmless.
    rig.noteOff();
    // A second noteOff on an idle voice must not restart a release: the output stays below 1e-5
    // and the envelope stays idle.
    EXPECT_LT (std::abs (renderVoiceSample (ctx, rig.voice)), 1.0e-5f);
    EXPECT_EQ (rig.voice.ampEnvelope.state, Envelope::State::idle);
}
