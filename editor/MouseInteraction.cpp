#include "ZQ418Editor.h"

void ZQ418Editor::mouseMove (const juce::MouseEvent&) {}
void ZQ418Editor::mouseDown (const juce::MouseEvent&) {}
void ZQ418Editor::mouseDrag (const juce::MouseEvent&) {}
void ZQ418Editor::mouseUp (const juce::MouseEvent&) {}
int ZQ418Editor::keyboardHitTest (juce::Point<int>, bool&, int&) const { return -1; }
juce::PopupMenu ZQ418Editor::buildUiSizeMenu() { return {}; }
