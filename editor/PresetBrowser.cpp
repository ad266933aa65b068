#include "ZQ418Editor.h"

juce::File ZQ418Editor::getUserPresetFolder() { return {}; }
void ZQ418Editor::showPresetsMenu() {}
juce::PopupMenu ZQ418Editor::buildPresetsMenu (const juce::Array<juce::File>&) { return {}; }
void ZQ418Editor::handlePresetMenuResult (int, const juce::Array<juce::File>&) {}
void ZQ418Editor::stepPreset (int) {}
void ZQ418Editor::loadPresetFile (const juce::File&) {}
void ZQ418Editor::savePresetFromChooser (const juce::FileChooser&) {}
void ZQ418Editor::savePresetToFile (const juce::File&) {}
std::unique_ptr<juce::FileChooser> makeSavePresetChooser (const juce::File&) { return {}; }
