#include "ZQ418Editor.h"

#include "ZQ418Processor.h"

ZQ418Editor::ZQ418Editor (ZQ418Processor& p) : juce::AudioProcessorEditor (p), processor (p) { setSize (800, 540); }

ZQ418Editor::~ZQ418Editor() = default;

void ZQ418Editor::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xff202020)); }
