#include "LcdTextRenderer.h"

#include "ZQ418Editor.h"

#include <cmath>

namespace
{
// One LCD dot is a 4 x 4 block of the fine picture.
constexpr int dotScale = 4;
constexpr float dotScaleF = 4.0f;
constexpr float toDots = 0.25f;

// Lit when more than half of the block (8 of its 16 pixels' worth) is covered.
constexpr int litAlphaSum = 8 * 255;
} // namespace

juce::String lcdTextCacheKey (const juce::String& text, float size, int width)
{
    return text + "#" + juce::String (size) + "#" + juce::String (width);
}

juce::Image renderLcdFineImage (const juce::Font& font, float size, const juce::String& text, int width, int height,
                                juce::Justification justification)
{
    const int fineWidth = dotScale * width, fineHeight = dotScale * height;
    juce::Image fine (juce::Image::ARGB, fineWidth, fineHeight, true);

    const auto bigFont = font.withHeight (size * dotScaleF);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (bigFont, text, 0.0f, 0.0f);

    float offset = 0.0f;
    if (justification.testFlags (juce::Justification::horizontallyCentred))
    {
        // White space counts, so "8 " and " 8" sit differently.
        const auto box = glyphs.getBoundingBox (0, -1, true);
        offset = ((float) fineWidth - box.getWidth()) * 0.5f - box.getX();
    }

    // Centre the ascent-plus-descent box and put the baseline on a whole dot.
    const float h = bigFont.getHeight(), a = bigFont.getAscent();
    const int baselineRow = (int) std::lround ((a + (float) fineHeight - (h - a)) * 0.5f * toDots);

    // Each glyph on its own, so the gaps between characters are whole dots too.
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        const float x = glyphs.getGlyph (i).getLeft();
        const float dx = std::round ((x + offset) * toDots) * dotScaleF - x;
        glyphs.moveRangeOfGlyphs (i, 1, dx, (float) (baselineRow * dotScale));
    }

    juce::Graphics g (fine);
    g.setColour (juce::Colours::white);
    glyphs.draw (g);
    return fine;
}

LcdTextCacheEntry lcdDotsFromFineImage (const juce::Image& fine, int width, int height, juce::Colour textColour,
                                        juce::Colour shadowColour)
{
    LcdTextCacheEntry entry{ juce::Image (juce::Image::ARGB, width, height, true),
                             juce::Image (juce::Image::ARGB, width, height, true) };
    const juce::Image::BitmapData src (fine, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData text (entry.textImage, juce::Image::BitmapData::writeOnly);
    juce::Image::BitmapData shadow (entry.shadowImage, juce::Image::BitmapData::writeOnly);
    const juce::Colour unlit (0x00000000);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            int sum = 0;
            for (int j = 0; j < dotScale; ++j)
                for (int i = 0; i < dotScale; ++i)
                    sum += src.getPixelColour (dotScale * x + i, dotScale * y + j).getAlpha();
            const bool lit = sum > litAlphaSum;
            text.setPixelColour (x, y, lit ? textColour : unlit);
            shadow.setPixelColour (x, y, lit ? shadowColour : unlit);
        }
    return entry;
}

LcdTextCacheEntry rasteriseLcdText (const juce::Font& font, float size, const juce::String& text, int width, int height,
                                    juce::Justification justification, juce::Colour textColour,
                                    juce::Colour shadowColour)
{
    const auto fine = renderLcdFineImage (font, size, text, width, height, justification);
    return lcdDotsFromFineImage (fine, width, height, textColour, shadowColour);
}

const LcdTextCacheEntry& insertLcdText (LcdTextCache& cache, const juce::String& key, LcdTextCacheEntry entry)
{
    // No bookkeeping of use: clearing everything bounds the memory well enough
    // for texts that change only while a control is dragged.
    if ((int) cache.size() > lcdTextCacheLimit)
        cache.clear();
    return cache.insert_or_assign (key, std::move (entry)).first->second;
}

void ZQ418Editor::renderLcdText (juce::Graphics& g, const juce::Font& font, float size, const juce::String& text,
                                 juce::Rectangle<int> area, juce::Justification justification, juce::Colour textColour,
                                 juce::Colour shadowColour)
{
    // An empty box has no dots to show.
    if (area.isEmpty())
        return;

    const auto key = lcdTextCacheKey (text, size, area.getWidth());
    const auto found = lcdTextCache.find (key);
    const auto& entry = found != lcdTextCache.end()
                            ? found->second
                            : insertLcdText (lcdTextCache, key,
                                             rasteriseLcdText (font, size, text, area.getWidth(), area.getHeight(),
                                                               justification, textColour, shadowColour));

    // The lit dots cover the shadow dots under them.
    g.drawImageAt (entry.shadowImage, area.getX() + 1, area.getY() + 1);
    g.drawImageAt (entry.textImage, area.getX(), area.getY());
}
