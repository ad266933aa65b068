#include "ZQ418Editor.h"

#include "ZQ418Processor.h"

#include <cmath>

using namespace zq418::panel;

namespace
{
const juce::Colour lcdTextColour (0xffffffff);
const juce::Colour lcdShadowColour (0xff606e6e);

juce::Colour hoverHighlight() { return juce::Colours::white.withAlpha (0.12f); }

// The keyboard lights to draw: the key held with the mouse, then every voice's
// note that has a key, at most eight entries and never merged.
struct LitKey
{
    int index;
    bool isBlack;
};

int litKeys (const ZQ418Editor& editor, const ZQ418Processor& processor, LitKey (&keys)[8])
{
    int count = 0;
    if (editor.heldKey >= 0)
        keys[count++] = { editor.heldKey, editor.heldKeyIsBlack };
    for (const auto& voiceNote : processor.voiceNotes)
    {
        const int d = voiceNote.load() - lowestKeyNote;
        if (d < 0 || d >= numKeyNotes || count >= 8)
            continue;
        const int octave = d / 12, semitone = d % 12;
        if (blackKeyOfSemitone[semitone] >= 0)
            keys[count++] = { 5 * octave + blackKeyOfSemitone[semitone], true };
        else
            keys[count++] = { 7 * octave + whiteKeyOfSemitone[semitone], false };
    }
    return count;
}
} // namespace

int ZQ418Editor::knobFrame (float normalised)
{
    // A host can hand over anything, so a value that is not finite shows the
    // first frame, and the value is held to the strip before it becomes an int.
    if (!std::isfinite (normalised))
        return 0;
    return (int) juce::jlimit (0.0f, (float) (knobFrames - 1), std::round (normalised * (float) (knobFrames - 1)));
}

void ZQ418Editor::paint (juce::Graphics& g)
{
    // A sheet by role; a role the skin does not have is an empty image, and
    // an empty image (also one that failed to load) draws nothing.
    static const juce::Image noSheet;
    const auto sheet = [this] (Sheet s) -> const juce::Image&
    { return s >= 0 && s < numSheets ? sheets[(size_t) s] : noSheet; };

    // A rectangle of a sheet at a place on the panel, one to one.
    const auto drawSprite =
        [&g] (const juce::Image& sheetImage, int dx, int dy, int sx, int sy, int w, int h, float opacity)
    {
        g.setOpacity (opacity);
        g.drawImage (sheetImage, dx, dy, w, h, sx, sy, w, h);
        g.setOpacity (1.0f);
    };
    const auto copyInPlace = [&drawSprite, &sheet] (Sheet s, Rect r)
    { drawSprite (sheet (s), r.x, r.y, r.x, r.y, r.w, r.h, 1.0f); };

    // Hard pixel edges at every interface scale.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    // Background.
    const int skin = currentSkin();
    const auto& skinSheet = skinSheets[skin];
    const bool sections = sectionsAvailable();
    g.drawImageAt (sheet (skinSheet.background), 0, 0);

    // Open sections: header strip and body from their sheets; the LFO
    // light goes back to unlit; the lights below light it when due.
    for (const auto& sd : sectionDefs)
    {
        if (!isSectionSwitchable (sd.index) || getRawParameter (sd.parameterId) <= 0.5f)
            continue;
        copyInPlace (skinSheet.openHeader, { sd.x, sd.y, sd.width, sectionSplitY - sd.y });
        copyInPlace (skinSheet.openBody, { sd.x, sectionSplitY, sd.width, sd.y + sd.height - sectionSplitY });
        if (sd.index == 0)
            copyInPlace (skinSheet.background, lfoLight);
    }

    // Slider caps, each slider its own cap picture.
    for (int i = 0; i < numSliders; ++i)
    {
        if (!isSliderEnabled (i))
            continue;
        const int x = sliderDefs[i].x;
        const float v = getRawParameter (sliderParameterId (i));
        const int capY = sliderTopY + (int) std::lround ((1.0f - v / 10.0f) * (float) sliderTravel);
        drawSprite (sheet (skinSheet.sliderCaps), x, capY, x, skinSheet.capRow, sliderCapWidth, sliderCapHeight, 1.0f);
        if (hoverSlider == i)
        {
            g.setColour (hoverHighlight());
            g.fillRect (x, capY, sliderCapWidth, sliderCapHeight);
        }
    }

    // Knobs, from the normalised value.
    for (const auto& kd : knobDefs)
    {
        auto* param = processorRef.parameters.getParameter (kd.parameterId);
        const int f = knobFrame (param != nullptr ? param->getValue() : 0.0f);
        const auto box = knobBox (kd);
        drawSprite (sheet (skinSheet.knobStrip), box.x, box.y, (f % knobFramesPerRow) * knobSize,
                    (f / knobFramesPerRow) * knobSize, knobSize, knobSize, 1.0f);
    }

    // Switch handles; one in a closed section is neither drawn nor lit.
    for (int w = 0; w < numSwitches; ++w)
    {
        const auto& sw = switchDefs[w];
        if (isSectionOff (sw.section))
            continue;
        const int p = switchPositionFor (sw, getRawParameter (sw.parameterId));
        const int y = sw.positionY[p];
        drawSprite (sheet (skinSheet.switchHandles), sw.x, y, sw.spriteX, sw.spriteY, sw.width, sw.height, 1.0f);
        if (hoverSwitch == w)
        {
            g.setColour (hoverHighlight());
            g.fillRect (sw.x, y, sw.width, sw.height);
        }
    }

    // Lights. A closed LFO section hides its blinking light.
    if (ledPhase < 0.5f && (!sections || getRawParameter (ParamIds::secLfo) > 0.5f))
        copyInPlace (skinSheet.litStates, lfoLight);
    if (getRawParameter (ParamIds::seqOn) > 0.5f)
        copyInPlace (skinSheet.litStates, seqOnLight);
    if (getRawParameter (ParamIds::fxOn) > 0.5f)
        copyInPlace (skinSheet.litStates, fxOnLight);
    if (getRawParameter (ParamIds::fxSync) > 0.5f)
        copyInPlace (skinSheet.litStates, fxSyncLight);

    // The push button held down.
    if (pressedButton >= 0 && pressedButton < numPanelButtons)
        copyInPlace (skinSheet.litStates, panelButtons[pressedButton]);

    // Keyboard lights.
    {
        const int s = sections ? 1 : 0;
        LitKey keys[8];
        const int count = litKeys (*this, processorRef, keys);
        for (int k = 0; k < count; ++k)
        {
            const int limit = keys[k].isBlack ? numBlackKeys : numWhiteKeys;
            if (keys[k].index >= limit)
                continue;
            const auto lights = keys[k].isBlack ? blackKeyLights (s, keys[k].index) : whiteKeyLights (s, keys[k].index);
            copyInPlace (skinSheet.litStates, lights.key);
            if (s == 1)
                copyInPlace (skinSheet.litStates, lights.dot);
        }
    }

    // POLY badge.
    drawSprite (sheet (pbv2), polyBadgeX[skin], polyBadgeY, polyColumn[skin] * polyFrameWidth,
                (getRawParameter (ParamIds::poly) > 0.5f ? polyRowOn : polyRowOff) * polyFrameHeight, polyFrameWidth,
                polyFrameHeight, 1.0f);

    // LCD line: the status while it lasts, else the preset's name.
    renderLcdText (g, lcdFont, 20.0f, statusTicks > 0 ? statusText : currentPresetName,
                   { lcdLine.x, lcdLine.y, lcdLine.w, lcdLine.h }, juce::Justification::centred, lcdTextColour,
                   lcdShadowColour);

    // Sequencer row: the mode's face and seven values.
    const int mode = juce::jlimit (1, numKaomoji, (int) getRawParameter (ParamIds::seqMode));
    drawSprite (sheet (kaomoji), modeFace.x, modeFace.y, 0, kaomojiHeight * (mode - 1), kaomojiWidth, kaomojiHeight,
                1.0f);

    const auto whole = [this] (const char* id) { return (int) getRawParameter (id); };
    const juce::String values[numSeqValueBoxes] = {
        juce::String (whole (ParamIds::seqNotes)),
        juce::String (whole (ParamIds::seqLength)),
        juce::String (whole (ParamIds::seqGate)) + "%",
        seqDivisionTexts[juce::jlimit (0, seqDivisionTexts.size() - 1, whole (ParamIds::seqDiv))],
        juce::String (whole (ParamIds::seqAccent)),
        juce::String (whole (ParamIds::seqSlide)),
        seqKeyTexts[juce::jlimit (0, seqKeyTexts.size() - 1, whole (ParamIds::seqKey))],
    };
    for (int b = 0; b < numSeqValueBoxes; ++b)
        renderLcdText (g, smallLcdFont, 16.0f, values[b],
                       { seqValueBoxX[b], seqValueBoxY, seqValueBoxWidth, seqValueBoxHeight },
                       juce::Justification::centred, lcdTextColour, lcdShadowColour);
}
