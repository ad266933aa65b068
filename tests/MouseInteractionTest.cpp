/*
 * Drives the ZQ418Editor's mouse handlers directly with hand-built JUCE mouse events, then checks
 * parameter values, status text, the editor's drag, hover and press fields, and what the processor
 * reported to a HostLog listener. The MouseInteraction fixture owns a processor, an editor built
 * on it and the listener. SetUp redirects the editor's popup hook into shownMenus, so menus are
 * recorded instead of opened and tests can invoke their callbacks themselves. The press, drag and
 * release helpers share downAt, so every event in one press reports the same mouse-down point.
 * Most tests replay a table of cases, calling useSkin first so the model, the sections and the
 * host log start from a known state.
 */
#include "HostLog.h"
#include "PanelTables.h"
#include "PresetLibrary.h"
#include "ProcessorHarness.h"
#include "TestHome.h"
#include "ZQ418Editor.h"
#include "ZQ418Processor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace zq418::panel;

namespace
{
// The three values useSkin writes to the "model" parameter; the test tables use them as their skin
// column.
constexpr int mc202 = 0, vadazav = 1, tb303 = 2;

// One recorded popup request: the menu, the options it asked to be opened with, and the callback
// that takes the chosen item id, which tests call by hand to stand in for a user's choice.
struct ShownMenu
{
    juce::PopupMenu menu;
    juce::PopupMenu::Options options;
    ZQ418Editor::MenuCallback callback;
};

// Button sets for presses; drag always sends leftButton and release sends no buttons, whichever
// button pressed.
const juce::ModifierKeys leftButton (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys middleButton (juce::ModifierKeys::middleButtonModifier);
const juce::ModifierKeys rightButton (juce::ModifierKeys::rightButtonModifier);

// Where a press must hit and must miss a half-open box (x <= px < right,
// y <= py < bottom): its two inner corners, each edge from inside, and one
// pixel past each edge.
struct EdgePoint
{
    int x, y;
    // The expected hit result for this point under the half-open rule.
    bool inside;
};

// Worked example for the slider box {430, 157, 18, 105}: right is 448, bottom 262, midX 439 and
// midY 209, so the hits are (430,157), (447,261), (430,209), (447,209), (439,157) and (439,261),
// and the misses are (429,209), (448,209), (439,156) and (439,262).
std::vector<EdgePoint> edgePoints (juce::Rectangle<int> box)
{
    const int left = box.getX(), top = box.getY(), right = box.getRight(), bottom = box.getBottom();
    const int midX = box.getCentreX(), midY = box.getCentreY();
    return { { left, top, true },       { right - 1, bottom - 1, true }, { left, midY, true },
             { left - 1, midY, false }, { right - 1, midY, true },       { right, midY, false },
             { midX, top, true },       { midX, top - 1, false },        { midX, bottom - 1, true },
             { midX, bottom, false } };
}

class MouseInteraction : public ::testing::Test
{
protected:
    // Declared before processor and editor, so by C++ member order it is constructed before them
    // and destroyed after them.
    TestHome home;
    ZQ418Processor processor;
    // Built from the processor member, which is declared and therefore constructed first.
    ZQ418Editor editor{ processor };
    HostLog host;
    // Filled by the popup hook installed in SetUp, in request order; tests clear it when they need
    // to count requests per press.
    std::vector<ShownMenu> shownMenus;
    // Set by press and reused by every later event as the mouse-down position, so drags are
    // measured from the press point and release lands exactly on it.
    juce::Point<int> downAt;

    void SetUp() override
    {
        // Replaces the editor's popup hook so no real menu window opens; each request is moved
        // into shownMenus for inspection.
        editor.openPopupMenu = [this] (juce::PopupMenu m, juce::PopupMenu::Options o, ZQ418Editor::MenuCallback c) {
            shownMenus.push_back ({ std::move (m), std::move (o), std::move (c) });
        };
        // Lets tests read the parameter changes and gesture begin/end records the processor
        // reports; TearDown removes the listener again before the fixture's members are destroyed.
        processor.addListener (&host);
    }

    void TearDown() override { processor.removeListener (&host); }

    // Builds an event in editor coordinates with the editor as both event and originating
    // component, one click, zero orientation, rotation and tilt, and mouseWasDragged true only
    // when the position differs from downAt.
    juce::MouseEvent event (juce::Point<int> at, juce::ModifierKeys mods)
    {
        // The same timestamp serves as the event time and the mouse-down time.
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 at.toFloat(),
                 mods,
                 juce::MouseInputSource::defaultPressure,
                 0.0f,
                 0.0f,
                 0.0f,
                 0.0f,
                 &editor,
                 &editor,
                 now,
                 downAt.toFloat(),
                 now,
                 1,
                 at != downAt };
    }

    void press (int x, int y, juce::ModifierKeys mods = leftButton)
    {
        // Stored before building the event, so a press reports its own position as the mouse-down
        // point and does not count as a drag.
        downAt = { x, y };
        editor.mouseDown (event (downAt, mods));
    }
    // Drags always carry the left button, so a middle-button press followed by drag still reads as
    // a held left drag.
    void drag (int x, int y) { editor.mouseDrag (event ({ x, y }, leftButton)); }
    // Sent at downAt with no buttons held, so a release never counts as a move away from the
    // press.
    void release() { editor.mouseUp (event (downAt, juce::ModifierKeys())); }
    void click (int x, int y, juce::ModifierKeys mods = leftButton)
    {
        // A click is a press immediately followed by a release at the same point, with no drag in
        // between.
        press (x, y, mods);
        release();
    }
    // Hover moves carry no buttons, so the editor only updates its hover fields.
    void move (int x, int y) { editor.mouseMove (event ({ x, y }, juce::ModifierKeys())); }

    // The id must name an existing parameter; the result is dereferenced directly.
    juce::RangedAudioParameter& param (const char* id) { return *processor.parameters.getParameter (id); }
    // Reads the value in the parameter's own units, which the tables compare against; a slider
    // pressed mid-travel reads 5.0 here.
    float raw (const char* id) { return processor.getRawParameter (id); }
    // Values are given in the parameter's own units and written through the shared harness's
    // setParam.
    void setPlain (const char* id, float v) { setParam (processor, id, v); }

    // Sets the model, opens or closes every section listed in sectionDefs, then clears the host
    // log so each case only sees its own changes; sectionsOn false lets section-button tests
    // expect their first click to turn a section on.
    void useSkin (int model, bool sectionsOn = true)
    {
        setPlain ("model", (float) model);
        for (const auto& s : sectionDefs)
            setPlain (s.parameterId, sectionsOn ? 1.0f : 0.0f);
        host.clear();
    }

    // The editor uses -1 for "nothing" in each of these fields; after any release all of them must
    // be back at -1 and the MIDI drag disarmed.
    void expectIdle()
    {
        EXPECT_EQ (editor.dragSlider, -1);
        EXPECT_EQ (editor.dragKnob, -1);
        EXPECT_EQ (editor.dragSwitch, -1);
        EXPECT_EQ (editor.pressedButton, -1);
        EXPECT_EQ (editor.heldKey, -1);
        EXPECT_FALSE (editor.midiDragArmed);
    }

    // Clicked anywhere inside the box, and only there, the switch turns on.
    void expectClickBoxTurnsOn (const char* id, juce::Rectangle<int> box)
    {
        // Each point first resets the switch to 0, so a 1 afterwards can only come from that
        // point's click.
        for (const auto& c : edgePoints (box))
        {
            SCOPED_TRACE (testing::Message() << c.x << "," << c.y);
            setPlain (id, 0.0f);
            click (c.x, c.y);
            EXPECT_FLOAT_EQ (raw (id), c.inside ? 1.0f : 0.0f);
        }
    }

    // Scans all 128 MIDI notes on the channel; the keyboard tests use channel 1.
    bool anyNoteOn (int channel)
    {
        for (int n = 0; n < 128; ++n)
            if (processor.keyboardState.isNoteOn (channel, n))
                return true;
        return false;
    }
};

// For row 9, whose x is 434, this gives x 437, inside that slider's 430..447 hit box; only y
// decides the value.
juce::Point<int> sliderPoint (int row, int y) { return { sliderDefs[row].x + 3, y }; }
juce::Point<int> knobCentre (int row) { return { knobDefs[row].centreX, knobDefs[row].centreY }; }
// Integer centre of the section's button rectangle, rounded down on odd sizes.
juce::Point<int> sectionButtonCentre (int row)
{
    const auto& s = sectionDefs[row];
    return { s.buttonX + s.buttonWidth / 2, s.buttonY + s.buttonHeight / 2 };
}
} // namespace

//============================================================================== sliders
TEST_F (MouseInteraction, SliderPressJumpsToThePointerAndShowsItsValue)
{
    // One slider press: the skin, row and y to press at, whether fx_sync is on, the parameter
    // expected to change, its expected value and the expected status text.
    struct Case
    {
        int skin, row, y;
        bool synced;
        const char* writes;
        float value;
        const char* status;
    };
    // The travel maps y 169 to 10 and y 249 to 0, eight pixels per unit, and clamps beyond the
    // ends: y 209 is (249 - 209) / 8 = 5, y 175 is 74 / 8 = 9.25, y 200 is 6.125 and y 198 is
    // 6.375, while y 160 and y 255 clamp to 10 and 0.
    const Case cases[]{
        { mc202, 9, 209, false, "vcf_freq", 5.0f, "FREQ  5.0" },
        { mc202, 9, 169, false, "vcf_freq", 10.0f, "FREQ  10.0" },
        { mc202, 9, 160, false, "vcf_freq", 10.0f, "FREQ  10.0" },
        { mc202, 9, 249, false, "vcf_freq", 0.0f, "FREQ  0.0" },
        { mc202, 9, 255, false, "vcf_freq", 0.0f, "FREQ  0.0" },
        // An exact half rounds up (JUCE's own formatting would give 9.2) ...
        { mc202, 15, 175, false, "env_d", 9.25f, "D  9.3" },
        // ... and anything short of a half rounds down.
        { mc202, 15, 200, false, "env_d", 6.125f, "D  6.1" },
        { mc202, 15, 198, false, "env_d", 6.375f, "D  6.4" },
        { mc202, 0, 209, false, "lfo_rate", 5.0f, "LFO RATE  5.0" },
        // Synced, the rate shows the division: shortest at the top.
        { mc202, 0, 169, true, "lfo_rate", 10.0f, "LFO RATE  1/32" },
        { mc202, 0, 249, true, "lfo_rate", 0.0f, "LFO RATE  1/1" },
        { mc202, 0, 209, true, "lfo_rate", 5.0f, "LFO RATE  1/8" },
        // 2.5 is taken to 3, halves away from zero: index 7.
        { mc202, 0, 229, true, "lfo_rate", 2.5f, "LFO RATE  1/8." },
        // Only the rate slider is synced.
        { mc202, 1, 209, true, "lfo_delay", 5.0f, "LFO DELAY  5.0" },
        // The Vadazav skin swaps four sliders' parameters and labels.
        { vadazav, 4, 209, false, "bb_cstep", 5.0f, "CSTEP  5.0" },
        { vadazav, 7, 209, false, "bb_tri", 5.0f, "TRI  5.0" },
        { vadazav, 12, 209, false, "bb_drive", 5.0f, "DRIVE  5.0" },
        { vadazav, 13, 209, false, "bb_dist", 5.0f, "DIST  5.0" },
        { tb303, 4, 209, false, "pwm", 5.0f, "PWM  5.0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.status);
        useSkin (c.skin);
        // fx_sync is set on every case, so cases that do not expect sync run with it off.
        setPlain ("fx_sync", c.synced ? 1.0f : 0.0f);
        // Start every case away from the expected value so the write made by the press is visible.
        setPlain (c.writes, 3.3f);
        // Clears the setup writes so the log holds only what the press and release produced.
        host.clear();

        const auto at = sliderPoint (c.row, c.y);
        press (at.x, at.y);
        // The press alone grabs the slider and writes the value under the pointer; no drag is
        // needed.
        EXPECT_EQ (editor.dragSlider, c.row);
        EXPECT_NEAR (raw (c.writes), c.value, 1e-5f);
        EXPECT_EQ (editor.statusText, juce::String (c.status));
        // Each press restarts the status display at the full statusLifetimeTicks.
        EXPECT_EQ (editor.statusTicks, ZQ418Editor::statusLifetimeTicks);
        release();
        expectIdle();
        // Every change logged during the press and release is for the slider's own parameter,
        // never for fx_sync or a neighbouring row.
        ASSERT_FALSE (host.changes.empty());
        for (const auto& id : host.changes)
            EXPECT_EQ (id, c.writes);
    }
}

TEST_F (MouseInteraction, SliderDragFollowsThePointerOnEveryEvent)
{
    useSkin (mc202);
    // (437, 209) is the middle of vcf_freq's travel, so the press writes 5.0.
    press (437, 209);
    EXPECT_FLOAT_EQ (raw ("vcf_freq"), 5.0f);
    // x does not matter once the slider is held.
    drag (10, 189);
    // y 189 is 20 pixels above 209, which is 20 / 8 = 2.5 units, giving 7.5.
    EXPECT_FLOAT_EQ (raw ("vcf_freq"), 7.5f);
    EXPECT_EQ (editor.statusText, juce::String ("FREQ  7.5"));
    drag (600, 400);
    // y 400 lies below the travel, so the value clamps to 0.
    EXPECT_FLOAT_EQ (raw ("vcf_freq"), 0.0f);
    release();
    // Any number of drags makes exactly one begin and one end, both for the parameter grabbed at
    // the press.
    EXPECT_EQ (host.gestures, (std::vector<std::string>{ "begin vcf_freq", "end vcf_freq" }));
}

TEST_F (MouseInteraction, SliderHitBoxIsHalfOpen)
{
    useSkin (mc202);
    // vcf_freq, its cap at 434: 430 <= x < 448, 157 <= y < 262.
    for (const auto& c : edgePoints ({ 430, 157, 18, 105 }))
    {
        SCOPED_TRACE (testing::Message() << c.x << "," << c.y);
        move (c.x, c.y);
        // Hover and grab use the same box: moving sets hoverSlider and pressing sets dragSlider
        // for exactly the inside points.
        EXPECT_EQ (editor.hoverSlider, c.inside ? 9 : -1);
        press (c.x, c.y);
        EXPECT_EQ (editor.dragSlider, c.inside ? 9 : -1);
        // Releasing after a missed press still leaves the editor idle, so the next point starts
        // clean.
        release();
    }
}

TEST_F (MouseInteraction, SlidersInAClosedSectionCanBeNeitherHoveredNorGrabbed)
{
    struct Case
    {
        // The skin, the section closed for the case, the slider row pressed, and whether that row
        // should still respond.
        int skin;
        const char* closedSection;
        int row;
        bool live;
    };
    const Case cases[]{
        { tb303, "sec_lfo", 0, false },   { tb303, "sec_lfo", 1, false },   { tb303, "sec_lfo", 3, true },
        { tb303, "sec_lfo", 9, true },    { tb303, "sec_vco", 4, false },   { tb303, "sec_env", 15, true },
        { tb303, "sec_env", 16, false },  { mc202, "sec_lfo", 0, true },    { mc202, "sec_vco", 4, true },
        { vadazav, "sec_vco", 4, true },  { vadazav, "sec_vco", 2, false }, { vadazav, "sec_mixer", 7, true },
        { vadazav, "sec_vcf", 12, true }, { vadazav, "sec_vcf", 13, true }, { vadazav, "sec_env", 14, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.skin << " " << c.closedSection << " row " << c.row);
        useSkin (c.skin);
        setPlain (c.closedSection, 0.0f);
        // Asked per row because the skin can map one row to a different parameter, as the Vadazav
        // rows show.
        const char* id = editor.sliderParameterId (c.row);
        // 3.0 differs from the 5.0 a press at y 209 would write, so the check below tells a live
        // slider from a dead one.
        setPlain (id, 3.0f);

        const auto at = sliderPoint (c.row, 209);
        move (at.x, at.y);
        EXPECT_EQ (editor.hoverSlider, c.live ? c.row : -1);
        press (at.x, at.y);
        EXPECT_EQ (editor.dragSlider, c.live ? c.row : -1);
        // A hidden slider must neither grab nor write, so its parameter keeps the 3.0 set above.
        EXPECT_FLOAT_EQ (raw (id), c.live ? 5.0f : 3.0f);
        release();
    }
}

//============================================================================== knobs
TEST_F (MouseInteraction, KnobMovesOneDetentPerSevenPixelsFromThePressPoint)
{
    struct Case
    {
        // The detent at press time, the upward drag distance in pixels, and the detent expected
        // afterwards.
        int startStep, dragUp, step;
    };
    // The detent moves by dragUp / 7 truncated toward zero and clamps to 0..15: 300 / 7 is 42, so
    // 5 + 42 stops at 15, and -300 stops at 0.
    const Case cases[]{
        { 5, 20, 7 },               // 20 / 7 = 2
        { 5, 6, 5 },  { 5, -6, 5 }, // truncated toward zero, both ways
        { 5, -7, 4 }, { 5, 300, 15 }, { 5, -300, 0 }, { 0, 7, 1 }, { 15, 0, 15 },
    };
    const auto at = knobCentre (15); // volume, 0..10
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.startStep << " up " << c.dragUp);
        // Knob detents are normalised values step / 15, so 16 detents cover the parameter's range.
        param ("volume").setValueNotifyingHost ((float) c.startStep / 15.0f);
        press (at.x, at.y);
        EXPECT_EQ (editor.dragKnob, 15);
        EXPECT_EQ (editor.knobStartStep, c.startStep);
        // Intermediate events do not move the reference point.
        drag (at.x, at.y - c.dragUp / 2);
        // The 50-pixel sideways offset is ignored; only vertical distance from the press point
        // matters.
        drag (at.x + 50, at.y - c.dragUp);
        EXPECT_FLOAT_EQ (param ("volume").getValue(), (float) c.step / 15.0f);
        release();
        expectIdle();
    }
}

TEST_F (MouseInteraction, KnobPressWritesNothingUntilTheFirstDrag)
{
    const auto at = knobCentre (15);
    setPlain ("volume", 3.3f);
    host.clear();
    // The press opens a gesture but leaves the value and the status untouched.
    press (at.x, at.y);
    EXPECT_FLOAT_EQ (raw ("volume"), 3.3f);
    EXPECT_EQ (editor.statusTicks, 0);
    EXPECT_TRUE (host.changes.empty());
    EXPECT_EQ (host.gestures, std::vector<std::string>{ "begin volume" });
    // 3.3 is detent 4.95, taken to 5; a drag that does not move writes that detent.
    drag (at.x, at.y);
    EXPECT_FLOAT_EQ (param ("volume").getValue(), 5.0f / 15.0f);
    release();
    EXPECT_EQ (host.gestures, (std::vector<std::string>{ "begin volume", "end volume" }));
}

TEST_F (MouseInteraction, KnobStartDetentRoundsHalvesAwayFromZero)
{
    struct Case
    {
        // A normalised value times 15 that lies exactly on a half, and the detent a press should
        // start from.
        float detent;
        int start;
    };
    // Round-half-even would start at the even detents 6 and 8.
    for (const auto& c : { Case{ 6.5f, 7 }, Case{ 8.5f, 9 } })
    {
        SCOPED_TRACE (c.detent);
        auto& satch = param ("satch");
        satch.setValueNotifyingHost (c.detent / 15.0f);
        // Guards against float error: if the stored value were not exactly on the half, the
        // rounding would not be under test.
        ASSERT_EQ (satch.getValue() * 15.0f, c.detent);
        // Row 8 is the knob the satch parameter sits under in knobDefs.
        const auto at = knobCentre (8);
        press (at.x, at.y);
        EXPECT_EQ (editor.knobStartStep, c.start);
        release();
    }
}

TEST_F (MouseInteraction, KnobStatusShowsTheParametersOwnText)
{
    struct Case
    {
        // The knob row, the detent to set, whether fx_sync is on, and the status text expected
        // after a still drag.
        int row, step;
        bool synced;
        const char* status;
    };
    const Case cases[]{
        { 0, 15, false, "MODE  16" },
        { 0, 0, false, "MODE  1" },
        { 4, 15, false, "DIV  1/1" },
        { 7, 15, false, "KEY  B" },
        { 3, 0, false, "GATE  10.0000000" }, // no interval: JUCE prints seven decimals
        { 15, 15, false, "VOLUME  10.0000000" },
        { 9, 15, false, "DEL TIME  10.0000000" },
        // Synced delay and reverb times show the division, shortest at 0.
        { 9, 0, true, "DEL TIME  1/32" },
        { 9, 15, true, "DEL TIME  1/1" },
        { 12, 0, true, "REV TIME  1/32" },
        { 12, 15, true, "REV TIME  1/1" },
        { 12, 4, true, "REV TIME  1/8T" }, // 2.67 is taken to 3
        // Other knobs ignore the sync switch.
        { 15, 15, true, "VOLUME  10.0000000" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.status);
        setPlain ("fx_sync", c.synced ? 1.0f : 0.0f);
        // Sets the knob's own parameter to detent step, step / 15 normalised, so the status text
        // can be checked at that detent.
        param (knobDefs[c.row].parameterId).setValueNotifyingHost ((float) c.step / 15.0f);
        const auto at = knobCentre (c.row);
        press (at.x, at.y);
        // A drag without movement is what writes and shows the status, since a knob press alone
        // writes nothing.
        drag (at.x, at.y);
        EXPECT_EQ (editor.statusText, juce::String (c.status));
        release();
    }
}

TEST_F (MouseInteraction, KnobHitBoxIsHalfOpen)
{
    // seq_notes, centred on 184, 351: 164 <= x < 204, 331 <= y < 371.
    for (const auto& k : edgePoints ({ 164, 331, 40, 40 }))
    {
        SCOPED_TRACE (testing::Message() << k.x << "," << k.y);
        press (k.x, k.y);
        // Row 1 is seq_notes; outside the square no knob is grabbed.
        EXPECT_EQ (editor.dragKnob, k.inside ? 1 : -1);
        release();
    }
}

//============================================================================== switches
TEST_F (MouseInteraction, SwitchTakesTheNearestPositionUpperOnATie)
{
    struct Case
    {
        // The switch row, the y to press at, the parameter written and its expected value.
        int row, y;
        const char* id;
        float value;
    };
    const Case cases[]{
        // seq_on: positions 337 and 353, handle 12 high; 351 is the tie.
        { 2, 345, "seq_on", 1.0f },
        { 2, 351, "seq_on", 1.0f },
        { 2, 352, "seq_on", 0.0f },
        { 3, 352, "fx_on", 0.0f },
        { 3, 340, "fx_on", 1.0f },
        { 4, 412, "fx_sync", 0.0f },
        { 4, 400, "fx_sync", 1.0f },
        // seq_minor is on in its lower position: 341 and 351, handle 10 high.
        { 5, 351, "seq_minor", 0.0f },
        { 5, 352, "seq_minor", 1.0f },
        // Three positions, 189, 197 and 205: the choice index is written.
        { 0, 195, "pwm_src", 0.0f },
        { 0, 199, "pwm_src", 0.0f },
        { 0, 200, "pwm_src", 1.0f },
        { 0, 216, "pwm_src", 2.0f },
        { 1, 196, "vca_mode", 0.0f },
        { 1, 210, "vca_mode", 1.0f },
        // 46, 50 and 55: the model switch changes the skin.
        { 6, 43, "model", 0.0f },
        { 6, 56, "model", 1.0f },
        { 6, 59, "model", 2.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.id << " at " << c.y);
        useSkin (tb303);
        // Start from the opposite of the expected value, so the press has to write for the check
        // to pass.
        setPlain (c.id, c.value > 0.5f ? 0.0f : 1.0f);
        host.clear();
        // Two pixels in from the switch's left edge, inside its hit box; the position is chosen
        // from y alone.
        press (switchDefs[c.row].x + 2, c.y);
        EXPECT_EQ (editor.dragSwitch, c.row);
        EXPECT_FLOAT_EQ (raw (c.id), c.value);
        // Switches write without starting the status display.
        EXPECT_EQ (editor.statusTicks, 0);
        release();
        expectIdle();
        // Switches make no begin/end gesture, and a press writes exactly one change, for the
        // switch's own parameter.
        EXPECT_TRUE (host.gestures.empty());
        EXPECT_EQ (host.changes, std::vector<std::string>{ c.id });
    }
}

TEST_F (MouseInteraction, SwitchDragIgnoresXAndWritesOnEveryEvent)
{
    useSkin (mc202);
    setPlain ("seq_on", 0.0f);
    host.clear();
    // The press writes even though the lower position matches the value already stored, so the log
    // gains an entry.
    press (55, 360); // lower: off, written anyway
    EXPECT_EQ (host.changes.size(), 1u);
    drag (300, 330); // far to the side, above: on
    EXPECT_FLOAT_EQ (raw ("seq_on"), 1.0f);
    // Repeating the same position still writes, which the change count below relies on.
    drag (300, 330);
    drag (0, 500);
    EXPECT_FLOAT_EQ (raw ("seq_on"), 0.0f);
    release();
    // One change for the press plus one for each of the three drags.
    EXPECT_EQ (host.changes.size(), 4u);
    EXPECT_TRUE (host.gestures.empty());
}

TEST_F (MouseInteraction, SwitchHitBoxIsHalfOpenAndClosedSectionsHideTheirSwitches)
{
    useSkin (tb303);
    struct Case
    {
        int x, y, row;
    };
    // seq_on: 49 <= x < 65, 334 <= y < 368; then one inside each of three others.
    std::vector<Case> cases;
    // The ten edge points of seq_on's box, with row 2 expected inside and -1 outside.
    for (const auto& e : edgePoints ({ 49, 334, 16, 34 }))
        cases.push_back ({ e.x, e.y, e.inside ? 2 : -1 });
    // One point inside each of pwm_src, vca_mode and the model switch, row 6.
    cases.insert (cases.end(), { { 214, 195, 0 }, { 613, 195, 1 }, { 770, 50, 6 } });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.x << "," << c.y);
        move (c.x, c.y);
        EXPECT_EQ (editor.hoverSwitch, c.row);
        press (c.x, c.y);
        EXPECT_EQ (editor.dragSwitch, c.row);
        release();
    }

    useSkin (tb303); // the model switch press above changed the skin
    // Closing these sections hides the pwm_src and vca_mode switches.
    setPlain ("sec_vco", 0.0f);
    setPlain ("sec_vca", 0.0f);
    // Both switches are set to 1 first, so a press that wrongly wrote the position under the
    // pointer would show.
    setPlain ("pwm_src", 1.0f);
    setPlain ("vca_mode", 1.0f);
    for (const auto& c : { Case{ 214, 195, 0 }, Case{ 613, 195, 1 } })
    {
        move (c.x, c.y);
        EXPECT_EQ (editor.hoverSwitch, -1);
        press (c.x, c.y);
        EXPECT_EQ (editor.dragSwitch, -1);
        release();
    }
    EXPECT_FLOAT_EQ (raw ("pwm_src"), 1.0f);
    EXPECT_FLOAT_EQ (raw ("vca_mode"), 1.0f);
}

//============================================================================== section buttons
TEST_F (MouseInteraction, SectionButtonsToggleInTheSkinsThatHaveThem)
{
    const char* names[]{ "LFO", "VCO", "MIXER", "VCF", "VCA", "ENV" };
    struct Case
    {
        int skin;
        // For each section row, whether its button reacts in this skin; an entry of false means a
        // click must do nothing at all.
        bool reacts[numSections];
    };
    const Case cases[]{
        { tb303, { true, true, true, true, true, true } },
        { vadazav, { true, true, false, false, true, true } },
        { mc202, { false, false, false, false, false, false } },
    };
    for (const auto& c : cases)
    {
        for (int row = 0; row < numSections; ++row)
        {
            SCOPED_TRACE (testing::Message() << "skin " << c.skin << " " << names[row]);
            // Sections start closed, so a reacting button's first click turns its section on.
            useSkin (c.skin, false);
            // Zeroed so a click that does nothing can be told apart from one that restarted the
            // status display.
            editor.statusTicks = 0;
            const auto at = sectionButtonCentre (row);
            const char* id = sectionDefs[row].parameterId;

            // A section-button click makes no gesture and leaves no drag, key or button state
            // held.
            click (at.x, at.y);
            expectIdle();
            EXPECT_TRUE (host.gestures.empty());
            if (!c.reacts[row])
            {
                EXPECT_FLOAT_EQ (raw (id), 0.0f);
                EXPECT_EQ (editor.statusTicks, 0);
                EXPECT_TRUE (host.changes.empty());
                continue;
            }
            EXPECT_FLOAT_EQ (raw (id), 1.0f);
            // The status names the section and says it opened.
            EXPECT_EQ (editor.statusText, juce::String (names[row]) + "  EXPANDED");
            click (at.x, at.y);
            EXPECT_FLOAT_EQ (raw (id), 0.0f);
            // The second click closes the section again and shows its closed status.
            EXPECT_EQ (editor.statusText, juce::String (names[row]) + "  303");
        }
    }
}

TEST_F (MouseInteraction, SectionButtonBoxIsHalfOpen)
{
    useSkin (tb303, false);
    // sec_vca: 610 <= x < 625, 140 <= y < 158.
    expectClickBoxTurnsOn ("sec_vca", { 610, 140, 15, 18 });
}

//============================================================================== POLY badge
TEST_F (MouseInteraction, PolyBadgeTogglesInEverySkin)
{
    for (int skin : { mc202, vadazav, tb303 })
    {
        SCOPED_TRACE (skin);
        useSkin (skin);
        setPlain ("poly", 0.0f);
        // (600, 55) lies inside the badge box checked below.
        click (600, 55);
        EXPECT_FLOAT_EQ (raw ("poly"), 1.0f);
        // The status reports the new mode, with the voice count when on and MONO when off.
        EXPECT_EQ (editor.statusText, juce::String ("POLY  ON  -  6 VOICES"));
        click (600, 55);
        EXPECT_FLOAT_EQ (raw ("poly"), 0.0f);
        EXPECT_EQ (editor.statusText, juce::String ("POLY  OFF  -  MONO"));
        expectIdle();
    }
    // 588 <= x < 621, 48 <= y < 63.
    expectClickBoxTurnsOn ("poly", { 588, 48, 33, 15 });
}

TEST_F (MouseInteraction, DoubleClickTogglesTwiceAndMiddleButtonActsLikeLeft)
{
    useSkin (tb303, false);
    setPlain ("poly", 0.0f);
    // JUCE delivers both presses of a double click to mouseDown.
    click (600, 55);
    // The second click of a double click toggles again, returning poly to 0.
    click (600, 55);
    EXPECT_FLOAT_EQ (raw ("poly"), 0.0f);
    const auto lfo = sectionButtonCentre (0);
    click (lfo.x, lfo.y);
    click (lfo.x, lfo.y);
    // The same holds for section buttons: two clicks leave the LFO section closed.
    EXPECT_FLOAT_EQ (raw ("sec_lfo"), 0.0f);

    // A middle-button press is handled like the left button, toggling poly on.
    click (600, 55, middleButton);
    EXPECT_FLOAT_EQ (raw ("poly"), 1.0f);
    // A middle-button press on a slider grabs it and writes the value under the pointer, as the
    // left button does.
    press (437, 209, middleButton);
    EXPECT_EQ (editor.dragSlider, 9);
    EXPECT_FLOAT_EQ (raw ("vcf_freq"), 5.0f);
    release();
    // None of these presses asked for a menu; only the right button or PRESETS does that.
    EXPECT_TRUE (shownMenus.empty());
}

//============================================================================== panel buttons
TEST_F (MouseInteraction, PanelButtonsStayLitWhileHeld)
{
    // PRESETS opens the presets menu: tested below.
    struct Case
    {
        // The button the editor should report as pressed, and a point inside it; two points per
        // button test opposite corners.
        int button;
        juce::Point<int> at;
    };
    const Case cases[]{
        { presetUp, { 645, 40 } },   { presetUp, { 671, 52 } },  { presetDown, { 645, 60 } },
        { presetDown, { 671, 72 } }, { randomize, { 23, 384 } }, { randomize, { 90, 421 } },
        { grabMidi, { 11, 459 } },   { grabMidi, { 44, 515 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.at.x << "," << c.at.y);
        press (c.at.x, c.at.y);
        EXPECT_EQ (editor.pressedButton, c.button);
        // Only grabMidi arms the MIDI drag on press.
        EXPECT_EQ (editor.midiDragArmed, c.button == grabMidi);
        release();
        expectIdle();
    }
    // Just outside each rectangle nothing is pressed.
    for (const auto& at : { juce::Point<int> (645, 53), juce::Point<int> (672, 60), juce::Point<int> (22, 400),
                            juce::Point<int> (91, 400), juce::Point<int> (11, 516), juce::Point<int> (45, 480) })
    {
        press (at.x, at.y);
        EXPECT_EQ (editor.pressedButton, -1);
        release();
    }
}

TEST_F (MouseInteraction, PresetsOpensThePresetsMenuBelowTheButtonAndLoadsTheChoice)
{
    // The menu is requested at the press itself, before any release.
    press (700, 50);
    EXPECT_EQ (editor.pressedButton, presets);
    ASSERT_EQ (shownMenus.size(), 1u);
    // Copied because shownMenus is a fixture member the callback may outlive within this test.
    const auto shown = shownMenus.front();
    release();
    expectIdle();

    // The menu is anchored to a 70 by 1 strip at y 78 below the button, converted to screen
    // coordinates.
    EXPECT_EQ (shown.options.getTargetScreenArea(), editor.localAreaToGlobal (juce::Rectangle<int> (684, 78, 70, 1)));
    EXPECT_EQ (shown.options.getTargetComponent(), &editor);
    ASSERT_NE (shown.callback, nullptr);

    // The items point into the list taken when the menu opened: 100 + i is
    // the i-th preset of the folder, in the processor's program order.
    const auto files = listPresetFiles (ZQ418Editor::getUserPresetFolder());
    const int index =
        files.indexOf (ZQ418Editor::getUserPresetFolder().getChildFile ("Monosynth/202 - Bazz.zq418preset"));
    ASSERT_GE (index, 0);
    // Invoking the recorded callback stands in for choosing that preset's item.
    shown.callback (100 + index);
    EXPECT_EQ (editor.currentPresetName, juce::String ("202 - Bazz"));
    // The status shows the loaded preset's name in upper case.
    EXPECT_EQ (editor.statusText, juce::String ("LOADED  202 - BAZZ"));

    // Dismissing changes nothing, and a choice arriving after the window
    // closed is dropped.
    shown.callback (0);
    EXPECT_EQ (editor.currentPresetName, juce::String ("202 - Bazz"));
}

TEST (MouseInteractionPresets, AChoiceAfterTheWindowClosedIsDropped)
{
    TestHome home;
    ZQ418Processor processor;
    // Outlives the editor made in the inner scope, so it can be called after that editor is
    // destroyed.
    ZQ418Editor::MenuCallback callback;
    {
        ZQ418Editor editor (processor);
        editor.openPopupMenu = [&] (juce::PopupMenu, juce::PopupMenu::Options, ZQ418Editor::MenuCallback c)
        { callback = std::move (c); };
        // The editor is destroyed at the end of this block, before the recorded callback is
        // called.
        editor.showPresetsMenu();
    }
    ASSERT_NE (callback, nullptr);
    // The full state XML is snapshotted, so any parameter or program change made by the late
    // choice would show.
    const auto before = processor.createStateXml()->toString();
    callback (100); // the first preset, into a window that is gone
    EXPECT_EQ (processor.createStateXml()->toString(), before);
}

TEST_F (MouseInteraction, RandomizeRequestsANewPatternAndSaysSo)
{
    // Reset first so only this press can set the request flag.
    processor.generateRequested = false;
    press (50, 400);
    EXPECT_TRUE (processor.generateRequested.load());
    EXPECT_EQ (editor.statusText, juce::String ("(  GENERATED  )"));
    EXPECT_EQ (editor.pressedButton, randomize);
    release();
    // The randomize press only sets the request flag; no parameter changes are reported through
    // the host.
    EXPECT_TRUE (host.changes.empty());
}

TEST_F (MouseInteraction, GrabMidiArmsUntilTheRoundedDistanceExceedsEight)
{
    struct Case
    {
        // The drag offset from the press point, and whether it should start the MIDI export.
        int dx, dy;
        bool starts;
    };
    // JUCE rounds the distance: 8.49 is 8, 8.54 is 9.
    const Case cases[]{ { 8, 0, false }, { 6, 6, false }, { 0, -8, false },
                        { 9, 0, true },  { 8, 3, true },  { -7, 6, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.dx << "," << c.dy);
        // Inside the grabMidi button, so the press arms the drag.
        press (25, 480);
        ASSERT_TRUE (editor.midiDragArmed);
        drag (25 + c.dx, 480 + c.dy);
        EXPECT_EQ (editor.midiDragArmed, !c.starts);
        // The button stays lit while held, whether or not the drag started.
        EXPECT_EQ (editor.pressedButton, grabMidi);
        release();
        expectIdle();
    }
}

TEST_F (MouseInteraction, PresetArrowsStepThroughThePresetsFolder)
{
    // A fresh presets folder holds the factory presets; the editor starts on
    // the default one.
    ASSERT_EQ (editor.currentPresetName, juce::String ("303 - Subtle Acc"));
    // The lower arrow loads the next preset in the folder.
    press (650, 65); // lower arrow: the next preset
    EXPECT_EQ (editor.pressedButton, presetDown);
    const auto next = editor.currentPresetName;
    EXPECT_NE (next, juce::String ("303 - Subtle Acc"));
    // The status repeats the loaded name in upper case.
    EXPECT_EQ (editor.statusText, "LOADED  " + next.toUpperCase());
    release();
    // The loaded preset stays after release; only the lit button clears.
    EXPECT_EQ (editor.pressedButton, -1);

    press (650, 45); // upper arrow: back again
    EXPECT_EQ (editor.pressedButton, presetUp);
    // The upper arrow goes back to the preset before it, the starting one.
    EXPECT_EQ (editor.currentPresetName, juce::String ("303 - Subtle Acc"));
    EXPECT_EQ (editor.statusText, juce::String ("LOADED  303 - SUBTLE ACC"));
    release();
}

TEST_F (MouseInteraction, GrabMidiDragStartsTheExportOncePerPress)
{
    // The export's file in the temp folder; deleted first, so its existence proves this test's
    // drag wrote it.
    const auto midiFile = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zq418_pattern.mid");
    midiFile.deleteFile();

    press (25, 480);
    // An offset of (6, 6) is 8.49, rounded to 8, which is not more than 8.
    drag (31, 486); // 8.49 rounds to 8: not yet
    EXPECT_FALSE (midiFile.exists());
    // Below the threshold the status display is not started either.
    EXPECT_EQ (editor.statusTicks, 0);
    // Nine pixels straight down rounds to 9, above the threshold, so the export runs and the
    // status says so.
    drag (25, 489); // 9
    EXPECT_TRUE (midiFile.existsAsFile());
    EXPECT_EQ (editor.statusText, juce::String ("DRAG MIDI OUT"));

    // Back and forth over the threshold: no second export in the same press.
    midiFile.deleteFile();
    // Returning to the press point and then going far past the threshold again within the same
    // press does not export a second time.
    drag (25, 480);
    drag (25, 520);
    EXPECT_FALSE (midiFile.exists());
    release();

    // A new press exports again; a release without moving far does not.
    press (25, 480);
    // A press and release with no drag does not export.
    release();
    EXPECT_FALSE (midiFile.exists());
    press (25, 480);
    // Twenty pixels to the side in a fresh press exports again.
    drag (45, 480);
    EXPECT_TRUE (midiFile.existsAsFile());
    release();
}

//============================================================================== keyboard
TEST_F (MouseInteraction, KeyboardHitTestInBothLayouts)
{
    struct Case
    {
        // The skin, the point tested, the note expected (-1 for a miss), whether the hit is a
        // black key, and the key's index among keys of its colour.
        int skin, x, y, note;
        bool black;
        int key;
    };
    // White keys are 30 pixels wide with a 2-pixel gap, one every 32 pixels in both layouts: white
    // key 20 starts at 65 + 20 * 32 = 705 and ends at 734 here, or 709 to 738 in the other two
    // skins. The 21 white and 15 black keys cover notes 36 to 71.
    const Case cases[]{
        // MC-202: white keys from x 65 at y 455, black keys 23 x 28.
        { mc202, 65, 455, 36, false, 0 },
        { mc202, 65, 454, -1, false, -1 },
        { mc202, 94, 500, 36, false, 0 },
        { mc202, 95, 500, -1, false, -1 }, // the 2-pixel gap
        { mc202, 96, 500, -1, false, -1 },
        { mc202, 97, 500, 38, false, 1 },
        { mc202, 81, 455, 37, true, 0 },
        { mc202, 103, 482, 37, true, 0 },
        { mc202, 104, 482, 38, false, 1 },
        { mc202, 90, 483, 36, false, 0 },
        { mc202, 80, 470, 36, false, 0 },
        { mc202, 90, 519, 36, false, 0 },
        { mc202, 90, 520, -1, false, -1 },
        { mc202, 705, 500, 71, false, 20 },
        { mc202, 734, 500, 71, false, 20 },
        { mc202, 735, 500, -1, false, -1 },
        { mc202, 689, 460, 70, true, 14 },
        { mc202, 711, 460, 70, true, 14 },
        { mc202, 65 + 224 + 112, 460, 54, true, 7 },
        { mc202, 64, 500, -1, false, -1 },
        // The other two skins: from x 69 at y 456, black keys 17 x 34.
        { tb303, 69, 455, -1, false, -1 },
        { tb303, 69, 456, 36, false, 0 },
        { tb303, 68, 500, -1, false, -1 },
        { tb303, 85, 456, 37, true, 0 },
        { tb303, 101, 489, 37, true, 0 },
        { tb303, 102, 489, 38, false, 1 },
        { tb303, 90, 490, 36, false, 0 },
        { tb303, 99, 500, -1, false, -1 },
        { tb303, 738, 500, 71, false, 20 },
        { tb303, 739, 500, -1, false, -1 },
        { tb303, 69 + 448 + 176 + 16, 470, 70, true, 14 },
        { tb303, 69 + 448 + 176 + 17, 470, 71, false, 20 },
        { vadazav, 709, 519, 71, false, 20 },
        { vadazav, 81, 460, 36, false, 0 }, // the MC-202 black key's edge is white here
        { vadazav, 85, 460, 37, true, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "skin " << c.skin << " at " << c.x << "," << c.y);
        useSkin (c.skin);
        // Seeded with values the hit test must overwrite, so a hit that left them untouched fails
        // the checks below.
        bool black = !c.black;
        int key = -7;
        EXPECT_EQ (editor.keyboardHitTest ({ c.x, c.y }, black, key), c.note);
        // On a miss only the returned note is checked; the output arguments are not.
        if (c.note >= 0)
        {
            EXPECT_EQ (black, c.black);
            EXPECT_EQ (key, c.key);
        }
    }
}

TEST_F (MouseInteraction, KeyboardReachesNotes36To71AndNoOthersInBothLayouts)
{
    for (int skin : { mc202, tb303 })
    {
        SCOPED_TRACE (skin);
        useSkin (skin);
        // For each note, how many pixel rows held at least one point that reached it.
        std::vector<int> hits (128, 0);
        // Rows 440 to 529 lie above and below the keys in both layouts, so pixels off the keyboard
        // are scanned too.
        for (int y = 440; y < 530; ++y)
        {
            // Records reached notes once per row, so a note is counted by rows rather than by
            // pixels.
            std::vector<bool> seen (128, false);
            for (int x = 0; x < panelWidth; ++x)
            {
                bool black = false;
                int key = -1;
                const int note = editor.keyboardHitTest ({ x, y }, black, key);
                if (note >= 0)
                    seen[(size_t) note] = true;
            }
            for (int n = 0; n < 128; ++n)
                hits[(size_t) n] += seen[(size_t) n] ? 1 : 0;
        }
        for (int n = 0; n < 128; ++n)
            EXPECT_EQ (hits[(size_t) n] > 0, n >= 36 && n <= 71) << n;
    }
}

TEST_F (MouseInteraction, OnScreenKeyPlaysAccentedOnChannelOne)
{
    useSkin (mc202);
    // The point is inside black key 0 and also over white key 0; the black key takes the press.
    press (90, 470); // black key 0
    EXPECT_EQ (editor.heldKey, 0);
    EXPECT_TRUE (editor.heldKeyIsBlack);
    EXPECT_TRUE (processor.keyboardState.isNoteOn (1, 37));
    // The white key under it does not sound.
    EXPECT_FALSE (processor.keyboardState.isNoteOn (1, 36));

    juce::MidiBuffer midi;
    // Passing true for injectIndirectEvents pulls the note-on the click queued into this buffer.
    processor.keyboardState.processNextMidiBuffer (midi, 0, 64, true);
    int count = 0;
    for (const auto meta : midi)
    {
        const auto m = meta.getMessage();
        EXPECT_TRUE (m.isNoteOn());
        EXPECT_EQ (m.getChannel(), 1);
        EXPECT_EQ (m.getNoteNumber(), 37);
        EXPECT_EQ (m.getVelocity(), 114);
        ++count;
    }
    // Exactly one message: the note-on for the black key, with nothing sounded for the white key
    // beneath it.
    EXPECT_EQ (count, 1);
    release();
    // Release turns off every note on channel 1 and writes no parameter.
    EXPECT_FALSE (anyNoteOn (1));
    EXPECT_TRUE (host.changes.empty());
}

TEST_F (MouseInteraction, DraggingAcrossKeysHoldsTheFirstAndReleaseFreesAllOfChannelOne)
{
    useSkin (tb303);
    // Notes already held on channel 1 are freed by the release too, while channel 2 is left alone.
    processor.keyboardState.noteOn (1, 60, 1.0f); // from elsewhere, say the standalone's MIDI input
    processor.keyboardState.noteOn (2, 61, 1.0f);
    press (80, 510); // white key 0
    EXPECT_EQ (editor.heldKey, 0);
    EXPECT_FALSE (editor.heldKeyIsBlack);
    drag (120, 510); // over white key 1
    // Dragging across other keys neither moves the held key nor sounds the keys passed over.
    drag (300, 510);
    EXPECT_TRUE (processor.keyboardState.isNoteOn (1, 36));
    EXPECT_FALSE (processor.keyboardState.isNoteOn (1, 38));
    EXPECT_EQ (editor.heldKey, 0);
    release();
    EXPECT_EQ (editor.heldKey, -1);
    EXPECT_FALSE (anyNoteOn (1));
    // Only channel 1 is cleared; the channel 2 note is still on.
    EXPECT_TRUE (processor.keyboardState.isNoteOn (2, 61));
}

//============================================================================== gestures
TEST_F (MouseInteraction, GesturesBracketSliderAndKnobDragsOnly)
{
    struct Case
    {
        // A label for the trace, the point pressed, and the gesture records the press and drag
        // should leave.
        const char* what;
        juce::Point<int> at;
        std::vector<std::string> gestures;
    };
    const Case cases[]{
        { "slider", sliderPoint (10, 200), { "begin vcf_res", "end vcf_res" } },
        { "knob", knobCentre (10), { "begin del_fb", "end del_fb" } },
        { "switch", { 564, 340 }, {} },
        { "section button", sectionButtonCentre (5), {} },
        { "poly", { 600, 55 }, {} },
        { "key", { 300, 510 }, {} },
        { "randomize", { 50, 400 }, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        useSkin (tb303);
        press (c.at.x, c.at.y);
        // Two upward drags, 30 and 40 pixels, are enough to change a slider or knob value.
        drag (c.at.x, c.at.y - 30);
        drag (c.at.x, c.at.y - 40);
        release();
        EXPECT_EQ (host.gestures, c.gestures);
        // After release the editor no longer holds a gesture parameter, whatever was pressed.
        EXPECT_EQ (editor.gestureParameter, nullptr);
    }
}

TEST_F (MouseInteraction, GestureEndsOnTheParameterItBeganOnWhenTheModelChangesMidDrag)
{
    useSkin (tb303);
    const auto at = sliderPoint (4, 209);
    press (at.x, at.y);
    // The gesture opens on the parameter the slider drove at press time.
    EXPECT_EQ (host.gestures, std::vector<std::string>{ "begin pwm" });
    // Host automation swaps the skin: the same slider now drives bb_cstep.
    setPlain ("model", 1.0f);
    drag (at.x, 189);
    release();
    // The gesture still ends on pwm, the parameter it began on, not on the row's new parameter.
    EXPECT_EQ (host.gestures, (std::vector<std::string>{ "begin pwm", "end pwm" }));
}

//============================================================================== hover
TEST_F (MouseInteraction, HoverFollowsOnlySlidersAndSwitches)
{
    useSkin (tb303);
    struct Case
    {
        juce::Point<int> at;
        // The slider row and switch row expected to be hovered at the point, -1 where none.
        int slider, switchRow;
    };
    const Case cases[]{
        { sliderPoint (9, 200), 9, -1 },
        { { 214, 200 }, -1, 0 },
        { knobCentre (3), -1, -1 },
        { { 600, 55 }, -1, -1 },
        { { 50, 400 }, -1, -1 },
        { { 300, 510 }, -1, -1 },
        { sectionButtonCentre (0), -1, -1 },
        { sliderPoint (17, 258), 17, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.at.x << "," << c.at.y);
        move (c.at.x, c.at.y);
        EXPECT_EQ (editor.hoverSlider, c.slider);
        EXPECT_EQ (editor.hoverSwitch, c.switchRow);
    }
    // Presses and drags leave the hover alone.
    move (sliderPoint (9, 200).x, 200);
    press (214, 200);
    drag (437, 200);
    release();
    // A press on a switch and a drag over a slider leave hover where the last move put it.
    EXPECT_EQ (editor.hoverSlider, 9);
    EXPECT_EQ (editor.hoverSwitch, -1);
}

//============================================================================== UI SIZE menu
namespace
{
// One flattened menu item: its text and the item flags the tests check.
struct MenuLine
{
    std::string text;
    bool header, enabled, ticked, hasAction;
};

// MenuItemIterator without its recursive flag walks only the top level, so submenu items are not
// listed.
std::vector<MenuLine> linesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuLine> lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        lines.push_back (
            { item.text.toStdString(), item.isSectionHeader, item.isEnabled, item.isTicked, item.action != nullptr });
    }
    return lines;
}

// Joins the text of every ticked item; empty when nothing is ticked, and two names run together if
// two were ticked.
std::string tickedItem (const juce::PopupMenu& menu)
{
    std::string ticked;
    for (const auto& line : linesOf (menu))
        if (line.ticked)
            ticked += line.text;
    return ticked;
}

// Runs the action of each top-level item whose text matches, which stands in for picking the item
// in the real menu.
void choose (const juce::PopupMenu& menu, const std::string& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text.toStdString() == text)
            it.getItem().action();
}
} // namespace

TEST_F (MouseInteraction, UiSizeMenuOffersFourSizesAndTicksTheCurrentOne)
{
    const auto lines = linesOf (editor.buildUiSizeMenu());
    // One section header followed by exactly four size items.
    ASSERT_EQ (lines.size(), 5u);
    EXPECT_EQ (lines[0].text, "UI SIZE");
    EXPECT_TRUE (lines[0].header);
    const char* sizes[]{ "50%", "100%", "150%", "200%" };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (lines[i + 1].text, sizes[i]);
        EXPECT_FALSE (lines[i + 1].header);
        EXPECT_TRUE (lines[i + 1].enabled);
        EXPECT_TRUE (lines[i + 1].hasAction);
        // At the default scale of 100 only the second size item is ticked.
        EXPECT_EQ (lines[i + 1].ticked, i == 1);
    }
}

TEST_F (MouseInteraction, ChoosingASizeScalesTheWindowAndMovesTheTick)
{
    choose (editor.buildUiSizeMenu(), "150%");
    // The chosen percentage is stored on the processor, where the editor reads it back when
    // building the menu.
    EXPECT_EQ (processor.uiScalePercent, 150);
    EXPECT_FLOAT_EQ (editor.getTransform().mat00, 1.5f);
    // The bounds are taken after the transform: 1200 by 810 is 1.5 times 800 by 540.
    EXPECT_EQ (editor.getBoundsInParent(), juce::Rectangle<int> (0, 0, 1200, 810));
    // A rebuilt menu moves the tick to the new size.
    EXPECT_EQ (tickedItem (editor.buildUiSizeMenu()), "150%");

    choose (editor.buildUiSizeMenu(), "50%");
    EXPECT_EQ (processor.uiScalePercent, 50);
    EXPECT_FLOAT_EQ (editor.getTransform().mat00, 0.5f);

    // A restored size between the menu's steps ticks nothing.
    processor.uiScalePercent = 75;
    EXPECT_EQ (tickedItem (editor.buildUiSizeMenu()), "");
    // Size changes are not host parameters, so nothing was reported.
    EXPECT_TRUE (host.changes.empty());
}

TEST_F (MouseInteraction, AChosenSizeMultipliesTheHostsScale)
{
    editor.setScaleFactor (2.0f); // a host on a high-density display
    choose (editor.buildUiSizeMenu(), "150%");
    EXPECT_EQ (processor.uiScalePercent, 150);
    // The host's factor of 2 times the chosen 1.5 gives 3, on both axes.
    EXPECT_FLOAT_EQ (editor.getTransform().mat00, 3.0f);
    EXPECT_FLOAT_EQ (editor.getTransform().mat11, 3.0f);
    choose (editor.buildUiSizeMenu(), "100%");
    // Choosing 100% returns the transform to the host's own factor of 2.
    EXPECT_FLOAT_EQ (editor.getTransform().mat00, 2.0f);
}

TEST_F (MouseInteraction, ASizeChosenAfterTheWindowClosedDoesNothing)
{
    // A second editor, separate from the fixture's own, on the same processor.
    auto other = std::make_unique<ZQ418Editor> (processor);
    const auto menu = other->buildUiSizeMenu();
    other.reset(); // the host closed the window while the menu was open
    // The menu outlives the editor that built it; choosing from it must not touch the processor.
    choose (menu, "200%");
    // Still 100, the value the fixture's processor has without any size choice.
    EXPECT_EQ (processor.uiScalePercent, 100);
}

TEST_F (MouseInteraction, RightPressOpensTheSizeMenuAtThePointerAndChangesNothingElse)
{
    const juce::Point<int> places[]{
        // One point on each kind of control plus an empty corner at (5, 5).
        sliderPoint (9, 200), knobCentre (15), { 55, 340 }, sectionButtonCentre (0), { 600, 55 }, { 50, 400 },
        { 25, 480 },          { 300, 510 },    { 5, 5 },
    };
    for (const auto& at : places)
    {
        SCOPED_TRACE (testing::Message() << at.x << "," << at.y);
        useSkin (tb303);
        // Resetting these makes any slider, knob, randomize or status effect of the right press
        // detectable.
        processor.generateRequested = false;
        editor.statusTicks = 0;
        // Cleared so each press must request exactly one menu of its own.
        shownMenus.clear();

        press (at.x, at.y, rightButton);
        // A right press grabs nothing, whatever control it lands on.
        expectIdle();
        EXPECT_EQ (editor.gestureParameter, nullptr);
        EXPECT_TRUE (host.changes.empty());
        EXPECT_TRUE (host.gestures.empty());
        EXPECT_EQ (editor.statusTicks, 0);
        EXPECT_FALSE (processor.generateRequested.load());
        EXPECT_FALSE (anyNoteOn (1));

        ASSERT_EQ (shownMenus.size(), 1u);
        const auto& shown = shownMenus.front();
        EXPECT_EQ (linesOf (shown.menu).size(), 5u);
        // The size menu comes with its tick at the current 100% and holds the header plus four
        // sizes.
        EXPECT_EQ (tickedItem (shown.menu), "100%");
        const auto screen = editor.localPointToGlobal (at);
        // The menu is anchored to a 1 by 1 area at the pointer, converted to screen coordinates.
        EXPECT_EQ (shown.options.getTargetScreenArea(), juce::Rectangle<int> (screen.x, screen.y, 1, 1));
        release();
    }

    // The menu shown is live: choosing from it scales the window.
    choose (shownMenus.front().menu, "200%");
    EXPECT_EQ (processor.uiScalePercent, 200);
    EXPECT_FLOAT_EQ (editor.getTransform().mat00, 2.0f);
}
