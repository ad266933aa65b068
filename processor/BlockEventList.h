#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

// One timed event of a block: a MIDI note or a sequencer step.
struct BlockEvent
{
    enum class Kind : std::int32_t
    {
        noteOn = 0,
        noteOff = 1,
        step = 2
    };

    std::int32_t sampleOffset = 0; // 0 .. block length - 1
    Kind kind = Kind::noteOn;
    std::int32_t value = 0;    // note number, or step index
    std::int32_t velocity = 0; // 1..127 for noteOn, else 0
};

// A block keeps at most this many events; the rest are dropped.
inline constexpr int maxBlockEvents = 190;

// The block's event list in fixed storage, so the audio thread never
// allocates for it. MIDI events go in first, in buffer order, then the step
// events; each of the two runs is already in time order, so one stable merge
// sorts the whole list.
class BlockEventList
{
public:
    int size() const noexcept { return count; }
    bool isFull() const noexcept { return count >= maxBlockEvents; }
    const BlockEvent& operator[] (int index) const noexcept { return events[(size_t) index]; }

    // Dropped when the list is full.
    void add (const BlockEvent& event) noexcept;
    // Everything added from here on belongs to the second (step) run.
    void beginSecondRun() noexcept { secondRunStart = count; }
    // Ascending sample offset; equal offsets keep the order they were added in.
    void sortByOffset() noexcept;

private:
    std::array<BlockEvent, maxBlockEvents> events{};
    std::array<BlockEvent, maxBlockEvents> merged{};
    int count = 0;
    int secondRunStart = -1;
};

// Walks the MIDI buffer in order and adds its note events, offsets clamped
// into the block. The walk stops for good once the list is full, so later
// messages (program changes too) are not taken. Messages shorter than their
// status byte needs are skipped without being read. Returns the last program
// number seen, or -1.
int appendMidiEvents (BlockEventList& list, const juce::MidiBuffer& midi, int numSamples);

// Adds the sequencer's step events for a block of numSamples starting at the
// musical position ppq: the step under the position at sample 0 when it
// differs from currentStep, then one at every step boundary inside the block.
// Step indices wrap at length (1..16) and count back from the end before 0.
void appendStepEvents (BlockEventList& list, double ppq, double beatsPerStep, double samplesPerBeat, int length,
                       int currentStep, int numSamples);
