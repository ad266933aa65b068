#pragma once

#include "BankHandover.h"
#include "BlockControlMapping.h"
#include "EffectsChain.h"
#include "Envelope.h"
#include "HostTransport.h"
#include "ParameterLayout.h"
#include "ParameterReaders.h"
#include "PatternBankStore.h"
#include "StepSequencer.h"
#include "Voice.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

// The synthesizer's audio processor: parameters, voices, pattern banks and
// sequencer, effects, state and presets. Members are public so that tests
// can drive and inspect each step without a host.
class ZQ418Processor : public juce::AudioProcessor, public juce::AsyncUpdater
{
public:
    ZQ418Processor();
    ~ZQ418Processor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void handleAsyncUpdate() override;

    // The plain value of a parameter as the audio path reads it.
    float getRawParameter (const char* id) const;

    // Voices and note allocation (audio thread).
    int findVoiceForNote (int note);
    void voiceNoteOn (int voiceIndex, int note, bool slide, bool accent);
    void voiceNoteOff (int voiceIndex);

    // Step sequencer (audio thread).
    void triggerStep (int step);
    bool nextStepSlides (int step);

    // Bank hand-over. Message thread: hand a whole blob to the audio thread,
    // in force from its next block; read one whole copy of the newest banks.
    void submitBanks (const PatternBankBlob& blob);
    PatternBankBlob copyNewestBanks() const;
    // Audio thread, at the start of every block: put the newest handed-over
    // blob in force (true when there was one).
    bool takeHandedOverBanks() noexcept;
    // Audio thread, at the end of a block that changed the live store (a
    // hand-over or a generation): publish it for the message-side readers.
    void publishLiveBanks() noexcept;
    // Audio thread: new banks from the generator (built-in chance 0.25), and
    // every step record back to "not played".
    void regenerateBanks();

    // Effects chain on the rendered block (audio thread). inputSilent tells
    // that every sample of the block is +0. Returns true when the chain left
    // the block as it came (its work could be skipped without changing a
    // bit), so the output stage has nothing to do either.
    bool processFx (juce::AudioBuffer<float>& buffer, bool inputSilent = false);

    // Once per block: the parameters turned into the voices' context and the
    // block constants; sets every voice's envelopes (audio thread).
    BlockControls mapBlockControls (double bpm);

    // A block in which no voice can sound (audio thread): moves on everything
    // the per-sample loop would have moved (the LFO phase, the cutoff and mix
    // gain smoothing, the grit noise's generator), leaving the state exactly
    // as the loop would; the samples stay +0.
    void advanceSilentBlock (const BlockControls& controls, int numSamples);

    // State tree (message thread).
    std::unique_ptr<juce::XmlElement> createStateXml();
    void applyStateXml (const juce::XmlElement& xml);

    // Factory presets and the default sound, from the embedded archive
    // (message thread, construction).
    void installFactoryPresets (juce::ZipFile& archive);
    void applyDefaultPreset (juce::ZipFile& archive);

    //==============================================================================
    juce::AudioProcessorValueTreeState parameters;
    // The parameters as the audio thread reads them, resolved once.
    const ParameterReaders audioParams{ parameters };
    juce::MidiKeyboardState keyboardState;
    std::array<std::atomic<std::int32_t>, numVoices> voiceNotes;
    std::int32_t uiScalePercent = 100;
    std::array<LiveStep, 16> livePattern;
    std::atomic<std::int32_t> programChangeCount{ 0 };
    juce::String currentProgramName;
    std::array<Voice, numVoices> voices;
    std::int64_t noteAgeCounter = 0;
    double mixGain = 1.0;
    PatternBankStore patternBanks;
    BankHandover bankHandover;
    juce::Random noiseRandom;
    double currentSampleRate = 48000.0;
    double lfoPhase = 0.0;
    double smoothedBaseCutoff = 0.0;
    std::int32_t gateCountdown = -1;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> delayLine{ 192000 };
    juce::Reverb reverb;
    FxLevels fxLevels;
    std::int32_t currentStep = -1;
    bool sequencerWasRunning = false;
    float lastGenerateValue = 0.0f;
    std::atomic<bool> generateRequested{ false };
    std::int32_t lastMidiNote = -1;
    std::atomic<std::int32_t> pendingProgram{ -1 };
    std::atomic<std::int32_t> currentProgram{ 0 };

    // A block in which no voice can sound (every voice free, no event, no
    // gate closing, no grit) skips the voices' per-sample work, and, while
    // the delay line and the reverb provably hold only +0, the effects' work
    // too: what it leaves is bit for bit what the full path would. Switched
    // off only to compare against the full path.
    bool skipSilentWork = true;
    FxSilence fxSilence;
    BlockControlMemo controlMemo;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZQ418Processor)
};
