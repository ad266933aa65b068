#include "ZQ418Editor.h"

void ZQ418Editor::renderLcdText (juce::Graphics&, const juce::Font&, float, const juce::String&, juce::Rectangle<int>,
                                 juce::Justification, juce::Colour, juce::Colour)
{
}
