#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// What one block takes from the host's transport. Whatever the host reports,
// the values here are finite: the sequencer and the effects divide by the
// tempo and turn the position into step indices.
struct HostTransport
{
    bool playing = false;
    double bpm = 120.0; // the host's tempo; no lower limit here (the callers set their own)
    double ppq = 0.0;   // musical position in quarter notes
};

// A position beyond this many quarter notes (centuries at any tempo) is a
// broken host, not a song: it reads as 0.
inline constexpr double maxHostPositionQuarterNotes = 1.0e9;

// Reads the play head once. No play head or no position: stopped at 0 and
// 120 bpm. A position without a tempo runs at 120 bpm; without a musical
// position it stands at 0. A tempo that is not finite counts as 20 bpm.
HostTransport readHostTransport (const juce::AudioPlayHead* playHead);
