#pragma once

#include <cmath>

// The two gain curves at the end of the block: the soft limit on the voice
// sum (which stays below 1 in magnitude) and the output stage after the
// effects (which stays within 1.2). Both run on every sample, so they are
// defined here where the block's loops can inline them.

inline float softLimit (float x)
{
    // Above 0.9 a gentle knee, computed in double precision.
    const double magnitude = std::abs ((double) x);
    if (!(magnitude > 0.9))
        return x;
    return (float) std::copysign (0.9 + 0.1 * std::tanh ((magnitude - 0.9) * 2.0), (double) x);
}

inline float outputStage (float x)
{
    const float y = x * 0.84f;
    const float magnitude = std::abs (y);
    if (!(magnitude > 0.8f))
        return y;
    return std::copysign (0.8f + std::tanh ((magnitude - 0.8f) * 2.5f) / 2.5f, y);
}
