#include "BitExact.h"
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

// The approach takes a level nowhere once it sits on a fixed point of it.
bool isSettled (float level, float target, float c)
{
    float next = level;
    approach (next, target, c);
    return sameBits (next, level);
}

bool sameReverbParameters (const juce::Reverb::Parameters& a, const juce::Reverb::Parameters& b)
{
    return sameBits (a.roomSize, b.roomSize) && sameBits (a.damping, b.damping) && sameBits (a.wetLevel, b.wetLevel)
           && sameBits (a.dryLevel, b.dryLevel) && sameBits (a.width, b.width) && sameBits (a.freezeMode, b.freezeMode);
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

bool ZQ418Processor::processFx (juce::AudioBuffer<float>& buffer, bool inputSilent)
{
    const auto& param = audioParams;

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    if (numChannels < 1)
        return true;

    const bool on = param.fxOn.get() > 0.5f;
    const float saturationTarget = on ? param.satch.get() / 10.0f : 0.0f;
    const float delayMixTarget = on ? param.delMix.get() / 10.0f : 0.0f;
    // The feedback follows its knob even while the effects are off, so a
    // tail keeps circulating unheard.
    const float feedbackTarget = param.delFb.get() / 10.0f * 0.85f;
    const float onTarget = on ? 1.0f : 0.0f;
    const float reverbMix = on ? param.revMix.get() / 10.0f : 0.0f;
    const bool sync = param.fxSync.get() > 0.5f;

    // The effects take the host's tempo with no lower limit: a tempo of 0
    // ends at the longest delay and room.
    const double tempo = readHostTransport (getPlayHead()).bpm;

    const double delaySeconds = delayTimeSeconds (param.delTime.get(), sync, tempo);
    delayLine.setDelay (delaySamplesFor (delaySeconds, currentSampleRate, delayLine.getMaximumDelayInSamples()));

    const float fs = (float) currentSampleRate;
    const float c = 1.0f - std::exp (-1.0f / (fs * 0.01f));

    auto* left = buffer.getWritePointer (0);
    auto* right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;
    auto& levels = fxLevels;
    auto& silence = fxSilence;

    // JUCE's ring holds one sample more than the longest delay; once that
    // many +0 have been pushed, every slot is +0.
    const std::int64_t ringLength = (std::int64_t) delayLine.getMaximumDelayInSamples() + 1;
    const bool delaySilent = inputSilent && silence.delayZeroPushes >= ringLength;

    // Whether every sample handed to the reverb is +0.
    bool reverbInputSilent = true;

    if (delaySilent)
    {
        // +0 into a ring of +0: the saturation shapes +0 to +0, every pop
        // reads +0 and pushes +0 back, and the sample stays +0. Only the
        // levels move. The ring is not turned: a ring of nothing but +0 reads
        // the same from wherever it starts.
        const auto settle = [numSamples, c] (float& level, float target)
        {
            repeatUntilFixed (level, numSamples,
                              [target, c] (float l)
                              {
                                  approach (l, target, c);
                                  return l;
                              });
        };
        settle (levels.saturation, saturationTarget);
        settle (levels.delayMix, delayMixTarget);
        settle (levels.delayFeedback, feedbackTarget);
        settle (levels.onLevel, onTarget);
        silence.delayZeroPushes += numSamples;
    }
    else
    {
        // Levels already on their fixed points stay there the whole block.
        const bool levelsSettled =
            isSettled (levels.saturation, saturationTarget, c) && isSettled (levels.delayMix, delayMixTarget, c)
            && isSettled (levels.delayFeedback, feedbackTarget, c) && isSettled (levels.onLevel, onTarget, c);
        std::int64_t zeroPushes = silence.delayZeroPushes;

        for (int i = 0; i < numSamples; ++i)
        {
            if (!levelsSettled)
            {
                approach (levels.saturation, saturationTarget, c);
                approach (levels.delayMix, delayMixTarget, c);
                approach (levels.delayFeedback, feedbackTarget, c);
                approach (levels.onLevel, onTarget, c);
            }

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
            const float pushed = x + delayed * levels.delayFeedback;
            delayLine.pushSample (0, pushed);
            zeroPushes = isPositiveZero (pushed) ? zeroPushes + 1 : 0;
            x = x + (delayed - 0.5f * x) * levels.delayMix;

            // A blow-up in the feedback path must not persist.
            if (!std::isfinite (x))
            {
                x = 0.0f;
                delayLine.reset();
                zeroPushes = FxSilence::longAgo;
            }

            reverbInputSilent = reverbInputSilent && isPositiveZero (x);
            left[i] = x;
            if (right != nullptr)
                right[i] = x;
        }

        silence.delayZeroPushes = zeroPushes;
    }

    if (!(reverbMix > 0.001f))
        return delaySilent;

    juce::Reverb::Parameters params;
    if (sync)
    {
        // Synced, the time knob sets the room and the size knob the damping.
        params.roomSize = syncedRoomSize (param.revTime.get(), tempo);
        params.damping = 1.0f - (param.revSize.get() / 10.0f) * 0.9f;
    }
    else
    {
        params.roomSize = param.revSize.get() / 10.0f;
        params.damping = 1.0f - (param.revTime.get() / 10.0f) * 0.9f;
    }
    params.wetLevel = reverbMix * 0.36f * levels.onLevel;
    params.dryLevel = (1.0f - reverbMix * 0.35f * levels.onLevel) * 0.5f;
    params.width = 1.0f;
    params.freezeMode = 0.0f;

    const bool sameParameters = sameReverbParameters (params, reverb.getParameters());

    // A reverb holding only +0, fed +0, whose smoothed gains have come to
    // rest and whose parameters stay as they are, would write +0 back and
    // change nothing. (Its rings are not turned, as with the delay line.)
    if (delaySilent && silence.reverbHoldsOnlyZeros && sameParameters
        && silence.reverbSamplesSinceChange >= silence.reverbRampSamples)
        return true;

    if (!sameParameters)
        silence.reverbSamplesSinceChange = 0;
    reverb.setParameters (params);

    if (right != nullptr)
        reverb.processStereo (left, right, numSamples);
    else
        reverb.processMono (left, numSamples);

    silence.reverbSamplesSinceChange += numSamples;
    if (!reverbInputSilent)
        silence.reverbHoldsOnlyZeros = false;
    return false;
}
