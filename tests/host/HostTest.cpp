// Loads the built .vst3 bundle through JUCE's VST3 hosting, exactly as a host
// does, and checks what a host sees.
#include "../BlockPlayHead.h"
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using hosted::bundlePath;
using hosted::loadPlugin;

// Scans the bundle without creating an instance. The scan must yield exactly one description,
// whose name, vendor, version, category and channel counts are checked.
TEST (HostedPlugin, DescribesItselfAsAStereoSynth)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundlePath().getFullPathName());
    // Streams the path so that a failed scan shows where it looked.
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
        // The instance is created and prepared with the same block size, and each size gets a
        // fresh instance.
        auto plugin = loadPlugin (48000.0, blockSize);
        ASSERT_NE (plugin, nullptr);
        plugin->enableAllBuses();
        plugin->prepareToPlay (48000.0, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // A single note-on at sample 0 of the first block. Clearing the buffer after each block
        // keeps it from being sent again.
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

namespace
{
// Looks the parameter up by display name and sets it through the host path. An unknown name
// records a non-fatal failure and changes nothing.
void setHostedParameter (juce::AudioPluginInstance& plugin, const juce::String& name, float normalised)
{
    for (auto* param : plugin.getParameters())
        if (param->getName (100) == name)
        {
            param->setValueNotifyingHost (normalised);
            return;
        }
    ADD_FAILURE() << "no parameter " << name;
}

// Measures both channels together: rms over every sample, peak of the absolute values, and finite
// cleared for good by the first NaN or infinity.
struct Heard
{
    double rms = 0.0;
    float peak = 0.0f;
    bool finite = true;
};

// Renders seconds of audio in blocks of 512, the MIDI going into the first.
Heard renderHosted (juce::AudioPluginInstance& plugin, double seconds, juce::MidiBuffer firstBlockMidi,
                    BlockPlayHead* head)
{
    const int blockSize = 512;
    juce::AudioBuffer<float> buffer (2, blockSize);
    Heard heard;
    double sum = 0.0;
    long count = 0;
    // Truncates to whole blocks: 3.0 s gives 3 × 48000 / 512 = 281.25, so 281 blocks; 0.5 s gives
    // 46 and 1.0 s gives 93.
    const int blocks = (int) (seconds * 48000.0 / blockSize);
    for (int b = 0; b < blocks; ++b)
    {
        buffer.clear();
        juce::MidiBuffer midi;
        if (b == 0)
            midi.swapWith (firstBlockMidi);
        plugin.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                const float x = buffer.getSample (c, i);
                heard.finite = heard.finite && std::isfinite (x);
                heard.peak = std::max (heard.peak, std::abs (x));
                sum += (double) x * x;
                ++count;
            }
        // Advanced after the block, so the next block sees the later song position.
        if (head != nullptr)
            head->advance (blockSize);
    }
    // max (1L, count) avoids dividing by zero when seconds is too short for one whole block.
    heard.rms = std::sqrt (sum / (double) std::max (1L, count));
    return heard;
}
} // namespace

TEST (HostedPlugin, PlaysASequencedPhraseInTimeWithTheHost)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->enableAllBuses();
    BlockPlayHead head;
    plugin->setPlayHead (&head);
    plugin->prepareToPlay (48000.0, 512);
    setHostedParameter (*plugin, "Sequencer On", 1.0f);
    setHostedParameter (*plugin, "Grit (noise floor)", 0.0f);
    // The densest rows, so the phrase is never a run of rests.
    setHostedParameter (*plugin, "Notes (Density)", 1.0f);

    const auto heard = renderHosted (*plugin, 3.0, {}, &head);
    EXPECT_TRUE (heard.finite);
    EXPECT_GT (heard.rms, 0.01);
    EXPECT_LE (heard.peak, 1.2f);

    // Stopped again (no play head): the sequencer lets go.
    plugin->setPlayHead (nullptr);
    // The first half second is thrown away so the release can die out; only the second one is
    // measured.
    renderHosted (*plugin, 0.5, {}, nullptr);
    const auto after = renderHosted (*plugin, 0.5, {}, nullptr);
    // Silence here means below 5 % of the RMS heard while playing.
    EXPECT_LT (after.rms, heard.rms * 0.05);
    plugin->releaseResources();
}

TEST (HostedPlugin, PlaysAPolyChord)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->enableAllBuses();
    plugin->prepareToPlay (48000.0, 512);
    setHostedParameter (*plugin, "Sequencer On", 0.0f);
    setHostedParameter (*plugin, "Polyphonic Mode", 1.0f);

    juce::MidiBuffer chord;
    for (int note : { 48, 52, 55, 59, 62, 67 })
        chord.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110), note - 48);
    const auto heard = renderHosted (*plugin, 1.0, chord, nullptr);
    EXPECT_TRUE (heard.finite);
    EXPECT_GT (heard.rms, 0.02);
    EXPECT_LE (heard.peak, 1.2f);
    plugin->releaseResources();
}
