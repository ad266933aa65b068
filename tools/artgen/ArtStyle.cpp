/*
 * Shared drawing style for the art generator. Three fixed colour palettes are picked by skin
 * index, and a single typeface set backs the label and title fonts. The palettes and the typeface
 * set are function-local statics, built on first use and shared by reference afterwards. Helpers
 * draw engraved text, map an x position to its panel section, and give a repeatable noise value
 * per pixel and seed, so that regenerated art comes out identical.
 */
#include "ArtStyle.h"

namespace artgen
{
namespace
{
// Forces full opacity, so each palette entry is written as 24-bit RGB.
Colour rgb (juce::uint32 v) { return Colour (0xff000000 | v); }

Palette makeMC202()
{
    Palette p;
    p.topBar = rgb (0x2b2d31);
    p.topInk = rgb (0xebe7dc);
    p.topInkDim = rgb (0x9c9a93);
    p.panel = rgb (0xc9c6bc);
    p.panelLower = rgb (0xc2bfb5);
    p.ink = rgb (0x26272a);
    p.inkEngrave = rgb (0xe7e4db);
    p.band = rgb (0x34363b);
    p.bandInk = rgb (0xefebe0);
    p.divider = rgb (0x8f8c84);
    p.dividerLight = rgb (0xe3e0d7);
    p.slot = rgb (0x18191b);
    p.capBySection[0] = rgb (0xcf4630); // LFO red
    p.capBySection[1] = rgb (0xe39a2e); // VCO orange
    p.capBySection[2] = rgb (0xeae2cb); // MIXER cream
    p.capBySection[3] = rgb (0x3a76a6); // VCF blue
    p.capBySection[4] = rgb (0x8a8d92);
    p.capBySection[5] = rgb (0x5a9552); // ENV green
    p.capLine = rgb (0x1b1b1b);
    p.handle = rgb (0xd9d6cc);
    p.led = rgb (0xff3a26);
    p.glass = rgb (0x17394a);
    p.glassEdge = rgb (0x0b1c25);
    p.keyBed = rgb (0x2c2e33);
    p.whiteKey = rgb (0xe9e6de);
    p.blackKey = rgb (0x45474d);
    p.keyLight = rgb (0xff5a2a);
    p.button = rgb (0x3a3c41);
    p.buttonInk = rgb (0xefebe0);
    p.dimAmount = 0.0f;
    p.brushed = false;
    return p;
}

Palette makeVadazav()
{
    Palette p;
    p.topBar = rgb (0x18222d);
    p.topInk = rgb (0xe9dec3);
    p.topInkDim = rgb (0x8e8a7c);
    p.panel = rgb (0x2f4458);
    p.panelLower = rgb (0x2c3f52);
    p.ink = rgb (0xece1c6);
    p.inkEngrave = rgb (0x17222d);
    p.band = rgb (0xa9352a);
    p.bandInk = rgb (0xf3e9cf);
    p.divider = rgb (0x16212b);
    p.dividerLight = rgb (0x4d6478);
    p.slot = rgb (0x0c1117);
    // This skin gives every section the same cap colour, unlike the per-section caps of the first
    // palette.
    for (auto& c : p.capBySection)
        c = rgb (0x1d1e20);
    p.capLine = rgb (0xece1c6);
    p.handle = rgb (0xe4d9bd);
    p.led = rgb (0xff6a1c);
    p.glass = rgb (0x0f2c25);
    p.glassEdge = rgb (0x061510);
    p.keyBed = rgb (0x1b2733);
    p.whiteKey = rgb (0xe7dec7);
    p.blackKey = rgb (0x23272d);
    p.keyLight = rgb (0xff6a1c);
    p.button = rgb (0xe2d7bb);
    p.buttonInk = rgb (0x1f2b37);
    p.dimAmount = 0.5f;
    p.brushed = false;
    return p;
}

Palette makeTB303()
{
    Palette p;
    p.topBar = rgb (0x1c1d1f);
    p.topInk = rgb (0xdcdcd8);
    p.topInkDim = rgb (0x85857f);
    p.panel = rgb (0x303134);
    p.panelLower = rgb (0x2b2c2f);
    p.ink = rgb (0xdedcd6);
    p.inkEngrave = rgb (0x151617);
    p.band = rgb (0xe06f26);
    p.bandInk = rgb (0x161616);
    p.divider = rgb (0x111213);
    p.dividerLight = rgb (0x4a4b4f);
    p.slot = rgb (0x070707);
    for (auto& c : p.capBySection)
        c = rgb (0xc4c6c8);
    p.capLine = rgb (0x161616);
    p.handle = rgb (0xc9cbcd);
    p.led = rgb (0xff7a1a);
    p.glass = rgb (0x1a2733);
    p.glassEdge = rgb (0x0a1016);
    p.keyBed = rgb (0x1a1b1d);
    p.whiteKey = rgb (0xd9d9d5);
    p.blackKey = rgb (0x3b3c40);
    p.keyLight = rgb (0xff7a1a);
    p.button = rgb (0x454649);
    p.buttonInk = rgb (0xe9e7e1);
    p.dimAmount = 0.55f;
    p.brushed = true;
    return p;
}

} // namespace

const Palette& palette (int skin)
{
    // Index 0 is the MC-202 palette, 1 is Vadazav and 2 is TB-303. Out-of-range skins are clamped:
    // -1 gives 0 and 7 gives 2.
    static const Palette p[3] = { makeMC202(), makeVadazav(), makeTB303() };
    return p[juce::jlimit (0, 2, skin)];
}

Typefaces& typefaces()
{
    // Returned as a non-const reference, so any change to it is seen by every later font call.
    static Typefaces t;
    return t;
}

juce::Font labelFont (float height, float kerning)
{
    return juce::Font (typefaces().condensedBold).withHeight (height).withExtraKerningFactor (kerning);
}

juce::Font titleFont (float height, float kerning)
{
    return juce::Font (typefaces().bold).withHeight (height).withExtraKerningFactor (kerning);
}

void engrave (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<int> area,
              juce::Justification just, Colour ink, Colour edge)
{
    // The edge colour is drawn first, shifted one pixel right and down, and the ink is drawn over
    // it. The edge therefore shows only along the lower-right side. Text that does not fit is not
    // shortened with an ellipsis.
    g.setFont (font);
    g.setColour (edge);
    g.drawText (text, area.translated (1, 1), just, false);
    g.setColour (ink);
    g.drawText (text, area, just, false);
}

int sectionAtX (int x)
{
    // Each section covers the half-open range from x to x + width. The first section containing x
    // wins, and x in a gap or outside all sections gives -1.
    for (int s = 0; s < numSections; ++s)
        if (x >= sectionDefs[s].x && x < sectionDefs[s].x + sectionDefs[s].width)
            return s;
    return -1;
}

float hashNoise (int x, int y, int seed)
{
    // Unsigned, so that it wraps: in int these products overflow, which is
    // undefined, and a compiler could change the sheets.
    auto h = (juce::uint32) x * 374761393u + (juce::uint32) y * 668265263u + (juce::uint32) seed * 982451653u;
    // Mixes the high bits into the low ones before only the low 16 bits are kept.
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Maps 0..65535 onto -1..1: 0 gives -1, 65535 gives 1, and the same x, y and seed always give
    // the same value.
    return (float) (h & 0xffff) / 65535.0f * 2.0f - 1.0f;
}
} // namespace artgen
