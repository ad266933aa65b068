#include "ProcessorHarness.h"
#include "TestHome.h"
#include "ZQ418Editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

namespace
{
// Banks reach the processor as a state whose "banks" carries them.
void applyBanks (ZQ418Processor& p, const PatternBankBlob& blob)
{
    juce::XmlElement state ("PARAMS");
    state.setAttribute ("banks", juce::Base64::toBase64 (blob.data(), blob.size()));
    p.applyStateXml (state);
}

void applyBanks (ZQ418Processor& p, const PatternBankStore& store)
{
    PatternBankBlob blob;
    store.writeTo (blob.data());
    applyBanks (p, blob);
}

struct Settings
{
    int length = 16;
    int division = 3; // "1/16"
    int gate = 80;
    int key = 0;
    bool minor = false;
};

void applySettings (ZQ418Processor& p, const Settings& s)
{
    setParam (p, "seq_mode", 1.0f);
    setParam (p, "seq_length", (float) s.length);
    setParam (p, "seq_div", (float) s.division);
    setParam (p, "seq_gate", (float) s.gate);
    setParam (p, "seq_key", (float) s.key);
    setParam (p, "seq_minor", s.minor ? 1.0f : 0.0f);
}

struct ExportRig
{
    TestHome home;
    ZQ418Processor processor;
    ZQ418Editor editor{ processor };

    ExportRig (const TestRow& row, const Settings& settings)
    {
        applySettings (processor, settings);
        applyBanks (processor, storeWithRow (row));
    }
};

struct Event
{
    int tick, status, note, velocity;
    bool operator== (const Event& o) const
    {
        return tick == o.tick && status == o.status && note == o.note && velocity == o.velocity;
    }
};

// The file as a MIDI reader sees it: format, resolution, one track, its
// channel events in order (the end-of-track event left out).
std::vector<Event> readEvents (const juce::File& file)
{
    juce::FileInputStream in (file);
    juce::MidiFile midi;
    int format = -1;
    EXPECT_TRUE (in.openedOk());
    EXPECT_TRUE (midi.readFrom (in, false, &format));
    EXPECT_EQ (format, 1);
    EXPECT_EQ (midi.getTimeFormat(), 960);
    EXPECT_EQ (midi.getNumTracks(), 1);
    std::vector<Event> events;
    if (midi.getNumTracks() != 1)
        return events;
    for (const auto* holder : *midi.getTrack (0))
    {
        const auto& m = holder->message;
        if (m.isMetaEvent())
            continue;
        const auto* raw = m.getRawData();
        events.push_back ({ (int) m.getTimeStamp(), raw[0], raw[1], raw[2] });
    }
    return events;
}

struct Note
{
    int start, end, pitch, velocity;
    bool operator== (const Note& o) const
    {
        return start == o.start && end == o.end && pitch == o.pitch && velocity == o.velocity;
    }
};

std::ostream& operator<< (std::ostream& os, const Note& n)
{
    return os << "{" << n.start << ".." << n.end << " p" << n.pitch << " v" << n.velocity << "}";
}

// The notes a receiving instrument would play: a note-off ends the sounding
// note of its pitch. Offs with nothing sounding and ons over a sounding note
// of the same pitch are counted apart: a clean file has neither.
struct Playback
{
    std::vector<Note> notes;
    int strayNoteOffs = 0;
    int onsOverSoundingNotes = 0;
    int unendedNotes = 0;
};

Playback play (const std::vector<Event>& events)
{
    Playback out;
    std::map<int, Note> sounding;
    for (const auto& e : events)
    {
        if (e.status == 0x90)
        {
            if (sounding.count (e.note) != 0)
                ++out.onsOverSoundingNotes;
            sounding[e.note] = { e.tick, -1, e.note, e.velocity };
        }
        else if (e.status == 0x80)
        {
            auto it = sounding.find (e.note);
            if (it == sounding.end())
            {
                ++out.strayNoteOffs;
                continue;
            }
            it->second.end = e.tick;
            out.notes.push_back (it->second);
            sounding.erase (it);
        }
    }
    out.unendedNotes = (int) sounding.size();
    std::stable_sort (out.notes.begin(), out.notes.end(),
                      [] (const Note& a, const Note& b) { return a.start < b.start; });
    return out;
}

std::vector<std::uint8_t> fileBytes (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    const auto* b = static_cast<const std::uint8_t*> (data.getData());
    return { b, b + data.getSize() };
}

juce::File patternFile()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zq418_pattern.mid");
}

// Ticks per step of the "seq_div" choices at 960 per quarter note.
constexpr int stepTicks[15]{ 80, 120, 160, 240, 320, 480, 640, 720, 960, 1200, 1280, 1440, 1920, 2880, 3840 };
} // namespace

TEST (PatternMidiExport, ASmallPatternWritesExactlyTheseBytes)
{
    // Two steps of "1/4" fill one bar in two passes. Both steps slide, so
    // each note overlaps the next by 0.02 beats, and the very last one is cut
    // 0.01 beats before the bar's end. Step 0 is accented.
    TestRow row;
    row.gate[0] = row.gate[1] = 1;
    row.accent[0] = 1;
    row.slide[0] = row.slide[1] = 1;
    row.noteIndex[1] = 2; // two semitones up
    row.octave[1] = 1;
    ExportRig rig (row, { 2, 8, 80, 0, false });

    const auto file = rig.editor.writePatternMidiFile();
    EXPECT_EQ (file, patternFile());

    const std::vector<std::uint8_t> expected{
        'M',  'T',  'h',  'd',  0,   0, 0, 6,  0, 1, 0, 1, 0x03, 0xc0, // header, 960 ppq
        'M',  'T',  'r',  'k',  0,   0, 0, 38,                         // one track
        0x00, 0x90, 36,   118,                                         // 0: C2 accented
        0x87, 0x40, 50,   92,                                          // 960: D3
        0x13, 0x80, 36,   0,                                           // 979: C2 off
        0x87, 0x2d, 0x90, 36,   118,                                   // 1920: C2 again
        0x13, 0x80, 50,   0,                                           // 1939: D3 off
        0x87, 0x2d, 0x90, 50,   92,                                    // 2880: D3 again
        0x13, 0x80, 36,   0,                                           // 2899: C2 off
        0x87, 0x23, 50,   0,                                           // 3830: D3 off, cut
        0x00, 0xff, 0x2f, 0x00,                                        // end of track
    };
    EXPECT_EQ (fileBytes (file), expected);
}

TEST (PatternMidiExport, AnEmptyPatternIsAValidFileWithAnEmptyTrack)
{
    ExportRig rig (TestRow{}, {});
    const auto file = rig.editor.writePatternMidiFile();
    const std::vector<std::uint8_t> expected{ 'M',  'T', 'h', 'd', 0,   0, 0, 6, 0, 1,    0,    1,    0x03,
                                              0xc0, 'M', 'T', 'r', 'k', 0, 0, 0, 4, 0x00, 0xff, 0x2f, 0 };
    EXPECT_EQ (fileBytes (file), expected);
    EXPECT_TRUE (readEvents (file).empty());
}

TEST (PatternMidiExport, ThePatternRepeatsToWholeBars)
{
    struct Case
    {
        int length;
        int division;
        int passes;
        bool wholeBars = true;
    };
    const Case cases[]{
        { 16, 3, 1 },       // 16 x 1/16: one bar
        { 3, 3, 16 },       // 3 x 1/16: three bars
        { 5, 0, 1, false }, // 5 x 1/32t never fills a bar: one pass
        { 12, 0, 4 },       // 12 x 1/32t: a beat, four to the bar
        { 3, 4, 4 },        // 3 x 1/8t: a beat
        { 6, 7, 8 },        // 6 x 3/16: 4.5 beats, nine bars in eight passes
        { 7, 9, 16 },       // 7 x 5/16: 8.75 beats, 35 bars
        { 5, 6, 6 },        // 5 x 1/4t: 10/3 beats, five bars
        { 1, 14, 1 },       // one whole-note step
        { 1, 13, 4 },       // one 3/4 step: three bars
        { 16, 14, 1 },      // sixteen bars
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.length << " steps of division " << c.division);
        ExportRig rig (allGates(), { c.length, c.division, 50, 0, false });
        const auto playback = play (readEvents (rig.editor.writePatternMidiFile()));

        const int steps = c.passes * c.length;
        const int ticks = stepTicks[c.division];
        EXPECT_EQ (playback.strayNoteOffs + playback.onsOverSoundingNotes + playback.unendedNotes, 0);
        ASSERT_EQ ((int) playback.notes.size(), steps);
        for (int i = 0; i < steps; ++i)
        {
            EXPECT_EQ (playback.notes[(size_t) i].start, i * ticks) << i;
            EXPECT_EQ (playback.notes[(size_t) i].end, i * ticks + ticks / 2) << i;
        }
        EXPECT_EQ (steps * ticks % 3840 == 0, c.wholeBars);
    }
}

TEST (PatternMidiExport, GateLengthsAreHeldBetweenATenthAndAlmostAStep)
{
    struct Case
    {
        int gate;     // "seq_gate" percent
        int firstEnd; // ticks, a 1/16 step being 240
        int lastEnd;  // the last note of the bar, 3600 + its length, cut at 3830
    };
    const Case cases[]{
        { 10, 24, 3624 },  { 50, 120, 3720 },  { 80, 192, 3792 },  { 97, 233, 3830 },
        { 98, 235, 3830 }, { 150, 235, 3830 }, { 200, 235, 3830 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "gate " << c.gate);
        ExportRig rig (allGates(), { 16, 3, c.gate, 0, false });
        const auto playback = play (readEvents (rig.editor.writePatternMidiFile()));
        ASSERT_EQ (playback.notes.size(), 16u);
        EXPECT_EQ (playback.notes.front().end, c.firstEnd);
        EXPECT_EQ (playback.notes.back().start, 3600);
        EXPECT_EQ (playback.notes.back().end, c.lastEnd);
    }
}

TEST (PatternMidiExport, TheLastNoteIsCutJustBeforeTheEnd)
{
    // 12 steps of "1/32t" (80 ticks) at 98 %: the last note would end at
    // 3838.4, past the cut at 3840 - 9.6.
    ExportRig rig (allGates(), { 12, 0, 98, 0, false });
    const auto playback = play (readEvents (rig.editor.writePatternMidiFile()));
    ASSERT_EQ (playback.notes.size(), 48u);
    EXPECT_EQ (playback.notes[46].end, 3680 + 78);
    EXPECT_EQ (playback.notes[47].start, 3760);
    EXPECT_EQ (playback.notes[47].end, 3830);
}

namespace
{
// The notes a receiving instrument plays from the exported file, which
// leaves no note-off stray, no note started twice and none unended.
void expectPlayedNotes (const TestRow& row, const Settings& settings, const std::vector<Note>& expected)
{
    ExportRig rig (row, settings);
    const auto playback = play (readEvents (rig.editor.writePatternMidiFile()));
    EXPECT_EQ (playback.notes, expected);
    EXPECT_EQ (playback.strayNoteOffs, 0);
    EXPECT_EQ (playback.onsOverSoundingNotes, 0);
    EXPECT_EQ (playback.unendedNotes, 0);
}
} // namespace

TEST (PatternMidiExport, SlidesOverlapOtherPitchesAndHandOverOnTheSamePitch)
{
    // Two steps of "1/4" in two passes, the second sliding in from the
    // first, which plays the root.
    struct Case
    {
        const char* name;
        int noteIndex, octave; // of the second step
        std::vector<Note> expected;
    };
    const Case cases[]{
        { "into another pitch: 0.02 steps of overlap",
          4, // E
          0,
          { { 0, 979, 36, 92 }, { 960, 1440, 40, 92 }, { 1920, 2899, 36, 92 }, { 2880, 3360, 40, 92 } } },
        { "into the same pitch: the first ends where the second begins",
          1, // the same semitone as index 0
          0,
          { { 0, 960, 36, 92 }, { 960, 1440, 36, 92 }, { 1920, 2880, 36, 92 }, { 2880, 3360, 36, 92 } } },
        { "an octave apart is another pitch",
          0,
          1,
          { { 0, 979, 36, 92 }, { 960, 1440, 48, 92 }, { 1920, 2899, 36, 92 }, { 2880, 3360, 48, 92 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestRow row;
        row.gate[0] = row.gate[1] = 1;
        row.slide[1] = 1;
        row.noteIndex[1] = c.noteIndex;
        row.octave[1] = c.octave;
        expectPlayedNotes (row, { 2, 8, 50, 0, false }, c.expected);
    }

    {
        SCOPED_TRACE ("a single step sliding into itself");
        TestRow row;
        row.gate[0] = 1;
        row.slide[0] = 1;
        row.accent[0] = 1;
        expectPlayedNotes (
            row, { 1, 13, 50, 0, false },
            { { 0, 2880, 36, 118 }, { 2880, 5760, 36, 118 }, { 5760, 8640, 36, 118 }, { 8640, 11510, 36, 118 } });
    }
    {
        SCOPED_TRACE ("across the pass boundary into the same pitch");
        TestRow row;
        row.gate[0] = row.gate[3] = 1;
        row.slide[0] = 1;
        expectPlayedNotes (row, { 4, 3, 50, 0, false },
                           { { 0, 120, 36, 92 },
                             { 720, 960, 36, 92 },
                             { 960, 1080, 36, 92 },
                             { 1680, 1920, 36, 92 },
                             { 1920, 2040, 36, 92 },
                             { 2640, 2880, 36, 92 },
                             { 2880, 3000, 36, 92 },
                             { 3600, 3830, 36, 92 } });
    }
}

TEST (PatternMidiExport, RebuiltNotesFollowKeyScaleAndLanes)
{
    // Note indices 0, 3, 4, 11 and -1 (a foreign blob) in octaves 0, 0, -1,
    // 2 and 0; accents on steps 1 and 3.
    TestRow row;
    const int indices[]{ 0, 3, 4, 11, -1 };
    const int octaves[]{ 0, 0, -1, 2, 0 };
    for (int s = 0; s < 5; ++s)
    {
        row.gate[s] = s == 4 ? 2 : 1;
        row.noteIndex[s] = indices[s];
        row.octave[s] = octaves[s];
    }
    row.accent[1] = row.accent[3] = 1;

    struct Case
    {
        int key;
        bool minor;
        int pitches[5];
    };
    const Case cases[]{
        { 0, false, { 36, 38, 28, 71, 47 } },
        { 0, true, { 36, 39, 27, 71, 47 } },
        { 2, true, { 38, 41, 29, 73, 49 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "key " << c.key << (c.minor ? " minor" : " major"));
        ExportRig rig (row, { 5, 5, 50, c.key, c.minor });
        const auto playback = play (readEvents (rig.editor.writePatternMidiFile()));
        // 5 steps of 1/8: 2.5 beats, five bars in eight passes.
        ASSERT_EQ (playback.notes.size(), 40u);
        for (int s = 0; s < 5; ++s)
        {
            EXPECT_EQ (playback.notes[(size_t) s].pitch, c.pitches[s]) << s;
            EXPECT_EQ (playback.notes[(size_t) s].velocity, s == 1 || s == 3 ? 118 : 92) << s;
        }
    }
}

TEST (PatternMidiExport, DensityRowsAreThinnedAsTheSequencerThinsThem)
{
    // A random row (not built in) plays density row "seq_notes" - 1. Every
    // step of row 4 has a gate and an accent candidate; "seq_accent" 10 keeps
    // the accents whose mask (7 x step mod 100) is below 10: steps 0, 1, 15.
    PatternBankStore store;
    for (int s = 0; s < 16; ++s)
    {
        store.densityGate[4][s] = 1;
        store.densityAccent[4][s] = 1;
        store.densitySlide[4][s] = 1;
    }
    store.densityGate[3][2] = 1; // another row: not played
    TestHome home;
    ZQ418Processor p;
    ZQ418Editor editor (p);
    applySettings (p, { 16, 3, 50, 0, false });
    setParam (p, "seq_notes", 5.0f);
    setParam (p, "seq_accent", 10.0f);
    setParam (p, "seq_slide", 0.0f);
    applyBanks (p, store);

    const auto playback = play (readEvents (editor.writePatternMidiFile()));
    ASSERT_EQ (playback.notes.size(), 16u);
    for (int s = 0; s < 16; ++s)
    {
        EXPECT_EQ (playback.notes[(size_t) s].velocity, s == 0 || s == 1 || s == 15 ? 118 : 92) << s;
        EXPECT_EQ (playback.notes[(size_t) s].end - playback.notes[(size_t) s].start, 120) << s;
    }
}

TEST (PatternMidiExport, AnOldFileOrEmptyFolderOfThatNameIsReplaced)
{
    const std::vector<std::uint8_t> emptyFile{ 'M',  'T', 'h', 'd', 0,   0, 0, 6, 0, 1,    0,    1,    0x03,
                                               0xc0, 'M', 'T', 'r', 'k', 0, 0, 0, 4, 0x00, 0xff, 0x2f, 0 };
    {
        ExportRig rig (TestRow{}, {});
        juce::MemoryBlock junk;
        junk.setSize (10000, true);
        patternFile().replaceWithData (junk.getData(), junk.getSize());
        EXPECT_EQ (fileBytes (rig.editor.writePatternMidiFile()), emptyFile);
    }
    {
        ExportRig rig (TestRow{}, {});
        ASSERT_TRUE (patternFile().createDirectory());
        EXPECT_EQ (fileBytes (rig.editor.writePatternMidiFile()), emptyFile);
    }
}

TEST (PatternMidiExport, DraggingShowsTheStatusWithOrWithoutAFile)
{
    {
        ExportRig rig (allGates(), {});
        rig.editor.dragPatternAsMidi();
        EXPECT_EQ (rig.editor.statusText, "DRAG MIDI OUT");
        EXPECT_EQ (rig.editor.statusTicks, ZQ418Editor::statusLifetimeTicks);
        EXPECT_EQ (play (readEvents (patternFile())).notes.size(), 16u);
    }
    {
        // A folder of that name with something in it cannot be replaced.
        ExportRig rig (allGates(), {});
        ASSERT_TRUE (patternFile().createDirectory());
        ASSERT_TRUE (patternFile().getChildFile ("keep").replaceWithText ("x"));
        rig.editor.dragPatternAsMidi();
        EXPECT_EQ (rig.editor.statusText, "DRAG MIDI OUT");
        EXPECT_TRUE (patternFile().isDirectory());
    }
}

namespace
{
// Every step a note, rising a scale degree per step; step 1 accented.
TestRow risingRow()
{
    auto row = allGates();
    for (int s = 0; s < 16; ++s)
        row.noteIndex[s] = s % 12;
    row.accent[1] = 1;
    return row;
}

// The sequencer plays from step `from` for `steps` steps of "1/16" at 120
// beats per minute, with a MIDI note held (G: the pattern moves to key G).
void playSteps (ZQ418Processor& p, int from, int steps)
{
    TestPlayHead head;
    head.ppq = from * 0.25;
    setParam (p, "seq_on", 1.0f);
    // A step is 6000 samples; stop inside the last one.
    render (p, steps * 6000 - 3000, 500, { noteOn (0, 67) }, &head);
    setParam (p, "seq_on", 0.0f);
    render (p, 500, 500, { noteOff (0, 67) }, nullptr);
}

std::vector<int> exportedPitches (ZQ418Editor& editor)
{
    std::vector<int> pitches;
    const auto playback = play (readEvents (editor.writePatternMidiFile()));
    for (const auto& n : playback.notes)
        if (n.start < 16 * 240)
            pitches.push_back (n.pitch);
    return pitches;
}

// A processor ready to play the rising row, 16 steps of "1/16" in C.
struct PatternMidiExportAfterPlaying : ::testing::Test
{
    TestHome home;
    ZQ418Processor p;
    ZQ418Editor editor{ p };

    PatternMidiExportAfterPlaying()
    {
        p.prepareToPlay (48000.0, 500);
        applySettings (p, { 16, 3, 50, 0, false });
        applyBanks (p, storeWithRow (risingRow()));
    }
};
} // namespace

TEST_F (PatternMidiExportAfterPlaying, LiveRecordsOrBanksAsTheSequencerLeftThem)
{
    const std::vector<int> rebuiltInC{ 36, 36, 38, 38, 40, 41, 41, 43, 44, 44, 47, 47, 36, 36, 38, 38 };

    // Never played: rebuilt from the banks in "seq_key".
    EXPECT_EQ (exportedPitches (editor), rebuiltInC);

    // Three steps played with G held: those three, in G; the rest are rests.
    playSteps (p, 0, 3);
    EXPECT_EQ (exportedPitches (editor), (std::vector<int>{ 43, 43, 45 }));
    {
        const auto notes = play (readEvents (editor.writePatternMidiFile())).notes;
        ASSERT_EQ (notes.size(), 3u);
        EXPECT_EQ (notes[0].velocity, 92);
        EXPECT_EQ (notes[1].velocity, 118);
        EXPECT_EQ (notes[1].start, 240);
    }

    // A generation forgets what was played: rebuilt from the new banks, just
    // as a processor that never played exports them.
    p.generateRequested = true;
    render (p, 500, 500);
    ASSERT_FALSE (p.generateRequested.load());
    {
        ZQ418Processor fresh;
        ZQ418Editor freshEditor (fresh);
        applySettings (fresh, { 16, 3, 50, 0, false });
        applyBanks (fresh, p.copyNewestBanks());
        const auto expected = fileBytes (freshEditor.writePatternMidiFile());
        EXPECT_EQ (fileBytes (editor.writePatternMidiFile()), expected);
    }

    // Played again after the generation: only what was played since.
    applyBanks (p, storeWithRow (risingRow()));
    playSteps (p, 4, 2);
    const auto afterGeneration = play (readEvents (editor.writePatternMidiFile())).notes;
    ASSERT_EQ (afterGeneration.size(), 2u);
    EXPECT_EQ (afterGeneration[0].start, 4 * 240);
    EXPECT_EQ (afterGeneration[0].pitch, 43 + 4);
    EXPECT_EQ (afterGeneration[1].start, 5 * 240);
}

TEST_F (PatternMidiExportAfterPlaying, OnlyStepsOfTheCurrentLengthCountAsPlayed)
{
    // Steps 10 to 12 played in G.
    playSteps (p, 10, 3);
    EXPECT_EQ (exportedPitches (editor), (std::vector<int>{ 54, 54, 43 }));

    // With 8 steps none of them is inside the pattern: rebuilt, in C.
    setParam (p, "seq_length", 8.0f);
    const auto pitches = exportedPitches (editor);
    EXPECT_EQ (pitches, (std::vector<int>{ 36, 36, 38, 38, 40, 41, 41, 43, 36, 36, 38, 38, 40, 41, 41, 43 }));
}
