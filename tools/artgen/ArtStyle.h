#pragma once

#include <juce_graphics/juce_graphics.h>

#include "PanelTables.h"

// Shared by the art generator's drawing files: the three skins' palettes,
// the label typefaces and the small drawing helpers every part uses.
// Light comes from the top left everywhere: highlights on upper/left edges,
// shadows to the lower right.
namespace artgen
{
using namespace zq418::panel;
using juce::Colour;

struct Palette
{
    Colour topBar, topInk, topInkDim;
    Colour panel, panelLower, ink, inkEngrave; // engraving: a lighter or darker copy at (+1, +1)
    Colour band, bandInk;                      // section title bands
    Colour divider, dividerLight;
    Colour slot;
    Colour capBySection[6]; // LFO, VCO, MIXER, VCF, VCA, ENV
    Colour capLine;
    Colour handle;
    Colour led;
    Colour glass, glassEdge;
    Colour keyBed, whiteKey, blackKey, keyLight;
    Colour button, buttonInk;
    float dimAmount; // black over a closed section
    bool brushed;    // brushed-metal texture on the upper panel
};

const Palette& palette (int skin);

struct Typefaces
{
    juce::Typeface::Ptr bold, condensedBold, oblique;
};

Typefaces& typefaces();

juce::Font labelFont (float height, float kerning = 0.06f);
juce::Font titleFont (float height, float kerning = 0.12f);

// Text with a one-pixel engraving edge at (+1, +1).
void engrave (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<int> area,
              juce::Justification just, Colour ink, Colour edge);

// Which visual section (0..5) a panel x lies in; -1 outside the section strip.
int sectionAtX (int x);

// The panel drawn in one state. Open sections are undimmed; lit means LEDs
// on, buttons pressed and every key lit.
struct PanelState
{
    bool open[numSections] = { true, true, true, true, true, true };
    bool lit = false;
};

void paintPanel (juce::Image& image, int skin, const PanelState& state);

// Control sprites, drawn at a rectangle of the panel.
void paintCap (juce::Graphics& g, int skin, int sliderRow, int x, int y);
void paintHandle (juce::Graphics& g, int skin, juce::Rectangle<int> r);
void paintKnobFrame (juce::Graphics& g, int skin, int frame); // into (0, 0, 40, 40)
void paintPolyBadge (juce::Graphics& g, int skin, bool on, int x, int y);
void paintFace (juce::Graphics& g, int mode, int x, int y); // mode 1..16

// Deterministic per-pixel noise, for textures.
float hashNoise (int x, int y, int seed);
} // namespace artgen
