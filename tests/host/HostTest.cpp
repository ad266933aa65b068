// Loads the built .vst3 bundle through JUCE's VST3 hosting, exactly as a host
// does, and checks what a host sees.
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using hosted::bundlePath;
using hosted::loadPlugin;

TEST (HostedPlugin, DescribesItselfAsAStereoSynth)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundlePath().getFullPathName());
    ASSERT_EQ (found.size(), 1) << bundlePath().getFullPathName();
    const auto& d = *found[0];
    EXPECT_EQ (d.name, juce::String ("ZQ-418 Squelchtron"));
    EXPECT_EQ (d.manufacturerName, juce::String ("Zemlora"));
    EXPECT_EQ (d.version, juce::String ("0.1.0"));
    EXPECT_TRUE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 0);
    EXPECT_EQ (d.numOutputChannels, 2);
    EXPECT_TRUE (d.category.contains ("Instrument"));
    EXPECT_TRUE (d.category.contains ("Synth"));
}

TEST (HostedPlugin, ExposesOneStereoOutputAndTakesMidi)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), juce::String ("ZQ-418 Squelchtron"));
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 0);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBusCount (true), 0);
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
}

TEST (HostedPlugin, ProcessesBlocksOfSeveralSizesToFiniteOutput)
{
    for (int blockSize : { 32, 64, 512, 1024 })
    {
        SCOPED_TRACE (blockSize);
        auto plugin = loadPlugin (48000.0, blockSize);
        ASSERT_NE (plugin, nullptr);
        plugin->enableAllBuses();
        plugin->prepareToPlay (48000.0, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 0);
        for (int b = 0; b < 40; ++b)
        {
            buffer.clear();
            plugin->processBlock (buffer, midi);
            midi.clear();
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
        }
        plugin->releaseResources();
    }
}
