#include "ZQ418Processor.h"

#include "BlockEventList.h"
#include "BlockLoopSteps.h"
#include "OutputStage.h"

#include <algorithm>
#include <cmath>

namespace
{
// The sequencer's timing for one block.
struct SequencerTiming
{
    bool running = false;
    double beatsPerStep = 0.25;
    double samplesPerBeat = 24000.0;
    double gateFraction = 0.8;
    std::int32_t gateSamples = 0;
    int length = 16;
};

void handleStep (ZQ418Processor& p, int step, const SequencerTiming& timing)
{
    p.currentStep = step;
    p.triggerStep (step);
    // A note sliding into the next step, or a gate of (almost) the whole
    // step, is held until the next step takes over.
    if (p.voices[0].active && timing.gateFraction <= 0.98 && !p.nextStepSlides (step))
        p.gateCountdown = std::max<std::int32_t> (16, timing.gateSamples);
    else
        p.gateCountdown = -1;
}

void handleNoteOff (ZQ418Processor& p, int note, bool sequencerRunning, bool polyMode)
{
    if (!sequencerRunning)
    {
        if (polyMode)
        {
            for (int v = 0; v < numVoices; ++v)
                if (p.voices[(size_t) v].active && p.voices[(size_t) v].note == note)
                    p.voiceNoteOff (v);
        }
        else if (note == p.lastMidiNote)
        {
            p.voiceNoteOff (0);
        }
    }

    if (p.lastMidiNote == note)
        p.lastMidiNote = -1;
}

void handleNoteOn (ZQ418Processor& p, int note, int velocity, bool sequencerRunning, bool polyMode)
{
    p.lastMidiNote = note;
    // While the sequencer runs a held key only sets its key.
    if (sequencerRunning)
        return;

    const int voice = polyMode ? p.findVoiceForNote (note) : 0;
    p.voiceNoteOn (voice, note, false, velocity > 100);
}

void dispatch (ZQ418Processor& p, const BlockEvent& event, const SequencerTiming& timing, bool polyMode)
{
    switch (event.kind)
    {
        case BlockEvent::Kind::step:
            handleStep (p, event.value, timing);
            break;
        case BlockEvent::Kind::noteOff:
            handleNoteOff (p, event.value, timing.running, polyMode);
            break;
        case BlockEvent::Kind::noteOn:
            handleNoteOn (p, event.value, event.velocity, timing.running, polyMode);
            break;
    }
}

} // namespace

void ZQ418Processor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    buffer.clear();

    // Banks handed over by a state load come into force before generation.
    const bool banksHandedOver = takeHandedOverBanks();

    // Generation: the parameter's rising edge, else a request from the window.
    // A request arriving with an edge stays set for the next block.
    const float generateValue = audioParams.generate.get();
    bool generationDue = generateValue > 0.5f && lastGenerateValue <= 0.5f;
    if (!generationDue)
        generationDue = generateRequested.exchange (false);
    if (generationDue)
        regenerateBanks();
    lastGenerateValue = generateValue;

    const bool sequencerSwitchOn = audioParams.seqOn.get() > 0.5f;

    // The on-screen keyboard's notes join the host's. JUCE spreads them over
    // the block; a block of no samples still needs a range of one.
    keyboardState.processNextMidiBuffer (midi, 0, std::max (1, numSamples), true);

    const auto transport = readHostTransport (getPlayHead());

    SequencerTiming timing;
    timing.running = sequencerSwitchOn && transport.playing;

    BlockEventList events;
    const int program = appendMidiEvents (events, midi, numSamples);
    if (program >= 0)
    {
        pendingProgram.store (program);
        triggerAsyncUpdate();
    }

    timing.beatsPerStep = (double) beatsPerStep ((int) audioParams.seqDiv.get());
    timing.length = (int) audioParams.seqLength.get();
    timing.gateFraction = (double) audioParams.seqGate.get() / 100.0;
    // Written so that a tempo that is not a number also counts as 20 bpm.
    const double tempo = transport.bpm > 20.0 ? transport.bpm : 20.0;
    timing.samplesPerBeat = currentSampleRate * 60.0 / tempo;
    timing.gateSamples = (std::int32_t) (timing.gateFraction * timing.beatsPerStep * timing.samplesPerBeat);

    events.beginSecondRun();
    if (timing.running)
    {
        appendStepEvents (events, transport.ppq, timing.beatsPerStep, timing.samplesPerBeat, timing.length, currentStep,
                          numSamples);
    }
    else if (sequencerWasRunning)
    {
        for (int v = 0; v < numVoices; ++v)
            if (voices[(size_t) v].active)
                voiceNoteOff (v);
        currentStep = -1;
        gateCountdown = -1;
    }
    sequencerWasRunning = timing.running;

    events.sortByOffset();

    const auto controls = mapBlockControls (transport.bpm);
    auto context = controls.context;

    auto* left = numChannels > 0 ? buffer.getWritePointer (0) : nullptr;
    auto* right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    // No voice can sound in this block: none is rendered (all are free), no
    // event can start one, no gate can close one, and there is no grit. The
    // loop would then only move the smoothing, the LFO and the noise draws
    // and write +0 into every sample.
    const bool voicesSilent = skipSilentWork && events.size() == 0 && gateCountdown <= 0
                              && controls.noiseAmplitude == 0.0f
                              && std::all_of (voices.begin(), voices.end(), isVoiceFree);

    if (voicesSilent)
    {
        advanceSilentBlock (controls, numSamples);
        // Written out rather than trusted to the buffer's "cleared" flag,
        // which a host may have left set over samples it wrote since.
        if (left != nullptr)
            std::fill (left, left + numSamples, 0.0f);
        if (right != nullptr)
            std::fill (right, right + numSamples, 0.0f);
    }
    else
    {
        int nextEvent = 0;
        for (int i = 0; i < numSamples; ++i)
        {
            while (nextEvent < events.size() && events[nextEvent].sampleOffset <= i)
                dispatch (*this, events[nextEvent++], timing, controls.polyMode);

            if (gateCountdown > 0 && --gateCountdown == 0)
                voiceNoteOff (0);

            lfoPhase = nextLfoPhase (lfoPhase, controls.lfoIncrement);
            context.lfoValue = std::abs (lfoPhase - 0.5) * 4.0 - 1.0;

            smoothedBaseCutoff = nextSmoothedCutoff (smoothedBaseCutoff, controls.targetBaseCutoff);
            context.baseCutoff = smoothedBaseCutoff;

            float sum = 0.0f;
            double load = 0.0;
            for (auto& voice : voices)
            {
                if (isVoiceFree (voice))
                    continue;
                sum += renderVoiceSample (context, voice);
                const double level = voice.ampEnvelope.level;
                load += level > 0.0 ? (level < 1.0 ? level : 1.0) : 0.0;
            }

            mixGain = nextMixGain (mixGain, load);

            const float r = noiseRandom.nextFloat();
            const float x = softLimit ((2.0f * r - 1.0f) * controls.noiseAmplitude + (float) mixGain * sum);

            if (left != nullptr)
                left[i] = x;
            if (right != nullptr)
                right[i] = x;
        }
    }

    // The output stage maps +0 to +0: a block the effects left silent is done.
    if (!processFx (buffer, voicesSilent))
    {
        for (int c = 0; c < numChannels; ++c)
        {
            auto* samples = buffer.getWritePointer (c);
            for (int i = 0; i < numSamples; ++i)
                samples[i] = outputStage (samples[i]);
        }
    }

    // Readers on other threads see this block's banks (a generation included).
    // Only a hand-over or a generation changes the live store on this
    // thread; in any other block the last publication still holds it.
    if (banksHandedOver || generationDue)
        publishLiveBanks();
}
