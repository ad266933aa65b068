#include "ParameterReaders.h"

namespace
{
ParameterReader resolve (const juce::AudioProcessorValueTreeState& state, const char* id)
{
    auto* parameter = state.getParameter (id);
    auto* raw = state.getRawParameterValue (id);
    // Every id of ParamIds is in the layout; a missing one is a programming
    // error caught here, at construction, not on the audio thread.
    jassert (parameter != nullptr && raw != nullptr);
    return { *parameter, *raw };
}
} // namespace

ParameterReader::ParameterReader (const juce::RangedAudioParameter& parameter, const std::atomic<float>& rawValue)
    : raw (&rawValue)
    , start (parameter.getNormalisableRange().start)
    , end (parameter.getNormalisableRange().end)
    , defaultValue (parameter.getNormalisableRange().convertFrom0to1 (parameter.getDefaultValue()))
{
}

ParameterReaders::ParameterReaders (const juce::AudioProcessorValueTreeState& state)
    : model (resolve (state, ParamIds::model))
    , lfoRate (resolve (state, ParamIds::lfoRate))
    , lfoDelay (resolve (state, ParamIds::lfoDelay))
    , vcoMod (resolve (state, ParamIds::vcoMod))
    , porta (resolve (state, ParamIds::porta))
    , pwm (resolve (state, ParamIds::pwm))
    , pwmSrc (resolve (state, ParamIds::pwmSrc))
    , mixSqr (resolve (state, ParamIds::mixSqr))
    , mixSaw (resolve (state, ParamIds::mixSaw))
    , mixSub (resolve (state, ParamIds::mixSub))
    , subType (resolve (state, ParamIds::subType))
    , mixAcc (resolve (state, ParamIds::mixAcc))
    , vcfFreq (resolve (state, ParamIds::vcfFreq))
    , vcfRes (resolve (state, ParamIds::vcfRes))
    , vcfEnv (resolve (state, ParamIds::vcfEnv))
    , vcfMod (resolve (state, ParamIds::vcfMod))
    , vcfKybd (resolve (state, ParamIds::vcfKybd))
    , vcaMode (resolve (state, ParamIds::vcaMode))
    , envA (resolve (state, ParamIds::envA))
    , envD (resolve (state, ParamIds::envD))
    , envS (resolve (state, ParamIds::envS))
    , envR (resolve (state, ParamIds::envR))
    , seqOn (resolve (state, ParamIds::seqOn))
    , seqMode (resolve (state, ParamIds::seqMode))
    , seqNotes (resolve (state, ParamIds::seqNotes))
    , seqLength (resolve (state, ParamIds::seqLength))
    , seqGate (resolve (state, ParamIds::seqGate))
    , seqDiv (resolve (state, ParamIds::seqDiv))
    , seqAccent (resolve (state, ParamIds::seqAccent))
    , seqSlide (resolve (state, ParamIds::seqSlide))
    , seqKey (resolve (state, ParamIds::seqKey))
    , seqMinor (resolve (state, ParamIds::seqMinor))
    , generate (resolve (state, ParamIds::generate))
    , fxOn (resolve (state, ParamIds::fxOn))
    , satch (resolve (state, ParamIds::satch))
    , delTime (resolve (state, ParamIds::delTime))
    , delFb (resolve (state, ParamIds::delFb))
    , delMix (resolve (state, ParamIds::delMix))
    , fxSync (resolve (state, ParamIds::fxSync))
    , revTime (resolve (state, ParamIds::revTime))
    , revSize (resolve (state, ParamIds::revSize))
    , revMix (resolve (state, ParamIds::revMix))
    , bbTri (resolve (state, ParamIds::bbTri))
    , bbDrive (resolve (state, ParamIds::bbDrive))
    , bbDist (resolve (state, ParamIds::bbDist))
    , bbCstep (resolve (state, ParamIds::bbCstep))
    , secLfo (resolve (state, ParamIds::secLfo))
    , secVco (resolve (state, ParamIds::secVco))
    , secMixer (resolve (state, ParamIds::secMixer))
    , secVcf (resolve (state, ParamIds::secVcf))
    , secVca (resolve (state, ParamIds::secVca))
    , secEnv (resolve (state, ParamIds::secEnv))
    , poly (resolve (state, ParamIds::poly))
    , grit (resolve (state, ParamIds::grit))
    , volume (resolve (state, ParamIds::volume))
{
}
