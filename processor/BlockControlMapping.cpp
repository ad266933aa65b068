#include "BlockControlMapping.h"

#include "ZQ418Processor.h"

#include <algorithm>
#include <cmath>

double baseCutoffForKnob (int model, float knob)
{
    const auto& table = ControlCurves::baseCutoffHz[std::clamp (model, 0, 2)];
    if (knob >= 10.0f)
        return (double) table[10];

    const int i = std::clamp ((int) knob, 0, 9);
    if (model == 0)
    {
        // The MC-202 curve runs wholly in single precision.
        const float fraction = knob - (float) i;
        return (double) (table[i] * std::pow (table[i + 1] / table[i], fraction));
    }

    const float ratio = table[i + 1] / table[i];
    return (double) table[i] * std::pow ((double) ratio, (double) knob - (double) i);
}

BlockControls ZQ418Processor::mapBlockControls (double bpm)
{
    using namespace ParamIds;
    using namespace ControlCurves;

    BlockControls controls;
    auto& context = controls.context;
    const double fs = currentSampleRate;

    // 1. The parameters.
    const float pulseWidthKnob = getRawParameter (pwm);
    context.pulseWidthKnob = pulseWidthKnob;
    context.manualPulseWidth = (double) piecewiseLinear (pulseWidthX, pulseWidthY, pulseWidthKnob);
    context.pulseWidthSource = (std::int32_t) getRawParameter (pwmSrc);
    context.subType = (std::int32_t) getRawParameter (subType);
    context.squareLevel = getRawParameter (mixSqr) / 10.0f;
    context.sawLevel = getRawParameter (mixSaw) / 10.0f;
    context.subLevel = getRawParameter (mixSub) / 10.0f;
    const float cutoffKnob = getRawParameter (vcfFreq);
    context.resonance = getRawParameter (vcfRes);
    const float envModKnob = getRawParameter (vcfEnv);
    context.keyFollow = getRawParameter (vcfKybd) / 10.0f;
    context.filterLfoAmount = getRawParameter (vcfMod) / 10.0f;
    bool gateMode = (int) getRawParameter (vcaMode) == 1;
    const float lfoRateKnob = getRawParameter (lfoRate);
    float vibratoKnob = getRawParameter (vcoMod);
    const float gritKnob = getRawParameter (grit);
    context.volume = getRawParameter (volume) / 10.0f;
    const int modelIndex = std::clamp ((int) getRawParameter (model), 0, 2);
    context.model = modelIndex;
    context.isVadazav = modelIndex == 1;

    // 2. Section switches; the MC-202 panel has none, so they only act on the
    // other two models.
    const auto isSectionOff = [this, modelIndex] (const char* id)
    { return modelIndex >= 1 && getRawParameter (id) < 0.5f; };
    if (isSectionOff (secLfo))
    {
        vibratoKnob = 0.0f;
        context.filterLfoAmount = 0.0f;
    }
    const bool vcoOff = isSectionOff (secVco);
    if (vcoOff)
        context.pulseWidthSource = 1;
    if (isSectionOff (secMixer) && !context.isVadazav)
        context.subLevel = 0.0f;
    if (isSectionOff (secVcf))
    {
        context.filterLfoAmount = 0.0f;
        context.keyFollow = 0.0f;
    }

    // 3. The Vadazav's own controls.
    if (context.isVadazav)
    {
        context.drive = getRawParameter (bbDrive) / 10.0f;
        context.distortion = getRawParameter (bbDist) / 10.0f;
        context.cutoffStep = getRawParameter (bbCstep) / 10.0f;
        context.triangleLevel = getRawParameter (bbTri) / 10.0f;
        context.filterLfoAmount = 0.0f;
        context.keyFollow = 0.0f;
    }
    else
    {
        context.drive = context.distortion = context.cutoffStep = context.triangleLevel = 0.0f;
    }

    // 4. Amplifier and envelope sections.
    if (isSectionOff (secVca))
        gateMode = true;
    const bool envelopeOff = isSectionOff (secEnv);

    // 5. Mono mode leaves only voice 0 sounding.
    controls.polyMode = getRawParameter (poly) > 0.5f;
    if (!controls.polyMode)
        for (int v = 1; v < numVoices; ++v)
            if (voices[(size_t) v].active)
                voiceNoteOff (v);

    // 6. A voice that has fully died away shows no note.
    for (int v = 0; v < numVoices; ++v)
    {
        const auto& voice = voices[(size_t) v];
        if (!voice.active && voice.ampEnvelope.state == Envelope::State::idle && voiceNotes[(size_t) v].load() >= 0)
            voiceNotes[(size_t) v].store (-1);
    }

    // 7. Envelope knobs.
    const float attack = envelopeOff ? 0.0f : getRawParameter (envA);
    const float decay = getRawParameter (envD);
    const float sustain = envelopeOff ? 0.0f : getRawParameter (envS);
    const float release = envelopeOff ? 1.0f : getRawParameter (envR);

    // 8. Both envelopes of every voice; the TB-303 and Vadazav filters have a
    // decay curve of their own and a snappy attack.
    const bool cascadeModel = modelIndex == 1 || modelIndex == 2;
    double modelDecayCoef = 0.0;
    if (cascadeModel)
    {
        const double base = modelIndex == 2 ? 0.2 : 0.15;
        const double top = modelIndex == 2 ? 2.0 : 1.5;
        const double seconds = base * std::pow (top / base, (double) decay / 10.0);
        modelDecayCoef = 1.0 - std::exp (-1.0 / (seconds * fs));
    }
    const double fastAttackCoef = 1.0 - std::exp (-1.0 / (0.0005 * fs));

    for (auto& voice : voices)
    {
        voice.ampEnvelope.fixedMode = gateMode;
        voice.ampEnvelope.setParameters (attack, decay, sustain, release, fs);
        voice.filterEnvelope.fixedMode = false;
        voice.filterEnvelope.setParameters (attack, decay, sustain, release, fs);

        if (cascadeModel)
        {
            if (attack < 0.05f)
                voice.filterEnvelope.attackCoef = fastAttackCoef;
            voice.filterEnvelope.decayCoef = modelDecayCoef;
            if (!voice.ampEnvelope.fixedMode)
                voice.ampEnvelope.decayCoef = modelDecayCoef;
        }

        prepareVoiceForBlock (voice, modelIndex);
    }

    // 9. LFO rate: free running, or locked to the tempo with the knob picking
    // a note length (knob 0 the longest).
    double rateHz;
    if (getRawParameter (fxSync) > 0.5f)
    {
        const int knob = std::clamp ((int) std::lround (lfoRateKnob), 0, 10);
        const double tempo = bpm > 20.0 ? bpm : 20.0;
        rateHz = tempo / (syncBeats[(size_t) (10 - knob)] * 60.0);
    }
    else
    {
        rateHz = (double) 3.03f * std::pow (2.0, ((double) lfoRateKnob - 5.0) * 0.7);
    }
    controls.lfoIncrement = rateHz / fs;

    // 10. LFO delay, up to 2.5 s.
    const double delayKnob = (double) getRawParameter (lfoDelay) / 10.0;
    context.lfoDelaySeconds = delayKnob * delayKnob * 2.5;

    // 11. Vibrato depth in semitones.
    if (vibratoKnob > 0.0f)
    {
        const float range = piecewiseLinear (vibratoRangeX, vibratoRangeY, std::min (10.0f, vibratoKnob));
        context.vibratoDepth = (vibratoKnob / 10.0f + 0.5f) * (range * 0.5f);
    }
    else
    {
        context.vibratoDepth = 0.0f;
    }

    // 12. The TB-303 without its VCO section plays a fixed, near-square pulse.
    if (modelIndex == 2 && vcoOff)
        context.manualPulseWidth = 0.47;

    // 13. Envelope modulation.
    context.envModAmount = piecewiseLinear (envModX, envModY[modelIndex], envModKnob);

    // 14. Base cutoff; the first block starts at the target.
    controls.targetBaseCutoff = baseCutoffForKnob (modelIndex, cutoffKnob);
    if (!(smoothedBaseCutoff > 0.0))
        smoothedBaseCutoff = controls.targetBaseCutoff;

    // 15. Grit noise and the saw leak into the square path.
    controls.noiseAmplitude = std::pow (10.0f, -3.9f) * gritKnob * 3.0f;
    context.sawLeak = 2.0f * std::pow (10.0f, -1.725f);

    context.sampleRate = fs;
    context.baseCutoff = smoothedBaseCutoff;
    return controls;
}
