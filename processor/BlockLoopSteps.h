#pragma once

#include <cmath>

// One sample's step of each piece of running state the block's loop moves
// whether or not anything sounds. A block in which nothing can sound takes
// the same steps without rendering (SilentBlock.cpp), so both paths share
// these to land on the same bits.

// The LFO's phase, 0..1.
inline double nextLfoPhase (double phase, double increment)
{
    phase += increment;
    if (phase >= 1.0)
        phase -= 1.0;
    return phase;
}

// The base cutoff glides towards its target.
inline double nextSmoothedCutoff (double cutoff, double target) { return cutoff + (target - cutoff) * 0.0005; }

// Loudness follows how many voices sound (the summed envelope levels, each
// held to 0..1), not how many are held.
inline double nextMixGain (double gain, double load)
{
    return gain + (1.0 / std::sqrt (load > 1.0 ? load : 1.0) - gain) * 0.002;
}
