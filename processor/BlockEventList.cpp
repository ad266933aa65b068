/*
 * Fills and orders a block's fixed-size event list. The MIDI notes go in first through
 * appendMidiEvents, then beginSecondRun marks the start of the step run, then appendStepEvents
 * adds the steps, and sortByOffset merges the two time-ordered runs.
 */
#include "BlockEventList.h"

#include <algorithm>
#include <cmath>

void BlockEventList::add (const BlockEvent& event) noexcept
{
    if (!isFull())
        events[(size_t) count++] = event;
}

void BlockEventList::sortByOffset() noexcept
{
    // There is nothing to merge while no second run has begun (-1) or while either run is empty.
    if (secondRunStart <= 0 || secondRunStart >= count)
        return;

    // std::merge takes from the first run on ties, which is the stable order;
    // unlike std::stable_sort and std::inplace_merge it needs no buffer.
    const auto byOffset = [] (const BlockEvent& a, const BlockEvent& b) { return a.sampleOffset < b.sampleOffset; };
    const auto first = events.begin();
    const auto middle = first + secondRunStart;
    const auto last = first + count;
    jassert (std::is_sorted (first, middle, byOffset) && std::is_sorted (middle, last, byOffset));
    // The merge writes into a separate array so it never overwrites a slot it has yet to read; the
    // copy puts the result back in place.
    std::merge (first, middle, middle, last, merged.begin(), byOffset);
    std::copy (merged.begin(), merged.begin() + count, first);
}

int appendMidiEvents (BlockEventList& list, const juce::MidiBuffer& midi, int numSamples)
{
    int program = -1;
    // With numSamples 0 the bound is still 0, so every offset clamps to 0.
    const int lastSample = std::max (0, numSamples - 1);

    for (const auto metadata : midi)
    {
        if (list.isFull())
            break;

        if (metadata.numBytes < 1)
            continue;

        const auto* data = metadata.data;
        const int status = data[0] & 0xf0;
        const int offset = std::clamp (metadata.samplePosition, 0, lastSample);

        if (status == 0x90 || status == 0x80)
        {
            if (metadata.numBytes < 3)
                continue;

            const int note = data[1] & 0x7f;
            const int velocity = data[2] & 0x7f;
            // A note-on with velocity 0 counts as a note-off, as MIDI defines it.
            if (status == 0x90 && velocity > 0)
                list.add ({ offset, BlockEvent::Kind::noteOn, note, velocity });
            else
                list.add ({ offset, BlockEvent::Kind::noteOff, note, 0 });
        }
        else if (status == 0xc0)
        {
            if (metadata.numBytes < 2)
                continue;

            // Each program change overwrites the last one, so only the latest is returned.
            program = data[1] & 0x7f;
        }
    }

    return program;
}

namespace
{
std::int32_t wrapStep (std::int64_t index, int length)
{
    // The result of % keeps the sign of index: -1 with length 4 gives -1, which wraps to 3.
    const auto wrapped = index % length;
    return (std::int32_t) (wrapped < 0 ? wrapped + length : wrapped);
}
} // namespace

void appendStepEvents (BlockEventList& list, double ppq, double beatsPerStep, double samplesPerBeat, int length,
                       int currentStep, int numSamples)
{
    length = std::clamp (length, 1, 16);

    // 64-bit indices: a long song at a short division passes 2^31 steps.
    const auto k = (std::int64_t) std::floor (ppq / beatsPerStep);
    // Example: ppq 2.3 at 0.25 beats per step gives k 9, which is step 1 at length 8.
    const auto stepHere = wrapStep (k, length);
    if (stepHere != currentStep && !list.isFull())
        list.add ({ 0, BlockEvent::Kind::step, stepHere, 0 });

    double boundary = (double) (k + 1) * beatsPerStep;
    while (!list.isFull())
    {
        // Example: boundary 2.5 from ppq 2.3 at 22050 samples per beat is 4410 samples. A NaN
        // fails the test below and ends the loop.
        const double p = std::round ((boundary - ppq) * samplesPerBeat);
        if (!(p < numSamples))
            break;

        // The index comes from the boundary itself, rounded, so drift in the summed boundary
        // cannot skip or repeat a step.
        const auto index = (std::int64_t) std::llround (boundary / beatsPerStep);
        list.add ({ p > 0.0 ? (int) p : 0, BlockEvent::Kind::step, wrapStep (index, length), 0 });
        boundary += beatsPerStep;
    }
}
