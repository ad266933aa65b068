#include "ZQ418Editor.h"

#include "ZQ418Processor.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Beats per step of the "seq_div" choices. The sequencer's clock keeps them
// in single precision; the file is laid out from the exact fractions.
constexpr std::array<double, 15> exportDivisionBeats{ 1.0 / 12.0, 1.0 / 8.0, 1.0 / 6.0, 1.0 / 4.0, 1.0 / 3.0,
                                                      1.0 / 2.0,  2.0 / 3.0, 3.0 / 4.0, 1.0,       5.0 / 4.0,
                                                      4.0 / 3.0,  3.0 / 2.0, 2.0,       3.0,       4.0 };
static_assert (exportDivisionBeats.size() == divisionBeats.size());

constexpr int ticksPerQuarterNote = 960;
constexpr int accentedVelocity = 118;
constexpr int plainVelocity = 92;
constexpr const char* patternFileName = "zq418_pattern.mid";

// One step of the exported pattern, the same in every repetition.
struct ExportStep
{
    bool hasNote = false;
    int note = 0; // as played; the file keeps its low seven bits
    bool accent = false;
    bool slidesOn = false; // the next step slides into a note
};

using ExportSteps = std::array<ExportStep, 16>;

// The smallest number of passes that fills whole 4/4 bars; one pass when no
// count up to 16 does.
int repeatsForWholeBars (double passBeats)
{
    for (int r = 1; r <= 16; ++r)
    {
        const double bars = r * passBeats / 4.0;
        if (std::abs (bars - std::round (bars)) <= 1.0e-6 && bars >= 1.0 - 1.0e-6)
            return r;
    }
    return 1;
}

// What the sequencer last played. Each field is read once, so a record the
// audio thread rewrites meanwhile cannot disagree with itself here.
ExportSteps stepsFromLivePattern (const std::array<LiveStep, 16>& live, int length)
{
    struct Record
    {
        int note, accent, slide, gate;
    };
    std::array<Record, 16> records{};
    for (int k = 0; k < length; ++k)
    {
        const auto& r = live[(size_t) k];
        records[(size_t) k] = { r.note.load(), r.accent.load(), r.slide.load(), r.gate.load() };
    }

    ExportSteps steps;
    for (int k = 0; k < length; ++k)
    {
        const auto& record = records[(size_t) k];
        const auto& next = records[(size_t) ((k + 1) % length)];
        auto& step = steps[(size_t) k];
        step.hasNote = record.gate != 0 && record.note >= 0;
        step.note = record.note;
        step.accent = record.accent != 0;
        step.slidesOn = next.gate != 0 && next.slide != 0;
    }
    return steps;
}

bool anyStepPlayed (const std::array<LiveStep, 16>& live, int length)
{
    for (int k = 0; k < length; ++k)
        if (live[(size_t) k].note.load() >= 0)
            return true;
    return false;
}

// The pattern as the sequencer would play it from these banks in the given
// key, through the sequencer's own lane and note rules.
ExportSteps stepsFromBanks (const PatternBankStore& banks, const StepSettings& settings, int key, bool minor,
                            int length)
{
    const int row = rowForMode (settings.mode);
    ExportSteps steps;
    for (int k = 0; k < length; ++k)
    {
        const auto lanes = findStepLanes (banks, settings, k);
        const auto nextLanes = findStepLanes (banks, settings, (k + 1) % length);
        auto& step = steps[(size_t) k];
        step.hasNote = lanes.gate != 0;
        step.note = stepNoteNumber (key, banks.noteIndex[row][k], banks.octave[row][k], minor);
        step.accent = lanes.accent;
        step.slidesOn = nextLanes.gate != 0 && nextLanes.slide;
    }
    return steps;
}

int pitchOf (const ExportStep& step) { return step.note & 0x7f; }
} // namespace

juce::File ZQ418Editor::writePatternMidiFile()
{
    const auto readInt = [this] (const char* id) { return (int) getRawParameter (id); };

    StepSettings settings;
    settings.mode = readInt (ParamIds::seqMode);
    settings.notes = readInt (ParamIds::seqNotes);
    settings.accent = readInt (ParamIds::seqAccent);
    settings.slide = readInt (ParamIds::seqSlide);
    const int length = juce::jlimit (1, 16, readInt (ParamIds::seqLength));
    const int key = juce::jlimit (0, 11, readInt (ParamIds::seqKey));
    const int division = juce::jlimit (0, (int) exportDivisionBeats.size() - 1, readInt (ParamIds::seqDiv));
    const double gate = juce::jlimit (0.05, 0.98, readInt (ParamIds::seqGate) / 100.0);

    const double stepBeats = exportDivisionBeats[(size_t) division];
    const double passBeats = length * stepBeats;
    const int repeats = repeatsForWholeBars (passBeats);
    const double totalBeats = repeats * passBeats;

    ExportSteps steps;
    if (anyStepPlayed (processorRef.livePattern, length))
    {
        steps = stepsFromLivePattern (processorRef.livePattern, length);
    }
    else
    {
        // A private copy of the newest banks: the live store belongs to the
        // audio thread.
        PatternBankStore banks;
        const auto blob = processorRef.copyNewestBanks();
        banks.readFrom (blob.data());
        const bool minor = getRawParameter (ParamIds::seqMinor) > 0.5f;
        steps = stepsFromBanks (banks, settings, key, minor, length);
    }

    const auto noteStart = [&] (int pass, int k) { return pass * passBeats + k * stepBeats; };

    juce::MidiMessageSequence sequence;
    for (int p = 0; p < repeats; ++p)
    {
        for (int k = 0; k < length; ++k)
        {
            const auto& step = steps[(size_t) k];
            if (!step.hasNote)
                continue;

            const double start = noteStart (p, k);
            double end = start + gate * stepBeats;
            if (step.slidesOn)
            {
                const auto& next = steps[(size_t) ((k + 1) % length)];
                // A slide into the same pitch hands over at the next note-on:
                // overlapping it would leave one note where there are two.
                // The next start is worked out exactly as that note's own, so
                // the note-off lands on the same tick and sorts before it.
                if (next.hasNote && pitchOf (next) == pitchOf (step))
                    end = k + 1 < length ? noteStart (p, k + 1) : noteStart (p + 1, 0);
                else
                    end = start + 1.02 * stepBeats;
            }
            end = std::min (totalBeats - 0.01, end);

            const int pitch = pitchOf (step);
            sequence.addEvent (juce::MidiMessage (0x90, pitch, step.accent ? accentedVelocity : plainVelocity,
                                                  start * ticksPerQuarterNote));
            sequence.addEvent (juce::MidiMessage (0x80, pitch, 0, end * ticksPerQuarterNote));
        }
    }
    sequence.updateMatchedPairs();

    juce::MidiFile midiFile;
    midiFile.setTicksPerQuarterNote (ticksPerQuarterNote);
    midiFile.addTrack (sequence);

    auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (patternFileName);
    if (file.exists())
        file.deleteFile();

    juce::FileOutputStream out (file, 32768);
    if (out.openedOk())
    {
        // The stream opens an existing file at its end; when the old file
        // could not be deleted, its content must not stay behind the new one.
        out.setPosition (0);
        out.truncate();
        midiFile.writeTo (out, 1);
        out.flush();
    }
    return file;
}

void ZQ418Editor::dragPatternAsMidi()
{
    const auto file = writePatternMidiFile();
    // Without a window to drag from this simply does not start.
    performExternalDragDropOfFiles ({ file.getFullPathName() }, false, this);
    showStatus ("DRAG MIDI OUT");
}
