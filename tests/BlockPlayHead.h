#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

// A host transport at a fixed tempo whose position the caller moves on after
// each block, summed block by block as a plain host keeps it. Needs nothing
// of the processor, so the hosted-plug-in tests, the benchmarks and the
// render tool share it.
struct BlockPlayHead : juce::AudioPlayHead
{
    bool playing = true;
    double bpm = 120.0;
    double ppq = 0.0;
    double sampleRate = 48000.0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setTimeInSamples ((juce::int64) std::llround (ppq * 60.0 / bpm * sampleRate));
        return info;
    }

    // The position after a block of this many samples.
    void advance (int samples) { ppq += samples / sampleRate * bpm / 60.0; }
};
