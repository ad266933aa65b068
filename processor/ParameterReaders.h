#pragma once

#include "ParameterLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>

// One parameter as the audio thread reads it. The raw value's atomic, the
// range and the default are resolved once, so a read is one atomic load and
// a comparison or two: no search by id, no string, no lock.
class ParameterReader
{
public:
    ParameterReader (const juce::RangedAudioParameter& parameter, const std::atomic<float>& rawValue);

    // The plain value. A host or a damaged state can leave any bits in the raw
    // value: one that is not finite reads as the default, anything else is
    // held to the range.
    float get() const noexcept
    {
        const float value = raw->load();
        if (!std::isfinite (value))
            return defaultValue;
        return juce::jlimit (start, end, value);
    }

private:
    const std::atomic<float>* raw;
    float start, end, defaultValue;
};

// Every parameter, named as in ParamIds, resolved from the value tree when the
// processor is built. The tree and its parameters live as long as the
// processor, so the readers never dangle.
struct ParameterReaders
{
    explicit ParameterReaders (const juce::AudioProcessorValueTreeState& state);

    ParameterReader model, lfoRate, lfoDelay, vcoMod, porta, pwm, pwmSrc, mixSqr, mixSaw, mixSub, subType, mixAcc,
        vcfFreq, vcfRes, vcfEnv, vcfMod, vcfKybd, vcaMode, envA, envD, envS, envR, seqOn, seqMode, seqNotes, seqLength,
        seqGate, seqDiv, seqAccent, seqSlide, seqKey, seqMinor, generate, fxOn, satch, delTime, delFb, delMix, fxSync,
        revTime, revSize, revMix, bbTri, bbDrive, bbDist, bbCstep, secLfo, secVco, secMixer, secVcf, secVca, secEnv,
        poly, grit, volume;
};
