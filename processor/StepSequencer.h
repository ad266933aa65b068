#pragma once

#include "PatternBankStore.h"

#include <array>
#include <atomic>
#include <cstdint>

// What the sequencer last played on one step; read field by field by the
// editor's MIDI export on the message thread.
struct LiveStep
{
    std::atomic<std::int32_t> note{ -1 };
    std::atomic<std::int32_t> accent{ 0 };
    std::atomic<std::int32_t> slide{ 0 };
    std::atomic<std::int32_t> gate{ 0 };
};

// Pattern row played for "seq_mode" m, at index m - 1.
inline constexpr std::array<std::int32_t, 16> modeToRow{ 2, 0, 5, 3, 1, 8, 6, 4, 11, 9, 7, 14, 12, 10, 13, 15 };

// Semitone offsets for the twelve scale-degree indices.
inline constexpr std::array<std::int32_t, 12> majorScale{ 0, 0, 2, 2, 4, 5, 5, 7, 8, 8, 11, 11 };
inline constexpr std::array<std::int32_t, 12> minorScale{ 0, 0, 2, 3, 3, 5, 5, 7, 8, 8, 11, 11 };

// Beats (quarter notes) per step for the "seq_div" choices, single precision
// on purpose: the step clock works with these exact values.
inline constexpr std::array<float, 15> divisionBeats{ 1.0f / 12.0f, 1.0f / 8.0f, 1.0f / 6.0f, 1.0f / 4.0f, 1.0f / 3.0f,
                                                      1.0f / 2.0f,  2.0f / 3.0f, 3.0f / 4.0f, 1.0f,        5.0f / 4.0f,
                                                      4.0f / 3.0f,  3.0f / 2.0f, 2.0f,        3.0f,        4.0f };

// Note lengths in beats for tempo sync of the LFO, delay and reverb.
inline constexpr std::array<double, 11> syncBeats{ 1.0 / 8.0, 1.0 / 6.0, 1.0 / 4.0, 1.0 / 3.0, 3.0 / 8.0, 1.0 / 2.0,
                                                   2.0 / 3.0, 3.0 / 4.0, 1.0,       2.0,       4.0 };

// divisionBeats[divisionIndex], the index clamped to the table.
float beatsPerStep (int divisionIndex);

// The pattern row for a "seq_mode" value; any value selects one of the 16.
int rowForMode (int seqMode);

// The scale entry a note index selects. Banks from outside may hold any
// index, negative ones included; every index lands on one of the twelve.
int scaleDegree (std::int32_t noteIndex);

// MIDI note of a step: key + scale offset + 12 * (octave + 3); not clamped,
// so key C, index 0 and octave 0 give 36.
int stepNoteNumber (int key, std::int32_t noteIndex, std::int32_t octave, bool minor);

// The sequencer settings that decide a step's lanes, as integers.
struct StepSettings
{
    int mode = 1;   // "seq_mode", 1..16
    int notes = 1;  // "seq_notes", 1..16: density row notes - 1
    int accent = 0; // "seq_accent", 0..100
    int slide = 0;  // "seq_slide", 0..100
};

// Gate, accent and slide of one step, from a built-in row's own lanes or
// from the chosen density row thinned by the accent and slide amounts.
struct StepLanes
{
    std::int32_t gate = 0; // 0 rest; any other value is a note
    bool accent = false;
    bool slide = false;
};

// Reads the lanes of a step of the row for settings.mode. Steps outside
// 0..15 and density rows outside 0..15 are clamped, so no setting or bank
// value can index outside the store.
StepLanes findStepLanes (const PatternBankStore& banks, const StepSettings& settings, int step);

// Thinning masks: a density accent stays when (7 * step) mod 100 is below
// "seq_accent", a density slide when (13 * step) mod 100 is below "seq_slide".
inline constexpr int accentMask (int step) { return (7 * step) % 100; }
inline constexpr int slideMask (int step) { return (13 * step) % 100; }
