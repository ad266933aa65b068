#pragma once

#include "Voice.h"

// What the block's parameters come to for the per-sample loop: the voices'
// render context and the block constants of the LFO, the cutoff smoothing
// and the grit noise.
struct BlockControls
{
    VoiceRenderContext context;
    double lfoIncrement = 0.0;     // LFO cycles per sample
    double targetBaseCutoff = 0.0; // Hz, where the smoothed base cutoff heads
    float noiseAmplitude = 0.0f;   // scale of the grit noise
    bool polyMode = false;         // "poly": MIDI notes spread over six voices
};

// Knob curves of the mapping, one table per curve (single precision).
namespace ControlCurves
{
// Duty cycle of the manual pulse width over "pwm".
inline constexpr float pulseWidthX[]{ 0.0f, 1.0f, 3.0f, 5.0f, 7.0f, 9.0f, 10.0f };
inline constexpr float pulseWidthY[]{ 0.545f, 0.506f, 0.431f, 0.335f, 0.222f, 0.138f, 0.055f };

// Range of the pitch LFO in semitones over min (10, "vco_mod").
inline constexpr float vibratoRangeX[]{ 5.0f, 10.0f };
inline constexpr float vibratoRangeY[]{ 2.3f, 12.0f };

// Envelope-modulation amount over "vcf_env", one row per model.
inline constexpr float envModX[]{ 0.0f, 2.0f, 5.0f, 8.0f, 10.0f };
inline constexpr float envModY[3][5]{
    { 0.1f, 0.16f, 0.95f, 5.4f, 5.4f }, // MC-202
    { 0.4f, 1.0f, 2.0f, 3.2f, 4.0f },   // Vadazav
    { 0.5f, 1.2f, 2.4f, 3.8f, 4.6f },   // TB-303
};

// Base cutoff in Hz at "vcf_freq" 0, 1, ..., 10, one row per model.
inline constexpr float baseCutoffHz[3][11]{
    { 7.0f, 7.0f, 10.6f, 20.0f, 34.5f, 53.0f, 219.0f, 592.9f, 1568.3f, 4196.8f, 11230.9f },
    { 121.6f, 123.8f, 155.4f, 184.8f, 277.1f, 422.9f, 518.7f, 777.1f, 1341.5f, 1504.6f, 1671.8f },
    { 72.0f, 76.0f, 84.0f, 95.0f, 110.0f, 160.0f, 340.0f, 700.0f, 1250.0f, 1850.0f, 2400.0f },
};
} // namespace ControlCurves

// The model's base cutoff at a "vcf_freq" value, geometric between points.
double baseCutoffForKnob (int model, float knob);

// The mapping's results that take exponentials and powers, each kept with the
// inputs it came from and reused only while those are bit for bit the same,
// so every value is exactly what computing it afresh would give. The knobs
// sit still far more often than they move.
class BlockControlMemo
{
public:
    // Both envelopes' settings as every voice gets them: the knob curves, the
    // gate shape, and the TB-303 and Vadazav filter attack and decay curves.
    struct EnvelopeSettings
    {
        Envelope amp, filter;
    };
    const EnvelopeSettings& envelopes (float attack, float decay, float sustain, float release, double sampleRate,
                                       bool gateMode, int model);

    // baseCutoffForKnob.
    double baseCutoff (int model, float knob);

    // The free-running LFO rate in Hz at a "lfo_rate" value.
    double freeLfoRate (float knob);

private:
    struct EnvelopeInputs
    {
        float attack = 0.0f, decay = 0.0f, sustain = 0.0f, release = 0.0f;
        double sampleRate = 0.0;
        bool gateMode = false;
        int model = -1;
        bool operator== (const EnvelopeInputs& other) const noexcept;
    };
    bool haveEnvelopes = false;
    EnvelopeInputs envelopeInputs;
    EnvelopeSettings envelopeSettings;

    bool haveCutoff = false;
    int cutoffModel = -1;
    float cutoffKnob = 0.0f;
    double cutoffHz = 0.0;

    bool haveLfoRate = false;
    float lfoRateKnob = 0.0f;
    double lfoRateHz = 0.0;
};
