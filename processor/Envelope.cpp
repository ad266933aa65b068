#include "Envelope.h"

#include <cmath>

float piecewiseLinear (const float* x, const float* y, std::size_t n, float v)
{
    if (v <= x[0])
        return y[0];
    if (v >= x[n - 1])
        return y[n - 1];

    // A NaN fails both tests above and every test below: it ends on the last value.
    for (std::size_t i = 1; i < n; ++i)
        if (x[i] >= v)
            return (v - x[i - 1]) / (x[i] - x[i - 1]) * (y[i] - y[i - 1]) + y[i - 1];

    return y[n - 1];
}

namespace
{
// Stage times in seconds at knob 0, 3, 7 and 10.
constexpr float knobPoints[]{ 0.0f, 3.0f, 7.0f, 10.0f };
constexpr float attackSeconds[]{ 0.011f, 0.061f, 0.49f, 0.916f };
constexpr float decaySeconds[]{ 0.01f, 0.08f, 1.0f, 2.05f };

// The time is a single-precision value; the coefficient is formed in double.
double coefficientForTime (float seconds, double sampleRate)
{
    return 1.0 - std::exp (-1.0 / ((double) seconds * sampleRate));
}

// Written so that a NaN time also lands on the floor.
float atLeast (float value, float floor) { return value > floor ? value : floor; }
} // namespace

void Envelope::setParameters (float attackKnob, float decayKnob, float sustainKnob, float releaseKnob,
                              double sampleRate)
{
    const float attackTime = atLeast (piecewiseLinear (knobPoints, attackSeconds, attackKnob) * 0.45f, 0.0045f);
    const float decayTime = atLeast (piecewiseLinear (knobPoints, decaySeconds, decayKnob), 0.005f);
    const float releaseTime = atLeast (std::pow (6.1224494f, (releaseKnob - 5.0f) / 5.0f) * 0.539f / 4.6f, 0.02f);

    attackCoef = coefficientForTime (attackTime, sampleRate);
    decayCoef = coefficientForTime (decayTime, sampleRate);
    releaseCoef = coefficientForTime (releaseTime, sampleRate);
    sustainLevel = (double) sustainKnob / 10.0;

    if (fixedMode)
    {
        attackCoef = coefficientForTime (0.0015f, sampleRate);
        decayCoef = coefficientForTime (3.5f, sampleRate);
        releaseCoef = coefficientForTime (0.005f, sampleRate);
        sustainLevel = 0.0;
    }
}

float Envelope::tick()
{
    if (!std::isfinite (level))
    {
        level = 0.0;
        state = State::idle;
    }

    switch (state)
    {
        case State::attack:
            // Aiming past 1.0 makes the attack arrive in finite time.
            level = level + (1.02 - level) * attackCoef;
            if (level >= 1.0)
            {
                level = 1.0;
                state = State::decay;
            }
            break;

        case State::decay:
            level = (sustainLevel - level) * decayCoef + level;
            // The gate shape keeps falling for as long as the note is held.
            if (!fixedMode && std::abs (level - sustainLevel) < 0.0001)
                state = State::sustain;
            break;

        case State::sustain:
            level = fixedMode ? 1.0 : sustainLevel;
            break;

        case State::release:
            level = level + (0.0 - level) * releaseCoef;
            if (level < 0.00001)
            {
                level = 0.0;
                state = State::idle;
            }
            break;

        case State::idle:
        default:
            break;
    }

    return (float) level;
}
