/*
 * Paints one skin's whole panel in one state into a caller-made image. The order of steps matters.
 * First come flat fills for the top bar, the section strip and the lower panel, then per-pixel
 * texture, which needs direct pixel access before anything else is drawn. After that come the top
 * bar, every section's contents, and the dimming of closed sections. Dividers, rails, section
 * buttons, the LFO light, the lower area, the plate edges and the screws follow, so these never
 * get dimmed. Positions come from the PanelTables definitions and a few local row constants.
 * PanelState.lit switches every LED, button and key to its lit look together.
 */
#include "ArtStyle.h"

// The whole 800 x 540 panel of one skin in one state: the background sheets
// are this with every section closed and nothing lit, the open-section sheets
// with every section open, the lit-state sheets with everything lit.

namespace artgen
{
namespace
{
using juce::Graphics;
using juce::Justification;
using juce::Rectangle;

constexpr int topBarBottom = 99; // last row of the top bar
// Rows topBarBottom + 1 up to railY - 1 form the section strip. From railY down is the lower
// panel.
constexpr int railY = 270;       // first row below the section strip
constexpr int bandTop = 103;     // section title bands
constexpr int bandHeight = 26;
constexpr int labelBaseline = 153; // slider labels, just above the slots
constexpr int slotTop = 162;
constexpr int slotBottom = 258;

const char* const sectionTitles[numSections] = { "LFO", "VCO", "MIXER", "VCF", "VCA", "ENV" };

Rectangle<float> toF (Rectangle<int> r) { return r.toFloat(); }

// ---------------------------------------------------------------- textures
void texture (juce::Image& img, Rectangle<int> area, float amount, bool brushed, int seed)
{
    // The area is clipped to the image first, so BitmapData never reaches outside it. The same
    // offset goes onto red, green and blue, rounded and clamped to 0..255, and alpha is kept. For
    // example, with amount 5 and n 0.4, a channel of 100 becomes 102.
    area = area.getIntersection (img.getBounds());
    juce::Image::BitmapData bd (img, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                juce::Image::BitmapData::readWrite);
    for (int y = 0; y < area.getHeight(); ++y)
    {
        const int py = area.getY() + y;
        // For brushed metal each row gets one noise value of its own, taken at x 0, so whole rows
        // shift a little lighter or darker.
        const float rowNoise = brushed ? hashNoise (0, py, seed + 7) * 0.6f : 0.0f;
        float streak = 0.0f;
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const int px = area.getX() + x;
            float n;
            if (brushed)
            {
                // Long horizontal streaks: a running average of noise along the row.
                streak = streak * 0.92f + hashNoise (px, py, seed) * 0.08f;
                n = streak * 3.5f + rowNoise * 0.5f + hashNoise (px, py, seed + 3) * 0.25f;
            }
            else
            {
                // Fine paint grain with a faint low-frequency hammer pattern.
                const float grain = hashNoise (px, py, seed);
                // px / 3 and py / 3 give one noise value per 3 x 3 block, which makes a coarser
                // pattern under the fine grain.
                const float blot = hashNoise (px / 3, py / 3, seed + 11) * 0.5f;
                n = grain * 0.6f + blot * 0.4f;
            }
            auto c = bd.getPixelColour (x, y);
            const float d = n * amount;
            auto adj = [d] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, (int) std::lround (v + d)); };
            bd.setPixelColour (x, y, Colour (adj (c.getRed()), adj (c.getGreen()), adj (c.getBlue()), c.getAlpha()));
        }
    }
}

// ---------------------------------------------------------------- helpers
void screw (Graphics& g, float cx, float cy)
{
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    // The shadow disc is offset half a pixel right and one down under the screw head. The slot is
    // a diagonal stroke across the centre.
    g.fillEllipse (cx - 4.0f, cy - 3.5f, 9.0f, 9.0f);
    g.setGradientFill (
        juce::ColourGradient (Colour (0xffe6e6e3), cx - 3, cy - 3, Colour (0xff6c6d70), cx + 3, cy + 3, false));
    g.fillEllipse (cx - 4.5f, cy - 4.5f, 9.0f, 9.0f);
    g.setColour (Colour (0xff2a2a2c));
    g.drawEllipse (cx - 4.5f, cy - 4.5f, 9.0f, 9.0f, 0.8f);
    g.setColour (Colour (0xff3a3a3c));
    g.drawLine (cx - 3.0f, cy + 1.2f, cx + 3.0f, cy - 1.2f, 1.4f);
}

// A recessed rectangle: dark inside, shadowed on its upper/left inner edges
// and lit on the lower/right outer edge.
void recess (Graphics& g, Rectangle<int> r, Colour inside, Colour lightEdge)
{
    // The light edge is drawn first, one pixel past the bottom and right. The fill covers r, then
    // 45% black lines the top row and left column inside it. Example: slot r (x+3, slotTop, 4, h)
    // gets its light edge at column x+7 and row slotTop+h.
    g.setColour (lightEdge);
    g.fillRect (r.getX() + 1, r.getBottom(), r.getWidth(), 1);
    g.fillRect (r.getRight(), r.getY() + 1, 1, r.getHeight());
    g.setColour (inside);
    g.fillRect (r);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRect (r.getX(), r.getY(), r.getWidth(), 1);
    g.fillRect (r.getX(), r.getY(), 1, r.getHeight());
}

// A raised block filling r: bevelled edges, its own outline.
void raised (Graphics& g, Rectangle<int> r, Colour face, float corner)
{
    // The 85% black rounded rectangle fills all of r and becomes the outline. The face is inset 1
    // with its corner cut by 1, never below 0.
    auto f = toF (r);
    g.setColour (juce::Colours::black.withAlpha (0.85f));
    g.fillRoundedRectangle (f, corner);
    auto inner = f.reduced (1.0f);
    g.setGradientFill (juce::ColourGradient (face.brighter (0.25f), inner.getX(), inner.getY(), face.darker (0.35f),
                                             inner.getX(), inner.getBottom(), false));
    g.fillRoundedRectangle (inner, juce::jmax (0.0f, corner - 1.0f));
    g.setColour (face.brighter (0.6f).withAlpha (0.7f));
    g.fillRect (inner.getX() + 1.0f, inner.getY(), inner.getWidth() - 2.0f, 1.0f);
    g.setColour (face.brighter (0.3f).withAlpha (0.5f));
    g.fillRect (inner.getX(), inner.getY() + 1.0f, 1.0f, inner.getHeight() - 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRect (inner.getX() + 1.0f, inner.getBottom() - 1.0f, inner.getWidth() - 1.0f, 1.0f);
    g.fillRect (inner.getRight() - 1.0f, inner.getY() + 1.0f, 1.0f, inner.getHeight() - 1.0f);
}

// A push button filling its rectangle exactly, so its pressed picture can
// replace it one to one.
void pushButton (Graphics& g, const Palette& p, Rectangle<int> r, bool pressed, const juce::String& text,
                 const juce::String& text2 = {}, float textHeight = 11.0f)
{
    // A one-pixel black border surrounds the face. When pressed, the gradient runs dark to light,
    // 2-px shadows fall on the top and left, and a keyLight tint fills the middle. When not
    // pressed, the top and left are lit and 2-px shades sit on the bottom and right.
    g.setColour (juce::Colours::black);
    g.fillRect (r);
    auto inner = r.reduced (1);
    auto face = pressed ? p.button.darker (0.25f) : p.button;
    if (pressed)
    {
        g.setGradientFill (juce::ColourGradient (face.darker (0.3f), 0.0f, (float) inner.getY(), face.brighter (0.05f),
                                                 0.0f, (float) inner.getBottom(), false));
        g.fillRect (inner);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRect (inner.getX(), inner.getY(), inner.getWidth(), 2);
        g.fillRect (inner.getX(), inner.getY(), 2, inner.getHeight());
        // Pressed buttons light up from within.
        g.setColour (p.keyLight.withAlpha (0.22f));
        g.fillRect (inner.reduced (2));
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (face.brighter (0.22f), 0.0f, (float) inner.getY(), face.darker (0.25f),
                                                 0.0f, (float) inner.getBottom(), false));
        g.fillRect (inner);
        g.setColour (face.brighter (0.7f).withAlpha (0.8f));
        g.fillRect (inner.getX(), inner.getY(), inner.getWidth() - 1, 1);
        g.fillRect (inner.getX(), inner.getY(), 1, inner.getHeight() - 1);
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRect (inner.getX() + 1, inner.getBottom() - 2, inner.getWidth() - 1, 2);
        g.fillRect (inner.getRight() - 2, inner.getY() + 1, 2, inner.getHeight() - 1);
    }
    // Pressed text moves by (1, 1) with the face. The arrow buttons in topBar and the GRAB MIDI
    // arrow make the same shift.
    auto textArea = inner.reduced (2).translated (pressed ? 1 : 0, pressed ? 1 : 0);
    auto ink = p.buttonInk;
    // Bright ink gets a translucent dark engraving edge, and dark ink a light one.
    auto edge = p.buttonInk.getPerceivedBrightness() > 0.5f ? Colour (0x90000000) : Colour (0x60ffffff);
    if (text2.isEmpty())
        engrave (g, text, labelFont (textHeight, textHeight > 10.5f ? 0.08f : 0.02f), textArea, Justification::centred,
                 ink, edge);
    else
    {
        // Two short lines on the tall narrow button, below its arrow.
        textArea.removeFromTop (10);
        auto top = textArea.removeFromTop (textArea.getHeight() / 2);
        engrave (g, text, labelFont (10.0f, 0.02f), top, Justification::centredBottom, ink, edge);
        engrave (g, text2, labelFont (10.0f, 0.02f), textArea.translated (0, 1), Justification::centredTop, ink, edge);
    }
}

// Rectangular LED lens filling exactly its 8 x 9 rectangle.
void led (Graphics& g, const Palette& p, Rectangle<int> r, bool on)
{
    // A near-black outline surrounds the lens, inset by 1. When on, a radial gradient runs from a
    // bright centre to a darker corner. When off, there is a very dark diagonal gradient. Both get
    // a 2 x 1 highlight at the lens's upper left.
    g.setColour (Colour (0xff0c0c0c));
    g.fillRect (r);
    auto lens = r.reduced (1).toFloat();
    if (on)
    {
        g.setGradientFill (juce::ColourGradient (p.led.brighter (0.9f), lens.getCentreX() - 0.5f,
                                                 lens.getCentreY() - 0.5f, p.led.darker (0.1f), lens.getX(),
                                                 lens.getBottom(), true));
        g.fillRect (lens);
        g.setColour (Colour (0xd0ffffff));
        g.fillRect (lens.getX(), lens.getY(), 2.0f, 1.0f);
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (p.led.darker (2.2f), lens.getX(), lens.getY(), p.led.darker (3.5f),
                                                 lens.getRight(), lens.getBottom(), false));
        g.fillRect (lens);
        g.setColour (Colour (0x50ffffff));
        g.fillRect (lens.getX(), lens.getY(), 2.0f, 1.0f);
    }
}

// A round LED in a 7 x 7 square (keyboard lights).
void dotLed (Graphics& g, const Palette& p, Rectangle<int> r, bool on)
{
    // This draws the same on and off pictures as led, but round, and in keyLight instead of led.
    auto f = r.toFloat();
    g.setColour (Colour (0xff0a0a0a));
    g.fillEllipse (f);
    auto lens = f.reduced (1.0f);
    if (on)
    {
        g.setGradientFill (juce::ColourGradient (p.keyLight.brighter (1.0f), lens.getCentreX() - 0.7f,
                                                 lens.getCentreY() - 0.7f, p.keyLight, lens.getRight(),
                                                 lens.getBottom(), true));
        g.fillEllipse (lens);
    }
    else
    {
        g.setColour (p.keyLight.darker (2.6f));
        g.fillEllipse (lens);
        g.setColour (Colour (0x40ffffff));
        g.fillRect (lens.getX() + 1.0f, lens.getY() + 0.5f, 1.5f, 1.0f);
    }
}

void sectionButton (Graphics& g, const Palette& p, Rectangle<int> r, bool on)
{
    raised (g, r, p.button, 2.0f);
    // A small indicator window in the button's upper part.
    Rectangle<int> win (r.getX() + 4, r.getY() + 4, r.getWidth() - 8, 4);
    g.setColour (Colour (0xff0a0a0a));
    g.fillRect (win);
    if (on)
    {
        g.setColour (p.led.brighter (0.5f));
        g.fillRect (win.reduced (1, 1).withTrimmedTop (0));
        g.setColour (p.led.withAlpha (0.35f));
        // The 35% glow spreads one pixel past the window and tints its dark frame. The bright core
        // is painted again afterwards so it keeps full strength.
        g.fillRect (win.expanded (1, 1));
        g.setColour (p.led.brighter (0.8f));
        g.fillRect (win.reduced (1, 1));
    }
    else
    {
        g.setColour (p.led.darker (2.8f));
        g.fillRect (win.reduced (1, 1));
    }
    // Grip lines below the window.
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    // Three dark grip lines run at 10, 12 and 14 px below the button top.
    for (int i = 0; i < 3; ++i)
        g.fillRect (r.getX() + 4, r.getY() + 10 + i * 2, r.getWidth() - 8, 1);
}

void sliderSlot (Graphics& g, const Palette& p, int x)
{
    // Scale: 11 ticks at the cap centres of 10, 9, ... 0.
    for (int k = 0; k <= 10; ++k)
    {
        // Tick k sits at sliderTopY + 9 + 8k, from +9 for k 0 down to +89 for k 10. Ticks 0, 5 and
        // 10 are 5 px long, the others 3, and every tick ends 2 px left of x. The engraving copy
        // is drawn first at (+1, +1).
        const int y = sliderTopY + 9 + 8 * k;
        const int len = (k % 5 == 0) ? 5 : 3;
        g.setColour (p.inkEngrave);
        g.fillRect (x - 2 - len + 1, y + 1, len, 1);
        g.setColour (p.ink.withAlpha (0.85f));
        g.fillRect (x - 2 - len, y, len, 1);
    }
    // A bevelled escutcheon around the slot.
    g.setColour (juce::Colours::black.withAlpha (0.18f));
    g.fillRect (x + 1, slotTop - 2, 8, 1);
    g.fillRect (x + 1, slotTop - 2, 1, slotBottom - slotTop + 4);
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.fillRect (x + 1, slotBottom + 2, 9, 1);
    g.fillRect (x + 9, slotTop - 2, 1, slotBottom - slotTop + 4);
    recess (g, { x + 3, slotTop, 4, slotBottom - slotTop }, p.slot, p.dividerLight);
}

void switchSlot (Graphics& g, const Palette& p, const SwitchDef& s)
{
    // The recess runs from the top of the first position to the bottom of the last, 1 px larger on
    // every side. This assumes positionY lists positions top to bottom.
    const int bottom = s.positionY[s.numPositions - 1] + s.height;
    recess (g, { s.x - 1, s.positionY[0] - 1, s.width + 2, bottom - s.positionY[0] + 2 }, p.slot, p.dividerLight);
}

void legend (Graphics& g, const Palette& p, const juce::String& text, int x, int centreY, bool alignLeft,
             float height = 9.0f)
{
    // The text box is 40 x 12 and vertically centred on centreY. It starts at x when left-aligned
    // and ends at x otherwise.
    auto area = alignLeft ? Rectangle<int> (x, centreY - 6, 40, 12) : Rectangle<int> (x - 40, centreY - 6, 40, 12);
    engrave (g, text, labelFont (height, 0.04f), area,
             alignLeft ? Justification::centredLeft : Justification::centredRight, p.ink, p.inkEngrave);
}

void label (Graphics& g, const Palette& p, const juce::String& text, int centreX, int baseline, float height = 10.0f)
{
    // The 60 x 12 box is centred on centreX. Its bottom is at baseline + 3, and the text is set to
    // the bottom of it.
    Rectangle<int> area (centreX - 30, baseline - 9, 60, 12);
    engrave (g, text, labelFont (height, 0.05f), area, Justification::centredBottom, p.ink, p.inkEngrave);
}

// An LCD window: a dark bezel over its drop shadow, and in it the glass with a
// faint vertical sheen, shaded along its top and left edges.
void lcdWindow (Graphics& g, const Palette& p, Rectangle<int> bezel, Rectangle<int> glass, float corner,
                float shadowAlpha, int edge)
{
    // The shadow is drawn first at (+2, +2), then the dark bezel, then the glass. Last, a
    // glassEdge strip edge pixels thick runs along the glass's top and left.
    g.setColour (juce::Colours::black.withAlpha (shadowAlpha));
    g.fillRoundedRectangle (toF (bezel.translated (2, 2)), corner);
    g.setGradientFill (juce::ColourGradient (Colour (0xff3a3b3f), 0.0f, (float) bezel.getY(), Colour (0xff111214), 0.0f,
                                             (float) bezel.getBottom(), false));
    g.fillRoundedRectangle (toF (bezel), corner);
    g.setGradientFill (juce::ColourGradient (p.glass.brighter (0.15f), 0.0f, (float) glass.getY(),
                                             p.glass.darker (0.25f), 0.0f, (float) glass.getBottom(), false));
    g.fillRect (glass);
    g.setColour (p.glassEdge);
    g.fillRect (glass.getX(), glass.getY(), glass.getWidth(), edge);
    g.fillRect (glass.getX(), glass.getY(), edge, glass.getHeight());
}

void band (Graphics& g, const Palette& p, Rectangle<int> r, const juce::String& title, Justification just, Colour chip,
           int textInset = 0)
{
    // The shadow is a darker band colour at (+1, +1), under a vertical gradient with one highlight
    // row on top. The title is inset 6 px on both sides, plus textInset on the left.
    g.setColour (p.band.darker (0.5f));
    g.fillRect (r.translated (1, 1));
    g.setGradientFill (juce::ColourGradient (p.band.brighter (0.12f), 0.0f, (float) r.getY(), p.band.darker (0.12f),
                                             0.0f, (float) r.getBottom(), false));
    g.fillRect (r);
    g.setColour (p.band.brighter (0.4f).withAlpha (0.6f));
    g.fillRect (r.getX(), r.getY(), r.getWidth(), 1);
    auto textArea = r.reduced (6, 0).withTrimmedLeft (textInset);
    // A default Colour() is transparent, so no chip is drawn for it. Otherwise a 6 x 8 chip with a
    // dark one-pixel frame goes at the start of the text, and the title moves 11 px right.
    if (!chip.isTransparent())
    {
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRect (textArea.getX() - 1, r.getCentreY() - 5, 8, 10);
        g.setColour (chip);
        g.fillRect (textArea.getX(), r.getCentreY() - 4, 6, 8);
        textArea.removeFromLeft (11);
    }
    auto edge = p.bandInk.getPerceivedBrightness() > 0.5f ? Colour (0x70000000) : Colour (0x50ffffff);
    engrave (g, title, titleFont (13.0f, 0.16f), textArea, just, p.bandInk, edge);
}

// ---------------------------------------------------------------- regions
void topBar (Graphics& g, const Palette& p, int skin, const PanelState& st)
{
    // Product name block.
    const char* subtitles[3] = { "SEQUENCING MONOSYNTH", "VADAZAV  ACID VOICE", "ACID LINE SYNTHESIZER" };
    // The product name uses the oblique typeface directly instead of labelFont.
    auto nameFont = juce::Font (typefaces().oblique).withHeight (30.0f).withExtraKerningFactor (0.02f);
    engrave (g, "ZQ-418", nameFont, { 16, 14, 170, 32 }, Justification::centredLeft, p.topInk,
             juce::Colours::black.withAlpha (0.6f));
    engrave (g, "SQUELCHTRON", titleFont (13.0f, 0.32f), { 17, 48, 170, 14 }, Justification::centredLeft, p.topInk,
             juce::Colours::black.withAlpha (0.6f));
    g.setColour (palette (skin).band);
    g.fillRect (17, 66, 160, 2);
    // subtitles is indexed by skin, so skin must be 0, 1 or 2.
    engrave (g, subtitles[skin], labelFont (10.0f, 0.18f), { 17, 71, 175, 12 }, Justification::centredLeft, p.topInkDim,
             juce::Colours::black.withAlpha (0.6f));

    // LCD: bezel, glass with a faint vertical sheen.
    auto glass = Rectangle<int> (194, 34, 437, 48);
    lcdWindow (g, p, { 189, 29, 447, 58 }, glass, 4.0f, 0.5f, 2);
    g.setColour (Colour (0x14ffffff));
    g.fillRect (glass.getX() + 2, glass.getY() + 2, glass.getWidth() - 2, 10);
    // Small legends engraved under the glass.
    engrave (g, "PATCH / STATUS", labelFont (8.5f, 0.2f), { 194, 88, 200, 10 }, Justification::centredLeft, p.topInkDim,
             juce::Colours::black.withAlpha (0.6f));

    // Preset arrows and the PRESETS button.
    auto up = panelButtons[presetUp];
    auto down = panelButtons[presetDown];
    // The arrow buttons are push buttons with no text. A 9 x 5 triangle is centred on each and
    // moves by (1, 1) when pressed, like button text.
    auto arrowButton = [&] (Rect r, bool pointsUp, bool pressed)
    {
        pushButton (g, p, { r.x, r.y, r.w, r.h }, pressed, {});
        juce::Path tri;
        const float cx = (float) r.x + r.w * 0.5f + (pressed ? 1.0f : 0.0f);
        const float cy = (float) r.y + r.h * 0.5f + (pressed ? 1.0f : 0.0f);
        if (pointsUp)
            tri.addTriangle (cx - 4.5f, cy + 2.5f, cx + 4.5f, cy + 2.5f, cx, cy - 2.5f);
        else
            tri.addTriangle (cx - 4.5f, cy - 2.5f, cx + 4.5f, cy - 2.5f, cx, cy + 2.5f);
        g.setColour (p.buttonInk);
        g.fillPath (tri);
    };
    // The two arrows and PRESETS are drawn pressed whenever st.lit is set.
    arrowButton (up, true, st.lit);
    arrowButton (down, false, st.lit);
    auto pr = panelButtons[presets];
    pushButton (g, p, { pr.x, pr.y, pr.w, pr.h }, st.lit, "PRESETS");

    // Model switch with its legends.
    auto topFont = labelFont (9.0f, 0.1f);
    engrave (g, "MODEL", topFont, { 757, 30, 34, 10 }, Justification::centred, p.topInk,
             juce::Colours::black.withAlpha (0.6f));
    // switchDefs[6] is the model switch. Its recess runs from position 0 to the bottom of position
    // 2, in fixed dark colours instead of the palette's slot colours.
    const auto& ms = switchDefs[6];
    recess (g, { ms.x - 1, ms.positionY[0] - 1, ms.width + 2, ms.positionY[2] + ms.height - ms.positionY[0] + 2 },
            Colour (0xff050505), Colour (0xff55575b));
    // Upper, middle and lower position, top to bottom beside the slot.
    const char* names[3] = { "202", "VZ", "303" };
    // The three names go at rows 43, 52 and 61, beside the slot from top to bottom.
    for (int i = 0; i < 3; ++i)
        engrave (g, names[i], labelFont (8.5f, 0.0f), { 783, 43 + 9 * i, 17, 10 }, Justification::centredLeft, p.topInk,
                 juce::Colours::black.withAlpha (0.6f));
}

void sectionContent (Graphics& g, const Palette& p, int skin, int s)
{
    const auto& sd = sectionDefs[s];
    // MC-202 sections never have a button, and Vadazav's fixed sections have none either.
    const bool hasButton = skin != skinMC202 && !(skin == skinVadazav && vadazavSectionFixed (s));
    const int bandLeft = sd.x + 2;
    // The VCA band (s 4) always spans the full section. Other bands stop 4 px before the section
    // button when there is one.
    const int bandRight = (s == 4) ? sd.x + sd.width - 2 : (hasButton ? sd.buttonX - 4 : sd.x + sd.width - 2);
    // Colour chips appear only on MC-202 and never for the LFO. VCA also gets a transparent chip
    // below, so on MC-202 only VCO, MIXER, VCF and ENV carry one.
    const Colour chip = (skin == skinMC202 && s != 0) ? p.capBySection[s] : Colour();
    // The LFO band keeps room for its light at its left end.
    band (g, p, { bandLeft, bandTop, bandRight - bandLeft, bandHeight }, sectionTitles[s],
          s == 4 ? Justification::centred : Justification::centredLeft, s == 4 ? Colour() : chip, s == 0 ? 22 : 0);

    // Slider rows of this section.
    for (int i = 0; i < numSliders; ++i)
    {
        const auto& sl = sliderDefs[i];
        // A slider belongs to the section its x lies in, by the same test paintCap uses for its
        // colour.
        if (sectionAtX (sl.x) != s)
            continue;
        sliderSlot (g, p, sl.x);
        juce::String text = (skin == skinVadazav && sl.vadazavLabel != nullptr) ? sl.vadazavLabel : sl.label;
        // A leading "LFO " or "VCO " is removed because the band already names the section. A
        // label "LFO X" is drawn as "X".
        if (text.startsWith ("LFO "))
            text = text.fromFirstOccurrenceOf ("LFO ", false, false);
        if (text.startsWith ("VCO "))
            text = text.fromFirstOccurrenceOf ("VCO ", false, false);
        // Labels longer than four characters are drawn at 9.5 px instead of 10.
        label (g, p, text, sl.x + 5, labelBaseline, text.length() > 4 ? 9.5f : 10.0f);
    }

    if (s == 1)
    {
        // The VCO owns switchDefs[0]. Each of its three positions gets a 2-px tick and a legend 6
        // px below the position's top.
        const auto& sw = switchDefs[0];
        switchSlot (g, p, sw);
        label (g, p, "SOURCE", 232, labelBaseline, 9.5f);
        const char* marks[3] = { "LFO", "MAN", "ENV" };
        for (int k = 0; k < 3; ++k)
        {
            g.setColour (p.ink.withAlpha (0.8f));
            g.fillRect (sw.x + sw.width + 2, sw.positionY[k] + 6, 2, 1);
            legend (g, p, marks[k], sw.x + sw.width + 6, sw.positionY[k] + 6, true, 8.5f);
        }
    }
    if (s == 4)
    {
        // The VCA owns switchDefs[1]. ENV is right-aligned to end 3 px left of the slot, and GATE
        // starts 3 px right of it.
        const auto& sw = switchDefs[1];
        switchSlot (g, p, sw);
        label (g, p, "MODE", sw.x + 5, 183, 9.5f);
        legend (g, p, "ENV", sw.x - 3, sw.positionY[0] + 6, false, 8.5f);
        legend (g, p, "GATE", sw.x + sw.width + 3, sw.positionY[1] + 6, true, 8.5f);
        g.setColour (p.ink.withAlpha (0.8f));
        g.fillRect (sw.x - 3, sw.positionY[0] + 6, 2, 1);
        g.fillRect (sw.x + sw.width + 1, sw.positionY[1] + 6, 2, 1);
    }
}

void lowerArea (Graphics& g, const Palette& p, int skin, const PanelState& st)
{
    // The key layout index is 0 for MC-202 and 1 for the other skins. It is passed to every
    // key-rectangle function below.
    const int sKeys = skin == skinMC202 ? 0 : 1;

    // Title bands of the sequencer and the effects.
    band (g, p, { 10, 278, 535, 18 }, "SEQUENCER", Justification::centredLeft, {});
    band (g, p, { 550, 278, 240, 18 }, "EFFECTS", Justification::centredLeft, {});

    // Knob labels and value scales around each knob position.
    for (int k = 0; k < numKnobs; ++k)
    {
        const auto& kd = knobDefs[k];
        // Knobs centred at y 351 get their label baseline at 327, all others at 386.
        const int baseline = kd.centreY == 351 ? 327 : 386;
        juce::String text = kd.label;
        // From knob 8 on, only the last word of the label is kept. Knobs 9..11 get "DLY " in front
        // and 12..14 get "REV ". A label "DELAY TIME" at knob 9 would become "DLY TIME".
        if (k >= 8)
            text = text.fromLastOccurrenceOf (" ", false, false);
        if (k >= 9 && k <= 11)
            text = "DLY " + text;
        if (k >= 12 && k <= 14)
            text = "REV " + text;
        label (g, p, text, kd.centreX, baseline, 9.5f);
    }

    // Sequencer switch, light and RANDOMIZE.
    label (g, p, "SEQ", 57, 327, 10.0f);
    const auto& seqSw = switchDefs[2];
    switchSlot (g, p, seqSw);
    legend (g, p, "ON", seqSw.x - 3, seqSw.positionY[0] + 6, false);
    legend (g, p, "OFF", seqSw.x - 3, seqSw.positionY[1] + 6, false);
    // The SEQ light, RANDOMIZE and the effects lights all follow st.lit.
    led (g, p, { seqOnLight.x, seqOnLight.y, seqOnLight.w, seqOnLight.h }, st.lit);
    auto rb = panelButtons[randomize];
    pushButton (g, p, { rb.x, rb.y, rb.w, rb.h }, st.lit, "RANDOMIZE", {}, 10.0f);
    label (g, p, "GENERATE", 57, 437, 8.5f);

    // Scale switch beside KEY.
    const auto& minSw = switchDefs[5];
    label (g, p, "SCALE", 522, 327, 9.0f);
    switchSlot (g, p, minSw);
    // The MAJ and MIN legends sit 5 px below their positions' tops, where the other switches use
    // 6.
    legend (g, p, "MAJ", minSw.x + minSw.width + 3, minSw.positionY[0] + 5, true, 8.5f);
    legend (g, p, "MIN", minSw.x + minSw.width + 3, minSw.positionY[1] + 5, true, 8.5f);

    // The sequencer's LCD strip: mode face window and seven value boxes.
    lcdWindow (g, p, { 106, 388, 408, 34 }, { 109, 391, 402, 28 }, 3.0f, 0.45f, 1);
    g.setColour (p.glassEdge.withAlpha (0.9f));
    // A vertical line at x 158 parts the face window from the value boxes. Each box after the
    // first gets a 1-px separator just left of it.
    g.fillRect (158, 392, 1, 26);
    for (int b = 1; b < numSeqValueBoxes; ++b)
        g.fillRect (seqValueBoxX[b] - 1, 395, 1, 12);
    // Thin scale marks under the boxes.
    g.setColour (p.ink.withAlpha (0.25f));
    for (int b = 0; b < numSeqValueBoxes; ++b)
        g.fillRect (seqValueBoxX[b] + 20, 413, 10, 1);

    // Effects switches and lights.
    const auto& fxSw = switchDefs[3];
    const auto& syncSw = switchDefs[4];
    label (g, p, "ON", fxSw.x + 5, 327, 9.5f);
    switchSlot (g, p, fxSw);
    led (g, p, { fxOnLight.x, fxOnLight.y, fxOnLight.w, fxOnLight.h }, st.lit);
    label (g, p, "SYNC", syncSw.x + 5, 386, 9.5f);
    switchSlot (g, p, syncSw);
    led (g, p, { fxSyncLight.x, fxSyncLight.y, fxSyncLight.w, fxSyncLight.h }, st.lit);

    // Keyboard bed.
    auto bed = Rectangle<int> (56, 446, 690, 78);
    // The bed's light shadow goes at (+1, +1) under the bed. A 2-px dark lip then runs along its
    // top, 3 px in from each end.
    g.setColour (p.dividerLight);
    g.fillRoundedRectangle (toF (bed.translated (1, 1)), 4.0f);
    g.setColour (p.keyBed);
    g.fillRoundedRectangle (toF (bed), 4.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRect (bed.getX() + 3, bed.getY(), bed.getWidth() - 6, 2);

    // The printed key zones come first and the raised pads on top of them.
    if (sKeys == 0)
    {
        // Membrane pads: black keys on the upper row, white keys below, on a
        // printed keyboard.
        for (int i = 0; i < numWhiteKeys; ++i)
        {
            auto z = whiteKeyRect (0, i);
            g.setColour (p.keyBed.brighter (0.3f));
            g.fillRoundedRectangle (juce::Rectangle<float> ((float) z.x, (float) z.y, (float) z.w, (float) z.h), 2.0f);
        }
        for (int k = 0; k < numBlackKeys; ++k)
        {
            auto z = blackKeyRect (0, k);
            g.setColour (p.keyBed.darker (0.6f));
            g.fillRect (z.x, z.y, z.w, z.h);
        }
        for (int i = 0; i < numWhiteKeys; ++i)
        {
            auto r = whiteKeyLights (0, i).key;
            Rectangle<int> pad (r.x, r.y, r.w, r.h);
            auto col = st.lit ? p.keyLight : p.whiteKey;
            raised (g, pad, col, 2.5f);
            // Lit pads get a translucent white oval inset 7 px. Unlit ones show a C label on every
            // seventh white key: i 0 gives C2, i 7 gives C3, i 14 gives C4.
            if (st.lit)
            {
                g.setColour (Colour (0x80ffffff));
                g.fillEllipse (pad.toFloat().reduced (7.0f));
            }
            else if (i % 7 == 0)
            {
                g.setColour (p.ink.withAlpha (0.55f));
                // This text is drawn with drawText, not engrave, so it has no engraving edge.
                g.setFont (labelFont (8.5f, 0.0f));
                g.drawText ("C" + juce::String (2 + i / 7), pad.reduced (2), Justification::centredBottom);
            }
        }
        for (int k = 0; k < numBlackKeys; ++k)
        {
            auto r = blackKeyLights (0, k).key;
            Rectangle<int> pad (r.x, r.y, r.w, r.h);
            auto col = st.lit ? p.keyLight.darker (0.2f) : p.blackKey;
            raised (g, pad, col, 2.5f);
            if (st.lit)
            {
                g.setColour (Colour (0x70ffffff));
                g.fillEllipse (pad.toFloat().reduced (7.0f));
            }
        }
    }
    else
    {
        // A printed keyboard under the buttons: the white keys' zones
        // lighter, the black keys' darker, so the pads read as keys.
        for (int i = 0; i < numWhiteKeys; ++i)
        {
            auto z = whiteKeyRect (1, i);
            g.setColour (p.keyBed.brighter (0.35f));
            g.fillRoundedRectangle (juce::Rectangle<float> ((float) z.x, (float) z.y, (float) z.w, (float) z.h), 2.0f);
        }
        for (int k = 0; k < numBlackKeys; ++k)
        {
            auto z = blackKeyRect (1, k);
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            // Each black zone's shadow is shifted one pixel right and is one row taller than the
            // zone.
            g.fillRect (z.x + 1, z.y, z.w, z.h + 1);
            g.setColour (p.keyBed.darker (0.6f));
            g.fillRect (z.x, z.y, z.w, z.h);
        }
        for (int i = 0; i < numWhiteKeys; ++i)
        {
            auto lights = whiteKeyLights (1, i);
            Rectangle<int> key (lights.key.x, lights.key.y, lights.key.w, lights.key.h);
            // A lit white key blends halfway towards keyLight and a lit black key 60% of the way.
            // Every key's dot LED follows st.lit.
            raised (g, key, st.lit ? p.whiteKey.interpolatedWith (p.keyLight, 0.5f) : p.whiteKey, 2.0f);
            dotLed (g, p, { lights.dot.x, lights.dot.y, lights.dot.w, lights.dot.h }, st.lit);
        }
        for (int k = 0; k < numBlackKeys; ++k)
        {
            auto lights = blackKeyLights (1, k);
            Rectangle<int> key (lights.key.x, lights.key.y, lights.key.w, lights.key.h);
            raised (g, key, st.lit ? p.blackKey.interpolatedWith (p.keyLight, 0.6f) : p.blackKey, 2.0f);
            dotLed (g, p, { lights.dot.x, lights.dot.y, lights.dot.w, lights.dot.h }, st.lit);
        }
        // Octave marks under the C keys.
        g.setColour (p.whiteKey.withAlpha (0.35f));
        // Three octave marks, each 15 px wide, go on row 520 at x 69, 293 and 517.
        for (int o = 0; o < 3; ++o)
            g.fillRect (69 + 224 * o, 520, 15, 1);
    }

    // GRAB MIDI and the grille.
    auto gm = panelButtons[grabMidi];
    pushButton (g, p, { gm.x, gm.y, gm.w, gm.h }, st.lit, "GRAB", "MIDI");
    {
        // Drag arrow above the text.
        const float cx = gm.x + gm.w * 0.5f + (st.lit ? 1.0f : 0.0f);
        // The arrow is drawn after the button, in the top 10 px that pushButton leaves free when
        // given two lines. It moves by (1, 1) when pressed, like the text.
        const float cy = (float) gm.y + 9.0f + (st.lit ? 1.0f : 0.0f);
        juce::Path arrow;
        arrow.addTriangle (cx - 4.0f, cy - 1.0f, cx + 4.0f, cy - 1.0f, cx, cy + 4.0f);
        arrow.addRectangle (cx - 1.0f, cy - 5.0f, 2.0f, 4.0f);
        g.setColour (p.buttonInk);
        g.fillPath (arrow);
    }
    // Six grille slots, each 3 px wide, start every 6 px from x 757 to 787.
    for (int i = 0; i < 6; ++i)
        recess (g, { 757 + i * 6, 454, 3, 62 }, p.slot, p.dividerLight);
    label (g, p, "OUT", 773, 533, 8.5f);
}
} // namespace

void paintPanel (juce::Image& image, int skin, const PanelState& st)
{
    const auto& p = palette (skin);
    {
        // This Graphics is scoped so it is gone before texture opens BitmapData on the same image.
        // The fills cover rows 0..topBarBottom, then the section strip up to railY - 1, then the
        // rest.
        Graphics g (image);
        g.setColour (p.topBar);
        g.fillRect (0, 0, panelWidth, topBarBottom + 1);
        g.setColour (p.panel);
        g.fillRect (0, topBarBottom + 1, panelWidth, railY - topBarBottom - 1);
        g.setColour (p.panelLower);
        g.fillRect (0, railY, panelWidth, panelHeight - railY);
    }
    // Textures need pixel access, before anything is drawn over them.
    texture (image, { 0, 0, panelWidth, topBarBottom + 1 }, 5.0f, false, 11 + skin);
    texture (image, { 0, topBarBottom + 1, panelWidth, railY - topBarBottom - 1 }, p.brushed ? 6.0f : 4.0f, p.brushed,
             23 + skin);

    Graphics g (image);
    // Top bar edge and the rails around the section strip.
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // A dark line on the top bar's last row over a light one on the strip's first row makes the
    // step between them.
    g.fillRect (0, topBarBottom, panelWidth, 1);
    g.setColour (p.dividerLight);
    g.fillRect (0, topBarBottom + 1, panelWidth, 1);

    topBar (g, p, skin, st);

    for (int s = 0; s < numSections; ++s)
        sectionContent (g, p, skin, s);

    // Closed sections are dimmed, everything drawn after this stays bright.
    if (skin != skinMC202)
        for (int s = 0; s < numSections; ++s)
        {
            // The dimming covers each closed section's whole rectangle, band and sliders included.
            // MC-202 is never dimmed, and Vadazav's fixed sections stay bright whatever open says.
            if (st.open[s] || (skin == skinVadazav && vadazavSectionFixed (s)))
                continue;
            const auto& sd = sectionDefs[s];
            g.setColour (juce::Colours::black.withAlpha (p.dimAmount));
            g.fillRect (sd.x, sd.y, sd.width, sd.height);
        }

    // Dividers between sections: the columns no section owns (and the two
    // that VCF and VCA share), drawn alike in every state.
    const int dividers[] = { 7, 97, 256, 418, 586, 645, 792 };
    for (int x : dividers)
    {
        g.setColour (p.divider);
        // Every divider is a dark line with a half-strength light line right of it. At x 586 the
        // dark line is 2 px wide and the light one moves over by one.
        g.fillRect (x, topBarBottom + 2, x == 586 ? 2 : 1, railY - topBarBottom - 2);
        g.setColour (p.dividerLight.withAlpha (0.5f));
        g.fillRect (x + (x == 586 ? 2 : 1), topBarBottom + 2, 1, railY - topBarBottom - 2);
    }
    g.setColour (p.divider);
    // A 2-px dark rail at railY has a light line under it.
    g.fillRect (0, railY, panelWidth, 2);
    g.setColour (p.dividerLight);
    g.fillRect (0, railY + 2, panelWidth, 1);

    // Section buttons and the LFO light.
    if (skin != skinMC202)
        for (int s = 0; s < numSections; ++s)
        {
            if (skin == skinVadazav && vadazavSectionFixed (s))
                continue;
            const auto& sd = sectionDefs[s];
            // Section buttons come after the dimming, so they stay bright. Each one's indicator
            // shows that section's open flag.
            sectionButton (g, p, { sd.buttonX, sd.buttonY, sd.buttonWidth, sd.buttonHeight }, st.open[s]);
        }
    // The LFO light is drawn for every skin and is on only when st.lit is set.
    led (g, p, { lfoLight.x, lfoLight.y, lfoLight.w, lfoLight.h }, st.lit);

    lowerArea (g, p, skin, st);

    // The plate's own edges: lit along the top and left, shaded at the
    // bottom and right.
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    // The edges are drawn late so they cover anything that reaches the border.
    g.fillRect (0, 0, panelWidth, 1);
    g.fillRect (0, 0, 1, panelHeight);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRect (0, panelHeight - 1, panelWidth, 1);
    g.fillRect (panelWidth - 1, 0, 1, panelHeight);

    // The four screws sit 9.5 px in from each corner; 790.5 and 530.5 are the far edges of the 800
    // x 540 plate less 9.5.
    screw (g, 9.5f, 9.5f);
    screw (g, 790.5f, 9.5f);
    screw (g, 9.5f, 530.5f);
    screw (g, 790.5f, 530.5f);
}
} // namespace artgen
