/*
 * Checks the processor's fixed host-facing answers, its accepted bus layouts, its state before and
 * after prepareToPlay, block processing, the editor's size and creation through the plugin entry
 * point. Each test builds its own TestHome before the processor and lets both go at the end of the
 * test. The prepare tests first put odd values into fields, then check which ones prepareToPlay
 * resets and which it must leave as they were. Saved state and the newest banks are compared
 * before and after a second prepare, so preparing twice must match preparing once.
 */
#include "TestHome.h"
#include "ZQ418Processor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// The tail length is a fixed 0.5 s, independent of the effect settings changed below.
TEST (ProcessorFrame, FixedAnswers)
{
    TestHome home;
    ZQ418Processor p;
    EXPECT_EQ (p.getName(), juce::String ("ZQ-418 Squelchtron"));
    EXPECT_EQ (p.getTailLengthSeconds(), 0.5);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    // There is no input bus, only one output bus, and it must be stereo and enabled by default.
    EXPECT_EQ (p.getBusCount (true), 0);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (false, 0)->getName(), juce::String ("Output"));
    EXPECT_EQ (p.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (p.getBus (false, 0)->isEnabled());

    // The reverb and delay at their maximum change nothing about the tail.
    for (auto* id : { "rev_time", "rev_size", "rev_mix", "del_fb", "del_mix" })
        p.parameters.getParameter (id)->setValueNotifyingHost (1.0f);
    EXPECT_EQ (p.getTailLengthSeconds(), 0.5);
}

TEST (ProcessorFrame, AcceptsMonoOrStereoMainOutputOnly)
{
    TestHome home;
    ZQ418Processor p;
    // Each case is one output-bus layout and whether checkBusesLayoutSupported should accept it.
    struct Case
    {
        juce::AudioChannelSet set;
        bool accepted;
    };
    // Only a single mono or stereo output is accepted. Quad, 5.1 and a disabled bus are all
    // refused.
    const Case cases[]{
        { juce::AudioChannelSet::stereo(), true },        { juce::AudioChannelSet::mono(), true },
        { juce::AudioChannelSet::quadraphonic(), false }, { juce::AudioChannelSet::create5point1(), false },
        { juce::AudioChannelSet::disabled(), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.set.getDescription().toStdString());
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (c.set);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.accepted);
    }
    // A layout with no output bus at all is refused as well.
    juce::AudioProcessor::BusesLayout none;
    EXPECT_FALSE (p.checkBusesLayoutSupported (none));
}

// Before any prepareToPlay the rate is 48000, and every note-holding field uses -1 to mean "no
// note".
TEST (ProcessorFrame, StartsAt48kWithIdleVoices)
{
    TestHome home;
    ZQ418Processor p;
    EXPECT_EQ (p.currentSampleRate, 48000.0);
    // voiceNotes is the atomic per-voice note that other threads read, so it must agree with each
    // voice's own note.
    for (int v = 0; v < numVoices; ++v)
    {
        EXPECT_EQ (p.voices[(size_t) v].note, -1);
        EXPECT_FALSE (p.voices[(size_t) v].active);
        EXPECT_EQ (p.voices[(size_t) v].ampEnvelope.state, Envelope::State::idle);
        EXPECT_EQ (p.voiceNotes[(size_t) v].load(), -1);
    }
    EXPECT_EQ (p.currentStep, -1);
    EXPECT_EQ (p.gateCountdown, -1);
    EXPECT_EQ (p.lastMidiNote, -1);
    EXPECT_EQ (p.pendingProgram.load(), -1);
    for (const auto& s : p.livePattern)
        EXPECT_EQ (s.note.load(), -1);
}

TEST (ProcessorFrame, PrepareTakesTheRateAndTwiceEqualsOnce)
{
    TestHome home;
    ZQ418Processor p;
    // These values are deliberately dirty so the checks below can see that prepareToPlay resets
    // them.
    p.voices[2].ladder.stage[1] = 0.5;
    p.voices[2].cascade.stage[2] = -0.25;
    p.voices[2].frequency = 300.0;
    p.voices[2].note = 60;
    p.voices[2].active = true;
    p.currentStep = 5;

    // Preparing takes the new rate, rewinds the step to -1, and clears the filter stages. It also
    // sets frequency and target to one fixed value, so no glide is pending, and frees the voice.
    p.prepareToPlay (44100.0, 256);
    EXPECT_EQ (p.currentSampleRate, 44100.0);
    EXPECT_EQ (p.currentStep, -1);
    EXPECT_EQ (p.voices[2].ladder.stage[1], 0.0);
    EXPECT_EQ (p.voices[2].cascade.stage[2], 0.0);
    EXPECT_EQ (p.voices[2].frequency, 65.41);
    EXPECT_EQ (p.voices[2].targetFrequency, 65.41);
    EXPECT_EQ (p.voices[2].note, -1);
    EXPECT_FALSE (p.voices[2].active);

    // Saving state after one prepare and again after a second one must give identical bytes. A
    // second prepare at the same rate therefore changes nothing that is saved.
    juce::MemoryBlock once;
    p.getStateInformation (once);
    p.prepareToPlay (44100.0, 256);
    juce::MemoryBlock twice;
    p.getStateInformation (twice);
    EXPECT_EQ (once, twice);
    EXPECT_EQ (p.currentSampleRate, 44100.0);
}

TEST (ProcessorFrame, PrepareLeavesEverythingButItsOwnPartsAlone)
{
    TestHome home;
    ZQ418Processor p;
    // What a stream leaves behind that preparing must not touch: each field
    // gets an odd value before, and must still hold it after, two prepares.
    struct Case
    {
        const char* name;
        // set writes an odd value into one field, and kept reports whether that value survived.
        std::function<void (ZQ418Processor&)> set;
        std::function<bool (const ZQ418Processor&)> kept;
    };
    const Case cases[]{
        { "lfoPhase", [] (auto& q) { q.lfoPhase = 0.375; }, [] (const auto& q) { return q.lfoPhase == 0.375; } },
        { "smoothedBaseCutoff", [] (auto& q) { q.smoothedBaseCutoff = 812.5; },
          [] (const auto& q) { return q.smoothedBaseCutoff == 812.5; } },
        { "mixGain", [] (auto& q) { q.mixGain = 0.625; }, [] (const auto& q) { return q.mixGain == 0.625; } },
        { "gateCountdown", [] (auto& q) { q.gateCountdown = 1234; },
          [] (const auto& q) { return q.gateCountdown == 1234; } },
        { "lastMidiNote", [] (auto& q) { q.lastMidiNote = 45; }, [] (const auto& q) { return q.lastMidiNote == 45; } },
        { "sequencerWasRunning", [] (auto& q) { q.sequencerWasRunning = true; },
          [] (const auto& q) { return q.sequencerWasRunning; } },
        { "lastGenerateValue", [] (auto& q) { q.lastGenerateValue = 0.75f; },
          [] (const auto& q) { return q.lastGenerateValue == 0.75f; } },
        { "fxLevels", [] (auto& q) { q.fxLevels.delayMix = 0.25f; },
          [] (const auto& q) { return q.fxLevels.delayMix == 0.25f; } },
        { "livePattern", [] (auto& q) { q.livePattern[4].note.store (52); },
          [] (const auto& q) { return q.livePattern[4].note.load() == 52; } },
        { "noteAgeCounter", [] (auto& q) { q.noteAgeCounter = 99; },
          [] (const auto& q) { return q.noteAgeCounter == 99; } },
        { "oscillator phase", [] (auto& q) { q.voices[3].phase = 0.5; },
          [] (const auto& q) { return q.voices[3].phase == 0.5; } },
        { "glide coefficient", [] (auto& q) { q.voices[1].glideCoefficient = 0.25; },
          [] (const auto& q) { return q.voices[1].glideCoefficient == 0.25; } },
        { "other filter states", [] (auto& q) { q.voices[0].cascade.lowPass = 0.125; },
          [] (const auto& q) { return q.voices[0].cascade.lowPass == 0.125; } },
        { "age stamp", [] (auto& q) { q.voices[5].ageStamp = 17; },
          [] (const auto& q) { return q.voices[5].ageStamp == 17; } },
        { "uiScalePercent", [] (auto& q) { q.uiScalePercent = 150; },
          [] (const auto& q) { return q.uiScalePercent == 150; } },
    };
    for (const auto& c : cases)
        c.set (p);
    // A copy of the banks taken before preparing, compared after each round below.
    const auto banks = p.copyNewestBanks();

    // Two rounds, so a prepare on a processor that is already prepared must keep these fields too.
    for (int round = 1; round <= 2; ++round)
    {
        p.prepareToPlay (96000.0, 128);
        SCOPED_TRACE ("prepare " + std::to_string (round));
        for (const auto& c : cases)
            EXPECT_TRUE (c.kept (p)) << c.name;
        EXPECT_TRUE (p.copyNewestBanks() == banks);
        EXPECT_EQ (p.currentSampleRate, 96000.0);
    }
}

TEST (ProcessorFrame, ProcessesBlocksOfAnySizeToFiniteOutput)
{
    TestHome home;
    ZQ418Processor p;
    p.prepareToPlay (48000.0, 512);
    // Sizes include an empty block, a single sample and an odd 17, beside the prepared maximum of
    // 512.
    for (int n : { 0, 1, 17, 64, 512 })
    {
        juce::AudioBuffer<float> buffer (2, n);
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
    }
}

TEST (ProcessorFrame, EditorIsThePanelSize)
{
    TestHome home;
    ZQ418Processor p;
    // Declared after p, so the editor is destroyed before the processor it was created for.
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 800);
    EXPECT_EQ (editor->getHeight(), 540);
    // No splash screen or any other component of JUCE's inside the window.
    EXPECT_EQ (editor->getNumChildComponents(), 0);
}

TEST (ProcessorFrame, CreatedThroughThePluginEntryPoint)
{
    TestHome home;
    // createPluginFilter is the function the plugin wrapper calls. It must hand back a
    // ZQ418Processor carrying all 55 parameters.
    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
    ASSERT_NE (dynamic_cast<ZQ418Processor*> (p.get()), nullptr);
    EXPECT_EQ (p->getParameters().size(), 55);
}
