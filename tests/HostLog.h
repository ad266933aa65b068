/*
 * Records the parameter traffic an AudioProcessor reports to its listeners as strings, so a test
 * can compare the exact order of gesture begins, gesture ends and value changes against expected
 * lists. Each callback turns the parameter index into its ID through idOf. clear() empties both
 * logs between steps of a test.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <vector>

// What a host sees of the editor's parameter traffic.
struct HostLog : juce::AudioProcessorListener
{
    std::vector<std::string> gestures; // "begin pwm", "end pwm", ...
    std::vector<std::string> changes;  // ids, in order

    // Looks the index up in the processor's parameter list and gives "?" when that parameter is
    // not an AudioProcessorParameterWithID, since the dynamic_cast then yields null.
    static std::string idOf (juce::AudioProcessor* p, int index)
    {
        auto* param = dynamic_cast<juce::AudioProcessorParameterWithID*> (p->getParameters()[index]);
        return param != nullptr ? param->paramID.toStdString() : std::string ("?");
    }

    void audioProcessorParameterChanged (juce::AudioProcessor* p, int index, float) override
    {
        changes.push_back (idOf (p, index));
    }
    // Processor-wide change notices are dropped, so the two logs hold only per-parameter traffic.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor* p, int index) override
    {
        gestures.push_back ("begin " + idOf (p, index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor* p, int index) override
    {
        gestures.push_back ("end " + idOf (p, index));
    }
    void clear()
    {
        gestures.clear();
        changes.clear();
    }
};
