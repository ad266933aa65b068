#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

// One rendered LCD text: the lit dots in the text colour and the same dots in
// the shadow colour, each exactly the size of the box it was made for, with
// transparent black everywhere else.
struct LcdTextCacheEntry
{
    juce::Image textImage;
    juce::Image shadowImage;
};

// Rendered LCD texts by "text#size#width". The panel repaints 30 times a
// second, so each text is rasterised once and then only copied.
using LcdTextCache = std::map<juce::String, LcdTextCacheEntry>;
