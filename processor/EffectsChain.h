#pragma once

// Smoothed levels of the effects chain.
struct FxLevels
{
    float saturation = 0.0f;
    float delayMix = 0.0f;
    float delayFeedback = 0.0f;
    float onLevel = 0.0f;
};
