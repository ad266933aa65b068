// The fixed renderings of the real-time benchmark, shared with the render
// tool (tools/render) so that what is timed is also what can be compared
// sample for sample between two builds. Each renders the whole processor at
// 48 kHz in blocks of one size.
#pragma once

#include "../tests/BlockPlayHead.h"
#include "../tests/ProcessorHarness.h"

#include <functional>
#include <memory>
#include <vector>

namespace bench
{
inline constexpr double sampleRate = 48000.0;

struct Scenario
{
    const char* name;
    std::function<void (ZQ418Processor&)> setUp; // parameters, after construction
    bool hostPlays;
    std::vector<int> chord;     // struck every second
    double phraseSeconds = 0.0; // when above 0, the host plays this long, then stops
    double leadInSeconds = 1.0; // rendered before the measurement: caches, effect fades
    double measuredSeconds = 20.0;
};

inline std::vector<Scenario> realtimeScenarios()
{
    const std::vector<int> chord{ 40, 47, 52, 56, 59, 64 };
    auto polyChord = [] (float model)
    {
        return [model] (ZQ418Processor& p)
        {
            setAllToDefaults (p);
            setParam (p, "poly", 1.0f);
            setParam (p, "model", model);
            setParam (p, "fx_on", 0.0f);
            setParam (p, "vcf_res", 6.0f);
        };
    };
    auto allEffects = [polyChord] (ZQ418Processor& p)
    {
        polyChord (2.0f) (p);
        setParam (p, "fx_on", 1.0f);
        setParam (p, "satch", 5.0f);
        setParam (p, "del_mix", 5.0f);
        setParam (p, "del_fb", 6.0f);
        setParam (p, "rev_mix", 5.0f);
    };
    auto noGrit = [] (ZQ418Processor& p) { setParam (p, "grit", 0.0f); };

    // The default preset's sequence for the phrase, then three minutes of
    // silence, the last of them measured.
    auto afterPhrase = [] (const char* name, std::function<void (ZQ418Processor&)> setUp)
    {
        Scenario s{ name, std::move (setUp), true, {} };
        s.phraseSeconds = 8.0;
        s.leadInSeconds = s.phraseSeconds + 120.0;
        s.measuredSeconds = 60.0;
        return s;
    };
    auto noGritNoEffects = [noGrit] (ZQ418Processor& p)
    {
        noGrit (p);
        setParam (p, "fx_on", 0.0f);
    };

    return {
        { "idle", [] (ZQ418Processor&) {}, false, {} },
        { "default preset's sequence", [] (ZQ418Processor& p) { setParam (p, "seq_on", 1.0f); }, true, {} },
        { "six-voice chord, MC-202", polyChord (0.0f), false, chord },
        { "six-voice chord, Vadazav", polyChord (1.0f), false, chord },
        { "six-voice chord, TB-303", polyChord (2.0f), false, chord },
        { "six-voice chord, TB-303, all effects on", allEffects, false, chord },
        { "silent, grit 0", noGrit, false, {} },
        afterPhrase ("silent after a phrase, grit 0", noGrit),
        afterPhrase ("silent after a phrase, grit 0, effects off", noGritNoEffects),
    };
}

// One rendering of a scenario, a block at a time: the MIDI and the transport
// of each block are set up apart from processing it, so that a caller can
// time the processing alone.
class ScenarioRun
{
public:
    ScenarioRun (const Scenario& s, int samplesPerBlock)
        : scenario (s)
        , blockSize (samplesPerBlock)
        , blocksPerSecond ((int) (sampleRate / samplesPerBlock))
        , buffer (2, samplesPerBlock)
    {
        processor = std::make_unique<ZQ418Processor>();
        scenario.setUp (*processor);
        processor->prepareToPlay (sampleRate, samplesPerBlock);
        host.playing = scenario.hostPlays;
        processor->setPlayHead (&host);
        midi.ensureSize (4096);
    }

    ~ScenarioRun() { processor->setPlayHead (nullptr); }

    ZQ418Processor& getProcessor() { return *processor; }
    const juce::AudioBuffer<float>& getBuffer() const { return buffer; }

    int leadInBlocks() const { return blocksFor (scenario.leadInSeconds); }
    int measuredBlocks() const { return blocksFor (scenario.measuredSeconds); }
    int totalBlocks() const { return leadInBlocks() + measuredBlocks(); }

    // The next block's MIDI and transport.
    void prepareBlock()
    {
        midi.clear();
        if (!scenario.chord.empty() && block % blocksPerSecond == 0)
            for (size_t k = 0; k < scenario.chord.size(); ++k)
                midi.addEvent (juce::MidiMessage::noteOn (1, scenario.chord[k], (juce::uint8) 100), (int) k);
        if (scenario.phraseSeconds > 0.0 && block == blocksFor (scenario.phraseSeconds))
            host.playing = false;
    }

    void processBlock() { processor->processBlock (buffer, midi); }

    void finishBlock()
    {
        host.advance (blockSize);
        ++block;
    }

    // The three in turn, for a block that is not timed.
    void playBlock()
    {
        prepareBlock();
        processBlock();
        finishBlock();
    }

private:
    int blocksFor (double seconds) const { return (int) (seconds * sampleRate / blockSize); }

    const Scenario scenario;
    const int blockSize;
    const int blocksPerSecond;
    std::unique_ptr<ZQ418Processor> processor;
    BlockPlayHead host;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    int block = 0;
};
} // namespace bench
