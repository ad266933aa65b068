// The dot-matrix LCD texts: the cache key and its bound, pictures made only
// of whole lit dots in two colours, the coverage threshold, cutting instead
// of scaling, and what the cache deliberately does not tell apart.

#include "LcdTextRenderer.h"
#include "TestHome.h"
#include "ZQ418Editor.h"
#include "ZQ418Processor.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour white (0xffffffff);
const juce::Colour shadowGrey (0xff606e6e);
const juce::Colour clear (0x00000000);

struct LcdFixture : ::testing::Test
{
    TestHome home;
    ZQ418Processor processor;
    ZQ418Editor editor{ processor };

    // Draws one text into a fresh transparent canvas and gives the canvas.
    juce::Image draw (const juce::Font& font, float size, const juce::String& text, juce::Rectangle<int> area,
                      juce::Justification just = juce::Justification::centred, juce::Colour textColour = white,
                      juce::Colour shadowColour = shadowGrey)
    {
        juce::Image canvas (juce::Image::ARGB, 500, 120, true);
        juce::Graphics g (canvas);
        editor.renderLcdText (g, font, size, text, area, just, textColour, shadowColour);
        return canvas;
    }

    const LcdTextCacheEntry& entry (const juce::String& key)
    {
        auto found = editor.lcdTextCache.find (key);
        EXPECT_NE (found, editor.lcdTextCache.end()) << key;
        static const LcdTextCacheEntry none;
        return found != editor.lcdTextCache.end() ? found->second : none;
    }
};

int countPixels (const juce::Image& img, juce::Colour c)
{
    int n = 0;
    for (int y = 0; y < img.getHeight(); ++y)
        for (int x = 0; x < img.getWidth(); ++x)
            n += img.getPixelAt (x, y) == c ? 1 : 0;
    return n;
}

// Lit dots as a string of rows, for readable comparisons.
juce::String dotRows (const juce::Image& img, int x0, int width)
{
    juce::String s;
    for (int y = 0; y < img.getHeight(); ++y)
    {
        for (int x = x0; x < x0 + width; ++x)
            s << (img.getPixelAt (x, y).getAlpha() > 0 ? "#" : ".");
        s << "\n";
    }
    return s;
}
} // namespace

TEST_F (LcdFixture, KeyIsTextSizeAndWidth)
{
    struct KeyCase
    {
        const juce::Font* font;
        float size;
        const char* text;
        juce::Rectangle<int> area;
        const char* key;
    };
    const KeyCase cases[] = {
        { &editor.lcdFont, 20.0f, "303 - Subtle Acc", { 199, 39, 426, 38 }, "303 - Subtle Acc#20#426" },
        { &editor.smallLcdFont, 16.0f, "3/16", { 309, 393, 50, 16 }, "3/16#16#50" },
        { &editor.lcdFont, 12.5f, "", { 0, 0, 7, 9 }, "#12.5#7" },
    };
    for (const auto& c : cases)
    {
        editor.lcdTextCache.clear();
        draw (*c.font, c.size, c.text, c.area);
        ASSERT_EQ (editor.lcdTextCache.size(), 1u) << c.key;
        EXPECT_EQ (editor.lcdTextCache.begin()->first, juce::String (c.key));
    }
    EXPECT_EQ (lcdTextCacheKey ("A", 20.0f, 426), "A#20#426");
}

TEST_F (LcdFixture, PicturesHoldOnlyLitDotsInTwoColoursAndTheShadowSitsOneDotDownRight)
{
    struct PictureCase
    {
        bool small;
        const char* text;
        juce::Rectangle<int> area;
    };
    const PictureCase cases[] = {
        { false, "LOADED  303 - CLASSIC ACID", { 20, 30, 426, 38 } },
        { false, "VCF FREQ  5.00", { 0, 0, 426, 38 } },
        { true, "1/16t", { 40, 50, 50, 16 } },
        { true, "100%", { 3, 7, 50, 16 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto& font = c.small ? editor.smallLcdFont : editor.lcdFont;
        const float size = c.small ? 16.0f : 20.0f;
        const auto canvas = draw (font, size, c.text, c.area);
        const auto& e = entry (lcdTextCacheKey (c.text, size, c.area.getWidth()));
        ASSERT_EQ (e.textImage.getBounds(), c.area.withZeroOrigin());
        ASSERT_EQ (e.shadowImage.getBounds(), c.area.withZeroOrigin());
        EXPECT_EQ (e.textImage.getFormat(), juce::Image::ARGB);

        int lit = 0;
        for (int y = 0; y < c.area.getHeight(); ++y)
            for (int x = 0; x < c.area.getWidth(); ++x)
            {
                const auto t = e.textImage.getPixelAt (x, y), s = e.shadowImage.getPixelAt (x, y);
                ASSERT_TRUE (t == white || t == clear) << x << "," << y;
                ASSERT_EQ (s, t == white ? shadowGrey : clear) << x << "," << y;
                lit += t == white ? 1 : 0;

                // On the canvas: a lit dot in white; an unlit one shows the
                // shadow exactly when the dot up-left of it is lit.
                const auto onCanvas = canvas.getPixelAt (c.area.getX() + x, c.area.getY() + y);
                const bool upLeftLit = x > 0 && y > 0 && e.textImage.getPixelAt (x - 1, y - 1) == white;
                ASSERT_EQ (onCanvas, t == white ? white : (upLeftLit ? shadowGrey : clear)) << x << "," << y;
            }
        EXPECT_GT (lit, 20);
        // The shadow's last column and row lie just outside the box.
        for (int y = 0; y < c.area.getHeight(); ++y)
            EXPECT_EQ (canvas.getPixelAt (c.area.getRight(), c.area.getY() + y + 1),
                       e.textImage.getPixelAt (c.area.getWidth() - 1, y) == white ? shadowGrey : clear);
    }
}

TEST_F (LcdFixture, ADotLightsOnlyWhenMoreThanHalfItsBlockIsCovered)
{
    // Alpha values poured into the first 4 x 4 block of a fine picture.
    struct BlockCase
    {
        int fullPixels;   // pixels of alpha 255
        int extraAlpha;   // one more pixel with this alpha (0 for none)
        int uniformAlpha; // or all 16 pixels with this alpha
        bool lit;
    };
    const BlockCase cases[] = {
        { 8, 0, 0, false },   // 2040 exactly
        { 8, 1, 0, true },    // 2041
        { 7, 254, 0, false }, // 2039
        { 0, 0, 127, false }, // 2032
        { 0, 0, 128, true },  // 2048
        { 16, 0, 0, true },   { 0, 0, 0, false },
    };
    for (const auto& c : cases)
    {
        juce::Image fine (juce::Image::ARGB, 8, 4, true);
        int n = 0;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i, ++n)
            {
                int alpha = c.uniformAlpha;
                if (n < c.fullPixels)
                    alpha = 255;
                else if (n == c.fullPixels && c.extraAlpha > 0)
                    alpha = c.extraAlpha;
                fine.setPixelAt (i, j, juce::Colours::white.withAlpha ((juce::uint8) alpha));
            }
        // The neighbouring block, fully covered, lights whatever the first does.
        for (int j = 0; j < 4; ++j)
            for (int i = 4; i < 8; ++i)
                fine.setPixelAt (i, j, white);

        const auto e = lcdDotsFromFineImage (fine, 2, 1, white, shadowGrey);
        EXPECT_EQ (e.textImage.getPixelAt (0, 0), c.lit ? white : clear)
            << c.fullPixels << " full, extra " << c.extraAlpha << ", uniform " << c.uniformAlpha;
        EXPECT_EQ (e.shadowImage.getPixelAt (0, 0), c.lit ? shadowGrey : clear);
        EXPECT_EQ (e.textImage.getPixelAt (1, 0), white);
    }
}

TEST_F (LcdFixture, CacheIsClearedWhenANewTextFindsMoreThan300Entries)
{
    struct BoundCase
    {
        int before;
        bool newKey;
        size_t after;
    };
    const BoundCase cases[] = {
        { 300, true, 301 },
        { 301, true, 1 },
        { 301, false, 301 }, // a hit never clears
        { 0, true, 1 },
    };
    for (const auto& c : cases)
    {
        editor.lcdTextCache.clear();
        for (int i = 0; i < c.before; ++i)
            editor.lcdTextCache[lcdTextCacheKey ("filler " + juce::String (i), 16.0f, 50)] = {};
        const juce::String text = c.newKey ? "NEW" : "filler 0";
        draw (editor.smallLcdFont, 16.0f, text, { 0, 0, 50, 16 });
        EXPECT_EQ (editor.lcdTextCache.size(), c.after) << c.before << (c.newKey ? " + new" : " + hit");
        EXPECT_EQ (editor.lcdTextCache.count (lcdTextCacheKey (text, 16.0f, 50)), 1u);
    }
}

TEST_F (LcdFixture, ATextTooWideIsCutAtTheBoxNotScaled)
{
    // The same text in a box 2m dots wider sits m dots further right when
    // centred, and at the same place when not; the narrow picture must be
    // exactly a window of the wide one.
    const juce::String text = "88888888888888";
    constexpr int narrow = 50, m = 40, wide = narrow + 2 * m;
    struct CutCase
    {
        juce::Justification just;
        int windowX;
    };
    const CutCase cases[] = { { juce::Justification::centred, m }, { juce::Justification::centredLeft, 0 } };
    for (const auto& c : cases)
    {
        const auto small = rasteriseLcdText (editor.smallLcdFont, 16.0f, text, narrow, 16, c.just, white, shadowGrey);
        const auto big = rasteriseLcdText (editor.smallLcdFont, 16.0f, text, wide, 16, c.just, white, shadowGrey);
        EXPECT_EQ (dotRows (small.textImage, 0, narrow), dotRows (big.textImage, c.windowX, narrow));
        // Something really was cut off.
        EXPECT_GT (countPixels (big.textImage, white), countPixels (small.textImage, white) + 20);
    }
}

TEST_F (LcdFixture, KeyIgnoresFontColourJustificationPositionAndHeight)
{
    // The first call makes the picture; a second call with the same text,
    // size and width but everything else different draws that same picture
    // at its own position.
    draw (editor.lcdFont, 20.0f, "PC  202 - BENDER", { 0, 0, 426, 38 });
    const auto& first = entry ("PC  202 - BENDER#20#426");
    const juce::Rectangle<int> moved (30, 50, 426, 60);
    const auto canvas = draw (editor.smallLcdFont, 20.0f, "PC  202 - BENDER", moved, juce::Justification::centredLeft,
                              juce::Colours::red, juce::Colours::blue);
    EXPECT_EQ (editor.lcdTextCache.size(), 1u);
    int lit = 0;
    for (int y = 0; y < 38; ++y)
        for (int x = 0; x < 426; ++x)
            if (first.textImage.getPixelAt (x, y) == white)
            {
                EXPECT_EQ (canvas.getPixelAt (moved.getX() + x, moved.getY() + y), white) << x << "," << y;
                ++lit;
            }
    EXPECT_GT (lit, 50);
    EXPECT_EQ (countPixels (canvas, juce::Colours::red), 0);
    EXPECT_EQ (countPixels (canvas, juce::Colours::blue), 0);

    // The same text at the other size and width is a picture of its own.
    draw (editor.smallLcdFont, 16.0f, "PC  202 - BENDER", { 0, 0, 50, 16 });
    EXPECT_EQ (editor.lcdTextCache.size(), 2u);
}

TEST_F (LcdFixture, EmptyTextGivesTransparentPicturesAndAnEntry)
{
    const auto canvas = draw (editor.lcdFont, 20.0f, {}, { 10, 10, 426, 38 });
    const auto& e = entry ("#20#426");
    EXPECT_EQ (e.textImage.getBounds(), juce::Rectangle<int> (0, 0, 426, 38));
    EXPECT_EQ (countPixels (e.textImage, clear), 426 * 38);
    EXPECT_EQ (countPixels (e.shadowImage, clear), 426 * 38);
    EXPECT_EQ (countPixels (canvas, clear), canvas.getWidth() * canvas.getHeight());
}

TEST_F (LcdFixture, TextSitsCentredInItsBox)
{
    // A centred text has as many empty dot columns on its left as on its
    // right (give or take the one dot that snapping may add), and its ink
    // lies in the middle rows of the box.
    struct CentreCase
    {
        bool small;
        const char* text;
        int width, height;
    };
    const CentreCase cases[] = { { false, "HELLO", 426, 38 }, { true, "88", 50, 16 }, { true, "C#", 50, 16 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto e = rasteriseLcdText (c.small ? editor.smallLcdFont : editor.lcdFont, c.small ? 16.0f : 20.0f,
                                         c.text, c.width, c.height, juce::Justification::centred, white, shadowGrey);
        int left = c.width, right = -1, top = c.height, bottom = -1;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (e.textImage.getPixelAt (x, y) == white)
                {
                    left = std::min (left, x);
                    right = std::max (right, x);
                    top = std::min (top, y);
                    bottom = std::max (bottom, y);
                }
        ASSERT_GE (right, 0);
        EXPECT_LE (std::abs (left - (c.width - 1 - right)), 2);
        EXPECT_GT (top, 0);
        EXPECT_LT (bottom, c.height - 1);
    }
}
