/*
 * Checks the per-block event list built from host MIDI and from sequencer steps. The tests cover
 * how raw messages are classified, where their offsets land, the cap on events per block, the
 * stable merge of the two runs, and which step index falls on which sample. Each test fills a
 * fresh list and compares its entries field by field against expected tuples.
 */
#include "BlockEventList.h"
#include "StepSequencer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Expected
{
    int offset;
    BlockEvent::Kind kind;
    int value;
    int velocity;
};

// Copies each entry's offset, kind, value and velocity into a plain vector so a whole list can be
// checked against one table.
std::vector<Expected> contents (const BlockEventList& list)
{
    std::vector<Expected> out;
    for (int i = 0; i < list.size(); ++i)
        out.push_back ({ list[i].sampleOffset, list[i].kind, list[i].value, list[i].velocity });
    return out;
}

void expectEvents (const BlockEventList& list, const std::vector<Expected>& expected)
{
    const auto got = contents (list);
    // Asserting the size first stops the test before the loop indexes past a short list; the trace
    // then names the failing entry.
    ASSERT_EQ (got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (got[i].offset, expected[i].offset);
        EXPECT_EQ (got[i].kind, expected[i].kind);
        EXPECT_EQ (got[i].value, expected[i].value);
        EXPECT_EQ (got[i].velocity, expected[i].velocity);
    }
}

constexpr auto on = BlockEvent::Kind::noteOn;
constexpr auto off = BlockEvent::Kind::noteOff;
constexpr auto step = BlockEvent::Kind::step;
} // namespace

TEST (BlockEventList, ClassifiesMidiMessagesByStatusAndLength)
{
    struct Case
    {
        const char* name;
        std::vector<juce::uint8> bytes;
        std::vector<Expected> events;
        int program;
    };
    // Every message sits at sample 7 of a 64-sample block, and the last field is the program
    // number appendMidiEvents returns, or -1 for none. A note-on with velocity 0 becomes a
    // note-off, a note-off always reports velocity 0, and the channel nibble of 0xc3 does not
    // affect the returned program.
    const Case cases[]{
        { "note-on", { 0x90, 60, 100 }, { { 7, on, 60, 100 } }, -1 },
        { "note-on, channel 16, accent velocity", { 0x9f, 61, 101 }, { { 7, on, 61, 101 } }, -1 },
        { "note-on with velocity 0 ends the note", { 0x90, 62, 0 }, { { 7, off, 62, 0 } }, -1 },
        { "note-off whatever its velocity", { 0x85, 63, 127 }, { { 7, off, 63, 0 } }, -1 },
        { "note-on cut short", { 0x90, 60 }, {}, -1 },
        { "note-off cut short", { 0x80, 60 }, {}, -1 },
        { "status byte alone", { 0x90 }, {}, -1 },
        { "controller", { 0xb0, 7, 100 }, {}, -1 },
        { "pitch bend", { 0xe0, 0, 64 }, {}, -1 },
        { "aftertouch", { 0xa0, 60, 30 }, {}, -1 },
        { "program change", { 0xc3, 5 }, {}, 5 },
        { "program change cut short", { 0xc0 }, {}, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MidiBuffer midi;
        midi.addEvent (c.bytes.data(), (int) c.bytes.size(), 7);
        BlockEventList list;
        EXPECT_EQ (appendMidiEvents (list, midi, 64), c.program);
        expectEvents (list, c.events);
    }
}

TEST (BlockEventList, ClampsMessagePositionsIntoTheBlock)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), -5);
    midi.addEvent (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 90), 100);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 900);
    BlockEventList list;
    appendMidiEvents (list, midi, 512);
    // Offsets outside the block are pulled in: -5 lands on 0, and 900 lands on 511, the last
    // sample of a 512-sample block.
    expectEvents (list, { { 0, on, 60, 90 }, { 100, on, 61, 90 }, { 511, off, 60, 0 } });
}

TEST (BlockEventList, StopsTakingMessagesAt190Events)
{
    juce::MidiBuffer midi;
    for (int i = 0; i < 200; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, i % 128, (juce::uint8) 90), i);
    // The program change comes after two hundred notes, so the list is already full and -1 is
    // returned.
    midi.addEvent (juce::MidiMessage::programChange (1, 9), 250);

    BlockEventList list;
    EXPECT_EQ (appendMidiEvents (list, midi, 512), -1);
    ASSERT_EQ (list.size(), maxBlockEvents);
    // Entries keep their arrival order, so the last one taken is the note at sample 189.
    EXPECT_EQ (list[189].sampleOffset, 189);

    // Nothing more fits: not even the step under the position.
    list.beginSecondRun();
    // With no current step (-1), step 0 would normally go at sample 0, but the full list takes
    // nothing.
    appendStepEvents (list, 0.0, 0.25, 24000.0, 16, -1, 512);
    EXPECT_EQ (list.size(), maxBlockEvents);

    // A program change before the cap is taken.
    juce::MidiBuffer early;
    // Placed first at sample 0, this program change is returned even though the notes behind it
    // overflow.
    early.addEvent (juce::MidiMessage::programChange (1, 4), 0);
    for (int i = 0; i < 200; ++i)
        early.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 1);
    BlockEventList second;
    EXPECT_EQ (appendMidiEvents (second, early, 512), 4);
}

TEST (BlockEventList, MergesMidiAndStepsByOffsetKeepingTheOrderOfTies)
{
    BlockEventList list;
    list.add ({ 10, on, 60, 100 });
    list.add ({ 10, off, 60, 0 });
    list.add ({ 300, on, 62, 100 });
    list.beginSecondRun();
    list.add ({ 0, step, 3, 0 });
    list.add ({ 10, step, 4, 0 });
    list.add ({ 200, step, 5, 0 });
    // Ties at offset 10 keep insertion order, with first-run entries ahead of the second run's:
    // note-on, note-off, then step 4.
    list.sortByOffset();
    expectEvents (list, { { 0, step, 3, 0 },
                          { 10, on, 60, 100 },
                          { 10, off, 60, 0 },
                          { 10, step, 4, 0 },
                          { 200, step, 5, 0 },
                          { 300, on, 62, 100 } });
}

TEST (BlockEventList, StepEventsFollowTheMusicalPosition)
{
    // 48 kHz: 24000 samples per beat at 120 bpm.
    struct Case
    {
        const char* name;
        double ppq, beatsPerStep, samplesPerBeat;
        int length, currentStep, numSamples;
        std::vector<Expected> events;
    };
    // A beat is 24000 samples here, so a sixteenth step of 0.25 beat lasts 6000 samples.
    const double bpm120 = 24000.0;
    const double sixteenth = divisionBeats[3];
    // For ppq 0.3 the step is 1 (0.3 / 0.25, floored), and the next boundary at 0.5 lies 0.2 beat,
    // or 4800 samples, away. A negative position wraps: -0.25 is step -1, which is 15 of 16, and
    // -0.5 with length 5 is step 3. A currentStep equal to the step under the position suppresses
    // the event at sample 0.
    const Case cases[]{
        { "start: step 0 at once, then every 6000 samples",
          0.0,
          sixteenth,
          bpm120,
          16,
          -1,
          13000,
          { { 0, step, 0, 0 }, { 6000, step, 1, 0 }, { 12000, step, 2, 0 } } },
        { "already on the step under the position",
          0.0,
          sixteenth,
          bpm120,
          16,
          0,
          13000,
          { { 6000, step, 1, 0 }, { 12000, step, 2, 0 } } },
        { "mid-step start plays that step at sample 0",
          0.3,
          sixteenth,
          bpm120,
          16,
          -1,
          6000,
          { { 0, step, 1, 0 }, { 4800, step, 2, 0 } } },
        { "a loop jumping back", 0.5, sixteenth, bpm120, 16, 9, 512, { { 0, step, 2, 0 } } },
        { "pre-roll: the step before 0 is the last",
          -0.25,
          sixteenth,
          bpm120,
          16,
          -1,
          6001,
          { { 0, step, 15, 0 }, { 6000, step, 0, 0 } } },
        { "pre-roll with length 5", -0.5, sixteenth, bpm120, 5, -1, 6001, { { 0, step, 3, 0 }, { 6000, step, 4, 0 } } },
        { "length 3 wraps", 0.5, sixteenth, bpm120, 3, 2, 12001, { { 6000, step, 0, 0 }, { 12000, step, 1, 0 } } },
        { "boundary a hair after the block start rounds to sample 0",
          0.2499999,
          sixteenth,
          bpm120,
          16,
          0,
          100,
          { { 0, step, 1, 0 } } },
        { "boundary exactly at the block end is the next block's", 0.0, sixteenth, bpm120, 16, 0, 6000, {} },
        { "boundaries half a sample away round up",
          0.375,
          1.0,
          4.0,
          16,
          0,
          10,
          { { 3, step, 1, 0 }, { 7, step, 2, 0 } } },
        { "more than 2^31 steps into the song",
          3.0e8 + 0.125 * 5.0,
          divisionBeats[1],
          bpm120,
          16,
          -1,
          10,
          { { 0, step, 5, 0 } } },
        { "a block of no samples", 0.0, sixteenth, bpm120, 16, -1, 0, { { 0, step, 0, 0 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BlockEventList list;
        list.beginSecondRun();
        // Boundaries round to the nearest sample. With 4 samples per beat from ppq 0.375, beats 1
        // and 2 lie 2.5 and 6.5 samples in and land on 3 and 7. A boundary exactly at numSamples
        // belongs to the next block. 3e8 beats of 0.125-beat steps is 2.4e9 steps, past int range,
        // yet the index still comes out as 5.
        appendStepEvents (list, c.ppq, c.beatsPerStep, c.samplesPerBeat, c.length, c.currentStep, c.numSamples);
        expectEvents (list, c.events);
    }
}
