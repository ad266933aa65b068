#pragma once

#include "Envelope.h"

#include <array>
#include <atomic>
#include <cstdint>

// Four-pole zero-delay ladder of the MC-202 model.
struct LadderFilterState
{
    double stage[4] { 0.0, 0.0, 0.0, 0.0 };
    double g = 0.1;
    double k = 0.0;
    double gainCompensation = 1.0;
};

// Three-pole cascade with resonance peak and low shelf (TB-303, Vadazav).
struct CascadeFilterState
{
    double stage[3] { 0.0, 0.0, 0.0 };
    double stageG[3] { 0.1, 0.1, 0.1 };
    double poleRatio[2] { 1.0, 1.0e6 };
    double bandPass[2] { 0.0, 0.0 };
    double lowPass = 0.0;
    double svfG = 0.1;
    double svfR = 0.11;
    double peakGain = 1.0;
    double shelfGain = 1.0;
    double lowPassG = 0.05;
};

// Everything one sounding note needs from sample to sample.
struct Voice
{
    double timeSinceNoteOn = 1.0e9;
    double phase = 0.0;
    double phaseIncrement = 0.0;
    double subPhase = 0.0;
    double subPhaseIncrement = 0.0;
    LadderFilterState ladder;
    CascadeFilterState cascade;
    Envelope ampEnvelope;
    Envelope filterEnvelope;
    double frequency = 65.41;
    double targetFrequency = 65.41;
    double glideCoefficient = 1.0;
    double smoothedGain = 0.0;
    double smoothedAccent = 0.0;
    double highPassState = 0.0;
    double heldCutoff = 0.0;
    std::int32_t heldCutoffCounter = 0;
    float accentAmount = 0.0f;
    std::int32_t note = -1;
    bool active = false;
    std::int64_t ageStamp = 0;
};

inline constexpr int numVoices = 6;
