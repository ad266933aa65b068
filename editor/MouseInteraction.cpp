#include "ZQ418Editor.h"

#include "ZQ418Processor.h"

#include <climits>
#include <cmath>
#include <cstdlib>

using namespace zq418::panel;

namespace
{
constexpr int midiDragThreshold = 8; // pixels the pointer must move before the drag-out starts
constexpr int keyboardChannel = 1;
constexpr float keyboardVelocity = 0.9f; // MIDI 114: above 100, so on-screen notes play accented
constexpr int uiSizePercents[] = { 50, 100, 150, 200 };

Rect sliderHitBox (int row)
{
    const int x = sliderDefs[row].x;
    return { x - sliderHitLeftMargin, sliderHitTop, sliderHitLeftMargin + sliderHitRightExtent,
             sliderHitBottom - sliderHitTop };
}

Rect switchHitBox (int row)
{
    const auto& def = switchDefs[row];
    const int top = def.positionY[0] - switchHitMargin;
    const int bottom = def.positionY[def.numPositions - 1] + def.height + switchHitMargin;
    return { def.x - switchHitMargin, top, def.width + 2 * switchHitMargin, bottom - top };
}

Rect sectionButton (int row)
{
    const auto& def = sectionDefs[row];
    return { def.buttonX, def.buttonY, def.buttonWidth, def.buttonHeight };
}

// The live slider or switch under the pointer, or -1: hovering and pressing
// find controls by the same rule.
int sliderAt (const ZQ418Editor& editor, int x, int y)
{
    for (int row = 0; row < numSliders; ++row)
        if (editor.isSliderEnabled (row) && sliderHitBox (row).contains (x, y))
            return row;
    return -1;
}

int switchAt (const ZQ418Editor& editor, int x, int y)
{
    for (int row = 0; row < numSwitches; ++row)
        if (!editor.isSectionOff (switchDefs[row].section) && switchHitBox (row).contains (x, y))
            return row;
    return -1;
}

// The switch position nearest the pointer; a tie goes to the upper one.
int nearestSwitchPosition (const SwitchDef& def, int y)
{
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < def.numPositions; ++i)
    {
        const int distance = std::abs (y - def.height / 2 - def.positionY[i]);
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// One decimal with halves rounded up. JUCE's own float-to-text conversion
// rounds an exact half to even, so 9.25 would show as 9.2.
juce::String oneDecimalHalfUp (float v)
{
    // A float times ten is exact in double, so only true halves round up.
    const auto tenths = (long long) std::floor ((double) v * 10.0 + 0.5);
    const auto whole = tenths / 10;
    const auto fraction = tenths % 10;
    return juce::String (whole) + "." + juce::String (fraction);
}

// A tempo-sync division index 0..10 from a plain value: the nearest whole
// number, halves away from zero.
int syncDivisionIndex (float value) { return juce::jlimit (0, 10, (int) std::round (value)); }

// The gesture is remembered with its parameter, so it ends where it began.
void endGesture (ZQ418Editor& editor)
{
    if (editor.gestureParameter != nullptr)
        editor.gestureParameter->endChangeGesture();
    editor.gestureParameter = nullptr;
}

void beginGesture (ZQ418Editor& editor, juce::RangedAudioParameter* param)
{
    // A press never arrives while another is held, but a gesture must not be
    // left open if one ever did.
    endGesture (editor);
    editor.gestureParameter = param;
    if (param != nullptr)
        param->beginChangeGesture();
}

// The slider drag rule: the pointer's height sets the value 0..10 and the
// status shows it.
void applySliderDrag (ZQ418Editor& editor, int y)
{
    const auto id = editor.sliderParameterId (editor.dragSlider);
    const float v = juce::jlimit (0.0f, 1.0f, 1.0f - (float) (y - sliderDragTopY) / (float) sliderTravel) * 10.0f;
    editor.setParameterPlain (id, v);

    // Synced, the rate slider runs from the longest division at the bottom
    // to the shortest at the top.
    const bool showsDivision =
        juce::String (id) == ParamIds::lfoRate && editor.getRawParameter (ParamIds::fxSync) > 0.5f;
    const auto text = showsDivision ? juce::String (ZQ418Editor::syncDivisionNames[10 - syncDivisionIndex (v)])
                                    : oneDecimalHalfUp (v);
    editor.showStatus (juce::String (editor.sliderLabel (editor.dragSlider)) + "  " + text);
}

// The switch drag rule: the position nearest the pointer, written on every
// event, without a gesture or a status.
void applySwitchDrag (ZQ418Editor& editor, int y)
{
    const auto& def = switchDefs[editor.dragSwitch];
    editor.setParameterPlain (def.parameterId, switchValueFor (def, nearestSwitchPosition (def, y)));
}
} // namespace

//==============================================================================
void ZQ418Editor::mouseMove (const juce::MouseEvent& e)
{
    hoverSlider = sliderAt (*this, e.x, e.y);
    hoverSwitch = switchAt (*this, e.x, e.y);
}

void ZQ418Editor::mouseDown (const juce::MouseEvent& e)
{
    const int x = e.x;
    const int y = e.y;

    // The pop-up click opens the menu wherever it lands and touches nothing else.
    if (e.mods.isPopupMenu())
    {
        const auto at = e.getScreenPosition();
        openPopupMenu (buildUiSizeMenu(),
                       juce::PopupMenu::Options().withTargetScreenArea ({ at.x, at.y, 1, 1 }).withDeletionCheck (*this),
                       {});
        return;
    }

    for (int row = 0; row < numSections; ++row)
    {
        if (!isSectionSwitchable (sectionDefs[row].index) || !sectionButton (row).contains (x, y))
            continue;

        const juce::String id (sectionDefs[row].parameterId);
        const bool turnOn = getRawParameter (id) < 0.5f;
        setParameterPlain (id, turnOn ? 1.0f : 0.0f);
        showStatus (id.substring (4).toUpperCase() + (turnOn ? "  EXPANDED" : "  303"));
        return;
    }

    if (polyClickBox.contains (x, y))
    {
        const bool turnOn = getRawParameter (ParamIds::poly) < 0.5f;
        setParameterPlain (ParamIds::poly, turnOn ? 1.0f : 0.0f);
        showStatus (turnOn ? "POLY  ON  -  6 VOICES" : "POLY  OFF  -  MONO");
        return;
    }

    if (const int row = sliderAt (*this, x, y); row >= 0)
    {
        dragSlider = row;
        beginGesture (*this, processorRef.parameters.getParameter (sliderParameterId (row)));
        // The cap jumps to the pointer straight away.
        applySliderDrag (*this, y);
        return;
    }

    for (int row = 0; row < numKnobs; ++row)
    {
        if (!knobBox (knobDefs[row]).contains (x, y))
            continue;

        dragKnob = row;
        knobStartY = y;
        if (auto* param = processorRef.parameters.getParameter (knobDefs[row].parameterId))
        {
            beginGesture (*this, param);
            knobStartStep = knobFrame (param->getValue());
        }
        return;
    }

    if (const int row = switchAt (*this, x, y); row >= 0)
    {
        dragSwitch = row;
        applySwitchDrag (*this, y);
        return;
    }

    for (int button = 0; button < numPanelButtons; ++button)
    {
        if (!panelButtons[button].contains (x, y))
            continue;

        // Set before the action, so the button shows lit while it is held.
        pressedButton = button;
        switch (button)
        {
            case presets:
                showPresetsMenu();
                break;
            case presetUp:
                stepPreset (-1);
                break;
            case presetDown:
                stepPreset (1);
                break;
            case randomize:
                processorRef.generateRequested.exchange (true);
                showStatus ("(  GENERATED  )");
                break;
            case grabMidi:
                midiDragArmed = true; // the drag-out waits for the pointer to move
                break;
            default:
                break;
        }
        return;
    }

    bool isBlack = false;
    int keyIndex = -1;
    const int note = keyboardHitTest (e.getPosition(), isBlack, keyIndex);
    if (note >= 0)
    {
        heldKey = keyIndex;
        heldKeyIsBlack = isBlack;
        processorRef.keyboardState.noteOn (keyboardChannel, note, keyboardVelocity);
    }
}

void ZQ418Editor::mouseDrag (const juce::MouseEvent& e)
{
    const int y = e.y;

    if (dragSlider >= 0)
    {
        applySliderDrag (*this, y);
        return;
    }

    if (dragKnob >= 0)
    {
        // Measured from the press point, so the knob never drifts from the pointer.
        const int step = juce::jlimit (0, knobFrames - 1, knobStartStep + (knobStartY - y) / knobPixelsPerDetent);
        const auto& def = knobDefs[dragKnob];
        auto* param = processorRef.parameters.getParameter (def.parameterId);
        if (param == nullptr)
            return;

        param->setValueNotifyingHost ((float) step / (float) (knobFrames - 1));

        const juce::String id (def.parameterId);
        const bool showsDivision =
            (id == ParamIds::delTime || id == ParamIds::revTime) && getRawParameter (ParamIds::fxSync) > 0.5f;
        const auto text = showsDivision ? juce::String (syncDivisionNames[syncDivisionIndex (getRawParameter (id))])
                                        : param->getCurrentValueAsText();
        showStatus (juce::String (def.label) + "  " + text);
        return;
    }

    if (dragSwitch >= 0)
    {
        applySwitchDrag (*this, y);
        return;
    }

    if (midiDragArmed && pressedButton == grabMidi && e.getDistanceFromDragStart() > midiDragThreshold)
    {
        // Disarmed first: the drag-out starts at most once per press.
        midiDragArmed = false;
        dragPatternAsMidi();
    }
}

void ZQ418Editor::mouseUp (const juce::MouseEvent&)
{
    // The gesture ends on the parameter it began on, even if "model" has
    // since given the slider another parameter.
    endGesture (*this);

    dragSlider = -1;
    dragKnob = -1;
    dragSwitch = -1;
    pressedButton = -1;
    midiDragArmed = false;

    if (heldKey >= 0)
    {
        processorRef.keyboardState.allNotesOff (keyboardChannel);
        heldKey = -1;
    }
}

//==============================================================================
int ZQ418Editor::keyboardHitTest (juce::Point<int> position, bool& isBlack, int& keyIndex) const
{
    const int s = sectionsAvailable() ? 1 : 0;
    const int x = position.x;
    const int y = position.y;
    if (y < keyboardTop (s) || y >= keyboardBottom)
        return -1;

    // Black keys lie over the white ones, so they are tried first.
    for (int k = 0; k < numBlackKeys; ++k)
    {
        if (blackKeyRect (s, k).contains (x, y))
        {
            isBlack = true;
            keyIndex = k;
            return blackKeyNote (k);
        }
    }

    for (int i = 0; i < numWhiteKeys; ++i)
    {
        if (whiteKeyRect (s, i).contains (x, y))
        {
            isBlack = false;
            keyIndex = i;
            return whiteKeyNote (i);
        }
    }

    return -1;
}

//==============================================================================
juce::PopupMenu ZQ418Editor::buildUiSizeMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("UI SIZE");

    for (const int percent : uiSizePercents)
    {
        // The menu is asynchronous and a host may close the window while it
        // is open: the choice then finds no editor and does nothing.
        juce::Component::SafePointer<ZQ418Editor> editor (this);
        menu.addItem (juce::String (percent) + "%", true, percent == processorRef.uiScalePercent,
                      [editor, percent]
                      {
                          if (editor == nullptr)
                              return;
                          editor->processorRef.uiScalePercent = percent;
                          editor->applyInterfaceScale();
                      });
    }
    return menu;
}
