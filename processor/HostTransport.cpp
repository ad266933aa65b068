/*
 * Turns one play-head query into a HostTransport, keeping the struct's defaults for every field
 * the host leaves out.
 */
#include "HostTransport.h"

#include <cmath>

HostTransport readHostTransport (const juce::AudioPlayHead* playHead)
{
    HostTransport transport;
    if (playHead == nullptr)
        return transport;

    const auto position = playHead->getPosition();
    if (!position.hasValue())
        return transport;

    transport.playing = position->getIsPlaying();

    if (const auto ppq = position->getPpqPosition())
    {
        const double p = *ppq;
        // NaN fails the comparison and reads as 0 too.
        transport.ppq = std::abs (p) <= maxHostPositionQuarterNotes ? p : 0.0;
    }

    // A zero or negative tempo passes through unchanged.
    if (const auto bpm = position->getBpm())
        transport.bpm = std::isfinite (*bpm) ? *bpm : 20.0;

    return transport;
}
