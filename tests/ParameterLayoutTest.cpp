/*
 * Checks that the processor exposes exactly the 55 parameters of the expected table, in the same
 * order and as a flat list, each matching its row in id, name, flags, range, default and concrete
 * class. It then sets host-normalised values and reads back the plain values held in the raw
 * atomics. Finally it stores non-finite or out-of-range values straight into those atomics and
 * expects getRawParameter to return the default or the clamped value.
 */
#include "ExpectedParameters.h"
#include "TestHome.h"
#include "ZQ418Processor.h"

#include <gtest/gtest.h>

#include <set>

using expected::Kind;
const auto& expectedParams = expected::params;

TEST (ParameterLayout, FiftyFiveParametersMatchTheTableInOrder)
{
    TestHome home;
    ZQ418Processor processor;
    const auto& params = processor.getParameters();
    // Stopping here on a mismatch lets the loop index both lists with the same i.
    ASSERT_EQ (params.size(), 55);
    ASSERT_EQ (expectedParams.size(), 55u);

    // A flat list: no parameter belongs to a group.
    EXPECT_TRUE (processor.getParameterTree().getSubgroups (false).isEmpty());
    EXPECT_EQ (processor.getParameterTree().getParameters (false).size(), 55);

    std::set<juce::String> ids;
    for (int i = 0; i < params.size(); ++i)
    {
        const auto& row = expectedParams[(size_t) i];
        SCOPED_TRACE (row.id);
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), juce::String (row.id));
        // Asking for up to 100 characters means any name up to that length must match in full.
        EXPECT_EQ (ranged->getName (100), juce::String (row.name));
        // set::insert reports false for an id already seen, so duplicates fail here.
        EXPECT_TRUE (ids.insert (ranged->getParameterID()).second);
        EXPECT_EQ (ranged->getVersionHint(), 0);
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FALSE (ranged->isMetaParameter());
        EXPECT_EQ (ranged->getLabel(), juce::String());
        EXPECT_EQ (ranged->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_FALSE (ranged->isOrientationInverted());

        const auto& range = ranged->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.minimum);
        EXPECT_FLOAT_EQ (range.end, row.maximum);
        // The default is stored normalised; mapping it through the range gives the plain value the
        // table lists.
        EXPECT_FLOAT_EQ (range.convertFrom0to1 (ranged->getDefaultValue()), row.defaultValue);

        switch (row.kind)
        {
            case Kind::floating:
                ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (ranged), nullptr);
                EXPECT_EQ (range.interval, 0.0f);
                EXPECT_EQ (range.skew, 1.0f);
                EXPECT_FALSE (range.symmetricSkew);
                // Linear, unsnapped mapping: the middle is the middle.
                EXPECT_FLOAT_EQ (range.convertFrom0to1 (0.5f), (row.minimum + row.maximum) / 2.0f);
                // For a range of 0 to 10, 0.123 must give 1.23.
                EXPECT_FLOAT_EQ (range.convertFrom0to1 (0.123f), row.minimum + 0.123f * (row.maximum - row.minimum));
                break;
            case Kind::choice:
            {
                auto* c = dynamic_cast<juce::AudioParameterChoice*> (ranged);
                ASSERT_NE (c, nullptr);
                EXPECT_EQ (c->choices, row.choices);
                break;
            }
            case Kind::integer:
                ASSERT_NE (dynamic_cast<juce::AudioParameterInt*> (ranged), nullptr);
                break;
            case Kind::toggle:
                ASSERT_NE (dynamic_cast<juce::AudioParameterBool*> (ranged), nullptr);
                break;
        }
    }
}

TEST (ParameterLayout, HostNormalisedValuesMapToPlainValues)
{
    TestHome home;
    ZQ418Processor p;
    struct Case
    {
        const char* id;
        float normalised;
        float plain;
    };
    // seq_mode's ends 0 and 1 give 1 and 16; poly's 0.3 and 0.7 fall either side of 0.5 and read
    // back as 0 and 1.
    const Case cases[]{
        { "seq_gate", 0.5f, 105.0f }, { "grit", 0.5f, 0.5f },      { "vcf_freq", 0.5f, 5.0f },
        { "seq_mode", 0.0f, 1.0f },   { "seq_mode", 1.0f, 16.0f }, { "seq_accent", 1.0f, 100.0f },
        { "seq_slide", 0.0f, 0.0f },  { "poly", 0.7f, 1.0f },      { "poly", 0.3f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* param = p.parameters.getParameter (c.id);
        param->setValueNotifyingHost (c.normalised);
        EXPECT_FLOAT_EQ (p.parameters.getRawParameterValue (c.id)->load(), c.plain);
    }
}

TEST (ParameterLayout, RawReadsTurnNonFiniteIntoDefaultAndClampToRange)
{
    TestHome home;
    ZQ418Processor p;
    // Storing into the atomic bypasses the parameter's range, so only getRawParameter's read can
    // correct the value.
    p.parameters.getRawParameterValue ("vcf_freq")->store (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (p.getRawParameter ("vcf_freq"), 6.0f);
    p.parameters.getRawParameterValue ("volume")->store (std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ (p.getRawParameter ("volume"), 8.0f);
    p.parameters.getRawParameterValue ("seq_gate")->store (1.0e6f);
    // 1e6 is clamped to the top of seq_gate's range, and -3 to the bottom of seq_length's.
    EXPECT_FLOAT_EQ (p.getRawParameter ("seq_gate"), 200.0f);
    p.parameters.getRawParameterValue ("seq_length")->store (-3.0f);
    EXPECT_FLOAT_EQ (p.getRawParameter ("seq_length"), 1.0f);
}
