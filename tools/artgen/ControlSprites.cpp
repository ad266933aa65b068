/*
 * Draws the small control pictures that the art tool stamps into sprite sheets: slider caps,
 * switch handles, one rotary-knob frame per call, the POLY badge and the sequencer's dot-matrix
 * faces. Each public painter fetches the skin's palette and draws with a caller-supplied
 * juce::Graphics at a caller-given position, so the caller alone decides the sheet layout. The
 * badge and the faces both go through one helper that turns strings of '#' into filled squares.
 * The knob art relies on a polar helper whose angle 0 points straight up. Comparisons against the
 * skin constants pick one of two or three looks per control.
 */
#include "ArtStyle.h"

// Slider caps, switch handles, knob frames, the POLY badge and the sequencer
// mode faces.

namespace artgen
{
namespace
{
using juce::Graphics;
using juce::Rectangle;

constexpr float pi = juce::MathConstants<float>::pi;

// Each row is a zero-terminated string. Every '#' fills a dot x dot square at column c and row r,
// and any other character leaves its cell untouched, so whatever lies below shows through. Exactly
// numRows rows are read, so callers pass only as many as exist; the mouths pass 3 and never reach
// their nullptr fourth row.
void dotPattern (Graphics& g, const char* const* rows, int numRows, int x, int y, int dot)
{
    for (int r = 0; r < numRows; ++r)
        for (int c = 0; rows[r][c] != 0; ++c)
            if (rows[r][c] == '#')
                g.fillRect (x + c * dot, y + r * dot, dot, dot);
}

// The angle is in radians, clockwise from straight up in screen coordinates, where y grows
// downwards: angle 0 gives (cx, cy - radius), and pi/2 gives (cx + radius, cy).
juce::Point<float> polar (float cx, float cy, float radius, float angle)
{
    return { cx + radius * std::sin (angle), cy - radius * std::cos (angle) };
}
} // namespace

// ------------------------------------------------------------------ caps
void paintCap (Graphics& g, int skin, int sliderRow, int x, int y)
{
    const auto& p = palette (skin);
    // The cap takes the colour of the section its slider's panel x lies in. sectionAtX returns -1
    // outside the strip, and jmax turns that into 0, so such a slider gets the first colour
    // instead of reading capBySection[-1].
    const int s = sectionAtX (sliderDefs[sliderRow].x);
    auto body = p.capBySection[juce::jmax (0, s)];
    Rectangle<float> r ((float) x, (float) y, (float) sliderCapWidth, (float) sliderCapHeight);

    // The TB-303 branch covers every pixel of the sliderCapWidth x sliderCapHeight rectangle and
    // returns early, so the rounded alpha-sheet drawing below never runs for it.
    if (skin == skinTB303)
    {
        // Opaque sheet: the cap fills its whole rectangle.
        g.setColour (Colour (0xff0d0d0d));
        g.fillRect (r);
        auto in = r.reduced (1.0f);
        g.setGradientFill (juce::ColourGradient (body.brighter (0.35f), in.getX(), in.getY(), body.darker (0.45f),
                                                 in.getRight(), in.getBottom(), false));
        g.fillRect (in);
        // Ridged grip above and below the line, lit from above.
        for (int top : { 3, 12 })
            for (int k = 0; k < 3; ++k)
            {
                g.setColour (body.brighter (0.6f));
                g.fillRect (in.getX() + 1.0f, (float) (y + top + k * 2), in.getWidth() - 2.0f, 1.0f);
                g.setColour (body.darker (0.6f));
                g.fillRect (in.getX() + 1.0f, (float) (y + top + 1 + k * 2), in.getWidth() - 2.0f, 1.0f);
            }
        g.setColour (p.capLine);
        g.fillRect (in.getX(), (float) (y + 9), in.getWidth(), 1.0f);
        return;
    }

    // Alpha sheets: a rounded cap with its shadow inside the rectangle.
    auto capBody = Rectangle<float> ((float) x, (float) y, 9.0f, 18.0f);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRoundedRectangle (capBody.translated (1.0f, 1.0f), 1.5f);
    g.setColour (Colour (0xff101010));
    g.fillRoundedRectangle (capBody, 1.5f);
    // in is the 7 x 16 face inside the one-pixel near-black outline.
    auto in = capBody.reduced (1.0f);
    g.setGradientFill (juce::ColourGradient (body.brighter (0.3f), in.getX(), in.getY(), body.darker (0.35f), in.getX(),
                                             in.getBottom(), false));
    g.fillRect (in);
    // Concave top: darker towards the middle, bright rims at both ends.
    g.setColour (body.brighter (0.7f).withAlpha (0.8f));
    g.fillRect (in.getX(), in.getY(), in.getWidth(), 1.0f);
    g.fillRect (in.getX(), in.getY() + 1.0f, 1.0f, in.getHeight() - 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    // This 45% darkening, 6 to 9 rows below the face's top, makes the dip of the concave top.
    g.fillRect (in.getX() + 1.0f, in.getY() + 6.0f, in.getWidth() - 1.0f, 4.0f);
    // Vadazav draws the cap line fully opaque. The other alpha skins use 90% alpha. The line
    // covers rows y+8 and y+9.
    g.setColour (skin == skinVadazav ? p.capLine : p.capLine.withAlpha (0.9f));
    g.fillRect (in.getX(), (float) (y + 8), in.getWidth(), 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.3f));
    g.fillRect (in.getX() + 1.0f, in.getBottom() - 1.0f, in.getWidth() - 1.0f, 1.0f);
}

// --------------------------------------------------------------- handles
void paintHandle (Graphics& g, int skin, Rectangle<int> r)
{
    const auto& p = palette (skin);
    // The handle fills all of r: a one-pixel near-black outline, a diagonal gradient body, one
    // bright top row, then the grip lines.
    auto f = r.toFloat();
    g.setColour (Colour (0xff0a0a0a));
    g.fillRect (f);
    auto in = f.reduced (1.0f);
    g.setGradientFill (juce::ColourGradient (p.handle.brighter (0.45f), in.getX(), in.getY(), p.handle.darker (0.5f),
                                             in.getRight(), in.getBottom(), false));
    g.fillRect (in);
    g.setColour (p.handle.brighter (0.9f).withAlpha (0.8f));
    g.fillRect (in.getX(), in.getY(), in.getWidth(), 1.0f);
    // Handles at least 12 px tall get three grip lines and shorter ones get two.
    const int lines = r.getHeight() >= 12 ? 3 : 2;
    for (int k = 0; k < lines; ++k)
    {
        // Lines start 2 px below the face top and step 2.5 px, and floor snaps each to a whole
        // row. With the face top at y+1, the three lines fall at rows y+3, y+5 and y+8. Each is a
        // dark row with a light row under it.
        const float ly = in.getY() + 2.0f + (float) k * 2.5f;
        g.setColour (p.handle.darker (0.9f));
        g.fillRect (in.getX() + 1.0f, std::floor (ly), in.getWidth() - 2.0f, 1.0f);
        g.setColour (p.handle.brighter (0.6f).withAlpha (0.6f));
        g.fillRect (in.getX() + 1.0f, std::floor (ly) + 1.0f, in.getWidth() - 2.0f, 1.0f);
    }
}

// ----------------------------------------------------------------- knobs
void paintKnobFrame (Graphics& g, int skin, int frame)
{
    const auto& p = palette (skin);
    const float cx = 20.0f, cy = 20.0f;
    // frame maps linearly onto a 270-degree sweep: frame 0 is -135 degrees, frame 15 is +135, and
    // frame 5 is -135 + 90 = -45 degrees, up and to the left.
    const float angle = (-135.0f + 270.0f * (float) frame / 15.0f) * pi / 180.0f;

    // The whole knobSize square first gets the lower panel's colour. The centre (20, 20) is the
    // middle of the 40 x 40 frame.
    g.setColour (p.panelLower);
    g.fillRect (0, 0, knobSize, knobSize);

    // Printed scale: eleven ticks, the ends longer.
    for (int k = 0; k <= 10; ++k)
    {
        // Ticks are 27 degrees apart across the same 270 degrees as the pointer, so tick k lines
        // up with frame 1.5k; tick 10 matches frame 15. Ticks 0, 5 and 10 start at radius 16.2
        // instead of 17, so they are longer.
        const float a = (-135.0f + 27.0f * (float) k) * pi / 180.0f;
        const bool major = (k == 0 || k == 5 || k == 10);
        auto a0 = polar (cx, cy, major ? 16.2f : 17.0f, a);
        auto a1 = polar (cx, cy, 19.3f, a);
        g.setColour (p.inkEngrave.withAlpha (0.7f));
        // The engraving copy is drawn first, 0.7 px down and right, so the ink line covers it
        // except at its lower-right edge.
        g.drawLine (a0.x + 0.7f, a0.y + 0.7f, a1.x + 0.7f, a1.y + 0.7f, 1.0f);
        g.setColour (p.ink.withAlpha (0.9f));
        g.drawLine (a0.x, a0.y, a1.x, a1.y, major ? 1.3f : 1.0f);
    }

    // Soft shadow to the lower right.
    for (int k = 4; k >= 1; --k)
    {
        g.setColour (juce::Colours::black.withAlpha (0.09f));
        const float rr = 13.0f + (float) k * 0.8f;
        g.fillEllipse (cx + 1.8f - rr, cy + 2.2f - rr, rr * 2.0f, rr * 2.0f);
    }

    if (skin == skinMC202)
    {
        // Black skirt with fine knurling, grey cap, white pointer.
        const float rs = 14.0f;
        g.setGradientFill (
            juce::ColourGradient (Colour (0xff4a4b4f), cx - 9, cy - 10, Colour (0xff0e0e10), cx + 9, cy + 11, false));
        g.fillEllipse (cx - rs, cy - rs, rs * 2, rs * 2);
        // 36 knurl lines sit 10 degrees apart, offset by angle so the knurling turns with the
        // pointer. The lightness peaks where a + pi/4 = 0, that is at -45 degrees, the upper left,
        // where the light comes from.
        for (int k = 0; k < 36; ++k)
        {
            const float a = angle + (float) k * 2.0f * pi / 36.0f;
            auto q0 = polar (cx, cy, rs - 2.2f, a);
            auto q1 = polar (cx, cy, rs - 0.4f, a);
            const float lightness = 0.5f + 0.5f * std::cos (a + pi * 0.25f);
            g.setColour (Colour (0xff000000).interpolatedWith (Colour (0xff6a6b70), lightness * 0.6f));
            g.drawLine (q0.x, q0.y, q1.x, q1.y, 0.8f);
        }
        const float rc = 9.5f;
        g.setGradientFill (
            juce::ColourGradient (Colour (0xffb9bbbf), cx - 6, cy - 7, Colour (0xff4d4f54), cx + 6, cy + 7, false));
        g.fillEllipse (cx - rc, cy - rc, rc * 2, rc * 2);
        g.setColour (Colour (0x60ffffff));
        g.drawEllipse (cx - rc + 0.5f, cy - rc + 0.5f, rc * 2 - 1, rc * 2 - 1, 0.7f);
        auto t0 = polar (cx, cy, 3.0f, angle);
        auto t1 = polar (cx, cy, rs - 0.5f, angle);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        // The pointer's shadow copy is drawn 0.6 px down and right, before the pointer itself.
        g.drawLine (t0.x + 0.6f, t0.y + 0.6f, t1.x + 0.6f, t1.y + 0.6f, 2.2f);
        g.setColour (Colour (0xfff4f2ea));
        g.drawLine (t0.x, t0.y, t1.x, t1.y, 2.0f);
    }
    else if (skin == skinVadazav)
    {
        // Fluted black bakelite with an aluminium insert and a red line.
        juce::Path flutes;
        const int n = 120;
        for (int i = 0; i <= n; ++i)
        {
            const float a = (float) i * 2.0f * pi / (float) n;
            // The radius swings between 13.2 and 15.2 with cos(10(a - angle)). That gives ten
            // flutes round the rim, and subtracting angle turns them with the pointer. The loop
            // runs to i == n so the last point repeats the first.
            const float rr = 14.2f + 1.0f * std::cos (10.0f * (a - angle));
            auto q = polar (cx, cy, rr, a);
            if (i == 0)
                flutes.startNewSubPath (q);
            else
                flutes.lineTo (q);
        }
        flutes.closeSubPath();
        g.setGradientFill (
            juce::ColourGradient (Colour (0xff55575c), cx - 10, cy - 11, Colour (0xff0b0b0c), cx + 10, cy + 12, false));
        g.fillPath (flutes);
        g.setColour (Colour (0xff050505));
        g.strokePath (flutes, juce::PathStrokeType (0.6f));
        const float rc = 8.5f;
        g.setGradientFill (
            juce::ColourGradient (Colour (0xffeeeeec), cx - 5, cy - 6, Colour (0xff7f8185), cx + 6, cy + 7, false));
        g.fillEllipse (cx - rc, cy - rc, rc * 2, rc * 2);
        for (int ring = 1; ring <= 3; ++ring)
        {
            g.setColour (Colour (0x22000000));
            // The faint turning rings on the insert have radii 6.3, 4.1 and 1.9.
            const float rr = rc - (float) ring * 2.2f;
            g.drawEllipse (cx - rr, cy - rr, rr * 2, rr * 2, 0.6f);
        }
        auto t0 = polar (cx, cy, 2.5f, angle);
        // The red line runs out to 14.5, past the 8.5 insert and onto the bakelite.
        auto t1 = polar (cx, cy, 14.5f, angle);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawLine (t0.x + 0.6f, t0.y + 0.6f, t1.x + 0.6f, t1.y + 0.6f, 2.2f);
        g.setColour (Colour (0xffd93a26));
        g.drawLine (t0.x, t0.y, t1.x, t1.y, 2.0f);
    }
    else
    {
        // Machined aluminium: conical sheen, concentric turning marks.
        const float rs = 14.0f;
        g.setColour (Colour (0xff0c0c0d));
        // A near-black disc 0.5 px larger than the body leaves a dark outline round the aluminium.
        g.fillEllipse (cx - rs - 0.5f, cy - rs - 0.5f, rs * 2 + 1, rs * 2 + 1);
        juce::ColourGradient sheen (Colour (0xfff2f3f4), cx - 8, cy - 9, Colour (0xff5d6064), cx + 9, cy + 10, false);
        // The extra stop at 0.45 gives the sheen three tones instead of two.
        sheen.addColour (0.45, Colour (0xffa9acb0));
        g.setGradientFill (sheen);
        g.fillEllipse (cx - rs, cy - rs, rs * 2, rs * 2);
        for (int ring = 1; ring <= 3; ++ring)
        {
            const float rr = rs - (float) ring * 3.5f;
            g.setColour (Colour (0x14000000));
            g.drawEllipse (cx - rr, cy - rr, rr * 2, rr * 2, 0.6f);
        }
        g.setColour (Colour (0x90ffffff));
        g.drawEllipse (cx - rs + 0.6f, cy - rs + 0.6f, rs * 2 - 1.2f, rs * 2 - 1.2f, 0.6f);
        auto t0 = polar (cx, cy, 4.0f, angle);
        auto t1 = polar (cx, cy, rs - 1.0f, angle);
        g.setColour (Colour (0xff141414));
        g.drawLine (t0.x, t0.y, t1.x, t1.y, 2.2f);
        // The pointer's end dot sits 3.5 px inside the rim, in the skin's band colour.
        auto dot = polar (cx, cy, rs - 3.5f, angle);
        g.setColour (p.band);
        g.fillEllipse (dot.x - 1.3f, dot.y - 1.3f, 2.6f, 2.6f);
    }
}

// ------------------------------------------------------------ POLY badge
void paintPolyBadge (Graphics& g, int skin, bool on, int x, int y)
{
    const auto& p = palette (skin);
    // P O L Y, five dots wide each, one dot apart.
    static const char* const poly[7] = {
        "####...###..#.....#...#", "#...#.#...#.#.....#...#", "#...#.#...#.#......#.#.", "####..#...#.#.......#..",
        "#.....#...#.#.......#..", "#.....#...#.#.......#..", "#......###..#####...#..",
    };
    // The box is inset by 1 from (x, y), which leaves room for the one-pixel glow around it when
    // lit. The 7 letter rows at y+4..y+10 fall inside the box's rows y+1..y+13.
    Rectangle<float> box ((float) x + 1.0f, (float) y + 1.0f, 31.0f, 13.0f);
    const Colour lit (0xfff4f6f2);
    // When on, a faint glow, a solid lit pad and letters in darkened glass colour are drawn, so
    // the letters read dark on light. When off, only a faint outline is drawn, and the letters
    // reuse that same 16% colour, because the colour is still set.
    if (on)
    {
        g.setColour (lit.withAlpha (0.25f));
        g.fillRoundedRectangle (box.expanded (1.0f), 3.0f);
        g.setColour (lit);
        g.fillRoundedRectangle (box, 2.5f);
        g.setColour (p.glass.darker (0.4f));
        dotPattern (g, poly, 7, x + 5, y + 4, 1);
    }
    else
    {
        g.setColour (lit.withAlpha (0.16f));
        g.drawRoundedRectangle (box.reduced (0.5f), 2.5f, 1.0f);
        dotPattern (g, poly, 7, x + 5, y + 4, 1);
    }
}

// ------------------------------------------------------------------ faces
namespace
{
// A part is a key character plus up to four dot rows. The mouths use three rows and leave a
// nullptr fourth.
struct Part
{
    char key;
    const char* rows[4];
};

const Part eyes[] = {
    { '^', { "..#..", ".#.#.", "#...#", "....." } }, { 'o', { ".###.", "#...#", "#...#", ".###." } },
    { 'O', { ".###.", "#.#.#", "#.#.#", ".###." } }, { '-', { ".....", ".....", "#####", "....." } },
    { '>', { "##...", "..###", "##...", "....." } }, { '<', { "...##", "###..", "...##", "....." } },
    { 'T', { "#####", "..#..", "..#..", "..#.." } }, { '*', { "#.#.#", ".###.", "#.#.#", "....." } },
    { '@', { ".###.", "#.#.#", "#..##", ".##.." } }, { '~', { ".....", ".#..#", "#.##.", "....." } },
    { '=', { "#####", ".....", "#####", "....." } }, { 'x', { "#...#", ".#.#.", ".#.#.", "#...#" } },
    { 'u', { ".....", "#...#", ".###.", "....." } },
};

const Part mouths[] = {
    { '_', { ".....", ".....", "#####", nullptr } }, { 'o', { ".###.", "#...#", ".###.", nullptr } },
    { 'v', { "#...#", ".#.#.", "..#..", nullptr } }, { 'w', { "#.#.#", "#.#.#", ".#.#.", nullptr } },
    { '.', { ".....", "..#..", ".....", nullptr } }, { 'D', { "#####", "#...#", ".###.", nullptr } },
};

// This is a linear search. An unknown key falls back to the first entry instead of returning null,
// so faceDots' -> never dereferences null.
const Part* find (const Part* parts, size_t n, char key)
{
    for (size_t i = 0; i < n; ++i)
        if (parts[i].key == key)
            return parts + i;
    return parts;
}

// Eye, mouth, eye for the sixteen modes.
const char* const faces[numKaomoji] = { "^_^", "o_o", ">_<", "^o^", "-_-", "T_T", "*v*", "@_@",
                                        "o.O", "^_~", "=_=", "x_x", "uwu", "^v^", ">o<", "^D^" };

// The brackets are 2 columns by 11 rows, the full height of a face.
const char* const leftBracket[11] = { ".#", "#.", "#.", "#.", "#.", "#.", "#.", "#.", "#.", "#.", ".#" };
const char* const rightBracket[11] = { "#.", ".#", ".#", ".#", ".#", ".#", ".#", ".#", ".#", ".#", "#." };

void faceDots (Graphics& g, int mode, int x, int y)
{
    // mode is clamped to 1..numKaomoji and then used 1-based, so mode 0 draws face 1.
    const char* f = faces[juce::jlimit (1, numKaomoji, mode) - 1];
    // With 2-px dots the layout in dot columns is: left bracket 0-1, left eye 3-7, mouth 9-13,
    // right eye 15-19, right bracket 21-22. That is 46 x 22 px in all. Eyes sit on dot rows 2-5
    // and the mouth on rows 6-8.
    constexpr int dot = 2;
    dotPattern (g, leftBracket, 11, x, y, dot);
    dotPattern (g, find (eyes, std::size (eyes), f[0])->rows, 4, x + 3 * dot, y + 2 * dot, dot);
    dotPattern (g, find (mouths, std::size (mouths), f[1])->rows, 3, x + 9 * dot, y + 6 * dot, dot);
    dotPattern (g, find (eyes, std::size (eyes), f[2])->rows, 4, x + 15 * dot, y + 2 * dot, dot);
    dotPattern (g, rightBracket, 11, x + 21 * dot, y, dot);
}
} // namespace

void paintFace (Graphics& g, int mode, int x, int y)
{
    // The LCD's own look: lit dots with a darker copy one pixel down-right.
    g.setColour (Colour (0xff606e6e));
    // The darker copy goes down first, so the white one drawn after it covers it wherever they
    // overlap. Both are drawn at least one row below y.
    faceDots (g, mode, x + 1, y + 2);
    g.setColour (juce::Colours::white);
    faceDots (g, mode, x, y + 1);
}
} // namespace artgen
