#pragma once

#include "BinaryData.h"

#include <juce_graphics/juce_graphics.h>

// An embedded picture by its file name, through the image cache as the
// editor loads it, so the two hold the very same image; empty when there is
// no such resource.
inline juce::Image embeddedImage (const char* fileName)
{
    int size = 0;
    const auto name = juce::String (fileName).replaceCharacter ('.', '_');
    const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
    return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
}
