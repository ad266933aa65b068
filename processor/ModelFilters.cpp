#include "ModelFilters.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793238462643383279502884;

// Resonance curves, looked up at resonance 0, 2, 4, 6, 8 and 10.
constexpr float resonancePoints[]{ 0.0f, 2.0f, 4.0f, 6.0f, 8.0f, 10.0f };
constexpr float mc202Feedback[]{ 0.0f, 0.6f, 1.5f, 2.2f, 4.0f, 6.2f };
constexpr float tb303PeakDb[]{ 0.0f, 0.0f, 7.4f, 16.4f, 22.9f, 24.0f };
constexpr float tb303ShelfDb[]{ 0.0f, 0.0f, -2.0f, -4.0f, -5.0f, -5.5f };
constexpr float vadazavPeakDb[]{ 0.0f, 3.7f, 11.1f, 17.4f, 24.0f, 30.7f };
constexpr float vadazavShelfDb[]{ 0.0f, -3.4f, -8.9f, -10.4f, -11.5f, -11.8f };

// Amplifier gain per model (MC-202, Vadazav, TB-303).
constexpr double modelGain[]{ 1.35, 0.66, 1.2 };

inline bool isFinite (float value) { return std::isfinite (value); }

// Every point that catches a non-finite sample also puts back whatever else
// of the voice went non-finite (pitch, phases, gain, accent, high-pass,
// held cutoff): the states alone would not let the voice sound again or
// fall silent and free within the block.

// A cutoff that is NaN, infinite or below the floor runs at the floor.
inline double atLeast (double value, double floor) { return (std::isfinite (value) && value >= floor) ? value : floor; }

// One trapezoidal one-pole low-pass step; returns the output, updates the state.
inline double onePole (double input, double& state, double G)
{
    const double w = (input - state) * G;
    const double y = w + state;
    state = y + w;
    return y;
}

double modelCutoff (const VoiceRenderContext& ctx, Voice& v, float envB, double lfo, double fs)
{
    const double a = v.smoothedAccent;
    const float envelopePart = envB * ctx.envModAmount;
    const float accentPart = (float) a * envB * 1.5f;
    const double e = (double) envelopePart + (double) accentPart + 2.0 * ((double) ctx.filterLfoAmount * lfo);

    // x^0 is exactly 1 whatever x: skipping pow without key follow changes no bit.
    const double keyRatio = ctx.keyFollow == 0.0f ? 1.0 : std::pow (v.frequency / 65.41, (double) ctx.keyFollow);
    double cutoff = std::pow (2.0, e) * ctx.baseCutoff * keyRatio;

    if (ctx.isVadazav && ctx.cutoffStep > 0.01f)
    {
        // Steps of 1/N octave, each held for L samples.
        const double stepsPerOctave = std::max (16.0 - (double) ctx.cutoffStep * 14.0, 1.5);
        const int holdSamples = (int) (((double) ctx.cutoffStep * 0.036 + 0.002) * fs);
        v.heldCutoffCounter += 1;
        if (v.heldCutoffCounter < holdSamples && v.heldCutoff > 0.0)
        {
            cutoff = v.heldCutoff;
        }
        else
        {
            const double n = std::round (std::log2 (cutoff) * stepsPerOctave);
            cutoff = std::pow (2.0, n / stepsPerOctave);
            v.heldCutoff = cutoff;
            v.heldCutoffCounter = 0;
        }
    }
    else
    {
        v.heldCutoff = 0.0;
    }

    return cutoff;
}

float mc202Ladder (const VoiceRenderContext& ctx, Voice& v, float x, double cutoff, double fs)
{
    auto& ladder = v.ladder;
    const float u = std::tanh (x * 1.25f) * 0.8f;

    const double fc = std::min (0.45 * fs, atLeast (cutoff, 5.0));
    const double g = std::tan (fc * pi / fs);
    ladder.g = g;

    // Accent adds up to 2 to the resonance; above 9 the feedback climbs
    // towards self-oscillation and the compensation makes up the level.
    const float r = (float) v.smoothedAccent * 2.0f + ctx.resonance;
    const float curve = piecewiseLinear (resonancePoints, mc202Feedback, r);
    const double k0 = (double) curve / 6.2 * 2.2;
    const double k = r > 9.0f ? (4.05 - k0) * ((double) r - 9.0) + k0 : k0;
    ladder.k = k;
    ladder.gainCompensation = (k + 1.0) / (k0 + 1.0);

    const double G = g / (g + 1.0);
    const float in = (float) (std::tanh ((double) u * 1.3) / 1.3 * 1.05);

    auto& s = ladder.stage;
    const double S = ((s[0] * G + s[1]) * G + s[2]) * G + s[3];
    const double fb = std::tanh (S / (g + 1.0) * 0.8) / 0.8 * k;
    double y = ((double) in - fb) / (G * G * G * G * k + 1.0);

    for (auto& stage : s)
        y = onePole (y, stage, G);

    const float out = (float) std::tanh (y * 1.1) * 0.909f * (float) ladder.gainCompensation;
    if (!isFinite (out))
    {
        s[0] = s[1] = s[2] = s[3] = 0.0;
        resetNonFiniteVoiceState (v);
        return 0.0f;
    }
    return out;
}

float cascadeFilter (const VoiceRenderContext& ctx, Voice& v, float x, double cutoff, double fs)
{
    auto& c = v.cascade;
    const bool tb303 = ctx.model == 2;
    const double a = v.smoothedAccent;

    const float accentResonance = tb303 ? 2.0f * (float) a : 0.0f * (float) a;
    const float r = std::clamp (accentResonance + ctx.resonance, 0.0f, 10.0f);
    const float peakDb = piecewiseLinear (resonancePoints, tb303 ? tb303PeakDb : vadazavPeakDb, r);
    const float shelfDb = piecewiseLinear (resonancePoints, tb303 ? tb303ShelfDb : vadazavShelfDb, r);

    const double R = ctx.resonance;
    double f1, f2, Q;
    if (tb303)
    {
        // Accent lifts the cutoff by up to 65 %; the peak sits up to 2.2 octaves above.
        f1 = ((R * 0.45 / 10.0 + 0.2) * a + 1.0) * cutoff;
        f2 = std::pow (2.0, R / 10.0 * (double) 2.2f) * f1;
        Q = R * 6.0 / 10.0 + 2.5;
    }
    else
    {
        f1 = (1.0 - a * 0.1) * cutoff;
        Q = R * 6.0 / 10.0 + 3.0;
        f2 = f1 * 2.5;
    }

    const double limit = 0.45 * fs;
    const double B = std::min (limit, atLeast (f1, 5.0));
    c.stageG[0] = std::tan (B * pi / fs);
    c.stageG[1] = std::tan (std::min (limit, B * c.poleRatio[0]) * pi / fs);
    c.stageG[2] = std::tan (std::min (limit, B * c.poleRatio[1]) * pi / fs);

    const double D = std::min (limit, atLeast (f2, 20.0));
    c.svfG = std::tan (D * pi / fs);
    c.svfR = 1.0 / (Q + Q);
    c.peakGain = std::pow (10.0, (double) peakDb / 20.0);
    c.shelfGain = std::pow (10.0, (double) shelfDb / 20.0);
    c.lowPassG = std::tan (std::min (limit, D * 0.35) * pi / fs);

    double y = (double) (float) (std::tanh ((double) x * 1.7) / 1.7 * 1.12);
    for (int j = 0; j < 3; ++j)
        y = onePole (y, c.stage[j], c.stageG[j] / (c.stageG[j] + 1.0));

    float out1 = (float) std::tanh (y * 1.2) * 0.833f;
    if (!isFinite (out1))
    {
        c.stage[0] = c.stage[1] = c.stage[2] = 0.0;
        resetNonFiniteVoiceState (v);
        out1 = 0.0f;
    }

    // State-variable band-pass for the resonance peak, one-pole low-pass for the shelf.
    const double xin = out1;
    const double g = c.svfG;
    const double R2 = c.svfR;
    const double ic1 = c.bandPass[0];
    const double ic2 = c.bandPass[1];
    const double bp = ((xin - ic2) * g + ic1) / ((R2 + R2 + g) * g + 1.0);
    c.bandPass[0] = 2.0 * bp - ic1;
    c.bandPass[1] = 2.0 * (bp * g + ic2) - ic2;
    const double lp = onePole (xin, c.lowPass, c.lowPassG / (c.lowPassG + 1.0));
    const double shaped = 2.0 * bp * R2 * (c.peakGain - 1.0) + xin + (c.shelfGain - 1.0) * lp;

    float out2;
    if (!std::isfinite (shaped))
    {
        c.bandPass[0] = c.bandPass[1] = c.lowPass = 0.0;
        resetNonFiniteVoiceState (v);
        out2 = 0.0f;
    }
    else
    {
        out2 = (float) shaped;
    }

    if (tb303)
    {
        // 55 Hz high-pass: the input minus its one-pole low-pass.
        const double gh = std::tan (55.0 * pi / fs);
        const double lowPart = onePole ((double) out2, v.highPassState, gh / (gh + 1.0));
        out2 = (float) ((double) out2 - lowPart);
    }

    // Gives back half of the shelf's cut in dB.
    return out2 * (float) std::pow (10.0, (double) -shelfDb / 40.0);
}
} // namespace

float filterAndAmplify (const VoiceRenderContext& ctx, Voice& v, float x, float envB, float envA, double lfo)
{
    const double fs = ctx.sampleRate;
    const double cutoff = modelCutoff (ctx, v, envB, lfo, fs);

    float out = (ctx.model == 1 || ctx.model == 2) ? cascadeFilter (ctx, v, x, cutoff, fs)
                                                   : mc202Ladder (ctx, v, x, cutoff, fs);

    if (ctx.isVadazav && ctx.distortion > 0.001f)
        out = std::tanh ((ctx.distortion * 8.0f + 1.0f) * out) * (1.0f / (ctx.distortion * 0.2f + 1.0f));

    const int modelIndex = std::clamp (ctx.model, 0, 2);
    const double accentBase = ctx.model == 2 ? 1.35 : (ctx.isVadazav ? 1.2 : 1.6);
    const double target = ((accentBase - 1.0) * v.smoothedAccent * 1.66 + 1.0) * (double) envA * (double) ctx.volume
                          * 0.7 * modelGain[modelIndex];
    v.smoothedGain = (target - v.smoothedGain) * 0.03 + v.smoothedGain;
    out = out * (float) v.smoothedGain;

    if (!isFinite (out))
    {
        for (auto& s : v.ladder.stage)
            s = 0.0;
        for (auto& s : v.cascade.stage)
            s = 0.0;
        resetNonFiniteVoiceState (v);
        return 0.0f;
    }
    return out;
}
