/*
 * Builds an RGB panel image by layering rectangles copied from the decoded sheets, where the skin
 * picks which sheet holds each layer through skinSheets, and each step paints over the ones before
 * it. sprite copies a block at 1:1 size and same copies a rectangle from identical coordinates.
 * lcdText turns a string into a dot image plus a grey copy offset one pixel down and right.
 * composePreview only reads the PreviewState it is given, so the same state always gives the same
 * picture.
 */
#include "PanelPreview.h"

// Composites a panel from the finished sheets exactly as the editor paints
// it: background, open sections, caps, knobs, handles, lights, pressed
// button, key lights, POLY badge and the LCD texts through the dot-matrix
// text renderer. What this shows is what a user sees.

namespace artgen
{
namespace
{
using juce::Graphics;
using juce::Image;

void sprite (Graphics& g, const Image& sheet, int dx, int dy, int sx, int sy, int w, int h)
{
    // Images take the context's opacity, which a hover fill may have changed.
    g.setOpacity (1.0f);
    g.drawImage (sheet, dx, dy, w, h, sx, sy, w, h);
}

// For parts whose sheet layout matches the panel, so the rectangle is the same on both.
void same (Graphics& g, const Image& sheet, Rect r) { sprite (g, sheet, r.x, r.y, r.x, r.y, r.w, r.h); }

// The LCD renderer: rasterise at four times the size, snap every glyph to a
// whole dot, light a dot when more than half its 4 x 4 block is covered.
void lcdText (Graphics& g, const juce::Font& font, float size, const juce::String& text, juce::Rectangle<int> area)
{
    const int W = area.getWidth(), H = area.getHeight();
    Image fine (Image::ARGB, 4 * W, 4 * H, true);
    auto f4 = font.withHeight (size * 4.0f);
    juce::GlyphArrangement ga;
    ga.addLineOfText (f4, text, 0.0f, 0.0f);
    auto b = ga.getBoundingBox (0, -1, true);
    // Centres the text's bounding box in the fine image: with W = 100 and a box 200 wide starting
    // at x = 0, the offset is (400 - 200) / 2 = 100.
    const float offset = ((float) (4 * W) - b.getWidth()) * 0.5f - b.getX();
    const float h = f4.getHeight(), a = f4.getAscent();
    // Baseline in whole dots, chosen so ascent above and descent below are centred: ascent 60,
    // height 80 and H = 20 give (60 + 80 - 20) / 2 = 60 fine pixels, or row 15, filling 0..80
    // exactly.
    const int row = (int) std::lround ((a + (float) (4 * H) - (h - a)) * 0.5f * 0.25f);
    for (int i = 0; i < ga.getNumGlyphs(); ++i)
    {
        const float xi = ga.getGlyph (i).getLeft();
        // Moves each glyph's left edge onto a multiple of 4: xi = 10 with offset 100 gives 110 / 4
        // = 27.5, rounded to 28, so the glyph lands at 112 and dx = 102.
        const float dx = (float) std::lround ((xi + offset) * 0.25f) * 4.0f - xi;
        // Glyphs were laid out on baseline y = 0, so they also move down by the baseline row in
        // fine pixels.
        ga.moveRangeOfGlyphs (i, 1, dx, (float) (row * 4));
    }
    {
        Graphics gf (fine);
        gf.setColour (juce::Colours::white);
        ga.draw (gf);
    }
    Image textImage (Image::ARGB, W, H, true), shadowImage (Image::ARGB, W, H, true);
    {
        Image::BitmapData src (fine, Image::BitmapData::readOnly);
        Image::BitmapData t (textImage, Image::BitmapData::writeOnly);
        Image::BitmapData s (shadowImage, Image::BitmapData::writeOnly);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                int sum = 0;
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 4; ++i)
                        sum += src.getPixelColour (4 * x + i, 4 * y + j).getAlpha();
                // Sixteen fine pixels at full alpha add up to 4080, so 2040 is half coverage.
                const bool on = sum > 2040;
                t.setPixelColour (x, y, on ? juce::Colour (0xffffffff) : juce::Colour (0x00000000));
                s.setPixelColour (x, y, on ? juce::Colour (0xff606e6e) : juce::Colour (0x00000000));
            }
    }
    g.setOpacity (1.0f);
    // The shadow goes first so the white dots overlap it, leaving only its right and lower edges
    // visible.
    g.drawImageAt (shadowImage, area.getX() + 1, area.getY() + 1);
    g.drawImageAt (textImage, area.getX(), area.getY());
}
} // namespace

Image composePreview (const Image* sheets, const PreviewState& st, const juce::Font& lcdFont,
                      const juce::Font& smallFont)
{
    const int skin = st.skin;
    const auto& ss = skinSheets[skin];
    // The MC-202 skin has no sections, so sectionOff is false for every control there.
    const bool sections = skin != skinMC202;
    Image out (Image::RGB, panelWidth, panelHeight, true);
    Graphics g (out);
    g.setImageResamplingQuality (Graphics::lowResamplingQuality);

    g.drawImageAt (sheets[ss.background], 0, 0);

    if (sections)
        for (int s = 0; s < numSections; ++s)
        {
            // Vadazav's fixed sections keep the background's look whatever their open flag says.
            if (skin == skinVadazav && vadazavSectionFixed (s))
                continue;
            if (!st.open[s])
                continue;
            const auto& sd = sectionDefs[s];
            // Header and body come from two sheets that split at sectionSplitY, and together they
            // cover the section from its top to its bottom.
            same (g, sheets[ss.openHeader], { sd.x, sd.y, sd.width, sectionSplitY - sd.y });
            same (g, sheets[ss.openBody], { sd.x, sectionSplitY, sd.width, sd.y + sd.height - sectionSplitY });
            // Puts the unlit LFO light back over the open section, so it looks lit only if the lit
            // state is drawn later.
            if (s == 0)
                same (g, sheets[ss.background], lfoLight);
        }

    // A negative section index means the control belongs to no section and is always drawn.
    auto sectionOff = [&] (int s) { return sections && s >= 0 && !st.open[s]; };

    for (int i = 0; i < numSliders; ++i)
    {
        const auto& sl = sliderDefs[i];
        // On Vadazav, sliders with their own parameter are drawn even when their section is
        // closed.
        const bool alt = skin == skinVadazav && sl.vadazavParameterId != nullptr;
        if (!alt && sectionOff (sl.section))
            continue;
        const float v = st.sliders[i];
        // A value from 0 to 10 maps onto 80 pixels of travel: 10 puts the cap at sliderTopY, 2.5
        // puts it 60 pixels lower and 0 puts it 80 pixels lower.
        const int capY = sliderTopY + (int) std::lround ((1.0f - v / 10.0f) * 80.0f);
        sprite (g, sheets[ss.sliderCaps], sl.x, capY, sl.x, ss.capRow, sliderCapWidth, sliderCapHeight);
        if (st.hoverSlider == i)
        {
            g.setColour (juce::Colours::white.withAlpha (0.12f));
            g.fillRect (sl.x, capY, sliderCapWidth, sliderCapHeight);
        }
    }

    for (int k = 0; k < numKnobs; ++k)
    {
        // Sixteen 40 x 40 frames, 8 per row: 0.5 gives 7.5, rounded to frame 8, which is column 0
        // of row 1.
        const int f = juce::jlimit (0, 15, (int) std::lround (st.knobs[k] * 15.0f));
        sprite (g, sheets[ss.knobStrip], knobDefs[k].centreX - 20, knobDefs[k].centreY - 20, (f % 8) * 40, (f / 8) * 40,
                40, 40);
    }

    for (int w = 0; w < numSwitches; ++w)
    {
        const auto& sw = switchDefs[w];
        if (sectionOff (sw.section))
            continue;
        const int pos = juce::jlimit (0, sw.numPositions - 1, st.switches[w]);
        sprite (g, sheets[ss.switchHandles], sw.x, sw.positionY[pos], sw.spriteX, sw.spriteY, sw.width, sw.height);
    }

    if (st.lfoLit && (!sections || st.open[0]))
        same (g, sheets[ss.litStates], lfoLight);
    // Handle position 0, the upper one, lights that switch's lamp.
    if (st.switches[2] == 0)
        same (g, sheets[ss.litStates], seqOnLight);
    if (st.switches[3] == 0)
        same (g, sheets[ss.litStates], fxOnLight);
    if (st.switches[4] == 0)
        same (g, sheets[ss.litStates], fxSyncLight);

    if (st.pressedButton >= 0)
        same (g, sheets[ss.litStates], panelButtons[st.pressedButton]);

    // Selects the key-light layout: 1 for skins with sections and 0 for MC-202.
    const int s = sections ? 1 : 0;
    for (int note : st.litNotes)
    {
        const int d = note - lowestKeyNote;
        if (d < 0 || d >= numKeyNotes)
            continue;
        // d = 13 gives octave 1 and semitone 1, a black key, so its index is 5 +
        // blackKeyOfSemitone[1].
        const int o = d / 12, t = d % 12;
        const auto lights = blackKeyOfSemitone[t] < 0 ? whiteKeyLights (s, 7 * o + whiteKeyOfSemitone[t])
                                                      : blackKeyLights (s, 5 * o + blackKeyOfSemitone[t]);
        same (g, sheets[ss.litStates], lights.key);
        // Only keys whose lights include a dot have a nonzero width here.
        if (lights.dot.w > 0)
            same (g, sheets[ss.litStates], lights.dot);
    }

    // Each skin has its own column in the badge sheet, and the row shows whether poly is on or
    // off.
    sprite (g, sheets[pbv2], polyBadgeX[skin], polyBadgeY, polyColumn[skin] * polyFrameWidth,
            (st.poly ? polyRowOn : polyRowOff) * polyFrameHeight, polyFrameWidth, polyFrameHeight);

    lcdText (g, lcdFont, 20.0f, st.lcd, { lcdLine.x, lcdLine.y, lcdLine.w, lcdLine.h });

    // Faces are stacked one per mode, with mode 1 in the top row.
    sprite (g, sheets[kaomoji], modeFace.x, modeFace.y, 0, kaomojiHeight * (st.mode - 1), kaomojiWidth, kaomojiHeight);
    for (int b = 0; b < numSeqValueBoxes; ++b)
        lcdText (g, smallFont, 16.0f, st.seqTexts[b],
                 { seqValueBoxX[b], seqValueBoxY, seqValueBoxWidth, seqValueBoxHeight });
    return out;
}
} // namespace artgen
