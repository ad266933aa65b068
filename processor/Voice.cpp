/*
 * Guards a voice's state before a block renders it: values that are not finite return to their
 * resting values, filter states past ±100 are cleared, and the cascade's pole ratios are set for
 * the model. prepareVoiceForBlock repairs state before its pitch check, so the target it falls
 * back to is finite.
 */
#include "Voice.h"

#include <cmath>

namespace
{
// True for NaN and both infinities as well as for a finite runaway.
bool isOutside (double value, double limit) { return !(std::abs (value) <= limit); }
} // namespace

void resetNonFiniteVoiceState (Voice& v)
{
    if (!std::isfinite (v.targetFrequency))
        v.targetFrequency = 65.41;
    if (!std::isfinite (v.frequency))
        v.frequency = v.targetFrequency;
    if (!std::isfinite (v.glideCoefficient))
        v.glideCoefficient = 1.0;
    // A range test, so NaN fails it too; the phase must lie in [0, 1) because each sample wraps it
    // with one subtraction.
    if (!(v.phase >= 0.0 && v.phase < 1.0))
        v.phase = 0.0;
    if (!(v.subPhase >= 0.0 && v.subPhase < 1.0))
        v.subPhase = 0.0;
    if (!std::isfinite (v.timeSinceNoteOn))
        v.timeSinceNoteOn = 1.0e9;
    if (!std::isfinite (v.smoothedGain))
        v.smoothedGain = 0.0;
    if (!std::isfinite (v.smoothedAccent))
        v.smoothedAccent = 0.0;
    if (!std::isfinite (v.accentAmount))
        v.accentAmount = 0.0f;
    if (!std::isfinite (v.highPassState))
        v.highPassState = 0.0;
    if (!std::isfinite (v.heldCutoff))
    {
        v.heldCutoff = 0.0;
        v.heldCutoffCounter = 0;
    }
}

void prepareVoiceForBlock (Voice& v, int model)
{
    auto& c = v.cascade;

    // One stage out of range clears all three, so the cascade restarts from silence rather than
    // from a mix of old and zeroed stages.
    if (isOutside (c.stage[0], 100.0) || isOutside (c.stage[1], 100.0) || isOutside (c.stage[2], 100.0))
        c.stage[0] = c.stage[1] = c.stage[2] = 0.0;

    // The shelf's low-pass settles wherever its input sits, so only its
    // finiteness is checked.
    if (isOutside (c.bandPass[0], 100.0) || isOutside (c.bandPass[1], 100.0) || !std::isfinite (c.lowPass))
        c.bandPass[0] = c.bandPass[1] = c.lowPass = 0.0;

    auto& s = v.ladder.stage;
    if (isOutside (s[0], 100.0) || isOutside (s[1], 100.0) || isOutside (s[2], 100.0) || isOutside (s[3], 100.0))
        s[0] = s[1] = s[2] = s[3] = 0.0;

    // Any other model leaves the ratios as they were.
    if (model == 2)
    {
        c.poleRatio[0] = 1.8;
        c.poleRatio[1] = 4.0;
    }
    else if (model == 1)
    {
        c.poleRatio[0] = 1.0;
        c.poleRatio[1] = 60.0;
    }

    resetNonFiniteVoiceState (v);

    if (!(v.frequency >= 8.0 && v.frequency <= 8000.0))
        v.frequency = v.targetFrequency;
}
