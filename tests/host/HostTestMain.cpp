#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// The hosted plug-in writes its presets folder under HOME: each test process
// gets a fresh one.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const char* tmp = std::getenv ("TMPDIR");
    auto base = juce::File (tmp != nullptr ? tmp : "/tmp");
    auto home = base.getNonexistentChildFile ("zq418-host-home", "", false);
    home.createDirectory();
    home.getChildFile ("tmp").createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv ("TMPDIR", home.getChildFile ("tmp").getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    home.deleteRecursively();
    return result;
}
