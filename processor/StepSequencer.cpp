/*
 * Turns the pattern banks and sequencer parameters into one step's note. The row comes from
 * "seq_mode", gate, accent and slide from findStepLanes, and the pitch from the key, a scale and
 * the row's note index and octave. triggerStep records what it plays in livePattern and drives
 * voice 0. nextStepSlides looks one step ahead within "seq_length".
 */
#include "ZQ418Processor.h"

namespace
{
int clampIndex (int value, int last) { return value < 0 ? 0 : (value > last ? last : value); }
} // namespace

float beatsPerStep (int divisionIndex)
{
    return divisionBeats[(size_t) clampIndex (divisionIndex, (int) divisionBeats.size() - 1)];
}

// Masking with 15 wraps rather than clamps: mode 17 gives index 0 like mode 1, and mode 0 gives
// index 15.
int rowForMode (int seqMode) { return modeToRow[(size_t) ((seqMode - 1) & 15)]; }

int scaleDegree (std::int32_t noteIndex)
{
    // C++'s remainder keeps the sign of the dividend; a negative index from a
    // foreign blob must still land inside the table.
    const auto r = noteIndex % 12;
    // E.g. index -13 leaves -1, which becomes 11.
    return r < 0 ? r + 12 : r;
}

int stepNoteNumber (int key, std::int32_t noteIndex, std::int32_t octave, bool minor)
{
    const auto& scale = minor ? minorScale : majorScale;
    return key + scale[(size_t) scaleDegree (noteIndex)] + 12 * (octave + 3);
}

StepLanes findStepLanes (const PatternBankStore& banks, const StepSettings& settings, int step)
{
    const int s = clampIndex (step, 15);
    const int row = rowForMode (settings.mode);
    StepLanes lanes;

    // A built-in row plays its own accent and slide lanes as stored; any other row reads the
    // density row chosen by "seq_notes" and thins its marks.
    if (banks.isBuiltIn[row] != 0)
    {
        lanes.gate = banks.builtInGate[row][s];
        lanes.accent = banks.builtInAccent[row][s] != 0;
        lanes.slide = banks.builtInSlide[row][s] != 0;
    }
    else
    {
        const int d = clampIndex (settings.notes - 1, 15);
        lanes.gate = banks.densityGate[d][s];
        // With "seq_accent" 30, step 4 (mask 28) keeps its accent and step 5 (mask 35) loses it;
        // at 100 every density accent stays.
        lanes.accent = banks.densityAccent[d][s] != 0 && accentMask (s) < settings.accent;
        lanes.slide = banks.densitySlide[d][s] != 0 && slideMask (s) < settings.slide;
    }
    return lanes;
}

namespace
{
StepSettings readStepSettings (const ParameterReaders& param)
{
    StepSettings settings;
    settings.mode = (int) param.seqMode.get();
    settings.notes = (int) param.seqNotes.get();
    settings.accent = (int) param.seqAccent.get();
    settings.slide = (int) param.seqSlide.get();
    return settings;
}
} // namespace

void ZQ418Processor::triggerStep (int step)
{
    step = clampIndex (step, 15);
    const auto settings = readStepSettings (audioParams);
    const int seqKey = clampIndex ((int) audioParams.seqKey.get(), 11);
    const auto lanes = findStepLanes (patternBanks, settings, step);
    auto& record = livePattern[(size_t) step];

    if (lanes.gate == 0)
    {
        // A rest keeps the record's accent and slide from the last note.
        record.gate.store (0);
        record.note.store (-1);
        if (voices[0].active)
            voiceNoteOff (0);
        return;
    }

    const bool minor = audioParams.seqMinor.get() > 0.5f;
    // The held MIDI note transposes the pattern; without one, "seq_key".
    const int key = lastMidiNote >= 0 ? lastMidiNote % 12 : seqKey;
    const int row = rowForMode (settings.mode);
    const int note = stepNoteNumber (key, patternBanks.noteIndex[row][step], patternBanks.octave[row][step], minor);

    record.note.store (note);
    record.gate.store (lanes.gate);
    record.accent.store (lanes.accent ? 1 : 0);
    record.slide.store (lanes.slide ? 1 : 0);

    voiceNoteOn (0, note, lanes.slide, lanes.accent);
}

bool ZQ418Processor::nextStepSlides (int step)
{
    const int rawLength = (int) audioParams.seqLength.get();
    // With "seq_length" 0 or below every look-ahead lands on step 0; with 8, step 7 looks ahead to
    // step 0.
    const int length = rawLength > 1 ? (rawLength < 16 ? rawLength : 16) : 1;
    const int next = (clampIndex (step, 15) + 1) % length;

    const auto lanes = findStepLanes (patternBanks, readStepSettings (audioParams), next);
    // A slide mark on a rest does not count.
    return lanes.gate != 0 && lanes.slide;
}
