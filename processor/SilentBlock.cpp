#include "SilentBlock.h"
#include "BitExact.h"
#include "BlockLoopSteps.h"
#include "ZQ418Processor.h"

#include <cstdint>

void skipRandomDraws (juce::Random& random, int count) noexcept
{
    if (count <= 0)
        return;

    // JUCE's generator steps its 48-bit seed as s -> (s * a + 11) mod 2^48.
    // Composing that step with itself by squaring gives the count-th step in
    // a handful of multiplications; 64-bit unsigned arithmetic wraps modulo
    // 2^64, a multiple of 2^48, so masking at the end is exact.
    constexpr std::uint64_t mask = 0xffffffffffffULL;
    std::uint64_t stepMul = 0x5deece66dULL, stepAdd = 11; // one draw
    std::uint64_t totalMul = 1, totalAdd = 0;             // no draw yet
    for (auto n = (std::uint64_t) count; n != 0; n >>= 1)
    {
        if ((n & 1) != 0)
        {
            totalMul = totalMul * stepMul;
            totalAdd = totalAdd * stepMul + stepAdd;
        }
        stepAdd = stepAdd * stepMul + stepAdd;
        stepMul = stepMul * stepMul;
    }
    const auto seed = (std::uint64_t) random.getSeed();
    random.setSeed ((juce::int64) ((seed * totalMul + totalAdd) & mask));
}

void ZQ418Processor::advanceSilentBlock (const BlockControls& controls, int numSamples)
{
    // The LFO's phase runs on whatever sounds; every step rounds, so each one
    // is taken.
    for (int i = 0; i < numSamples; ++i)
        lfoPhase = nextLfoPhase (lfoPhase, controls.lfoIncrement);

    // The smoothing settles within a second or two of silence, after which a
    // step changes nothing and the rest are skipped.
    const double targetCutoff = controls.targetBaseCutoff;
    repeatUntilFixed (smoothedBaseCutoff, numSamples,
                      [targetCutoff] (double cutoff) { return nextSmoothedCutoff (cutoff, targetCutoff); });

    // With no voice the load is 0.
    repeatUntilFixed (mixGain, numSamples, [] (double gain) { return nextMixGain (gain, 0.0); });

    // The loop draws one noise value a sample, grit or not.
    skipRandomDraws (noiseRandom, numSamples);
}
