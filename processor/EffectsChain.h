#pragma once

#include <cstdint>
#include <limits>

// Smoothed levels of the effects chain.
struct FxLevels
{
    float saturation = 0.0f;
    float delayMix = 0.0f;
    float delayFeedback = 0.0f;
    float onLevel = 0.0f;
};

// What the effects chain can prove about its own silence, kept as it runs so
// that a block fed only zeros may skip work that would change nothing. The
// delay line and the reverb are fed and cleared only by the chain and by
// prepareToPlay, which keep these facts true.
struct FxSilence
{
    // A count longer than any it is compared with: "since the last clear".
    static constexpr std::int64_t longAgo = std::numeric_limits<std::int64_t>::max() / 4;

    // Samples pushed into the delay line since the last one whose bits were
    // not +0. Once it reaches the ring's length every slot of the ring is +0.
    std::int64_t delayZeroPushes = longAgo;
    // The reverb has been given nothing but +0 since it was last cleared, so
    // every comb and all-pass still holds +0.
    bool reverbHoldsOnlyZeros = true;
    // Samples the reverb has processed since its parameters last changed, and
    // the length of its smoothing ramps: at or past it, no smoothed gain moves.
    std::int64_t reverbSamplesSinceChange = longAgo;
    std::int64_t reverbRampSamples = 441; // 10 ms at the 44.1 kHz of a new JUCE reverb
};

// The saturation's drive and make-up gain over its knob (0..10).
namespace SaturationCurves
{
inline constexpr float knobX[]{ 0.0f, 2.0f, 4.0f, 6.0f, 8.0f, 10.0f };
inline constexpr float gainY[]{ 1.0f, 3.5f, 9.0f, 14.0f, 18.0f, 22.0f };
inline constexpr float makeupY[]{ 1.0f, 0.6f, 0.38f, 0.3f, 0.27f, 0.26f };
} // namespace SaturationCurves

// Delay time in seconds for a "del_time" knob: a synced note length at the
// tempo, or 0.02 s to 0.92 s free running.
double delayTimeSeconds (float knob, bool sync, double tempo);

// Delay in samples as the delay line is given it: at least 1, at most 1.9 s
// and the line's capacity; a time that is not a number gives 1.
float delaySamplesFor (double seconds, double sampleRate, int capacity);

// Room size of the reverb with sync on: the synced time at the tempo mapped
// onto 0.1..1.
float syncedRoomSize (float timeKnob, double tempo);
