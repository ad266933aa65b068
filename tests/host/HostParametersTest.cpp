// The 55 parameters as a host reads them through the VST3 interface.
#include "../ExpectedParameters.h"
#include "HostedPlugin.h"

#include <gtest/gtest.h>

TEST (HostedPlugin, HostSeesAllParametersWithNamesRangesAndDefaults)
{
    auto plugin = hosted::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();
    // JUCE's VST3 wrapper adds its own bypass and MIDI-controller parameters
    // after ours: our 55 come first, in order.
    ASSERT_GE (params.size(), 55);

    for (int i = 0; i < 55; ++i)
    {
        const auto& row = expected::params[(size_t) i];
        auto* p = params[i];
        SCOPED_TRACE (row.id);
        EXPECT_EQ (p->getName (100), juce::String (row.name));

        const float span = row.maximum - row.minimum;
        EXPECT_NEAR (p->getDefaultValue(), (row.defaultValue - row.minimum) / span, 1.0e-6f);

        switch (row.kind)
        {
            case expected::Kind::floating:
                EXPECT_FALSE (p->isDiscrete());
                EXPECT_NEAR (p->getText (0.0f, 100).getFloatValue(), row.minimum, 1.0e-4f);
                EXPECT_NEAR (p->getText (1.0f, 100).getFloatValue(), row.maximum, 1.0e-4f);
                EXPECT_NEAR (p->getText (0.5f, 100).getFloatValue(), row.minimum + span / 2, 1.0e-4f);
                break;
            case expected::Kind::integer:
                // VST3 carries no step count for these: the host sees the range through the texts.
                EXPECT_EQ (p->getText (0.0f, 100).getIntValue(), (int) row.minimum);
                EXPECT_EQ (p->getText (1.0f, 100).getIntValue(), (int) row.maximum);
                break;
            case expected::Kind::choice:
                EXPECT_EQ (p->getNumSteps(), row.choices.size());
                EXPECT_EQ (p->getText (0.0f, 100), row.choices[0]);
                EXPECT_EQ (p->getText (1.0f, 100), row.choices[row.choices.size() - 1]);
                break;
            case expected::Kind::toggle:
                EXPECT_EQ (p->getNumSteps(), 2);
                break;
        }
    }
}
