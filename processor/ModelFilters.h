#pragma once

#include "Voice.h"

// The second half of one voice sample: cutoff, the model's filter and output
// stages, and the amplifier. x is the oscillator signal, envB and envA the
// filter and amplifier envelope values of this sample, lfo the faded LFO.
float filterAndAmplify (const VoiceRenderContext& context, Voice& voice, float x, float envB, float envA, double lfo);
