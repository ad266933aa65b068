/*
 * Forwards note-on and note-off for one voice to the free voice functions, dropping an
 * out-of-range index; note-on passes the portamento, model, accent mix and sample rate read at the
 * moment of the call.
 */
#include "ZQ418Processor.h"

int ZQ418Processor::findVoiceForNote (int note) { return ::findVoiceForNote (voices, note); }

void ZQ418Processor::voiceNoteOn (int voiceIndex, int note, bool slide, bool accent)
{
    if (voiceIndex < 0 || voiceIndex >= numVoices)
        return;

    NoteOnValues values;
    values.porta = audioParams.porta.get();
    values.model = audioParams.model.get();
    values.mixAccent = audioParams.mixAcc.get();
    values.sampleRate = currentSampleRate;

    ::voiceNoteOn (voices[(size_t) voiceIndex], voiceNotes[(size_t) voiceIndex], noteAgeCounter, note, slide, accent,
                   values);
}

void ZQ418Processor::voiceNoteOff (int voiceIndex)
{
    if (voiceIndex < 0 || voiceIndex >= numVoices)
        return;

    ::voiceNoteOff (voices[(size_t) voiceIndex], voiceNotes[(size_t) voiceIndex]);
}
