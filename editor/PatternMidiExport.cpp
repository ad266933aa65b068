#include "ZQ418Editor.h"

void ZQ418Editor::dragPatternAsMidi() {}
juce::File ZQ418Editor::writePatternMidiFile() { return {}; }
