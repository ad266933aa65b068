#pragma once

#include "Envelope.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>

inline constexpr int numVoices = 6;

// Four-pole zero-delay ladder of the MC-202 model.
struct LadderFilterState
{
    double stage[4]{ 0.0, 0.0, 0.0, 0.0 };
    double g = 0.1;
    double k = 0.0;
    double gainCompensation = 1.0;
};

// Three-pole cascade with resonance peak and low shelf (TB-303, Vadazav).
struct CascadeFilterState
{
    double stage[3]{ 0.0, 0.0, 0.0 };
    double stageG[3]{ 0.1, 0.1, 0.1 };
    double poleRatio[2]{ 1.0, 1.0e6 };
    double bandPass[2]{ 0.0, 0.0 };
    double lowPass = 0.0;
    double svfG = 0.1;
    double svfR = 0.11;
    double peakGain = 1.0;
    double shelfGain = 1.0;
    double lowPassG = 0.05;
};

// Values the renderer would otherwise recompute every sample although their
// inputs rarely change (the sample rate, the resonance); each is reused only
// while its inputs are bit for bit the same, so the result is unchanged. A
// NaN input never matches and is recomputed. The keys start as NaN, so the
// first sample computes every value whatever its inputs are.
struct VoiceRenderMemo
{
    double sampleRate = std::numeric_limits<double>::quiet_NaN();
    double limitG = 0.0;    // tan at the 0.45 x fs cutoff limit
    double highPassG = 0.0; // tan at the TB-303's 55 Hz
    float peakRatioResonance = std::numeric_limits<float>::quiet_NaN();
    double peakRatio = 1.0; // TB-303 peak frequency over the cascade's
    std::int32_t curvesModel = -1;
    float curvesResonance = std::numeric_limits<float>::quiet_NaN();
    double peakGain = 1.0, shelfGain = 1.0;
    float shelfCompensation = 1.0f;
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
    VoiceRenderMemo memo;
};

// The block's values handed to every voice's sample renderer. All fields but
// lfoValue and baseCutoff are constant for the block; those two are updated
// by the block processor every sample.
struct VoiceRenderContext
{
    double sampleRate = 48000.0;       // the processor's current sample rate, Hz
    double baseCutoff = 0.0;           // the smoothed base cutoff of the model, Hz
    double lfoDelaySeconds = 0.0;      // delay after a retrigger before the LFO fades in
    double lfoValue = 0.0;             // the LFO triangle at this sample, -1..+1
    float vibratoDepth = 0.0f;         // semitones at an LFO value of +-1
    double manualPulseWidth = 0.5;     // duty cycle of the "MAN" source
    float pulseWidthKnob = 5.0f;       // plain "pwm", 0..10
    std::int32_t pulseWidthSource = 1; // 0 LFO, 1 MAN, 2 ENV
    std::int32_t subType = 0;          // 0 one octave down, 1 two, 2 two at 25 %
    std::int32_t model = 0;            // 0 MC-202, 1 Vadazav, 2 TB-303
    float sawLeak = 0.0f;              // share of the saw added to the square path
    float sawLevel = 0.0f;
    float squareLevel = 1.0f;
    bool isVadazav = false;
    float triangleLevel = 0.0f;
    float subLevel = 0.0f;
    float drive = 0.0f;
    float envModAmount = 0.0f; // octaves per unit of filter envelope
    float filterLfoAmount = 0.0f;
    float keyFollow = 1.0f;
    float cutoffStep = 0.0f;
    float resonance = 0.0f; // plain "vcf_res", 0..10
    float distortion = 0.0f;
    float volume = 0.8f;
};

// A voice that is released, silent and faded out. The block renders exactly
// the voices that are not free, so a voice is never left unrendered and
// unfreeable at the same time. Asked of every voice on every sample, so it
// is defined here to be inlined.
inline bool isVoiceFree (const Voice& v)
{
    // Written so that a NaN gain counts as sounding: the renderer then meets
    // it, resets it and lets the voice fall free.
    return !v.active && v.ampEnvelope.state == Envelope::State::idle && v.smoothedGain < 0.00001;
}

// Band-limited pulse: +1 for the first w of the period, -1 after it.
float polyBlepPulse (double phase, double phaseIncrement, double width);

// Band-limited saw, 2p - 1 with the wrap corrected.
float polyBlepSaw (double phase, double phaseIncrement);

// One output sample of one voice; advances its phases, envelopes and filters.
float renderVoiceSample (const VoiceRenderContext& context, Voice& voice);

// Once per block and voice: state guards, pole ratios and the pitch check.
void prepareVoiceForBlock (Voice& voice, int model);

// Puts every voice value that is not finite back to its resting value, so a
// voice poisoned by a NaN recovers instead of rendering silence for ever.
void resetNonFiniteVoiceState (Voice& voice);

// Poly allocation: the voice holding this note, else a free one, else the oldest.
int findVoiceForNote (const std::array<Voice, numVoices>& voices, int note);

// Pitch of a MIDI note in Hz, with the stretch tuning (flat below note 48,
// sharp above it).
double noteFrequency (int note);

// The parameter values a note-on reads, current at the note-on.
struct NoteOnValues
{
    float porta = 0.0f;     // plain "porta", 0..10
    float model = 0.0f;     // plain "model", 0..2
    float mixAccent = 0.0f; // plain "mix_acc", 0..10
    double sampleRate = 48000.0;
};

// Starts or retunes a voice; a slide onto a held voice is legato. The age
// counter stamps the voice, and displayedNote (the voice's voiceNotes entry)
// tells the window which key to light.
void voiceNoteOn (Voice& voice, std::atomic<std::int32_t>& displayedNote, std::int64_t& noteAgeCounter, int note,
                  bool slide, bool accent, const NoteOnValues& values);

// Releases a voice unconditionally; harmless on a voice that is not held.
void voiceNoteOff (Voice& voice, std::atomic<std::int32_t>& displayedNote);
