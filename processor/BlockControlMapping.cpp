/*
 * Maps the processor's parameters to one block's controls and caches the costly derived values.
 * baseCutoffForKnob interpolates a per-model table exponentially between whole knob steps.
 * BlockControlMemo recomputes envelope settings, base cutoff and free LFO rate only when its
 * inputs' bits change, so unchanged knobs return bit-identical results. mapBlockControls reads
 * each parameter once, applies section switches and model overrides, hands the memoised envelope
 * settings to every voice, and returns the controls with the smoothed cutoff.
 */
#include "BlockControlMapping.h"

#include "BitExact.h"
#include "ZQ418Processor.h"

#include <algorithm>
#include <cmath>

double baseCutoffForKnob (int model, float knob)
{
    const auto& table = ControlCurves::baseCutoffHz[std::clamp (model, 0, 2)];
    // Clamping i to 0..9 keeps table[i + 1] inside the table. At knob 4.5, i is 4, and the result
    // is table[4] times the square root of table[5] / table[4], their geometric midpoint.
    if (knob >= 10.0f)
        return (double) table[10];

    const int i = std::clamp ((int) knob, 0, 9);
    if (model == 0)
    {
        // The MC-202 curve runs wholly in single precision.
        const float fraction = knob - (float) i;
        // Every operand here is a float, so std::pow runs in single precision, and only the final
        // value is widened.
        return (double) (table[i] * std::pow (table[i + 1] / table[i], fraction));
    }

    // The other models take the ratio in float but raise it to the fractional step in double.
    const float ratio = table[i + 1] / table[i];
    return (double) table[i] * std::pow ((double) ratio, (double) knob - (double) i);
}

bool BlockControlMemo::EnvelopeInputs::operator== (const EnvelopeInputs& other) const noexcept
{
    return sameBits (attack, other.attack) && sameBits (decay, other.decay) && sameBits (sustain, other.sustain)
           && sameBits (release, other.release) && sameBits (sampleRate, other.sampleRate) && gateMode == other.gateMode
           && model == other.model;
}

const BlockControlMemo::EnvelopeSettings& BlockControlMemo::envelopes (float attack, float decay, float sustain,
                                                                       float release, double fs, bool gateMode,
                                                                       int model)
{
    const EnvelopeInputs inputs{ attack, decay, sustain, release, fs, gateMode, model };
    // Callers get a reference into the memo. Its contents change on the next call with different
    // inputs.
    if (haveEnvelopes && inputs == envelopeInputs)
        return envelopeSettings;

    // The TB-303 and Vadazav filters have a decay curve of their own and a
    // snappy attack.
    const bool cascadeModel = model == 1 || model == 2;
    double modelDecayCoef = 0.0;
    if (cascadeModel)
    {
        const double base = model == 2 ? 0.2 : 0.15;
        const double top = model == 2 ? 2.0 : 1.5;
        // Decay time runs exponentially from base to top over knob 0..10. For model 2 at decay 5
        // it is 0.2 × √10 ≈ 0.632 s.
        const double seconds = base * std::pow (top / base, (double) decay / 10.0);
        // One-pole coefficient with that time constant. At 44100 Hz and 0.632 s it is 1 −
        // exp(−1/27870) ≈ 3.59e-5.
        modelDecayCoef = 1.0 - std::exp (-1.0 / (seconds * fs));
    }
    const double fastAttackCoef = 1.0 - std::exp (-1.0 / (0.0005 * fs));

    auto& amp = envelopeSettings.amp;
    auto& filter = envelopeSettings.filter;
    amp.fixedMode = gateMode;
    // Both envelopes get the plain settings first, so the cascade-model overrides below replace
    // what setParameters computed.
    amp.setParameters (attack, decay, sustain, release, fs);
    filter.fixedMode = false;
    filter.setParameters (attack, decay, sustain, release, fs);

    if (cascadeModel)
    {
        if (attack < 0.05f)
            filter.attackCoef = fastAttackCoef;
        filter.decayCoef = modelDecayCoef;
        // An amplifier in gate mode keeps the decay coefficient setParameters gave it.
        if (!amp.fixedMode)
            amp.decayCoef = modelDecayCoef;
    }

    envelopeInputs = inputs;
    haveEnvelopes = true;
    return envelopeSettings;
}

double BlockControlMemo::baseCutoff (int model, float knob)
{
    // The knob is compared by bits, like the envelope inputs, so a cache hit returns exactly what
    // recomputing would.
    if (!(haveCutoff && model == cutoffModel && sameBits (knob, cutoffKnob)))
    {
        cutoffHz = baseCutoffForKnob (model, knob);
        cutoffModel = model;
        cutoffKnob = knob;
        haveCutoff = true;
    }
    return cutoffHz;
}

double BlockControlMemo::freeLfoRate (float knob)
{
    if (!(haveLfoRate && sameBits (knob, lfoRateKnob)))
    {
        // Knob 5 gives 3.03 Hz, and each knob step multiplies the rate by 2^0.7. Knob 0 gives
        // about 0.268 Hz and knob 10 about 34.3 Hz.
        lfoRateHz = (double) 3.03f * std::pow (2.0, ((double) knob - 5.0) * 0.7);
        lfoRateKnob = knob;
        haveLfoRate = true;
    }
    return lfoRateHz;
}

BlockControls ZQ418Processor::mapBlockControls (double bpm)
{
    using namespace ControlCurves;
    const auto& param = audioParams;

    BlockControls controls;
    auto& context = controls.context;
    const double fs = currentSampleRate;

    // 1. The parameters.
    const float pulseWidthKnob = param.pwm.get();
    context.pulseWidthKnob = pulseWidthKnob;
    context.manualPulseWidth = (double) piecewiseLinear (pulseWidthX, pulseWidthY, pulseWidthKnob);
    context.pulseWidthSource = (std::int32_t) param.pwmSrc.get();
    context.subType = (std::int32_t) param.subType.get();
    context.squareLevel = param.mixSqr.get() / 10.0f;
    context.sawLevel = param.mixSaw.get() / 10.0f;
    context.subLevel = param.mixSub.get() / 10.0f;
    const float cutoffKnob = param.vcfFreq.get();
    context.resonance = param.vcfRes.get();
    const float envModKnob = param.vcfEnv.get();
    context.keyFollow = param.vcfKybd.get() / 10.0f;
    context.filterLfoAmount = param.vcfMod.get() / 10.0f;
    bool gateMode = (int) param.vcaMode.get() == 1;
    const float lfoRateKnob = param.lfoRate.get();
    float vibratoKnob = param.vcoMod.get();
    const float gritKnob = param.grit.get();
    context.volume = param.volume.get() / 10.0f;
    // Truncated, then held to the three models, as the editor does for its skin.
    const int modelIndex = std::clamp ((int) param.model.get(), 0, 2);
    context.model = modelIndex;
    context.isVadazav = modelIndex == 1;

    // 2. Section switches; the MC-202 panel has none, so they only act on the
    // other two models.
    const auto isSectionOff = [modelIndex] (const ParameterReader& sectionSwitch)
    { return modelIndex >= 1 && sectionSwitch.get() < 0.5f; };
    if (isSectionOff (param.secLfo))
    {
        vibratoKnob = 0.0f;
        context.filterLfoAmount = 0.0f;
    }
    const bool vcoOff = isSectionOff (param.secVco);
    if (vcoOff)
        context.pulseWidthSource = 1;
    // The Vadazav keeps its sub level even with the mixer section off.
    if (isSectionOff (param.secMixer) && !context.isVadazav)
        context.subLevel = 0.0f;
    if (isSectionOff (param.secVcf))
    {
        context.filterLfoAmount = 0.0f;
        context.keyFollow = 0.0f;
    }

    // 3. The Vadazav's own controls.
    if (context.isVadazav)
    {
        context.drive = param.bbDrive.get() / 10.0f;
        context.distortion = param.bbDist.get() / 10.0f;
        context.cutoffStep = param.bbCstep.get() / 10.0f;
        context.triangleLevel = param.bbTri.get() / 10.0f;
        // The Vadazav drops filter LFO and key follow whatever its section switches hold.
        context.filterLfoAmount = 0.0f;
        context.keyFollow = 0.0f;
    }
    else
    {
        context.drive = context.distortion = context.cutoffStep = context.triangleLevel = 0.0f;
    }

    // 4. Amplifier and envelope sections.
    if (isSectionOff (param.secVca))
        gateMode = true;
    const bool envelopeOff = isSectionOff (param.secEnv);

    // 5. Mono mode leaves only voice 0 sounding.
    controls.polyMode = param.poly.get() > 0.5f;
    // In mono mode, voices 1 and up get a note-off on every block in which they are still active.
    if (!controls.polyMode)
        for (int v = 1; v < numVoices; ++v)
            if (voices[(size_t) v].active)
                voiceNoteOff (v);

    // 6. A voice that has fully died away shows no note.
    for (int v = 0; v < numVoices; ++v)
    {
        const auto& voice = voices[(size_t) v];
        // Only a voice that is inactive with an idle amplifier envelope loses its note, so a
        // releasing voice still shows one.
        if (!voice.active && voice.ampEnvelope.state == Envelope::State::idle && voiceNotes[(size_t) v].load() >= 0)
            voiceNotes[(size_t) v].store (-1);
    }

    // 7. Envelope knobs.
    const float attack = envelopeOff ? 0.0f : param.envA.get();
    const float decay = param.envD.get();
    const float sustain = envelopeOff ? 0.0f : param.envS.get();
    const float release = envelopeOff ? 1.0f : param.envR.get();

    // 8. Both envelopes of every voice, sounding or not; a running envelope
    // keeps its state and level and goes on with the new settings.
    const auto& envelopes = controlMemo.envelopes (attack, decay, sustain, release, fs, gateMode, modelIndex);
    for (auto& voice : voices)
    {
        voice.ampEnvelope.takeSettingsFrom (envelopes.amp);
        voice.filterEnvelope.takeSettingsFrom (envelopes.filter);
        prepareVoiceForBlock (voice, modelIndex);
    }

    // 9. LFO rate: free running, or locked to the tempo with the knob picking
    // a note length (knob 0 the longest).
    double rateHz;
    if (param.fxSync.get() > 0.5f)
    {
        // The knob is rounded to 0..10 and read backwards into syncBeats, and the tempo is floored
        // at 20 bpm. A division of b beats at 120 bpm gives 2 / b Hz, one LFO cycle per division.
        const int knob = std::clamp ((int) std::lround (lfoRateKnob), 0, 10);
        const double tempo = bpm > 20.0 ? bpm : 20.0;
        rateHz = tempo / (syncBeats[(size_t) (10 - knob)] * 60.0);
    }
    else
    {
        rateHz = controlMemo.freeLfoRate (lfoRateKnob);
    }
    // LFO cycles advanced per sample.
    controls.lfoIncrement = rateHz / fs;

    // 10. LFO delay, up to 2.5 s.
    const double delayKnob = (double) param.lfoDelay.get() / 10.0;
    // Quadratic in the knob: knob 5 gives 0.25 × 2.5 = 0.625 s.
    context.lfoDelaySeconds = delayKnob * delayKnob * 2.5;

    // 11. Vibrato depth in semitones.
    if (vibratoKnob > 0.0f)
    {
        // The table is read at most at knob 10. The depth scales the half-range by knob / 10 +
        // 0.5, so knob 10 gives 0.75 of the range.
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
    controls.targetBaseCutoff = controlMemo.baseCutoff (modelIndex, cutoffKnob);
    // The negated test also catches zero, negative and NaN values, so an unset smoother jumps
    // straight to the target instead of sweeping from it.
    if (!(smoothedBaseCutoff > 0.0))
        smoothedBaseCutoff = controls.targetBaseCutoff;

    // 15. Grit noise and the saw leak into the square path.
    controls.noiseAmplitude = std::pow (10.0f, -3.9f) * gritKnob * 3.0f;
    // A fixed leak of about 0.0377, set again on every block.
    context.sawLeak = 2.0f * std::pow (10.0f, -1.725f);

    context.sampleRate = fs;
    // The context carries smoothedBaseCutoff as it now stands, while the target travels separately
    // in controls.
    context.baseCutoff = smoothedBaseCutoff;
    return controls;
}
