#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>

// The hosted plug-in writes its presets folder under HOME: each test process
// gets a fresh one.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const char* tmp = std::getenv ("TMPDIR");
    auto base = juce::File (tmp != nullptr ? tmp : "/tmp");
    // Created atomically: host tests run side by side in separate processes.
    auto pattern = base.getChildFile ("zq418-host-home-XXXXXX").getFullPathName().toStdString();
    if (::mkdtemp (pattern.data()) == nullptr)
        return 1;
    auto home = juce::File (juce::String (pattern));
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
