#pragma once

#include <juce_core/juce_core.h>

// Points HOME and TMPDIR at a new empty folder for as long as it lives, so a
// processor under test writes its presets folder there and nowhere else.
class TestHome
{
public:
    TestHome();
    ~TestHome();

    const juce::File& folder() const { return root; }
    // Where the processor puts the user's presets.
    juce::File presetsFolder() const;

private:
    juce::File root;
    juce::String previousHome, previousTmp;
};
