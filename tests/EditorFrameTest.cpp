// The window's frame and timer: what a new editor holds, the scale it opens
// at (alone and under a VST3 host's content scale), the status line's
// lifetime, program changes, the LFO light's phase and the skin rules that
// paint and the mouse share.

#include "EmbeddedImage.h"
#include "HostLog.h"
#include "PanelTables.h"
#include "PresetLibrary.h"
#include "TestHome.h"
#include "ZQ418Editor.h"
#include "ZQ418Processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

using namespace zq418::panel;

namespace
{
struct EditorFrame : ::testing::Test
{
    TestHome home;
    ZQ418Processor processor;

    // A host program change, run as the processor runs it on the message thread.
    void changeProgram (int index)
    {
        processor.setCurrentProgram (index);
        processor.handleAsyncUpdate();
    }

    void tick (ZQ418Editor& editor, int count = 1)
    {
        for (int i = 0; i < count; ++i)
            editor.timerCallback();
    }
};

float scaleOf (const juce::Component& c)
{
    const auto t = c.getTransform();
    EXPECT_EQ (t.mat01, 0.0f);
    EXPECT_EQ (t.mat10, 0.0f);
    EXPECT_EQ (t.mat02, 0.0f);
    EXPECT_EQ (t.mat12, 0.0f);
    EXPECT_EQ (t.mat00, t.mat11);
    return t.mat00;
}
} // namespace

TEST_F (EditorFrame, OpensAsTheBarePanelWithItsSheetsFacesAndRunningTimer)
{
    // A restored state does not rename the LCD: only a program change does.
    processor.applyStateXml (*processor.createStateXml());
    ZQ418Editor editor (processor);

    EXPECT_EQ (editor.getWidth(), 800);
    EXPECT_EQ (editor.getHeight(), 540);
    EXPECT_EQ (editor.getBoundsInParent(), juce::Rectangle<int> (0, 0, 800, 540));
    EXPECT_EQ (editor.getNumChildComponents(), 0);
    EXPECT_FALSE (editor.isResizable());

    for (int i = 0; i < numSheets; ++i)
    {
        const auto& info = sheetInfo[i];
        SCOPED_TRACE (info.fileName);
        const auto& sheet = editor.sheets[(size_t) i];
        ASSERT_TRUE (sheet.isValid());
        EXPECT_EQ (sheet.getWidth(), info.width);
        EXPECT_EQ (sheet.getHeight(), info.height);
        EXPECT_EQ (sheet.hasAlphaChannel(), info.hasAlpha);
        // The very picture of that file (the image cache hands out one copy).
        EXPECT_TRUE (sheet == embeddedImage (info.fileName));
    }

    EXPECT_EQ (editor.lcdFont.getHeight(), 20.0f);
    EXPECT_EQ (editor.smallLcdFont.getHeight(), 16.0f);
    const auto defaultFace = juce::Font (20.0f).getTypefacePtr()->getName();
    const auto lcdFace = editor.lcdFont.getTypefacePtr()->getName();
    const auto smallFace = editor.smallLcdFont.getTypefacePtr()->getName();
    EXPECT_NE (lcdFace, defaultFace);
    EXPECT_NE (smallFace, defaultFace);
    EXPECT_NE (lcdFace, smallFace);

    const std::map<const char*, int> idle{
        { "dragSlider", editor.dragSlider },  { "dragKnob", editor.dragKnob },
        { "dragSwitch", editor.dragSwitch },  { "pressedButton", editor.pressedButton },
        { "heldKey", editor.heldKey },        { "hoverSlider", editor.hoverSlider },
        { "hoverSwitch", editor.hoverSwitch }
    };
    for (const auto& [name, value] : idle)
        EXPECT_EQ (value, -1) << name;
    EXPECT_EQ (editor.knobStartStep, 0);
    EXPECT_EQ (editor.knobStartY, 0);
    EXPECT_FALSE (editor.heldKeyIsBlack);
    EXPECT_TRUE (editor.statusText.isEmpty());
    EXPECT_EQ (editor.statusTicks, 0);
    EXPECT_EQ (editor.ledPhase, 0.0f);
    EXPECT_FALSE (editor.midiDragArmed);
    EXPECT_EQ (editor.currentPresetName, juce::String ("303 - Subtle Acc"));
    EXPECT_EQ (editor.lastProgramChangeCount, 0);
    EXPECT_EQ (editor.saveChooser, nullptr);

    // Nothing ticks until the message loop runs; then the light moves on.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (250);
    EXPECT_GT (editor.ledPhase, 0.0f);
}

TEST_F (EditorFrame, StoredInterfaceScaleSetsTheWindowsScale)
{
    struct Case
    {
        int percent;
        float scale;
        juce::Rectangle<int> onScreen;
    };
    const Case cases[]{ { 50, 0.5f, { 0, 0, 400, 270 } },
                        { 100, 1.0f, { 0, 0, 800, 540 } },
                        { 150, 1.5f, { 0, 0, 1200, 810 } },
                        { 200, 2.0f, { 0, 0, 1600, 1080 } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.percent);
        processor.uiScalePercent = c.percent;
        ZQ418Editor editor (processor);
        EXPECT_EQ (scaleOf (editor), c.scale);
        EXPECT_EQ (editor.getBoundsInParent(), c.onScreen);
        // The panel keeps its own coordinates; only the transform grows.
        EXPECT_EQ (editor.getLocalBounds(), juce::Rectangle<int> (0, 0, 800, 540));
    }
}

TEST_F (EditorFrame, AStateAppliedLaterLeavesAnOpenWindowsSize)
{
    ZQ418Editor editor (processor);
    auto state = processor.createStateXml();
    state->setAttribute ("ui_scale", 200);
    processor.applyStateXml (*state);
    ASSERT_EQ (processor.uiScalePercent, 200);
    EXPECT_EQ (scaleOf (editor), 1.0f);
    EXPECT_EQ (editor.getBoundsInParent(), juce::Rectangle<int> (0, 0, 800, 540));
}

namespace
{
// What JUCE 7's VST3 wrapper does with an editor: right after createEditor it
// calls setScaleFactor with its stored host scale (1 until the host says
// otherwise), sizes the host's view to the editor's bounds seen through the
// editor's transform, and on every host content-scale change repeats
// setScaleFactor and puts the editor's own bounds back.
struct Vst3WrapperStandIn : juce::Component
{
    explicit Vst3WrapperStandIn (ZQ418Processor& p) : editor (static_cast<ZQ418Editor*> (p.createEditorIfNeeded()))
    {
        editor->setScaleFactor (1.0f);
        addAndMakeVisible (*editor);
        editor->setTopLeftPosition (0, 0);
        lastBounds = sizeToContainEditor();
        setBounds (lastBounds);
    }

    juce::Rectangle<int> sizeToContainEditor() { return getLocalArea (editor.get(), editor->getLocalBounds()); }

    // The host's IPlugViewContentScaleSupport::setContentScaleFactor.
    void setHostScale (float scale)
    {
        const auto previous = editor->getLocalArea (this, lastBounds);
        editor->setScaleFactor (scale);
        editor->setBounds (previous.withPosition (0, 0));
        lastBounds = sizeToContainEditor();
        setBounds (lastBounds);
    }

    std::unique_ptr<ZQ418Editor> editor;
    juce::Rectangle<int> lastBounds;
};
} // namespace

TEST_F (EditorFrame, HostContentScaleMultipliesTheStoredUiSize)
{
    processor.uiScalePercent = 150;

    // The wrapper's call right after construction keeps the stored size.
    Vst3WrapperStandIn wrapper (processor);
    EXPECT_EQ (scaleOf (*wrapper.editor), 1.5f);
    EXPECT_EQ (wrapper.getBounds(), juce::Rectangle<int> (0, 0, 1200, 810));

    struct Case
    {
        float hostScale;
        float panelScale;
        int width, height;
    };
    // The host changes its scale back and forth; nothing builds up.
    const Case cases[]{ { 1.25f, 1.875f, 1500, 1013 }, { 2.0f, 3.0f, 2400, 1620 }, { 1.0f, 1.5f, 1200, 810 },
                        { 2.0f, 3.0f, 2400, 1620 },    { 2.0f, 3.0f, 2400, 1620 }, { 1.25f, 1.875f, 1500, 1013 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hostScale);
        wrapper.setHostScale (c.hostScale);
        EXPECT_EQ (scaleOf (*wrapper.editor), c.panelScale);
        EXPECT_EQ (wrapper.editor->getLocalBounds(), juce::Rectangle<int> (0, 0, 800, 540));
        EXPECT_EQ (wrapper.getWidth(), c.width);
        EXPECT_EQ (wrapper.getHeight(), c.height);
    }

    // A new UI size keeps the host's factor.
    processor.uiScalePercent = 50;
    wrapper.editor->applyInterfaceScale();
    EXPECT_EQ (scaleOf (*wrapper.editor), 0.625f);
}

TEST_F (EditorFrame, SetScaleFactorAsTheWrapperCallsIt)
{
    processor.uiScalePercent = 150;
    for (const float host : { 1.0f, 1.25f, 2.0f })
    {
        SCOPED_TRACE (host);
        ZQ418Editor editor (processor);
        editor.setScaleFactor (host);
        EXPECT_EQ (scaleOf (editor), host * 1.5f);
        EXPECT_EQ (editor.getBoundsInParent().getWidth(), (int) std::ceil (800.0f * host * 1.5f));
        // Called again with the same host scale: applied once, not squared.
        editor.setScaleFactor (host);
        EXPECT_EQ (scaleOf (editor), host * 1.5f);
    }
}

TEST_F (EditorFrame, StatusShowsForTwentySevenPaintedTicks)
{
    // Paint shows the status after a tick while statusTicks > 0.
    auto paintedTicks = [this] (ZQ418Editor& editor)
    {
        int shown = 0;
        for (int i = 0; i < 40; ++i)
        {
            tick (editor);
            EXPECT_GE (editor.statusTicks, 0);
            if (editor.statusTicks > 0)
                ++shown;
        }
        return shown;
    };

    ZQ418Editor editor (processor);
    // Set by the timer itself: painted on that tick and the next 26.
    changeProgram (2);
    EXPECT_EQ (paintedTicks (editor), 27);
    // Set between two ticks (as a mouse handler does): the next 26.
    editor.showStatus ("SAVED");
    EXPECT_EQ (paintedTicks (editor), 26);
    EXPECT_EQ (editor.statusTicks, 0);
}

TEST_F (EditorFrame, ProgramChangesBetweenTicksShowOnceWithTheNewestName)
{
    ZQ418Editor editor (processor);
    editor.showStatus ("ANOTHER STATUS");
    tick (editor, 5);

    const auto files = listPresetFiles (locateUserPresetFolder());
    ASSERT_GT (files.size(), 6);
    changeProgram (3);
    changeProgram (6);
    const auto newest = files[6].getFileNameWithoutExtension();
    ASSERT_EQ (processor.currentProgramName, newest);

    tick (editor);
    EXPECT_EQ (editor.currentPresetName, newest);
    EXPECT_EQ (editor.statusText, "PC  " + newest.toUpperCase());
    EXPECT_EQ (editor.statusTicks, 27);
    EXPECT_EQ (editor.lastProgramChangeCount, 2);
    tick (editor);
    EXPECT_EQ (editor.statusTicks, 26);
}

TEST_F (EditorFrame, UpperCaseProgramStatusForAKnownPreset)
{
    ZQ418Editor editor (processor);
    const auto folder = locateUserPresetFolder();
    const int index = listPresetFiles (folder).indexOf (folder.getChildFile ("Sequences/303 - Subtle Acc.zq418preset"));
    ASSERT_GE (index, 0);
    changeProgram (index == 0 ? 1 : 0);
    changeProgram (index);
    tick (editor);
    EXPECT_EQ (editor.statusText, juce::String ("PC  303 - SUBTLE ACC"));
    EXPECT_EQ (editor.currentPresetName, juce::String ("303 - Subtle Acc"));
}

TEST_F (EditorFrame, ANewEditorAdoptsEarlierProgramChangesOnItsFirstTick)
{
    changeProgram (4);
    const auto name = processor.currentProgramName;
    ASSERT_NE (name, juce::String ("303 - Subtle Acc"));

    ZQ418Editor editor (processor);
    EXPECT_EQ (editor.currentPresetName, juce::String ("303 - Subtle Acc"));
    EXPECT_EQ (editor.statusTicks, 0);
    tick (editor);
    EXPECT_EQ (editor.currentPresetName, name);
    EXPECT_EQ (editor.statusText, "PC  " + name.toUpperCase());
    EXPECT_EQ (editor.lastProgramChangeCount, 1);
}

TEST_F (EditorFrame, LfoLightPhaseAtRateZeroStepsByOneHundredthAndWrapsPastOne)
{
    ZQ418Editor editor (processor);
    editor.setParameterPlain ("lfo_rate", 0.0f);
    ASSERT_EQ (editor.getRawParameter ("lfo_rate"), 0.0f);

    float previous = 0.0f;
    int wrapTick = -1;
    for (int k = 1; k <= 120 && wrapTick < 0; ++k)
    {
        tick (editor);
        if (editor.ledPhase < previous)
            wrapTick = k;
        else
            EXPECT_NEAR (editor.ledPhase, 0.01f * (float) k, 2.0e-5f) << k;
        EXPECT_LE (editor.ledPhase, 1.0f);
        previous = editor.ledPhase;
    }
    // One cycle every hundred ticks (3.3 s); it wraps on passing 1, so the
    // hundredth tick still shows about 1.
    EXPECT_GE (wrapTick, 100);
    EXPECT_LE (wrapTick, 101);

    // Landing exactly on 1 is not past it: the phase stays for one tick.
    const float step = 0.3f / 30.0f;
    editor.ledPhase = 1.0f - step;
    ASSERT_EQ (editor.ledPhase + step, 1.0f);
    tick (editor);
    EXPECT_EQ (editor.ledPhase, 1.0f);
    tick (editor);
    EXPECT_NEAR (editor.ledPhase, step, 1.0e-6f);
}

TEST_F (EditorFrame, LfoLightPhaseRunsInSinglePrecision)
{
    for (const float rate : { 3.3f, 7.77f, 10.0f })
    {
        SCOPED_TRACE (rate);
        ZQ418Editor editor (processor);
        editor.setParameterPlain ("lfo_rate", rate);
        const float r = editor.getRawParameter ("lfo_rate");
        ASSERT_NEAR (r, rate, 1.0e-3f);

        float expected = 0.0f;
        double doublePhase = 0.0;
        for (int k = 1; k <= 3000; ++k)
        {
            expected += (float) ((double) r * 0.7 + 0.3) / 30.0f;
            if (expected > 1.0f)
                expected -= 1.0f;
            doublePhase += ((double) r * 0.7 + 0.3) / 30.0;
            if (doublePhase > 1.0)
                doublePhase -= 1.0;
            tick (editor);
            ASSERT_EQ (editor.ledPhase, expected) << k;
        }
        // The single-precision run has drifted from an exact one: the test
        // tells the two apart.
        EXPECT_GT (std::abs (doublePhase - (double) expected), 1.0e-6);
    }
}

TEST_F (EditorFrame, LfoLightBlinksAboutSevenTimesASecondAtFullRate)
{
    ZQ418Editor editor (processor);
    editor.setParameterPlain ("lfo_rate", 10.0f);
    int wraps = 0;
    float previous = 0.0f;
    // Ten seconds of 33 ms ticks.
    for (int k = 0; k < 10000 / ZQ418Editor::timerPeriodMs; ++k)
    {
        tick (editor);
        if (editor.ledPhase < previous)
            ++wraps;
        previous = editor.ledPhase;
    }
    // 7.3 / 30 per tick: 73.7 cycles in 303 ticks.
    EXPECT_EQ (wraps, 73);
}

TEST_F (EditorFrame, ParameterHelpersSnapNotifyAndIgnoreUnknownIds)
{
    ZQ418Editor editor (processor);

    HostLog host;
    processor.addListener (&host);

    struct Case
    {
        const char* id;
        float written, read;
    };
    const Case cases[]{ { "seq_mode", 3.6f, 4.0f },  { "vcf_freq", 12.0f, 10.0f }, { "seq_gate", 5.0f, 10.0f },
                        { "vcf_res", 6.25f, 6.25f }, { "model", 1.0f, 1.0f },      { "poly", 1.0f, 1.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        host.clear();
        editor.setParameterPlain (c.id, c.written);
        EXPECT_NEAR (editor.getRawParameter (c.id), c.read, 1.0e-5f);
        EXPECT_EQ (host.changes, std::vector<std::string>{ c.id });
    }

    host.clear();
    editor.setParameterPlain ("no_such_id", 1.0f);
    EXPECT_TRUE (host.changes.empty());
    EXPECT_EQ (editor.getRawParameter ("no_such_id"), 0.0f);
    processor.removeListener (&host);
}

TEST_F (EditorFrame, SkinsDecideSectionsSlidersAndTheirParameters)
{
    const std::vector<const char*> sections{ "sec_lfo", "sec_vco", "sec_mixer", "sec_vcf", "sec_vca", "sec_env" };
    struct Case
    {
        const char* name;
        float model;
        std::vector<const char*> closed; // section switches set to 0; the rest stay 1
        bool sectionsAvailable;
        std::vector<int> offSections;
        std::vector<int> disabledRows;
    };
    const Case cases[]{
        // No section buttons in the MC-202 skin: nothing is ever off.
        { "MC-202, every section switch 0", 0.0f, sections, false, {}, {} },
        { "MC-202, all open", 0.0f, {}, false, {}, {} },
        { "TB-303, all open", 2.0f, {}, true, {}, {} },
        { "TB-303, LFO closed", 2.0f, { "sec_lfo" }, true, { 0 }, { 0, 1 } },
        { "TB-303, VCF closed", 2.0f, { "sec_vcf" }, true, { 3 }, { 12, 13 } },
        { "TB-303, envelope closed", 2.0f, { "sec_env" }, true, { 5 }, { 14, 16, 17 } },
        { "TB-303, every section closed",
          2.0f,
          sections,
          true,
          { 0, 1, 2, 3, 4, 5 },
          { 0, 1, 2, 4, 7, 12, 13, 14, 16, 17 } },
        // The Vadazav alternatives stay live whatever their section holds.
        { "Vadazav, VCO closed", 1.0f, { "sec_vco" }, true, { 1 }, { 2 } },
        { "Vadazav, every section closed", 1.0f, sections, true, { 0, 1, 2, 3, 4, 5 }, { 0, 1, 2, 14, 16, 17 } },
    };
    const std::map<int, std::pair<const char*, const char*>> vadazavRows{ { 4, { "bb_cstep", "CSTEP" } },
                                                                          { 7, { "bb_tri", "TRI" } },
                                                                          { 12, { "bb_drive", "DRIVE" } },
                                                                          { 13, { "bb_dist", "DIST" } } };

    ZQ418Editor editor (processor);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        editor.setParameterPlain ("model", c.model);
        for (auto* id : sections)
            editor.setParameterPlain (id, 1.0f);
        for (auto* id : c.closed)
            editor.setParameterPlain (id, 0.0f);

        EXPECT_EQ (editor.sectionsAvailable(), c.sectionsAvailable);
        EXPECT_FALSE (editor.isSectionOff (-1));
        for (int s = 0; s < numSections; ++s)
            EXPECT_EQ (editor.isSectionOff (s), std::count (c.offSections.begin(), c.offSections.end(), s) > 0)
                << "section " << s;

        for (int row = 0; row < numSliders; ++row)
        {
            SCOPED_TRACE (row);
            EXPECT_EQ (editor.isSliderEnabled (row),
                       std::count (c.disabledRows.begin(), c.disabledRows.end(), row) == 0);
            const auto alternative = vadazavRows.find (row);
            const bool vadazav = c.model == 1.0f && alternative != vadazavRows.end();
            EXPECT_STREQ (editor.sliderParameterId (row),
                          vadazav ? alternative->second.first : sliderDefs[row].parameterId);
            EXPECT_STREQ (editor.sliderLabel (row), vadazav ? alternative->second.second : sliderDefs[row].label);
        }
    }
}
