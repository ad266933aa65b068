// The shipped panel resources: every sheet has the size, channel layout and
// grid the editor cuts it by, every sprite the editor copies holds a picture
// of its own, and the two faces cover and render what the LCD shows.

#include "BinaryData.h"
#include "LcdTextRenderer.h"
#include "PanelTables.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <set>

namespace
{
using namespace zq418::panel;

juce::String resourceName (const char* fileName) { return juce::String (fileName).replaceCharacter ('.', '_'); }

struct Resource
{
    const unsigned char* data = nullptr;
    int size = 0;
};

Resource resource (const juce::String& name)
{
    int size = 0;
    auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
    return { reinterpret_cast<const unsigned char*> (data), size };
}

juce::Image sheet (Sheet s)
{
    auto r = resource (resourceName (sheetInfo[s].fileName));
    return juce::ImageFileFormat::loadFrom (r.data, (size_t) r.size);
}

juce::uint32 readBigEndian (const unsigned char* p)
{
    return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3];
}

// Whether the rectangle of a differs from the same-sized rectangle of b.
bool differs (const juce::Image& a, Rect ra, const juce::Image& b, Rect rb)
{
    for (int y = 0; y < ra.h; ++y)
        for (int x = 0; x < ra.w; ++x)
            if (a.getPixelAt (ra.x + x, ra.y + y) != b.getPixelAt (rb.x + x, rb.y + y))
                return true;
    return false;
}

bool differsInPlace (const juce::Image& a, const juce::Image& b, Rect r) { return differs (a, r, b, r); }

// Share of the rectangle's pixels that are fully opaque.
float opaqueShare (const juce::Image& img, Rect r)
{
    int n = 0;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x)
            n += img.getPixelAt (r.x + x, r.y + y).getAlpha() == 255 ? 1 : 0;
    return (float) n / (float) (r.w * r.h);
}

// The sprite cut from `from` at r holds something that the skin's
// background does not show at the place where it is drawn.
void expectSpriteAt (int skin, Sheet from, Rect r, const char* what)
{
    auto bg = sheet (skinSheets[skin].background);
    auto sp = sheet (from);
    if (sheetInfo[from].hasAlpha && sheetInfo[from].width == panelWidth && from != skinSheets[skin].litStates)
        EXPECT_GT (opaqueShare (sp, r), 0.5f) << what << " in " << sheetInfo[from].fileName;
    else
        EXPECT_TRUE (differsInPlace (sp, bg, r))
            << what << " in " << sheetInfo[from].fileName << " at " << r.x << "," << r.y;
}
} // namespace

TEST (Resources, EverySheetHasTheSizeAndChannelLayoutItIsCutBy)
{
    for (int s = 0; s < numSheets; ++s)
    {
        const auto& info = sheetInfo[s];
        SCOPED_TRACE (info.fileName);
        auto r = resource (resourceName (info.fileName));
        ASSERT_NE (r.data, nullptr);
        ASSERT_GT (r.size, 33);
        // PNG signature, then IHDR: width, height, bit depth 8, colour type 2 (RGB) or 6 (RGBA).
        EXPECT_EQ (std::memcmp (r.data, "\x89PNG\r\n\x1a\n", 8), 0);
        EXPECT_EQ (std::memcmp (r.data + 12, "IHDR", 4), 0);
        EXPECT_EQ ((int) readBigEndian (r.data + 16), info.width);
        EXPECT_EQ ((int) readBigEndian (r.data + 20), info.height);
        EXPECT_EQ (r.data[24], 8);
        EXPECT_EQ (r.data[25], info.hasAlpha ? 6 : 2);

        auto img = sheet ((Sheet) s);
        ASSERT_TRUE (img.isValid());
        EXPECT_EQ (img.getWidth(), info.width);
        EXPECT_EQ (img.getHeight(), info.height);
    }
}

TEST (Resources, LitStateSheetsLightEveryLightButtonAndKey)
{
    for (int skin = 0; skin < numSkins; ++skin)
    {
        SCOPED_TRACE (skin);
        const auto lit = skinSheets[skin].litStates;
        for (auto r : { lfoLight, seqOnLight, fxOnLight, fxSyncLight })
            expectSpriteAt (skin, lit, r, "light");
        for (auto r : panelButtons)
            expectSpriteAt (skin, lit, r, "pressed button");

        const int s = skin == skinMC202 ? 0 : 1;
        for (int i = 0; i < numWhiteKeys; ++i)
        {
            auto l = whiteKeyLights (s, i);
            expectSpriteAt (skin, lit, l.key, "white key light");
            if (s == 1)
                expectSpriteAt (skin, lit, l.dot, "white key dot");
        }
        for (int k = 0; k < numBlackKeys; ++k)
        {
            auto l = blackKeyLights (s, k);
            expectSpriteAt (skin, lit, l.key, "black key light");
            if (s == 1)
                expectSpriteAt (skin, lit, l.dot, "black key dot");
        }
    }
}

TEST (Resources, OpenSectionSheetsShowEverySectionUndimmed)
{
    for (int skin : { (int) skinVadazav, (int) skinTB303 })
    {
        SCOPED_TRACE (skin);
        const auto& ss = skinSheets[skin];
        auto bg = sheet (ss.background);
        auto header = sheet (ss.openHeader);
        auto body = sheet (ss.openBody);
        for (const auto& sd : sectionDefs)
        {
            const Rect top{ sd.x, sd.y, sd.width, sectionSplitY - sd.y };
            const Rect bottom{ sd.x, sectionSplitY, sd.width, sd.y + sd.height - sectionSplitY };
            if (skin == skinVadazav && vadazavSectionFixed (sd.index))
            {
                // Never opened, so the background itself shows them active.
                EXPECT_FALSE (differsInPlace (body, bg, bottom)) << sd.parameterId;
                continue;
            }
            EXPECT_TRUE (differsInPlace (header, bg, top)) << sd.parameterId;
            EXPECT_TRUE (differsInPlace (body, bg, bottom)) << sd.parameterId;
            // The open look is brighter on average than the closed one.
            auto mean = [] (const juce::Image& img, Rect r)
            {
                double sum = 0;
                for (int y = 0; y < r.h; ++y)
                    for (int x = 0; x < r.w; ++x)
                        sum += img.getPixelAt (r.x + x, r.y + y).getBrightness();
                return sum / (r.w * r.h);
            };
            EXPECT_GT (mean (body, bottom), mean (bg, bottom) + 0.03) << sd.parameterId;
        }
    }
}

TEST (Resources, CapSheetsHoldACapForEverySliderAndHandleSheetsEveryHandle)
{
    for (int skin = 0; skin < numSkins; ++skin)
    {
        SCOPED_TRACE (skin);
        const auto& ss = skinSheets[skin];
        for (const auto& sl : sliderDefs)
            expectSpriteAt (skin, ss.sliderCaps, { sl.x, ss.capRow, sliderCapWidth, sliderCapHeight }, "slider cap");
        for (const auto& sw : switchDefs)
            expectSpriteAt (skin, ss.switchHandles, { sw.spriteX, sw.spriteY, sw.width, sw.height }, "switch handle");
    }

    // The handle sheet holds each handle at its upper position.
    for (const auto& sw : switchDefs)
    {
        EXPECT_EQ (sw.spriteX, sw.x);
        EXPECT_EQ (sw.spriteY, sw.positionY[0]);
    }
}

TEST (Resources, MC202CapsDifferBySection)
{
    auto caps202 = sheet (capstop);
    auto centreColour = [&] (int row) { return caps202.getPixelAt (sliderDefs[row].x + 4, capRowMC202 + 4); };
    // LFO RATE, VCO MOD, SQR, FREQ, A: one slider of each section with sliders.
    const int rows[] = { 0, 2, 5, 9, 14 };
    std::set<juce::uint32> colours;
    for (int r : rows)
        colours.insert (centreColour (r).getARGB());
    EXPECT_EQ (colours.size(), std::size (rows));
    // Within a section the caps match.
    EXPECT_EQ (centreColour (0).getARGB(), centreColour (1).getARGB());
    EXPECT_EQ (centreColour (9).getARGB(), centreColour (13).getARGB());
}

TEST (Resources, KnobFramesAreAllDifferentAndShareTheirCorners)
{
    for (Sheet strip : { knobs202, bbknob, knobs303 })
    {
        SCOPED_TRACE (sheetInfo[strip].fileName);
        auto img = sheet (strip);
        auto frame = [] (int f) {
            return Rect{ (f % knobFramesPerRow) * knobSize, (f / knobFramesPerRow) * knobSize, knobSize, knobSize };
        };
        for (int a = 0; a < knobFrames; ++a)
            for (int b = a + 1; b < knobFrames; ++b)
                EXPECT_TRUE (differs (img, frame (a), img, frame (b))) << a << " vs " << b;
        // Opaque frames carry the flat panel behind the knob: every corner pixel
        // of every frame is the same, so knobs sit seamlessly anywhere.
        const auto corner = img.getPixelAt (0, 0);
        for (int f = 0; f < knobFrames; ++f)
        {
            auto r = frame (f);
            EXPECT_EQ (img.getPixelAt (r.x, r.y), corner) << f;
            EXPECT_EQ (img.getPixelAt (r.x + r.w - 1, r.y + r.h - 1), corner) << f;
        }
    }
}

TEST (Resources, KnobFramesSitOnTheBackgroundColourWhereKnobsAreDrawn)
{
    // The frame corners match the panel under every knob position.
    const std::pair<Sheet, Sheet> pairs[] = { { knobs202, base202 }, { bbknob, bbskin }, { knobs303, base303 } };
    for (auto [strip, background] : pairs)
    {
        auto k = sheet (strip);
        auto bg = sheet (background);
        for (const auto& kd : knobDefs)
            EXPECT_EQ (bg.getPixelAt (kd.centreX - 20, kd.centreY - 20), k.getPixelAt (0, 0))
                << sheetInfo[background].fileName << " " << kd.parameterId;
    }
}

TEST (Resources, ModeFacesAndPolyBadgeFrames)
{
    auto faces = sheet (kaomoji);
    for (int a = 0; a < numKaomoji; ++a)
    {
        const Rect ra{ 0, kaomojiHeight * a, kaomojiWidth, kaomojiHeight };
        EXPECT_GT (opaqueShare (faces, ra), 0.05f) << "face " << a + 1;
        for (int b = a + 1; b < numKaomoji; ++b)
            EXPECT_TRUE (differs (faces, ra, faces, { 0, kaomojiHeight * b, kaomojiWidth, kaomojiHeight }))
                << a + 1 << " vs " << b + 1;
    }

    auto badge = sheet (pbv2);
    for (int column = 0; column < 3; ++column)
    {
        const Rect on{ column * polyFrameWidth, polyRowOn * polyFrameHeight, polyFrameWidth, polyFrameHeight };
        const Rect off{ column * polyFrameWidth, polyRowOff * polyFrameHeight, polyFrameWidth, polyFrameHeight };
        EXPECT_TRUE (differs (badge, on, badge, off)) << column;
        EXPECT_GT (opaqueShare (badge, on), 0.3f) << column;
    }
}

// ---------------------------------------------------------------- fonts
namespace
{
juce::Font embeddedFont (const char* name, float height)
{
    auto r = resource (name);
    return juce::Font (juce::Typeface::createSystemTypefaceFor (r.data, (size_t) r.size)).withHeight (height);
}

juce::String outline (const juce::Font& f, juce::juce_wchar c)
{
    juce::GlyphArrangement ga;
    ga.addLineOfText (f, juce::String::charToString (c), 0.0f, 0.0f);
    juce::Path p;
    ga.createPath (p);
    return p.toString();
}

// Coverage of each 4 x 4 block of the LCD renderer's fine picture for one
// text in a box W x H.
std::vector<int> blockSums (const juce::Font& font, float size, const juce::String& text, int W, int H)
{
    const auto fine = renderLcdFineImage (font, size, text, W, H, juce::Justification::centred);
    std::vector<int> sums;
    juce::Image::BitmapData bd (fine, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            int sum = 0;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i)
                    sum += bd.getPixelColour (4 * x + i, 4 * y + j).getAlpha();
            sums.push_back (sum);
        }
    return sums;
}

struct FaceCase
{
    const char* resource;
    float height;
    int boxWidth, boxHeight;
    juce::String characters;
    juce::String lookalikes; // drawn like another character of the set
};

juce::String printableAscii()
{
    juce::String s;
    for (juce::juce_wchar c = 33; c < 127; ++c)
        s << juce::String::charToString (c);
    return s;
}

const FaceCase faceCases[] = {
    { "lcdfont_ttf", 20.0f, lcdLine.w, lcdLine.h, printableAscii(), {} },
    // As on any segment display, O is drawn like 0 and S like 5.
    { "d808_ttf", 16.0f, seqValueBoxWidth, seqValueBoxHeight, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ#/%t-", "OS" },
};
} // namespace

TEST (Resources, FacesCoverEveryCharacterTheLcdShows)
{
    for (const auto& fc : faceCases)
    {
        SCOPED_TRACE (fc.resource);
        auto font = embeddedFont (fc.resource, fc.height);
        const auto missing = outline (font, 0x2603); // no such glyph: the face's fallback box
        std::set<juce::String> seen;
        for (auto c : fc.characters)
        {
            const auto o = outline (font, c);
            EXPECT_FALSE (o.isEmpty()) << (char) c;
            EXPECT_NE (o, missing) << (char) c;
            if (!fc.lookalikes.containsChar (c))
            {
                EXPECT_TRUE (seen.insert (o).second) << (char) c << " looks like another character";
            }
        }
    }
}

TEST (Resources, FacesLandOnWholeLcdDots)
{
    // Every dot of the renderer's grid is either fully covered or empty: the
    // glyph edges fall on whole pixels at the sizes the panel uses.
    for (const auto& fc : faceCases)
    {
        SCOPED_TRACE (fc.resource);
        auto font = embeddedFont (fc.resource, fc.height);
        for (int start = 0; start < fc.characters.length(); start += 4)
        {
            const auto text = fc.characters.substring (start, start + 4);
            int lit = 0;
            for (int s : blockSums (font, fc.height, text, fc.boxWidth, fc.boxHeight))
            {
                EXPECT_TRUE (s == 0 || s == 16 * 255) << text << " sum " << s;
                lit += s > 2040 ? 1 : 0;
            }
            EXPECT_GT (lit, 0) << text;
        }
    }
}

TEST (Resources, LongestStatusTextsFitTheirBoxes)
{
    struct FitCase
    {
        const char* resource;
        float height;
        int boxWidth;
        const char* text;
    };
    const FitCase cases[] = {
        { "lcdfont_ttf", 20.0f, lcdLine.w, "LOADED  SEQUENCES - ACID LINE 01" },
        { "lcdfont_ttf", 20.0f, lcdLine.w, "POLY  ON  -  6 VOICES" },
        { "d808_ttf", 16.0f, seqValueBoxWidth, "1/32t" },
        { "d808_ttf", 16.0f, seqValueBoxWidth, "200%" },
    };
    for (const auto& c : cases)
    {
        auto font = embeddedFont (c.resource, c.height * 4.0f);
        juce::GlyphArrangement ga;
        ga.addLineOfText (font, c.text, 0.0f, 0.0f);
        EXPECT_LE (ga.getBoundingBox (0, -1, true).getWidth(), (float) (4 * c.boxWidth)) << c.text;
    }
}
