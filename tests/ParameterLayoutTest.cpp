#include "TestHome.h"
#include "ZQ418Processor.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
enum class Kind { floating, choice, integer, toggle };

struct ParamRow
{
    const char* id;
    const char* name;
    Kind kind;
    float minimum, maximum, defaultValue;
    juce::StringArray choices {};
};

const juce::StringArray divTexts { "1/32t", "1/32", "1/16t", "1/16", "1/8t", "1/8", "1/4t", "3/16",
                                   "1/4",   "5/16", "1/2t", "3/8",   "1/2",  "3/4", "1/1" };
const juce::StringArray keyTexts { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

// The whole parameter table, in creation order.
const std::vector<ParamRow> expectedParams {
    { "model", "Model", Kind::choice, 0, 2, 0, { "MC-202", "Vadazav", "TB-303" } },
    { "lfo_rate", "LFO Rate", Kind::floating, 0, 10, 3 },
    { "lfo_delay", "LFO Delay", Kind::floating, 0, 10, 0 },
    { "vco_mod", "VCO LFO Mod", Kind::floating, 0, 10, 0 },
    { "porta", "Portamento", Kind::floating, 0, 10, 0 },
    { "pwm", "Pulse Width", Kind::floating, 0, 10, 5 },
    { "pwm_src", "PW Source", Kind::choice, 0, 2, 1, { "LFO", "MAN", "ENV" } },
    { "mix_sqr", "Square Level", Kind::floating, 0, 10, 10 },
    { "mix_saw", "Saw Level", Kind::floating, 0, 10, 0 },
    { "mix_sub", "Sub Level", Kind::floating, 0, 10, 0 },
    { "sub_type", "Sub Type", Kind::choice, 0, 2, 0, { "1 Oct", "2 Oct", "2 Oct 25%" } },
    { "mix_acc", "Accent Amount", Kind::floating, 0, 10, 6 },
    { "vcf_freq", "Cutoff", Kind::floating, 0, 10, 6 },
    { "vcf_res", "Resonance", Kind::floating, 0, 10, 0 },
    { "vcf_env", "Env Mod", Kind::floating, 0, 10, 4 },
    { "vcf_mod", "VCF LFO Mod", Kind::floating, 0, 10, 0 },
    { "vcf_kybd", "Key Follow", Kind::floating, 0, 10, 10 },
    { "vca_mode", "VCA Mode", Kind::choice, 0, 1, 1, { "ENV", "GATE" } },
    { "env_a", "Attack", Kind::floating, 0, 10, 0 },
    { "env_d", "Decay", Kind::floating, 0, 10, 5 },
    { "env_s", "Sustain", Kind::floating, 0, 10, 0 },
    { "env_r", "Release", Kind::floating, 0, 10, 2 },
    { "seq_on", "Sequencer On", Kind::toggle, 0, 1, 0 },
    { "seq_mode", "Mode", Kind::integer, 1, 16, 12 },
    { "seq_notes", "Notes (Density)", Kind::integer, 1, 16, 10 },
    { "seq_length", "Length", Kind::integer, 1, 16, 16 },
    { "seq_gate", "Gate", Kind::floating, 10, 200, 80 },
    { "seq_div", "Division", Kind::choice, 0, 14, 3, divTexts },
    { "seq_accent", "Accent Density", Kind::integer, 0, 100, 50 },
    { "seq_slide", "Slide Density", Kind::integer, 0, 100, 30 },
    { "seq_key", "Key", Kind::choice, 0, 11, 0, keyTexts },
    { "seq_minor", "Minor", Kind::toggle, 0, 1, 1 },
    { "generate", "Generate", Kind::floating, 0, 1, 0 },
    { "fx_on", "FX On", Kind::toggle, 0, 1, 1 },
    { "satch", "Saturation", Kind::floating, 0, 10, 0 },
    { "del_time", "Delay Time", Kind::floating, 0, 10, 4 },
    { "del_fb", "Delay Feedback", Kind::floating, 0, 10, 3 },
    { "del_mix", "Delay Mix", Kind::floating, 0, 10, 0 },
    { "fx_sync", "Delay Sync", Kind::toggle, 0, 1, 1 },
    { "rev_time", "Reverb Time", Kind::floating, 0, 10, 4 },
    { "rev_size", "Reverb Size", Kind::floating, 0, 10, 5 },
    { "rev_mix", "Reverb Mix", Kind::floating, 0, 10, 0 },
    { "bb_tri", "BB Triangle Level", Kind::floating, 0, 10, 0 },
    { "bb_drive", "BB Drive", Kind::floating, 0, 10, 0 },
    { "bb_dist", "BB Distortion", Kind::floating, 0, 10, 0 },
    { "bb_cstep", "BB Cutoff Step", Kind::floating, 0, 10, 0 },
    { "sec_lfo", "sec_lfo", Kind::toggle, 0, 1, 0 },
    { "sec_vco", "sec_vco", Kind::toggle, 0, 1, 0 },
    { "sec_mixer", "sec_mixer", Kind::toggle, 0, 1, 0 },
    { "sec_vcf", "sec_vcf", Kind::toggle, 0, 1, 0 },
    { "sec_vca", "sec_vca", Kind::toggle, 0, 1, 0 },
    { "sec_env", "sec_env", Kind::toggle, 0, 1, 0 },
    { "poly", "Polyphonic Mode", Kind::toggle, 0, 1, 0 },
    { "grit", "Grit (noise floor)", Kind::floating, 0, 1, 1 },
    { "volume", "Volume", Kind::floating, 0, 10, 8 },
};
} // namespace

TEST (ParameterLayout, FiftyFiveParametersMatchTheTableInOrder)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout = createParameterLayout();
    // Hand the layout to a bare processor so it can be walked in order.
    struct Bare : juce::AudioProcessor
    {
        const juce::String getName() const override { return {}; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}
    } bare;
    juce::AudioProcessorValueTreeState tree (bare, nullptr, "PARAMS", std::move (layout));

    const auto& params = bare.getParameters();
    ASSERT_EQ (params.size(), 55);
    ASSERT_EQ (expectedParams.size(), 55u);

    std::set<juce::String> ids;
    for (int i = 0; i < params.size(); ++i)
    {
        const auto& row = expectedParams[(size_t) i];
        SCOPED_TRACE (row.id);
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), juce::String (row.id));
        EXPECT_EQ (ranged->getName (100), juce::String (row.name));
        EXPECT_TRUE (ids.insert (ranged->getParameterID()).second);
        EXPECT_EQ (ranged->getVersionHint(), 0);
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FALSE (ranged->isMetaParameter());
        EXPECT_EQ (ranged->getLabel(), juce::String());

        const auto& range = ranged->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.minimum);
        EXPECT_FLOAT_EQ (range.end, row.maximum);
        EXPECT_FLOAT_EQ (range.convertFrom0to1 (ranged->getDefaultValue()), row.defaultValue);
        EXPECT_FLOAT_EQ (tree.getRawParameterValue (row.id)->load(), row.defaultValue);

        switch (row.kind)
        {
            case Kind::floating:
                ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (ranged), nullptr);
                EXPECT_EQ (range.interval, 0.0f);
                EXPECT_EQ (range.skew, 1.0f);
                EXPECT_FALSE (range.symmetricSkew);
                // Linear, unsnapped mapping: the middle is the middle.
                EXPECT_FLOAT_EQ (range.convertFrom0to1 (0.5f), (row.minimum + row.maximum) / 2.0f);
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
    struct Case { const char* id; float normalised; float plain; };
    const Case cases[] {
        { "seq_gate", 0.5f, 105.0f }, { "grit", 0.5f, 0.5f }, { "vcf_freq", 0.5f, 5.0f },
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
    p.parameters.getRawParameterValue ("vcf_freq")->store (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (p.getRawParameter ("vcf_freq"), 6.0f);
    p.parameters.getRawParameterValue ("volume")->store (std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ (p.getRawParameter ("volume"), 8.0f);
    p.parameters.getRawParameterValue ("seq_gate")->store (1.0e6f);
    EXPECT_FLOAT_EQ (p.getRawParameter ("seq_gate"), 200.0f);
    p.parameters.getRawParameterValue ("seq_length")->store (-3.0f);
    EXPECT_FLOAT_EQ (p.getRawParameter ("seq_length"), 1.0f);
}
