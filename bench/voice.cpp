// Cost of one voice sample per model at 48 kHz with a note sounding: every
// oscillator, the filter envelope and some resonance in use, as in a patch.

#include "Voice.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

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
    c.filterLfoAmount = 0.0f;
    c.resonance = 6.0f;
    c.volume = 0.8f;
    c.lfoValue = 0.0;
    c.vibratoDepth = 0.0f;
    return c;
}

void voiceSample (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    const int model = (int) state.range (0);
    auto context = soundingContext (model);

    Voice voice;
    std::atomic<std::int32_t> displayedNote{ -1 };
    std::int64_t ageCounter = 0;
    NoteOnValues values;
    values.model = (float) model;
    voice.ampEnvelope.setParameters (0.0f, 5.0f, 7.0f, 5.0f, context.sampleRate);
    voice.filterEnvelope.setParameters (0.0f, 5.0f, 7.0f, 5.0f, context.sampleRate);
    prepareVoiceForBlock (voice, model);
    voiceNoteOn (voice, displayedNote, ageCounter, 45, false, true, values);

    // The block processor's LFO moves every sample.
    double lfoPhase = 0.0;
    for (auto _ : state)
    {
        lfoPhase += 3.0 / 48000.0;
        if (lfoPhase >= 1.0)
            lfoPhase -= 1.0;
        context.lfoValue = std::abs (lfoPhase - 0.5) * 4.0 - 1.0;
        benchmark::DoNotOptimize (renderVoiceSample (context, voice));
    }
    state.SetItemsProcessed (state.iterations());
}
} // namespace

BENCHMARK (voiceSample)->ArgName ("model")->Arg (0)->Arg (1)->Arg (2);
BENCHMARK_MAIN();
