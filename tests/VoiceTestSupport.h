#pragma once

// Drives one voice sample by sample without a processor, and measures what
// it renders: pitch from rising zero crossings, level by RMS, duty cycle.

#include "Voice.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

namespace voicetest
{
constexpr double sampleRate = 48000.0;

// A context that lets one oscillator through a wide filter: the given model,
// only the saw, no modulation, cutoff well above the note.
inline VoiceRenderContext plainContext (int model, double fs = sampleRate)
{
    VoiceRenderContext c;
    c.sampleRate = fs;
    c.baseCutoff = 1500.0;
    c.model = model;
    c.isVadazav = model == 1;
    c.sawLevel = 1.0f;
    c.squareLevel = 0.0f;
    c.subLevel = 0.0f;
    c.triangleLevel = 0.0f;
    c.sawLeak = 0.0f;
    c.keyFollow = 0.0f;
    c.envModAmount = 0.0f;
    c.resonance = 0.0f;
    c.volume = 0.8f;
    c.lfoValue = 0.0f;
    c.vibratoDepth = 0.0f;
    return c;
}

// One voice with its voiceNotes entry and the age counter it stamps from.
struct VoiceRig
{
    Voice voice;
    std::atomic<std::int32_t> displayedNote{ -1 };
    std::int64_t ageCounter = 0;
    NoteOnValues values;

    VoiceRig() = default;
    VoiceRig (const VoiceRig& other)
        : voice (other.voice)
        , displayedNote (other.displayedNote.load())
        , ageCounter (other.ageCounter)
        , values (other.values)
    {
    }

    // Envelope knobs (attack, decay, sustain, release) as the block sets them.
    void setEnvelopes (float a, float d, float s, float r, bool gate = false, double fs = sampleRate)
    {
        voice.ampEnvelope.fixedMode = gate;
        voice.ampEnvelope.setParameters (a, d, s, r, fs);
        voice.filterEnvelope.fixedMode = false;
        voice.filterEnvelope.setParameters (a, d, s, r, fs);
        values.sampleRate = fs;
    }

    void noteOn (int note, bool slide = false, bool accent = false)
    {
        voiceNoteOn (voice, displayedNote, ageCounter, note, slide, accent, values);
    }

    void noteOff() { voiceNoteOff (voice, displayedNote); }
};

inline std::vector<float> render (const VoiceRenderContext& c, Voice& v, int samples)
{
    std::vector<float> out ((size_t) samples);
    for (auto& s : out)
        s = renderVoiceSample (c, v);
    return out;
}

inline double rms (const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
{
    to = std::min (to, x.size());
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];
    return to > from ? std::sqrt (sum / (double) (to - from)) : 0.0;
}

inline double peak (const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
{
    to = std::min (to, x.size());
    double p = 0.0;
    for (size_t i = from; i < to; ++i)
        p = std::max (p, (double) std::abs (x[i]));
    return p;
}

// Fundamental from the rising zero crossings (interpolated) between two
// sample indices; a crossing counts only after the signal went below
// -hysteresis, so ripple near zero is not taken for a period.
inline double measureFrequency (const std::vector<float>& x, size_t from, size_t to, double fs,
                                double hysteresisFraction = 0.2)
{
    to = std::min (to, x.size());
    double mean = 0.0;
    for (size_t i = from; i < to; ++i)
        mean += x[i];
    mean /= (double) (to - from);
    const double threshold = (peak (x, from, to) + std::abs (mean)) * hysteresisFraction;

    bool armed = false;
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
    {
        const double a = x[i - 1] - mean, b = x[i] - mean;
        if (b < -threshold)
            armed = true;
        if (armed && a < 0.0 && b >= 0.0)
        {
            const double t = (double) (i - 1) + a / (a - b);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
            armed = false;
        }
    }
    if (crossings < 2)
        return 0.0;
    return (double) (crossings - 1) / (last - first) * fs;
}

// Share of samples below zero over the whole periods between the first and
// the last rising zero crossing: the duty cycle of an inverted pulse.
inline double negativeShare (const std::vector<float>& x, size_t from, size_t to)
{
    to = std::min (to, x.size());
    size_t first = 0, last = 0;
    for (size_t i = std::max<size_t> (from, 1); i < to; ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            if (first == 0)
                first = i;
            last = i;
        }
    }
    if (last <= first)
        return -1.0;
    size_t negative = 0;
    for (size_t i = first; i < last; ++i)
        negative += x[i] < 0.0f ? 1u : 0u;
    return (double) negative / (double) (last - first);
}

// Peak over RMS: sqrt(3) for a triangle, 1 for a square.
inline double crestFactor (const std::vector<float>& x, size_t from = 0) { return peak (x, from) / rms (x, from); }

// True when no sample is NaN, infinite or subnormal.
inline bool allNormalOrZero (const std::vector<float>& x)
{
    for (auto s : x)
        if (!std::isfinite (s) || (s != 0.0f && std::fpclassify (s) == FP_SUBNORMAL))
            return false;
    return true;
}
} // namespace voicetest
