/*
 * Renders one sample of a voice's oscillators. It glides the pitch, smooths the accent, and fades
 * in the LFO. It builds PolyBLEP saw and pulse waves plus a sub pulse or a shaped triangle, and
 * mixes them per model. It then advances the phases and envelopes and hands the mix to
 * filterAndAmplify.
 */
#include "ModelFilters.h"
#include "Voice.h"

#include <algorithm>
#include <cmath>

namespace
{
// PolyBLEP residual around a wrap at phase 0 (and 1).
inline double polyBlepResidual (double t, double dt)
{
    // Just after a wrap u runs 0..1 and 2u - u² - 1 rises from -1 to 0; e.g. dt 0.01 and t 0.005
    // give u 0.5 and -0.25. Just before it, (u + 1)² rises from 0 to 1.
    if (dt > t)
    {
        const double u = t / dt;
        return u + u - u * u - 1.0;
    }
    if (t > 1.0 - dt)
    {
        const double u = (t - 1.0) / dt;
        return u * u + u + u + 1.0;
    }
    return 0.0;
}

inline float pulse (double p, double dt, double width)
{
    // p2 wraps exactly where p crosses width, so the subtracted second residual smooths the
    // falling edge as the first smooths the rising one at phase 0.
    double p2 = 1.0 - width + p;
    if (p2 >= 1.0)
        p2 = p2 - 1.0;
    const double naive = width > p ? 1.0 : -1.0;
    return (float) (polyBlepResidual (p, dt) - polyBlepResidual (p2, dt) + naive);
}

inline float saw (double p, double dt) { return (float) ((p + p - 1.0) - polyBlepResidual (p, dt)); }

// Offset that centres the TB-303 square's tanh shaping.
const double tb303SquareOffset = std::tanh (0.72);

inline double advancePhase (double phase, double increment)
{
    phase = phase + increment;
    if (phase >= 1.0)
        phase = phase - 1.0;
    return phase;
}
} // namespace

float polyBlepPulse (double phase, double phaseIncrement, double width) { return pulse (phase, phaseIncrement, width); }

float polyBlepSaw (double phase, double phaseIncrement) { return saw (phase, phaseIncrement); }

float renderVoiceSample (const VoiceRenderContext& ctx, Voice& v)
{
    const double fs = ctx.sampleRate;

    // A one-pole glide; a coefficient of 1 lands on the target at once.
    v.frequency = (v.targetFrequency - v.frequency) * v.glideCoefficient + v.frequency;
    v.smoothedAccent = ((double) v.accentAmount - v.smoothedAccent) * 0.007 + v.smoothedAccent;
    v.timeSinceNoteOn = 1.0 / fs + v.timeSinceNoteOn;

    // The LFO fades in over 0.6 s once the delay after a retrigger has passed.
    double fade = 1.0;
    if (ctx.lfoDelaySeconds > 0.001)
    {
        const double x = (v.timeSinceNoteOn - ctx.lfoDelaySeconds) / 0.6;
        // E.g. a 0.5 s delay and 0.8 s since the note-on give x 0.5, half depth.
        fade = x < 0.0 ? 0.0 : std::min (1.0, x);
    }
    const double lfo = fade * ctx.lfoValue;

    // 2^0 is exactly 1: skipping pow without vibrato changes no bit.
    const double vibratoExponent = (double) ctx.vibratoDepth * lfo / 12.0;
    const double ratio = vibratoExponent == 0.0 ? 1.0 : std::pow (2.0, vibratoExponent);

    double width;
    // At full "pwm" the depth is 0.47, so the LFO source sweeps width from 0.5 at LFO -1 to 0.03
    // at +1.
    const double depth = (double) ctx.pulseWidthKnob / 10.0 * 0.47;
    if (ctx.pulseWidthSource == 0)
        width = 0.5 - (lfo * 0.5 + 0.5) * depth;
    else if (ctx.pulseWidthSource == 2)
        width = 0.5 - depth * v.filterEnvelope.level; // the previous sample's level
    else
        width = ctx.manualPulseWidth;

    v.phaseIncrement = v.frequency * ratio / fs;
    v.subPhaseIncrement = ratio * v.frequency / (ctx.subType == 0 ? 2.0 : 4.0) / fs;

    const double p = v.phase;
    const double dt = v.phaseIncrement;
    const float sawValue = saw (p, dt);
    const float pulseValue = pulse (p, dt, width);

    float square;
    if (ctx.model == 2)
    {
        // Asymmetric tanh shaping: +1 maps to about 0.311, -1 to about -1.271.
        square = (float) ((std::tanh (((double) pulseValue + 0.3) * 2.4) - tb303SquareOffset) * 0.82)
                 + sawValue * ctx.sawLeak;
    }
    else
    {
        square = sawValue * ctx.sawLeak + pulseValue;
        if (ctx.model == 0)
            square = -square;
    }

    const float mix = sawValue * ctx.sawLevel + square * ctx.squareLevel;

    float x;
    if (ctx.isVadazav)
    {
        // h falls from +1 at phase 0 to -1 at 0.5 and climbs back; the cubic bends it slightly,
        // peaking at 0.97.
        const double h = std::abs (p - 0.5) * 4.0 - 1.0;
        const float triangle = (float) (h * 0.05 * h * h + h * 0.92);
        x = triangle * ctx.triangleLevel + mix;
        if (ctx.drive > 0.001f)
            x = std::tanh ((ctx.drive * 4.0f + 1.0f) * x) / (ctx.drive * 0.4f + 1.0f);
    }
    else
    {
        const float sub = pulse (v.subPhase, v.subPhaseIncrement, ctx.subType == 2 ? 0.25 : 0.497);
        x = sub * ctx.subLevel + mix;
    }

    // The sub phase runs for every model so it stays where it would be.
    v.phase = advancePhase (v.phase, v.phaseIncrement);
    v.subPhase = advancePhase (v.subPhase, v.subPhaseIncrement);

    const float envB = v.filterEnvelope.tick();
    const float envA = v.ampEnvelope.tick();

    return filterAndAmplify (ctx, v, x, envB, envA, lfo);
}
