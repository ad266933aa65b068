#pragma once

#include "ArtStyle.h"

#include <vector>

namespace artgen
{
// One panel state for a preview picture, in the terms the editor reads.
struct PreviewState
{
    int skin = 0;
    float sliders[numSliders] = {}; // raw values 0..10 of each row's parameter in this skin
    float knobs[numKnobs] = {};     // normalised 0..1
    int switches[numSwitches] = {}; // handle position, 0 = upper
    bool open[numSections] = { true, true, true, true, true, true };
    bool lfoLit = true;
    bool poly = false;
    int pressedButton = -1;
    int hoverSlider = -1;
    std::vector<int> litNotes;
    juce::String lcd;
    int mode = 1;
    juce::String seqTexts[numSeqValueBoxes];
};

// sheets: the sixteen decoded sheets, indexed by Sheet.
juce::Image composePreview (const juce::Image* sheets, const PreviewState& state, const juce::Font& lcdFont,
                            const juce::Font& smallFont);
} // namespace artgen
