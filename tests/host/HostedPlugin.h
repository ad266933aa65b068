/*
 * Loads the built bundle the way a host does. The bundle is found from the compiled-in binary
 * path, and an instance is created through JUCE's VST3 format at the given sample rate and block
 * size.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loading the built bundle the way a host does.
namespace hosted
{
// <bundle>.vst3/Contents/x86_64-linux/<name>.so
inline juce::File bundlePath()
{
    return juce::File (ZQ418_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

inline std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double sampleRate = 48000.0, int blockSize = 512)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundlePath().getFullPathName());
    // Returns null when the scan finds no plug-in, so callers assert on it.
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    return format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
}
} // namespace hosted
