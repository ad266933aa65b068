#pragma once

#include "ZQ418Processor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

// A host transport under the test's control: each rendered block reports the
// position of its first sample, then the position moves on by the block. The
// position is worked out from the samples played, so it does not drift.
struct TestPlayHead : juce::AudioPlayHead
{
    bool hasPosition = true;
    bool playing = true;
    std::optional<double> bpm = 120.0;
    std::optional<double> ppq = 0.0; // the position when the samples played were 0
    std::optional<double> movingBpm; // how fast the position moves, when not at bpm
    long long samplesPlayed = 0;
    double sampleRate = 48000.0;

    double currentPpq() const
    {
        if (samplesPlayed == 0)
            return *ppq;
        return *ppq + (double) samplesPlayed / sampleRate * movingBpm.value_or (bpm.value_or (120.0)) / 60.0;
    }

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!hasPosition)
            return {};
        PositionInfo info;
        info.setIsPlaying (playing);
        if (bpm)
            info.setBpm (*bpm);
        if (ppq)
            info.setPpqPosition (currentPpq());
        return info;
    }

    void advance (int samples)
    {
        if (playing)
            samplesPlayed += samples;
    }

    // The host jumps: the next block starts at this position.
    void jumpTo (double position)
    {
        ppq = position;
        samplesPlayed = 0;
    }
};

// The lanes of the built-in pattern row that "seq_mode" 1 plays; every lane
// 0 and every note the root in octave 0 unless set.
struct TestRow
{
    int gate[16]{};
    int accent[16]{};
    int slide[16]{};
    int noteIndex[16]{};
    int octave[16]{};
};

// A row with a gate on every step.
inline TestRow allGates()
{
    TestRow r;
    for (auto& g : r.gate)
        g = 1;
    return r;
}

// Banks whose row for "seq_mode" 1 is built in with these lanes.
inline PatternBankStore storeWithRow (const TestRow& lanes)
{
    PatternBankStore store;
    const int row = modeToRow[0];
    store.isBuiltIn[row] = 1;
    for (int s = 0; s < 16; ++s)
    {
        store.builtInGate[row][s] = lanes.gate[s];
        store.builtInAccent[row][s] = lanes.accent[s];
        store.builtInSlide[row][s] = lanes.slide[s];
        store.noteIndex[row][s] = lanes.noteIndex[s];
        store.octave[row][s] = lanes.octave[s];
    }
    return store;
}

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

// A parameter's plain value as stored, not held to its range.
inline float plain (ZQ418Processor& p, const char* id) { return p.parameters.getRawParameterValue (id)->load(); }

// Every parameter back at its default, set one by one as a host would.
inline void setAllToDefaults (ZQ418Processor& p)
{
    for (auto* param : p.getParameters())
        param->setValueNotifyingHost (param->getDefaultValue());
}

// Everything a rendering needs, in samples from its start.
struct Rendering
{
    std::vector<float> left, right;
};

// Renders totalSamples in blocks of blockSize (the last one shorter) with the
// messages placed in the blocks that hold them.
inline Rendering render (ZQ418Processor& p, int totalSamples, int blockSize,
                         const std::vector<TimedMidi>& messages = {}, TestPlayHead* head = nullptr, int numChannels = 2,
                         const std::function<void (long long firstSample, int numSamples)>& afterBlock = {})
{
    Rendering out;
    out.left.reserve ((size_t) totalSamples);
    out.right.reserve ((size_t) totalSamples);
    p.setPlayHead (head);
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    if (head != nullptr)
        head->sampleRate = p.currentSampleRate;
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
        {
            head->sampleRate = p.currentSampleRate;
            head->advance (n);
        }
        if (afterBlock)
            afterBlock (start, n);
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
