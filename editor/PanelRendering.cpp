#include "ZQ418Editor.h"

void ZQ418Editor::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xff202020)); }
