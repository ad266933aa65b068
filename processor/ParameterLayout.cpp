#include "ParameterLayout.h"

#include <memory>
#include <vector>

const juce::StringArray seqDivisionTexts{ "1/32t", "1/32", "1/16t", "1/16", "1/8t", "1/8", "1/4t", "3/16",
                                          "1/4",   "5/16", "1/2t",  "3/8",  "1/2",  "3/4", "1/1" };

const juce::StringArray seqKeyTexts{ "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

namespace
{
using Param = std::unique_ptr<juce::RangedAudioParameter>;

juce::ParameterID pid (const char* id) { return juce::ParameterID{ id, 0 }; }

// Interval 0 and skew 1: the plain value maps linearly and never snaps. (The
// short AudioParameterFloat constructor would quietly snap to 0.01.)
juce::NormalisableRange<float> linearRange (float start, float end) { return { start, end, 0.0f, 1.0f }; }

// The range shared by every 0-10 knob and slider.
juce::NormalisableRange<float> knobRange() { return linearRange (0.0f, 10.0f); }

Param floatParam (const char* id, const char* name, juce::NormalisableRange<float> range, float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat> (pid (id), name, range, defaultValue);
}

Param knob (const char* id, const char* name, float defaultValue)
{
    return floatParam (id, name, knobRange(), defaultValue);
}

Param choice (const char* id, const char* name, const juce::StringArray& texts, int defaultIndex)
{
    return std::make_unique<juce::AudioParameterChoice> (pid (id), name, texts, defaultIndex);
}

Param integer (const char* id, const char* name, int minimum, int maximum, int defaultValue)
{
    return std::make_unique<juce::AudioParameterInt> (pid (id), name, minimum, maximum, defaultValue);
}

Param toggle (const char* id, const char* name, bool defaultValue)
{
    return std::make_unique<juce::AudioParameterBool> (pid (id), name, defaultValue);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using namespace ParamIds;
    std::vector<Param> params;
    params.reserve (numParameters);

    params.push_back (choice (model, "Model", { "MC-202", "Vadazav", "TB-303" }, 0));
    params.push_back (knob (lfoRate, "LFO Rate", 3.0f));
    params.push_back (knob (lfoDelay, "LFO Delay", 0.0f));
    params.push_back (knob (vcoMod, "VCO LFO Mod", 0.0f));
    params.push_back (knob (porta, "Portamento", 0.0f));
    params.push_back (knob (pwm, "Pulse Width", 5.0f));
    params.push_back (choice (pwmSrc, "PW Source", { "LFO", "MAN", "ENV" }, 1));
    params.push_back (knob (mixSqr, "Square Level", 10.0f));
    params.push_back (knob (mixSaw, "Saw Level", 0.0f));
    params.push_back (knob (mixSub, "Sub Level", 0.0f));
    params.push_back (choice (subType, "Sub Type", { "1 Oct", "2 Oct", "2 Oct 25%" }, 0));
    params.push_back (knob (mixAcc, "Accent Amount", 6.0f));
    params.push_back (knob (vcfFreq, "Cutoff", 6.0f));
    params.push_back (knob (vcfRes, "Resonance", 0.0f));
    params.push_back (knob (vcfEnv, "Env Mod", 4.0f));
    params.push_back (knob (vcfMod, "VCF LFO Mod", 0.0f));
    params.push_back (knob (vcfKybd, "Key Follow", 10.0f));
    params.push_back (choice (vcaMode, "VCA Mode", { "ENV", "GATE" }, 1));
    params.push_back (knob (envA, "Attack", 0.0f));
    params.push_back (knob (envD, "Decay", 5.0f));
    params.push_back (knob (envS, "Sustain", 0.0f));
    params.push_back (knob (envR, "Release", 2.0f));
    params.push_back (toggle (seqOn, "Sequencer On", false));
    params.push_back (integer (seqMode, "Mode", 1, 16, 12));
    params.push_back (integer (seqNotes, "Notes (Density)", 1, 16, 10));
    params.push_back (integer (seqLength, "Length", 1, 16, 16));
    params.push_back (floatParam (seqGate, "Gate", linearRange (10.0f, 200.0f), 80.0f));
    params.push_back (choice (seqDiv, "Division", seqDivisionTexts, 3));
    params.push_back (integer (seqAccent, "Accent Density", 0, 100, 50));
    params.push_back (integer (seqSlide, "Slide Density", 0, 100, 30));
    params.push_back (choice (seqKey, "Key", seqKeyTexts, 0));
    params.push_back (toggle (seqMinor, "Minor", true));
    params.push_back (floatParam (generate, "Generate", linearRange (0.0f, 1.0f), 0.0f));
    params.push_back (toggle (fxOn, "FX On", true));
    params.push_back (knob (satch, "Saturation", 0.0f));
    params.push_back (knob (delTime, "Delay Time", 4.0f));
    params.push_back (knob (delFb, "Delay Feedback", 3.0f));
    params.push_back (knob (delMix, "Delay Mix", 0.0f));
    params.push_back (toggle (fxSync, "Delay Sync", true));
    params.push_back (knob (revTime, "Reverb Time", 4.0f));
    params.push_back (knob (revSize, "Reverb Size", 5.0f));
    params.push_back (knob (revMix, "Reverb Mix", 0.0f));
    params.push_back (knob (bbTri, "BB Triangle Level", 0.0f));
    params.push_back (knob (bbDrive, "BB Drive", 0.0f));
    params.push_back (knob (bbDist, "BB Distortion", 0.0f));
    params.push_back (knob (bbCstep, "BB Cutoff Step", 0.0f));
    for (auto* id : sectionSwitches)
        params.push_back (toggle (id, id, false));
    params.push_back (toggle (poly, "Polyphonic Mode", false));
    params.push_back (floatParam (grit, "Grit (noise floor)", linearRange (0.0f, 1.0f), 1.0f));
    params.push_back (knob (volume, "Volume", 8.0f));

    jassert (params.size() == numParameters);
    return { params.begin(), params.end() };
}
