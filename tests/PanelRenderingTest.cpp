// The panel as paint draws it. An oracle painter below works out every
// sprite's place on its own, from the parameter values, the control tables
// and the panel's fixed positions written out here, and draws it with the
// same toolkit calls; the editor's snapshot must match it pixel for pixel.
// The LCD texts are checked apart: only lit dots and their shadows there.

#include "EmbeddedImage.h"
#include "PanelTables.h"
#include "ProcessorHarness.h"
#include "TestHome.h"
#include "ZQ418Editor.h"
#include "ZQ418Processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace zq418::panel;

// Colour of a lit LCD dot: inside a box, a snapshot pixel of exactly this colour where the oracle
// is not white counts as a lit dot.
const juce::Colour white (0xffffffff);
// Colour of an LCD shadow dot: the pixel one step right and down from every lit dot must be white
// or this grey.
const juce::Colour shadowGrey (0xff606e6e);
const juce::Colour hoverFill (0x1fffffff); // white, alpha byte 31

// Which picture plays which part in each skin.
struct OracleSkin
{
    // Embedded image names for each part; one sheet may serve several parts, as the third skin's
    // active303.png does.
    const char *background, *lit, *openHeader, *openBody, *caps, *handles, *knobs;
    // capRow is the y of the slider-cap sprite in the caps sheet; polyColumn and polyX give the
    // poly badge's 33-pixel column in pbv2.png and its x on the panel.
    int capRow, polyColumn, polyX;
};

// Indexed by the skin, which is the model's raw value truncated and held to 0..2.
const OracleSkin oracleSkins[3] = {
    { "base202.png", "active202.png", nullptr, nullptr, "capstop.png", "caps.png", "knobs202.png", 160, 2, 588 },
    { "bbskin.png", "bbstates.png", "bbopen.png", "bbopen.png", "bbctrl.png", "bbctrl.png", "bbknob.png", 218, 0, 589 },
    { "base303.png", "active303.png", "active303.png", "overlay303.png", "active303.png", "active303.png",
      "knobs303.png", 218, 1, 588 },
};

// Indexed by the held seq_div value: 7 gives "3/16", 0 gives "1/32t" and 14 gives "1/1", as the
// sequencer text test expects.
const char* const oracleDivisions[15] = { "1/32t", "1/32", "1/16t", "1/16", "1/8t", "1/8", "1/4t", "3/16",
                                          "1/4",   "5/16", "1/2t",  "3/8",  "1/2",  "3/4", "1/1" };
// Indexed by seq_key: 1 gives "C#", so that box's cache key reads "C##16#50".
const char* const oracleKeys[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

// Semitone classes within an octave counted from C = 0; these five are the black keys.
bool isBlackSemitone (int t) { return t == 1 || t == 3 || t == 6 || t == 8 || t == 10; }

// Key of a note, by counting the white and the black keys below it from 36.
struct Key
{
    int index;
    bool black;
};

// Example: note 38 counts 36 as white and 37 as black, and 38 % 12 = 2 is white, so the result is
// white index 1. Note 37 counts one white below it and gives black index 0.
Key keyOfNote (int note)
{
    int whites = 0, blacks = 0;
    for (int n = 36; n < note; ++n)
        ++(isBlackSemitone (n % 12) ? blacks : whites);
    return isBlackSemitone (note % 12) ? Key{ blacks, true } : Key{ whites, false };
}

struct LcdBox
{
    juce::Rectangle<int> area;
    juce::String text;
    float size;
    // Must match the editor's lcdTextCache key: text, size truncated to int, and box width, each
    // joined by "#", e.g. "50%#16#50".
    juce::String key() const { return text + "#" + juce::String ((int) size) + "#" + juce::String (area.getWidth()); }
};

struct Expected
{
    juce::Image image; // everything but the LCD texts
    std::vector<LcdBox> boxes;
};

// Paints the panel on its own from the processor's parameters and the editor's hover, press, key,
// LED and status fields, in layer order: background, open sections, slider caps, knobs, switch
// handles, lights, pressed button, keys, and then the poly badge and kaomoji. It leaves out the
// LCD texts and returns their boxes, which are checked separately.
Expected paintOracle (ZQ418Processor& p, const ZQ418Editor& e)
{
    // Reads the plain (unnormalised) value, so model, switches and sliders are compared in their
    // own units.
    auto raw = [&p] (const char* id) { return p.getRawParameter (id); };
    const float model = raw ("model");
    // Truncates, then clamps: -1 gives skin 0, 1.7 gives 1, and 3.0 gives 2.
    const int skin = juce::jlimit (0, 2, (int) model);
    // Sections can only be switched on above 0.5, so model 0 shows every control whatever the
    // section parameters say.
    const bool sections = model > 0.5f;
    const auto& sk = oracleSkins[skin];
    auto open = [&] (int s) { return raw (sectionDefs[s].parameterId) > 0.5f; };
    // A control whose section is negative is never hidden.
    auto closed = [&] (int s) { return sections && s >= 0 && !open (s); };

    const auto background = embeddedImage (sk.background), lit = embeddedImage (sk.lit);

    // A cleared 800×540 ARGB image, the panel's size in its own coordinates.
    Expected out{ juce::Image (juce::Image::ARGB, 800, 540, true), {} };
    juce::Graphics g (out.image);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // Opacity is reset before each draw: after highlight sets the translucent hoverFill, image
    // draws would otherwise pick up its alpha.
    auto copy = [&g] (const juce::Image& from, int dx, int dy, int sx, int sy, int w, int h)
    {
        g.setOpacity (1.0f);
        g.drawImage (from, dx, dy, w, h, sx, sy, w, h);
    };
    // Copies a region to the same coordinates, because the sheets are laid out in panel
    // coordinates.
    auto same = [&copy] (const juce::Image& from, int x, int y, int w, int h) { copy (from, x, y, x, y, w, h); };
    auto highlight = [&g] (int x, int y, int w, int h)
    {
        g.setColour (hoverFill);
        g.fillRect (x, y, w, h);
    };

    g.drawImageAt (background, 0, 0);

    if (sections)
        for (int s = 0; s < 6; ++s)
        {
            // In skin 1, sections 2 and 3 keep the background's look even when they are open.
            if ((skin == 1 && (s == 2 || s == 3)) || !open (s))
                continue;
            const auto& d = sectionDefs[s];
            // The header runs from the section's top down to row 158 and the body from 158 to the
            // section's bottom; the third skin takes them from different sheets.
            same (embeddedImage (sk.openHeader), d.x, d.y, d.width, 158 - d.y);
            same (embeddedImage (sk.openBody), d.x, 158, d.width, d.y + d.height - 158);
            // Puts the background's unlit light at (23, 112) back over the open LFO sheet, so only
            // the LED step below can light it.
            if (s == 0)
                same (background, 23, 112, 8, 9);
        }

    const auto caps = embeddedImage (sk.caps);
    for (int i = 0; i < numSliders; ++i)
    {
        const auto& d = sliderDefs[i];
        // In skin 1, a slider with an alternative parameter reads that parameter and is drawn even
        // when its section is closed.
        const bool alternative = skin == 1 && d.vadazavParameterId != nullptr;
        if (!alternative && closed (d.section))
            continue;
        const float v = raw (alternative ? d.vadazavParameterId : d.parameterId);
        // Maps 0..10 onto the 80-pixel travel from top 240 up to 160: 10 gives 160, 5 gives 200,
        // and 0.1875 gives 78.5, which rounds to 79 and so to top 239.
        const int y = 160 + (int) std::lround ((1.0f - v / 10.0f) * 80.0f);
        copy (caps, d.x, y, d.x, sk.capRow, 10, 19);
        // The hover fill goes over the cap, on the cap's current rectangle.
        if (e.hoverSlider == i)
            highlight (d.x, y, 10, 19);
    }

    const auto knobs = embeddedImage (sk.knobs);
    // Knobs have no section check, so they are drawn in every section state.
    for (const auto& d : knobDefs)
    {
        const float n = p.parameters.getParameter (d.parameterId)->getValue();
        // Picks the nearest of 16 frames, and a non-finite value falls back to frame 0. For
        // example, 0.5 × 15 = 7.5 rounds to 8 and 1.0 gives 15.
        const int f = std::isfinite (n) ? juce::jlimit (0, 15, (int) std::lround (n * 15.0f)) : 0;
        // Eight 40-pixel frames per row: frame 11 sits at (120, 40) and frame 15 at (280, 40).
        copy (knobs, d.centreX - 20, d.centreY - 20, (f % 8) * 40, (f / 8) * 40, 40, 40);
    }

    const auto handles = embeddedImage (sk.handles);
    for (int w = 0; w < numSwitches; ++w)
    {
        const auto& d = switchDefs[w];
        if (closed (d.section))
            continue;
        const juce::String id (d.id);
        // Index into positionY; switches not listed stay at position 0.
        int pos = 0;
        if (id == "pwm_src")
            pos = (int) raw ("pwm_src");
        else if (id == "vca_mode")
            pos = (int) raw ("vca_mode");
        else if (id == "seq_on_sw")
            pos = raw ("seq_on") > 0.5f ? 0 : 1;
        else if (id == "fx_on_sw")
            pos = raw ("fx_on") > 0.5f ? 0 : 1;
        else if (id == "fx_sync_sw")
            pos = raw ("fx_sync") > 0.5f ? 0 : 1;
        else if (id == "seq_minor_sw")
            pos = raw ("seq_minor") > 0.5f ? 1 : 0;
        else if (id == "model_sw")
            pos = juce::jlimit (0, 2, (int) model);
        // The handle sprite is the same in every position; only its y on the panel changes.
        copy (handles, d.x, d.positionY[pos], d.spriteX, d.spriteY, d.width, d.height);
        if (e.hoverSwitch == w)
            highlight (d.x, d.positionY[pos], d.width, d.height);
    }

    // Lit while ledPhase is below 0.5 (0.5 itself is dark), and only if sections are off or the
    // LFO section is open.
    if (e.ledPhase < 0.5f && (!sections || raw ("sec_lfo") > 0.5f))
        same (lit, 23, 112, 8, 9);
    if (raw ("seq_on") > 0.5f)
        same (lit, 66, 347, 8, 9);
    if (raw ("fx_on") > 0.5f)
        same (lit, 575, 347, 8, 9);
    if (raw ("fx_sync") > 0.5f)
        same (lit, 575, 406, 8, 9);

    // pressedButton indexes panelButtons; -1 means none.
    if (e.pressedButton >= 0)
    {
        const auto r = panelButtons[e.pressedButton];
        same (lit, r.x, r.y, r.w, r.h);
    }

    // The held key comes first, then each voice note from 36 to 71, so -1, 35 and 80 draw nothing.
    std::vector<Key> keys;
    if (e.heldKey >= 0)
        keys.push_back ({ e.heldKey, e.heldKeyIsBlack });
    for (const auto& v : p.voiceNotes)
        if (v >= 36 && v <= 71 && keys.size() < 8)
            keys.push_back (keyOfNote (v));
    // With sections on, the keyboard moves 4 pixels right and each lit key is a smaller rectangle
    // plus a 7×7 dot above it.
    const int s = sections ? 1 : 0;
    const int blackOffsets[5] = { 16, 48, 112, 144, 176 };
    for (auto k : keys)
    {
        if (k.black)
        {
            // Each octave is 224 pixels, seven white keys of 32. Example: black index 6 with
            // sections off is octave 1 with offset 48, so left = 65 + 224 + 48 = 337.
            const int left = 65 + 4 * s + 224 * (k.index / 5) + blackOffsets[k.index % 5];
            if (s == 0)
                same (lit, left, 457, 23, 23);
            else
            {
                same (lit, left, 466, 15, 23);
                same (lit, left + 4, 456, 7, 7);
            }
        }
        else if (s == 0)
            same (lit, 65 + 32 * k.index, 486, 23, 23);
        else
        {
            same (lit, 69 + 32 * k.index, 495, 15, 23);
            same (lit, 73 + 32 * k.index, 484, 7, 7);
        }
    }

    // The badge's row is 0 when poly is on and 15 when it is off.
    copy (embeddedImage ("pbv2.png"), sk.polyX, 48, sk.polyColumn * 33, raw ("poly") > 0.5f ? 0 : 15, 33, 15);
    // One 25-pixel row per seq_mode, starting with mode 1 at row 0.
    copy (embeddedImage ("kaomoji.png"), 111, 393, 0, 25 * ((int) raw ("seq_mode") - 1), 47, 25);

    // Truncates, so a gate of 99.9 shows as "99%".
    auto whole = [&raw] (const char* id) { return (int) raw (id); };
    // The status text shows while statusTicks is positive, otherwise the preset name, at size 20
    // in a box 426 wide.
    out.boxes.push_back ({ { 199, 39, 426, 38 }, e.statusTicks > 0 ? e.statusText : e.currentPresetName, 20.0f });
    const juce::String values[7] = { juce::String (whole ("seq_notes")),
                                     juce::String (whole ("seq_length")),
                                     juce::String (whole ("seq_gate")) + "%",
                                     oracleDivisions[juce::jlimit (0, 14, whole ("seq_div"))],
                                     juce::String (whole ("seq_accent")),
                                     juce::String (whole ("seq_slide")),
                                     oracleKeys[juce::jlimit (0, 11, whole ("seq_key"))] };
    // Seven 50-pixel boxes side by side from x = 159 along the sequencer row.
    for (int b = 0; b < 7; ++b)
        out.boxes.push_back ({ { 159 + 50 * b, 393, 50, 16 }, values[b], 16.0f });
    return out;
}

juce::String where (int x, int y) { return "(" + juce::String (x) + ", " + juce::String (y) + ")"; }

// Pixel-for-pixel comparison with the oracle; the LCD boxes (with their
// shadow's extra column and row) only hold background, lit dots or shadow
// dots, and every lit dot casts its shadow. Then the editor's own pictures
// for the expected texts, laid over the oracle, must give the snapshot.
void expectPanelMatchesOracle (ZQ418Processor& p, ZQ418Editor& e)
{
    // Taken in panel coordinates, so the size is 800×540 at any interface scale.
    const auto actual = e.createComponentSnapshot (e.getLocalBounds());
    ASSERT_EQ (actual.getWidth(), 800);
    ASSERT_EQ (actual.getHeight(), 540);
    auto expected = paintOracle (p, e);

    // Each box is grown by one column and one row to cover the shadow, which falls one pixel right
    // and down.
    auto inLcd = [&] (int x, int y)
    {
        for (const auto& b : expected.boxes)
            if (b.area.withSize (b.area.getWidth() + 1, b.area.getHeight() + 1).contains (x, y))
                return true;
        return false;
    };

    int mismatches = 0;
    juce::String first;
    for (int y = 0; y < 540; ++y)
        for (int x = 0; x < 800; ++x)
        {
            const auto a = actual.getPixelAt (x, y), o = expected.image.getPixelAt (x, y);
            // Inside the LCD boxes text is checked later, so only these three colours are allowed
            // there.
            const bool ok = inLcd (x, y) ? (a == o || a == white || a == shadowGrey) : a == o;
            // Only the first mismatch's place and colours are kept for the message; all mismatches
            // are counted.
            if (!ok && mismatches++ == 0)
                first = where (x, y) + " is " + a.toDisplayString (true) + ", expected " + o.toDisplayString (true);
        }
    EXPECT_EQ (mismatches, 0) << "first at " << first;

    for (const auto& b : expected.boxes)
    {
        // A lit dot is white in the snapshot where the oracle is not, so white in the background
        // does not count.
        int litDots = 0;
        for (int y = b.area.getY(); y < b.area.getBottom(); ++y)
            for (int x = b.area.getX(); x < b.area.getRight(); ++x)
                if (actual.getPixelAt (x, y) == white && expected.image.getPixelAt (x, y) != white)
                {
                    ++litDots;
                    const auto below = actual.getPixelAt (x + 1, y + 1);
                    EXPECT_TRUE (below == white || below == shadowGrey) << b.text << " at " << where (x, y);
                }
        // An empty text may show nothing; any other text must light more than five dots.
        if (b.text.isNotEmpty())
        {
            EXPECT_GT (litDots, 5) << b.text;
        }
    }

    // The snapshot shows exactly the pictures cached for the expected texts.
    {
        // The cached shadow goes first at (+1, +1) and the text over it, the order that lets lit
        // dots cover their neighbours' shadows.
        juce::Graphics g (expected.image);
        for (const auto& b : expected.boxes)
        {
            // A missing key means the editor painted some other text, size or width in this box.
            const auto found = e.lcdTextCache.find (b.key());
            ASSERT_NE (found, e.lcdTextCache.end()) << b.key();
            g.drawImageAt (found->second.shadowImage, b.area.getX() + 1, b.area.getY() + 1);
            g.drawImageAt (found->second.textImage, b.area.getX(), b.area.getY());
        }
    }
    int textMismatches = 0;
    for (int y = 0; y < 540; ++y)
        for (int x = 0; x < 800; ++x)
            textMismatches += actual.getPixelAt (x, y) != expected.image.getPixelAt (x, y) ? 1 : 0;
    // With the texts laid over the oracle, the whole snapshot must now match with no exceptions.
    EXPECT_EQ (textMismatches, 0);
}

// Members are built in declaration order, so the processor exists before the editor that takes it.
struct PanelFixture : ::testing::Test
{
    TestHome home;
    ZQ418Processor processor;
    ZQ418Editor editor{ processor };

    // Sets a plain value through setParam. A failed ASSERT returns only from this helper, so the
    // test goes on and reports at the call site.
    void setPlain (const char* id, float v)
    {
        ASSERT_NE (processor.parameters.getParameter (id), nullptr) << id;
        setParam (processor, id, v);
    }

    // Sets a normalised 0..1 value through the host-notifying path, as knob tests need.
    void setNormalised (const char* id, float n)
    {
        auto* param = processor.parameters.getParameter (id);
        ASSERT_NE (param, nullptr) << id;
        param->setValueNotifyingHost (n);
    }

    juce::Image snapshot() { return editor.createComponentSnapshot (editor.getLocalBounds()); }
};

// Compares region ra of a with the same-sized region of b starting at bOrigin, and stops at the
// first differing pixel.
bool sameRegion (const juce::Image& a, juce::Rectangle<int> ra, const juce::Image& b, juce::Point<int> bOrigin)
{
    for (int y = 0; y < ra.getHeight(); ++y)
        for (int x = 0; x < ra.getWidth(); ++x)
            if (a.getPixelAt (ra.getX() + x, ra.getY() + y) != b.getPixelAt (bOrigin.x + x, bOrigin.y + y))
                return false;
    return true;
}

bool sameInPlace (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> r)
{
    return sameRegion (a, r, b, r.getPosition());
}

// For the hover, pressed and held fields, and for voice notes, -1 stands for none.
struct PanelCase
{
    const char* name;
    int model;
    int openSections; // bit s: section s switched on
    bool poly, seqOn, fxOn, fxSync, seqMinor;
    int pwmSrc, vcaMode;
    float ledPhase;
    int hoverSlider, hoverSwitch, pressedButton, heldKey;
    bool heldKeyIsBlack;
    int voiceNotes[6];
    int valueShift; // rotates the slider and knob values below over the controls
    const char* status;
};

// 0.1875 lands on a half-pixel (78.5) and so tests the rounding of the cap's top.
constexpr float capValues[] = { 0.0f, 0.1875f, 2.5f, 5.0f, 7.3f, 10.0f };
// 0.3 and 0.7 fall halfway between frames (4.5 and 10.5) and so test the knob rounding.
constexpr float knobValues[] = { 0.0f, 0.3f, 0.5f, 0.7f, 1.0f };

// clang-format off
const PanelCase panelCases[] = {
    // name               model open  poly   seqOn  fxOn   sync   minor  pwm vca led    hovS hovW press held black voices                      shift status
    { "mc202 plain",      0, 0x00, false, false, true,  false, false, 1, 1, 0.7f, -1, -1, -1, -1, false, { -1, -1, -1, -1, -1, -1 }, 0, nullptr },
    { "mc202 busy",       0, 0x00, true,  true,  false, true,  true,  2, 0, 0.2f, 9,  0,  3,  3,  false, { 36, 49, 60, 71, -1, 80 },  1, "VCF FREQ  5.00" },
    { "vadazav closed",   1, 0x00, false, true,  true,  true,  false, 0, 1, 0.2f, 4,  1,  0,  -1, false, { 37, 38, -1, -1, -1, -1 },  2, nullptr },
    { "vadazav open",     1, 0x3f, true,  false, true,  false, true,  2, 0, 0.1f, 12, 5,  4,  14, true,  { 70, 70, 36, 47, 59, 35 },  3, "POLY  ON  -  6 VOICES" },
    { "tb303 closed",     2, 0x00, false, true,  false, true,  false, 1, 0, 0.3f, 0,  0,  1,  20, false, { 71, -1, -1, -1, -1, -1 },  4, nullptr },
    { "tb303 open",       2, 0x3f, true,  true,  true,  true,  true,  2, 1, 0.8f, 10, 6,  2,  0,  true,  { 40, 41, 42, 43, 44, 45 },  5, "LOADED  303 - CLASSIC ACID" },
    { "tb303 mixed",      2, 0x2a, false, false, true,  false, true,  0, 1, 0.4f, 1,  1,  -1, -1, false, { 60, 64, 67, -1, -1, -1 },  1, nullptr },
};
// clang-format on

void applyCase (PanelFixture& f, const PanelCase& c)
{
    // The model is set first; it decides which skin and section rules the later values are drawn
    // under.
    f.setPlain ("model", (float) c.model);
    for (int s = 0; s < numSections; ++s)
        f.setPlain (sectionDefs[s].parameterId, (c.openSections >> s) & 1 ? 1.0f : 0.0f);
    f.setPlain ("poly", c.poly ? 1.0f : 0.0f);
    f.setPlain ("seq_on", c.seqOn ? 1.0f : 0.0f);
    f.setPlain ("fx_on", c.fxOn ? 1.0f : 0.0f);
    f.setPlain ("fx_sync", c.fxSync ? 1.0f : 0.0f);
    f.setPlain ("seq_minor", c.seqMinor ? 1.0f : 0.0f);
    f.setPlain ("pwm_src", (float) c.pwmSrc);
    f.setPlain ("vca_mode", (float) c.vcaMode);
    for (int i = 0; i < numSliders; ++i)
    {
        // Slider i takes capValues[(i + shift) % 6]; with shift 1, slider 0 gets 0.1875.
        const float v = capValues[(size_t) (i + c.valueShift) % std::size (capValues)];
        f.setPlain (sliderDefs[i].parameterId, v);
        if (sliderDefs[i].vadazavParameterId != nullptr)
            f.setPlain (sliderDefs[i].vadazavParameterId, 10.0f - v);
    }
    for (int k = 0; k < numKnobs; ++k)
        f.setNormalised (knobDefs[k].parameterId, knobValues[(size_t) (k + c.valueShift) % std::size (knobValues)]);
    for (int v = 0; v < 6; ++v)
        f.processor.voiceNotes[(size_t) v].store (c.voiceNotes[v]);

    auto& e = f.editor;
    e.ledPhase = c.ledPhase;
    e.hoverSlider = c.hoverSlider;
    e.hoverSwitch = c.hoverSwitch;
    e.pressedButton = c.pressedButton;
    e.heldKey = c.heldKey;
    e.heldKeyIsBlack = c.heldKeyIsBlack;
    // Cleared so an earlier case's status does not carry over; the preset name shows unless this
    // case sets a status.
    e.statusTicks = 0;
    if (c.status != nullptr)
        e.showStatus (c.status);
}
} // namespace

TEST_F (PanelFixture, PaintMatchesAnIndependentPainterInEveryState)
{
    // Every case runs on the same fixture, so applyCase must set every state that paint reads.
    for (const auto& c : panelCases)
    {
        SCOPED_TRACE (c.name);
        applyCase (*this, c);
        expectPanelMatchesOracle (processor, editor);
    }
}

TEST_F (PanelFixture, PaintMatchesAtOtherInterfaceScales)
{
    // The snapshot is taken in panel coordinates whatever the window scale.
    applyCase (*this, panelCases[5]);
    for (int percent : { 50, 150, 200 })
    {
        // The scale is changed on the processor and then applied to the editor.
        processor.uiScalePercent = percent;
        editor.applyInterfaceScale();
        expectPanelMatchesOracle (processor, editor);
    }
}

TEST_F (PanelFixture, TheModelsRawValueChoosesTheSkin)
{
    // A raw value out of range or not finite can come from a host; the skin
    // takes it truncated and held to the three skins.
    struct SkinCase
    {
        float raw;
        const char* background;
    };
    const SkinCase cases[] = {
        { -1.0f, "base202.png" }, { 1.7f, "bbskin.png" },  { 3.0f, "base303.png" },
        { 2.0f, "base303.png" },  { 0.4f, "base202.png" }, { std::numeric_limits<float>::quiet_NaN(), "base202.png" },
    };
    applyCase (*this, panelCases[0]);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.raw);
        // Stores straight into the raw atomic, skipping the parameter's range, so out-of-range and
        // NaN values reach paint. 0.4 gives skin 0 with sections off.
        processor.parameters.getRawParameterValue ("model")->store (c.raw);
        expectPanelMatchesOracle (processor, editor);
        // The top left corner shows nothing but the skin's background.
        EXPECT_TRUE (sameInPlace (snapshot(), embeddedImage (c.background), { 0, 0, 20, 20 }));
    }
}

TEST_F (PanelFixture, SliderCapsStandWhereTheirValueSays)
{
    // The TB-303 caps are opaque, so the snapshot holds the sheet's cap itself.
    applyCase (*this, panelCases[5]);
    const auto caps = embeddedImage ("active303.png");
    const auto& row = sliderDefs[9]; // FREQ
    // Pairs of value and expected top, traced through 160 + round((1 - v/10) × 80); 0.1875 gives
    // 239.
    const std::pair<float, int> cases[] = { { 10.0f, 160 }, { 5.0f, 200 }, { 0.0f, 240 }, { 0.1875f, 239 } };
    for (auto [value, top] : cases)
    {
        setPlain (row.parameterId, value);
        const auto shot = snapshot();
        // Row 218 is the third skin's capRow in active303.png.
        EXPECT_TRUE (sameRegion (shot, { row.x, top, 10, 19 }, caps, { row.x, 218 })) << value;
    }
}

TEST_F (PanelFixture, KnobsShowTheNearestOfSixteenFrames)
{
    applyCase (*this, panelCases[5]);
    const auto strip = embeddedImage ("knobs303.png");
    const auto& knob = knobDefs[8]; // SATCH, continuous
    const juce::Rectangle<int> place (knob.centreX - 20, knob.centreY - 20, 40, 40);
    struct KnobCase
    {
        float normalised;
        juce::Point<int> frame;
    };
    // 0.5 × 15 = 7.5 rounds to frame 8 at (0, 40), and 1.0 gives frame 15 at (280, 40).
    const KnobCase cases[] = {
        { 0.0f, { 0, 0 } },   { 0.5f, { 0, 40 } },   { 1.0f, { 280, 40 } },
        { 0.3f, { 200, 0 } }, { 0.7f, { 120, 40 } }, // 4.5 -> 5 and 10.5 -> 11
    };
    for (const auto& c : cases)
    {
        setNormalised (knob.parameterId, c.normalised);
        EXPECT_TRUE (sameRegion (snapshot(), place, strip, c.frame)) << c.normalised;
    }

    // A host may hand over a value that is not a number: the first frame.
    processor.parameters.getParameter (knob.parameterId)->setValue (std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (sameRegion (snapshot(), place, strip, { 0, 0 }));
    expectPanelMatchesOracle (processor, editor);
}

TEST_F (PanelFixture, AClosedLfoSectionHidesTheLfoLight)
{
    struct LightCase
    {
        int model;
        bool lfoOpen;
        float ledPhase;
        bool lit;
    };
    // Model 0 never has sections on, so its light follows ledPhase alone even with the LFO closed.
    const LightCase cases[] = {
        { 0, false, 0.2f, true },  { 0, false, 0.6f, false }, { 1, false, 0.2f, false }, { 1, true, 0.2f, true },
        { 2, false, 0.2f, false }, { 2, true, 0.2f, true },   { 2, true, 0.5f, false },
    };
    const juce::Rectangle<int> light (23, 112, 8, 9);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.model) + (c.lfoOpen ? " open " : " closed ") + juce::String (c.ledPhase));
        setPlain ("model", (float) c.model);
        setPlain ("sec_lfo", c.lfoOpen ? 1.0f : 0.0f);
        editor.ledPhase = c.ledPhase;
        const auto& sk = oracleSkins[c.model];
        const auto shot = snapshot();
        // The light counts as lit when its rectangle equals the lit sheet's.
        EXPECT_EQ (sameInPlace (shot, embeddedImage (sk.lit), light), c.lit);
        // Lit and background differ there, so the check above can tell lit from dark.
        EXPECT_FALSE (sameInPlace (embeddedImage (sk.lit), embeddedImage (sk.background), light));
    }
}

TEST_F (PanelFixture, VadazavMixerAndFilterKeepTheBackgroundsLook)
{
    applyCase (*this, panelCases[3]); // every section switched on
    const auto shot = snapshot();
    const auto background = embeddedImage ("bbskin.png");
    for (int s : { 2, 3 })
    {
        const auto& d = sectionDefs[s];
        // The header strip holds no control, so it is the background's (the
        // VCA section's area, open here, overlaps the filter's last columns).
        const int right = std::min (d.x + d.width, sectionDefs[4].x);
        EXPECT_TRUE (sameInPlace (shot, background, { d.x, d.y, right - d.x, 158 - d.y })) << d.parameterId;
    }
    // While the open sheet's own strip there differs, so opening would show.
    const auto& vcf = sectionDefs[3];
    // The open sheet's strip differs from the background's, so drawing it would fail the check
    // above.
    EXPECT_FALSE (sameInPlace (embeddedImage ("bbopen.png"), background, { vcf.x, vcf.y, vcf.width, 58 }));
}

TEST_F (PanelFixture, ASwitchInAClosedSectionIsNeitherDrawnNorHighlighted)
{
    applyCase (*this, panelCases[4]); // TB-303, every section closed
    const auto background = embeddedImage ("base303.png");
    for (int w : { 0, 1 }) // PWM source (VCO), VCA mode (VCA)
    {
        const auto& d = switchDefs[w];
        editor.hoverSwitch = w;
        // The column spans from the top of the first position to the bottom of the last, covering
        // any place the handle or its highlight could be drawn.
        const juce::Rectangle<int> column (d.x, d.positionY[0], d.width,
                                           d.positionY[d.numPositions - 1] + d.height - d.positionY[0]);
        // Closed: the column stays background even though the hover points at this switch.
        EXPECT_TRUE (sameInPlace (snapshot(), background, column)) << d.id;

        // Opened, the handle shows up with its highlight.
        setPlain (sectionDefs[d.section].parameterId, 1.0f);
        EXPECT_FALSE (sameInPlace (snapshot(), background, column)) << d.id;
        expectPanelMatchesOracle (processor, editor);
        // Closes the section again so the next switch starts from the all-closed state.
        setPlain (sectionDefs[d.section].parameterId, 0.0f);
    }
}

TEST_F (PanelFixture, SequencerRowAndLcdLineShowTheirTexts)
{
    struct TextCase
    {
        const char* id;
        float plain;
        const char* key; // the picture the row must show
    };
    // Keys are text#size#width: 99.9 truncates to "99%", and seq_key 1 gives "C#" followed by the
    // separator.
    const TextCase cases[] = {
        { "seq_gate", 50.0f, "50%#16#50" }, { "seq_gate", 99.9f, "99%#16#50" },   { "seq_gate", 200.0f, "200%#16#50" },
        { "seq_div", 7.0f, "3/16#16#50" },  { "seq_div", 0.0f, "1/32t#16#50" },   { "seq_div", 14.0f, "1/1#16#50" },
        { "seq_key", 1.0f, "C##16#50" },    { "seq_key", 11.0f, "B#16#50" },      { "seq_notes", 16.0f, "16#16#50" },
        { "seq_accent", 0.0f, "0#16#50" },  { "seq_slide", 100.0f, "100#16#50" },
    };
    for (const auto& c : cases)
    {
        // Cleared so the count sees only pictures painted by the next snapshot.
        editor.lcdTextCache.clear();
        setPlain (c.id, c.plain);
        // The image is not needed; painting is what fills lcdTextCache.
        snapshot();
        EXPECT_EQ (editor.lcdTextCache.count (c.key), 1u) << c.id << " " << c.plain;
    }

    // The status while it lasts, then the preset's name again.
    editor.showStatus ("SAVED  MINE");
    editor.lcdTextCache.clear();
    snapshot();
    EXPECT_EQ (editor.lcdTextCache.count ("SAVED  MINE#20#426"), 1u);
    // Ending the status brings back the preset name, which is the editor's default here since no
    // preset was loaded.
    editor.statusTicks = 0;
    snapshot();
    EXPECT_EQ (editor.lcdTextCache.count (juce::String (ZQ418Editor::defaultPresetName) + "#20#426"), 1u);
    expectPanelMatchesOracle (processor, editor);
}
