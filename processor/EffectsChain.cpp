#include "ZQ418Processor.h"

#include <algorithm>
#include <cmath>

namespace
{
// One step of a level's 10 ms approach. With denormals flushed, the step
// (target - level) * c becomes 0 once the level is within about 1e-35 of
// its target, and the level would stall there for good: a switched-off
// effect would leak at that level instead of being off. It lands instead.
void approach (float& level, float target, float c)
{
    level += (target - level) * c;
    if (std::abs (target - level) < 1.0e-30f)
        level = target;
}

// Knob positions of the synced times; halves round away from zero.
int syncIndex (float knob) { return std::clamp ((int) std::lround (knob), 0, 10); }
} // namespace

double delayTimeSeconds (float knob, bool sync, double tempo)
{
    if (sync)
        return syncBeats[(size_t) syncIndex (knob)] * 60.0 / tempo;
    return (double) knob / 10.0 * 0.9 + 0.02;
}

float delaySamplesFor (double seconds, double sampleRate, int capacity)
{
    double samples = seconds * sampleRate;
    // A tempo of 0 makes the time infinite; a time that is not a number
    // must never reach the delay line.
    if (!(samples >= 1.0))
        samples = 1.0;
    else if (samples > 1.9 * sampleRate)
        samples = 1.9 * sampleRate;
    return (float) std::min (samples, (double) capacity);
}

float syncedRoomSize (float timeKnob, double tempo)
{
    const double seconds = syncBeats[(size_t) syncIndex (timeKnob)] * 60.0 / tempo;
    const double room = (2.0 * seconds - 0.2) / 6.0;
    return (float) (room > 0.1 ? (room < 1.0 ? room : 1.0) : 0.1);
}

void ZQ418Processor::processFx (juce::AudioBuffer<float>& buffer)
{
    using namespace ParamIds;

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    if (numChannels < 1)
        return;

    const bool on = getRawParameter (fxOn) > 0.5f;
    const float saturationTarget = on ? getRawParameter (satch) / 10.0f : 0.0f;
    const float delayMixTarget = on ? getRawParameter (delMix) / 10.0f : 0.0f;
    // The feedback follows its knob even while the effects are off, so a
    // tail keeps circulating unheard.
    const float feedbackTarget = getRawParameter (delFb) / 10.0f * 0.85f;
    const float onTarget = on ? 1.0f : 0.0f;
    const float reverbMix = on ? getRawParameter (revMix) / 10.0f : 0.0f;
    const bool sync = getRawParameter (fxSync) > 0.5f;

    // The effects take the host's tempo with no lower limit: a tempo of 0
    // ends at the longest delay and room.
    const double tempo = readHostTransport (getPlayHead()).bpm;

    const double delaySeconds = delayTimeSeconds (getRawParameter (delTime), sync, tempo);
    delayLine.setDelay (delaySamplesFor (delaySeconds, currentSampleRate, delayLine.getMaximumDelayInSamples()));

    const float fs = (float) currentSampleRate;
    const float c = 1.0f - std::exp (-1.0f / (fs * 0.01f));

    auto* left = buffer.getWritePointer (0);
    auto* right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;
    auto& levels = fxLevels;

    for (int i = 0; i < numSamples; ++i)
    {
        approach (levels.saturation, saturationTarget, c);
        approach (levels.delayMix, delayMixTarget, c);
        approach (levels.delayFeedback, feedbackTarget, c);
        approach (levels.onLevel, onTarget, c);

        float x = left[i];

        const float s = levels.saturation;
        if (s > 0.001f)
        {
            const float k = s * 10.0f;
            const float gain = piecewiseLinear (SaturationCurves::knobX, SaturationCurves::gainY, k);
            const float makeup = piecewiseLinear (SaturationCurves::knobX, SaturationCurves::makeupY, k);
            const float y = std::clamp (gain * x, -1.0f, 1.0f);
            const float shaped = (y - y * y * y * 0.33333334f) * 1.5f * makeup;
            x = x + (shaped - x) * s;
        }

        const float delayed = delayLine.popSample (0);
        delayLine.pushSample (0, x + delayed * levels.delayFeedback);
        x = x + (delayed - 0.5f * x) * levels.delayMix;

        // A blow-up in the feedback path must not persist.
        if (!std::isfinite (x))
        {
            x = 0.0f;
            delayLine.reset();
        }

        left[i] = x;
        if (right != nullptr)
            right[i] = x;
    }

    if (reverbMix > 0.001f)
    {
        juce::Reverb::Parameters params;
        if (sync)
        {
            // Synced, the time knob sets the room and the size knob the damping.
            params.roomSize = syncedRoomSize (getRawParameter (revTime), tempo);
            params.damping = 1.0f - (getRawParameter (revSize) / 10.0f) * 0.9f;
        }
        else
        {
            params.roomSize = getRawParameter (revSize) / 10.0f;
            params.damping = 1.0f - (getRawParameter (revTime) / 10.0f) * 0.9f;
        }
        params.wetLevel = reverbMix * 0.36f * levels.onLevel;
        params.dryLevel = (1.0f - reverbMix * 0.35f * levels.onLevel) * 0.5f;
        params.width = 1.0f;
        params.freezeMode = 0.0f;
        reverb.setParameters (params);

        if (right != nullptr)
            reverb.processStereo (left, right, numSamples);
        else
            reverb.processMono (left, numSamples);
    }
}
