// The plug-in's state and program list as a VST3 host sees them, through
// JUCE's own VST3 hosting.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace
{
// Scans the bundle with JUCE's VST3 format and creates the first description found, at 48 kHz with
// 512-sample blocks. Returns null when the scan finds nothing, so each test asserts on it before
// use.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin()
{
    // <bundle>.vst3/Contents/x86_64-linux/<name>.so
    const auto bundle = juce::File (ZQ418_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    return format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
}

// Linear search by display name, asked for at up to 100 characters. Returns null when no parameter
// matches.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}

// Lets queued program changes (and anything else posted) run.
void pumpMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (300); }

// Returned by value, so two snapshots can be compared byte for byte with ==.
juce::MemoryBlock stateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);
    return block;
}
} // namespace

TEST (HostedState, SavedStateRestoresIntoAFreshInstanceAndSavesBackIdentically)
{
    auto source = loadPlugin();
    ASSERT_NE (source, nullptr);
    pumpMessages();

    struct Change
    {
        const char* name;
        float normalised;
    };
    // Normalised values from 0 to 1, as a host sends them.
    const Change changes[]{ { "Cutoff", 0.15f },         { "Resonance", 0.85f }, { "Model", 0.5f },
                            { "Polyphonic Mode", 1.0f }, { "Gate", 0.25f },      { "Volume", 0.6f } };
    for (const auto& c : changes)
    {
        auto* p = findParameter (*source, c.name);
        ASSERT_NE (p, nullptr) << c.name;
        p->setValueNotifyingHost (c.normalised);
    }
    // Lets the changes settle before the state is taken.
    pumpMessages();
    const auto saved = stateOf (*source);
    ASSERT_GT (saved.getSize(), 2752u);

    auto target = loadPlugin();
    ASSERT_NE (target, nullptr);
    pumpMessages();
    // A separate instance, so only the chunk can carry the changes across.
    target->setStateInformation (saved.getData(), (int) saved.getSize());
    pumpMessages();

    for (const auto& c : changes)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (findParameter (*target, c.name)->getValue(), c.normalised, 1.0e-6f);
    }
    // Every one of the 55 parameters must match exactly, not just the changed ones, so the restore
    // must leave the rest untouched.
    for (int i = 0; i < 55; ++i)
        EXPECT_EQ (target->getParameters()[i]->getValue(), source->getParameters()[i]->getValue()) << i;

    // Saving straight after a restore must reproduce the same chunk, so the state round-trips
    // without drift.
    EXPECT_EQ (stateOf (*target), saved);
}

TEST (HostedState, HostReadsOneHundredTwentyEightProgramNames)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_EQ (plugin->getNumPrograms(), 128);
    struct Case
    {
        int index;
        const char* name;
    };
    // The sampled slots 42 and 127 (the last one) read "-".
    const Case cases[]{ { 0, "202 - Bazz" },
                        { 13, "202 - 101Vibes" },
                        { 29, "303 - Subtle Acc" },
                        { 41, "BB - Stacked Triangle" },
                        { 42, "-" },
                        { 127, "-" } };
    for (const auto& c : cases)
        EXPECT_EQ (plugin->getProgramName (c.index), juce::String (c.name)) << c.index;
}

TEST (HostedState, HostProgramChangeLoadsThePresetFile)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    pumpMessages();
    auto* model = findParameter (*plugin, "Model");
    ASSERT_NE (model, nullptr);
    // The default sound is a TB-303 preset; program 0 is an MC-202 one.
    EXPECT_EQ (model->getValue(), 1.0f);
    // Going through program 1 first makes the switch to 0 a change from another program, so the
    // test does not rely on which program is current at load.
    plugin->setCurrentProgram (1);
    pumpMessages();
    plugin->setCurrentProgram (0);
    pumpMessages();
    EXPECT_EQ (plugin->getCurrentProgram(), 0);
    // 0.0 is the first of Model's choices, which differs from the default's 1.0.
    EXPECT_EQ (model->getValue(), 0.0f);
}

TEST (HostedState, ProjectRestoreKeepsTheSavedSoundWhenTheHostResendsItsProgram)
{
    auto source = loadPlugin();
    ASSERT_NE (source, nullptr);
    pumpMessages();

    // The user picks program 5 and then edits the sound.
    source->setCurrentProgram (5);
    pumpMessages();
    ASSERT_EQ (source->getCurrentProgram(), 5);
    auto* resonance = findParameter (*source, "Resonance");
    resonance->setValueNotifyingHost (0.05f);
    pumpMessages();
    const auto project = stateOf (*source);

    // Reopening the project: a fresh instance gets the state, then the host
    // sends the program it had stored for the plug-in.
    auto restored = loadPlugin();
    ASSERT_NE (restored, nullptr);
    pumpMessages();
    restored->setStateInformation (project.getData(), (int) project.getSize());
    pumpMessages();
    // The project state carries the current program index, so the program the host re-sends is
    // already the current one.
    EXPECT_EQ (restored->getCurrentProgram(), 5);
    // Re-sending the same program must not load the preset file again, or it would overwrite the
    // edited resonance and change the saved state.
    restored->setCurrentProgram (5);
    pumpMessages();

    EXPECT_NEAR (findParameter (*restored, "Resonance")->getValue(), 0.05f, 1.0e-6f);
    EXPECT_EQ (stateOf (*restored), project);
}
