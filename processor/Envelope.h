#pragma once

#include <cstddef>
#include <cstdint>

// Breakpoint lookup in single precision behind every knob curve: the first
// value at or below the first breakpoint, the last at or above the last,
// otherwise linear between neighbours. A NaN input gives the last value.
float piecewiseLinear (const float* x, const float* y, std::size_t n, float v);

template <std::size_t N>
float piecewiseLinear (const float (&x)[N], const float (&y)[N], float v)
{
    return piecewiseLinear (x, y, N, v);
}

// Exponential ADSR: one-pole approaches towards 1.02 (attack, stopped at 1),
// the sustain level (decay) and 0 (release). In fixed mode it runs the fixed
// gate shape and ignores the knobs.
struct Envelope
{
    enum class State : std::int32_t
    {
        idle = 0,
        attack = 1,
        decay = 2,
        sustain = 3,
        release = 4
    };

    State state = State::idle;
    double level = 0.0;
    double attackCoef = 0.001;
    double decayCoef = 0.0005;
    double releaseCoef = 0.0005;
    double sustainLevel = 1.0;
    bool fixedMode = false;

    // Knobs are the plain 0..10 values; leaves state and level alone.
    void setParameters (float attackKnob, float decayKnob, float sustainKnob, float releaseKnob, double sampleRate);
    // Takes another envelope's settings (coefficients, sustain level and fixed
    // mode) as they are; leaves state and level alone.
    void takeSettingsFrom (const Envelope& other) noexcept
    {
        attackCoef = other.attackCoef;
        decayCoef = other.decayCoef;
        releaseCoef = other.releaseCoef;
        sustainLevel = other.sustainLevel;
        fixedMode = other.fixedMode;
    }
    float tick();
    void trigger() { state = State::attack; }
    void release() { state = State::release; }
};
