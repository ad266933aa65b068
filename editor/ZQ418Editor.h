#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class ZQ418Processor;

// The plug-in window: one custom-painted 800 x 540 panel.
class ZQ418Editor : public juce::AudioProcessorEditor
{
public:
    explicit ZQ418Editor (ZQ418Processor& p);
    ~ZQ418Editor() override;

    void paint (juce::Graphics& g) override;

    ZQ418Processor& processor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZQ418Editor)
};
