#pragma once

#include "ZQ418Processor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <optional>
#include <vector>

// A host transport under the test's control: each rendered block reports the
// position of its first sample, then the position moves on by the block.
struct TestPlayHead : juce::AudioPlayHead
{
    bool hasPosition = true;
    bool playing = true;
    std::optional<double> bpm = 120.0;
    std::optional<double> ppq = 0.0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!hasPosition)
            return {};
        PositionInfo info;
        info.setIsPlaying (playing);
        if (bpm)
            info.setBpm (*bpm);
        if (ppq)
            info.setPpqPosition (*ppq);
        return info;
    }

    void advance (int samples, double sampleRate)
    {
        if (ppq && bpm && playing)
            *ppq += (double) samples / sampleRate * *bpm / 60.0;
    }
};

// One MIDI message at an absolute sample of a rendering.
struct TimedMidi
{
    int sample;
    juce::MidiMessage message;
};

inline TimedMidi noteOn (int sample, int note, int velocity = 100)
{
    return { sample, juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity) };
}

inline TimedMidi noteOff (int sample, int note) { return { sample, juce::MidiMessage::noteOff (1, note) }; }

// Sets a parameter by its plain value, as a host would.
inline void setParam (ZQ418Processor& p, const char* id, float plain)
{
    auto* param = p.parameters.getParameter (id);
    jassert (param != nullptr);
    param->setValueNotifyingHost (param->convertTo0to1 (plain));
}

// Everything a rendering needs, in samples from its start.
struct Rendering
{
    std::vector<float> left, right;
};

// Renders totalSamples in blocks of blockSize (the last one shorter) with the
// messages placed in the blocks that hold them.
inline Rendering render (ZQ418Processor& p, int totalSamples, int blockSize,
                         const std::vector<TimedMidi>& messages = {}, TestPlayHead* head = nullptr, int numChannels = 2)
{
    Rendering out;
    out.left.reserve ((size_t) totalSamples);
    out.right.reserve ((size_t) totalSamples);
    p.setPlayHead (head);
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < totalSamples; start += blockSize)
    {
        const int n = std::min (blockSize, totalSamples - start);
        buffer.setSize (numChannels, n, false, false, true);
        midi.clear();
        for (const auto& m : messages)
            if (m.sample >= start && m.sample < start + n)
                midi.addEvent (m.message, m.sample - start);
        p.processBlock (buffer, midi);
        for (int i = 0; i < n; ++i)
        {
            out.left.push_back (buffer.getSample (0, i));
            out.right.push_back (buffer.getSample (numChannels > 1 ? 1 : 0, i));
        }
        if (head != nullptr)
            head->advance (n, p.currentSampleRate);
    }
    p.setPlayHead (nullptr);
    return out;
}

inline double rms (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    to = std::min (to, x.size());
    if (to <= from)
        return 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / (double) (to - from));
}

inline float peak (const std::vector<float>& x, size_t from, size_t to)
{
    float m = 0.0f;
    to = std::min (to, x.size());
    for (size_t i = from; i < to; ++i)
        m = std::max (m, std::abs (x[i]));
    return m;
}

// First sample at or after `from` whose magnitude exceeds the threshold, or -1.
inline long firstAbove (const std::vector<float>& x, float threshold, size_t from = 0)
{
    for (size_t i = from; i < x.size(); ++i)
        if (std::abs (x[i]) > threshold)
            return (long) i;
    return -1;
}
