#include "Voice.h"

#include <cmath>

int findVoiceForNote (const std::array<Voice, numVoices>& voices, int note)
{
    // A repeated key reuses its voice; one that was released does not match.
    for (int i = 0; i < numVoices; ++i)
        if (voices[(size_t) i].active && voices[(size_t) i].note == note)
            return i;

    for (int i = 0; i < numVoices; ++i)
        if (isVoiceFree (voices[(size_t) i]))
            return i;

    // Steal the oldest note, held or released alike; the lower index wins a tie.
    int oldest = 0;
    for (int i = 1; i < numVoices; ++i)
        if (voices[(size_t) i].ageStamp < voices[(size_t) oldest].ageStamp)
            oldest = i;
    return oldest;
}

double noteFrequency (int note)
{
    // Stretch tuning in cents: -3/12 per semitone below note 48, +8.9/12 above.
    const auto fromC3 = (std::int64_t) note - 48;
    float cents = fromC3 <= 0 ? (float) -fromC3 * -3.0f : (float) fromC3 * 8.9f;
    cents = cents / 12.0f;
    return std::pow (2.0, ((double) ((std::int64_t) note - 69) + (double) cents / 100.0) / 12.0) * 440.0;
}

namespace
{
constexpr float portaKnob[]{ 2.0f, 5.0f, 8.0f };
constexpr float portaSeconds[]{ 0.04f, 0.14f, 0.58f };

float glideSeconds (bool slide, float porta, float modelValue)
{
    float seconds;
    if (slide)
    {
        // Each model's own slide time.
        const int model = (int) modelValue;
        seconds = model == 2 ? 0.11f : (model == 1 ? 0.12f : 0.06f);
    }
    else
    {
        seconds = piecewiseLinear (portaKnob, portaSeconds, porta);
    }
    return seconds > 0.005f ? seconds : 0.005f;
}
} // namespace

void voiceNoteOn (Voice& v, std::atomic<std::int32_t>& displayedNote, std::int64_t& noteAgeCounter, int note,
                  bool slide, bool accent, const NoteOnValues& values)
{
    const bool wasActive = v.active;

    v.note = note;
    noteAgeCounter += 1;
    v.ageStamp = noteAgeCounter;
    v.targetFrequency = noteFrequency (note);

    // Only a voice that is still held glides; a fresh note starts on its pitch.
    if ((slide || values.porta > 0.05f) && wasActive)
    {
        const float seconds = glideSeconds (slide, values.porta, values.model);
        v.glideCoefficient = 1.0 - std::exp (-1.0 / ((double) seconds * values.sampleRate));
    }
    else
    {
        v.frequency = v.targetFrequency;
        v.glideCoefficient = 1.0;
    }

    v.accentAmount = accent ? values.mixAccent / 10.0f : 0.0f;

    // A slide onto a held voice is legato: envelopes and LFO fade-in run on.
    if (!(slide && wasActive))
    {
        v.ampEnvelope.trigger();
        v.filterEnvelope.trigger();
        v.timeSinceNoteOn = 0.0;
    }

    v.active = true;
    displayedNote.store (note);
}

void voiceNoteOff (Voice& v, std::atomic<std::int32_t>& displayedNote)
{
    v.active = false;
    displayedNote.store (-1);
    v.filterEnvelope.release();
    v.ampEnvelope.release();
}
