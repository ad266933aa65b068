#pragma once

#include "LcdTextCache.h"

// The panel's dot-matrix LCD texts. Every character is built from whole
// one-pixel dots, each fully lit or off, with a darker copy one pixel down
// and to the right as a drop shadow. The editor's renderLcdText caches what
// these make; tests and the panel pictures reach the same steps here.

// The cache key: "text#size#width". Font, colours, justification and the
// box's position and height are deliberately not part of it.
juce::String lcdTextCacheKey (const juce::String& text, float size, int width);

// The text set at four times the size into a cleared 4W x 4H ARGB picture,
// in white, its baseline and every glyph origin snapped to a whole dot. Only
// the alpha channel matters. Centred horizontally when the justification
// says so, always centred vertically; what does not fit is cut off.
juce::Image renderLcdFineImage (const juce::Font& font, float size, const juce::String& text, int width, int height,
                                juce::Justification justification);

// One dot per 4 x 4 block of the fine picture, lit when the block's alpha
// adds up to more than half of full coverage (a sum above 2040).
LcdTextCacheEntry lcdDotsFromFineImage (const juce::Image& fine, int width, int height, juce::Colour textColour,
                                        juce::Colour shadowColour);

// Both steps: the text and shadow pictures for a box of width x height.
LcdTextCacheEntry rasteriseLcdText (const juce::Font& font, float size, const juce::String& text, int width, int height,
                                    juce::Justification justification, juce::Colour textColour,
                                    juce::Colour shadowColour);

// Keeps at most a few hundred pictures: a new entry into a cache holding
// more than lcdTextCacheLimit entries clears it first. Returns the entry as
// the cache holds it.
constexpr int lcdTextCacheLimit = 300;
const LcdTextCacheEntry& insertLcdText (LcdTextCache& cache, const juce::String& key, LcdTextCacheEntry entry);
