// Cost of one voice sample per model at 48 kHz with notes sounding as in an
// acid line: every oscillator, resonance, the LFO on pitch and cutoff, and a
// new note (every other one accented) each sixteenth at 120 bpm, so the
// envelopes and the cutoff move all the time.

#include "../tests/VoiceTestSupport.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
VoiceRenderContext soundingContext (int model)
{
    VoiceRenderContext c;
    c.sampleRate = 48000.0;
    c.baseCutoff = 340.0;
    c.model = model;
    c.isVadazav = model == 1;
    c.sawLevel = 0.8f;
    c.squareLevel = 0.5f;
    c.subLevel = model == 1 ? 0.0f : 0.4f;
    c.triangleLevel = model == 1 ? 0.5f : 0.0f;
    c.drive = model == 1 ? 0.3f : 0.0f;
    c.distortion = model == 1 ? 0.2f : 0.0f;
    c.cutoffStep = 0.0f;
    c.sawLeak = 0.037673f;
    c.pulseWidthSource = 1;
    c.manualPulseWidth = 0.335;
    c.pulseWidthKnob = 5.0f;
    c.envModAmount = 2.0f;
    c.keyFollow = model == 1 ? 0.0f : 0.5f;
    c.filterLfoAmount = model == 1 ? 0.0f : 0.2f;
    c.resonance = 6.0f;
    c.volume = 0.8f;
    c.lfoValue = 0.0;
    c.vibratoDepth = 0.3f;
    return c;
}

void voiceSample (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    const int model = (int) state.range (0);
    auto context = soundingContext (model);

    voicetest::VoiceRig rig;
    rig.values.model = (float) model;
    rig.values.mixAccent = 8.0f;
    rig.setEnvelopes (0.0f, 5.0f, 7.0f, 5.0f, false, context.sampleRate);
    prepareVoiceForBlock (rig.voice, model);

    constexpr int samplesPerStep = 6000;
    constexpr int notes[]{ 45, 57, 45, 52 };
    int sample = 0, step = 0;
    double lfoPhase = 0.0;
    for (auto _ : state)
    {
        if (sample-- == 0)
        {
            sample = samplesPerStep - 1;
            rig.noteOn (notes[step % 4], false, step % 2 == 0);
            ++step;
        }
        // The block processor's LFO moves every sample.
        lfoPhase += 3.0 / 48000.0;
        if (lfoPhase >= 1.0)
            lfoPhase -= 1.0;
        context.lfoValue = std::abs (lfoPhase - 0.5) * 4.0 - 1.0;
        benchmark::DoNotOptimize (renderVoiceSample (context, rig.voice));
    }
    state.SetItemsProcessed (state.iterations());
}
} // namespace

BENCHMARK (voiceSample)->ArgName ("model")->Arg (0)->Arg (1)->Arg (2);
BENCHMARK_MAIN();
