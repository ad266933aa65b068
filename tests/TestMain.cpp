#include "TestHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <memory>

// Every test process gets its own HOME and TMPDIR before anything of ours
// runs, so no test ever touches the real user's presets folder.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    auto home = std::make_unique<TestHome>();
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    home.reset();
    return result;
}
