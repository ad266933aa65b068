// Checks a screenshot of the standalone program's window: somewhere inside
// the window's rectangle the 800 x 540 panel must be on screen as the editor
// draws it off screen (a new processor, the default preset), and the picture
// must be the real panel, showing the TB-303 skin's background sheet.
//
// Usage: zq418_panel_screen_check <screen.png> <x> <y> <width> <height> <out folder>
// Writes editor.png (the off-screen drawing), window.png (the panel as found
// on screen) and difference.png (differing pixels in red) to the out folder,
// prints its figures and exits with 0 when the panel is there.

#include "BinaryData.h"
#include "PanelTables.h"
#include "ZQ418Editor.h"
#include "ZQ418Processor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <set>

namespace
{
using zq418::panel::panelHeight;
using zq418::panel::panelWidth;

// Two colours that differ by more than this in a channel are different
// pixels; the screen is 24-bit and both sides are JUCE's software renderer.
constexpr int channelTolerance = 24;
// The LFO light blinks (8 x 9 pixels) and nothing else on a new panel moves:
// a tenth of a percent leaves room for it and nothing like a wrong picture.
constexpr int maxDifferingPixels = panelWidth * panelHeight / 1000;
// The default preset is a TB-303 sound: apart from the knobs, caps, lights,
// open-section headers and LCD texts most of the panel (95 % when this was
// written) is the bare background sheet. A flat fill, another skin or a
// panel drawn only in part shows far less of it.
constexpr double minBackgroundShare = 0.6;
// The panel's sheets carry gradients and edges: thousands of colours.
constexpr int minDistinctColours = 2000;

bool samePixel (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= channelTolerance
           && std::abs (a.getGreen() - b.getGreen()) <= channelTolerance
           && std::abs (a.getBlue() - b.getBlue()) <= channelTolerance;
}

int countDifferences (const juce::Image& screen, int left, int top, const juce::Image& panel, int stride)
{
    int differing = 0;
    for (int y = 0; y < panelHeight; y += stride)
        for (int x = 0; x < panelWidth; x += stride)
            if (!samePixel (screen.getPixelAt (left + x, top + y), panel.getPixelAt (x, y)))
                ++differing;
    return differing;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

int check (int argc, char** argv)
{
    if (argc != 7)
    {
        std::fprintf (stderr, "usage: %s <screen.png> <x> <y> <width> <height> <out folder>\n", argv[0]);
        return 2;
    }
    const auto screen = juce::ImageFileFormat::loadFrom (juce::File (argv[1]));
    const juce::Rectangle<int> window (std::atoi (argv[2]), std::atoi (argv[3]), std::atoi (argv[4]),
                                       std::atoi (argv[5]));
    const juce::File out (argv[6]);
    out.createDirectory();
    if (!screen.isValid())
    {
        std::printf ("cannot read the screenshot %s\n", argv[1]);
        return 1;
    }
    const auto area = window.getIntersection (screen.getBounds());
    std::printf ("window %d x %d at (%d, %d)\n", window.getWidth(), window.getHeight(), window.getX(), window.getY());
    if (area.getWidth() < panelWidth || area.getHeight() < panelHeight)
    {
        std::printf ("the window on screen is smaller than the 800 x 540 panel\n");
        return 1;
    }

    ZQ418Processor processor;
    std::unique_ptr<ZQ418Editor> editor (static_cast<ZQ418Editor*> (processor.createEditorIfNeeded()));
    const auto panel = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    writePng (panel, out.getChildFile ("editor.png"));

    // The panel's place inside the window (below the title bar, inside the
    // frame) is found rather than assumed: first on a coarse grid, then the
    // best place counted in full.
    juce::Point<int> best;
    int bestCoarse = std::numeric_limits<int>::max();
    for (int top = area.getY(); top + panelHeight <= area.getBottom(); ++top)
        for (int left = area.getX(); left + panelWidth <= area.getRight(); ++left)
        {
            const int d = countDifferences (screen, left, top, panel, 7);
            if (d < bestCoarse)
            {
                bestCoarse = d;
                best = { left, top };
            }
        }
    const auto onScreen = screen.getClippedImage ({ best.x, best.y, panelWidth, panelHeight }).createCopy();
    writePng (onScreen, out.getChildFile ("window.png"));

    juce::Image difference (juce::Image::RGB, panelWidth, panelHeight, true);
    int differing = 0;
    for (int y = 0; y < panelHeight; ++y)
        for (int x = 0; x < panelWidth; ++x)
            if (!samePixel (onScreen.getPixelAt (x, y), panel.getPixelAt (x, y)))
            {
                ++differing;
                difference.setPixelAt (x, y, juce::Colours::red);
            }
            else
                difference.setPixelAt (x, y, onScreen.getPixelAt (x, y).withMultipliedBrightness (0.3f));
    writePng (difference, out.getChildFile ("difference.png"));

    const auto background = juce::ImageCache::getFromMemory (BinaryData::base303_png, BinaryData::base303_pngSize);
    int backgroundPixels = 0;
    std::set<juce::uint32> colours;
    for (int y = 0; y < panelHeight; ++y)
        for (int x = 0; x < panelWidth; ++x)
        {
            const auto c = onScreen.getPixelAt (x, y);
            colours.insert (c.getARGB() & 0xffffffu);
            if (c == background.getPixelAt (x, y).withAlpha ((juce::uint8) 0xff))
                ++backgroundPixels;
        }
    const double backgroundShare = (double) backgroundPixels / (panelWidth * panelHeight);

    std::printf ("panel found at (%d, %d) inside the window\n", best.x - window.getX(), best.y - window.getY());
    std::printf ("pixels differing from the editor drawn off screen: %d (at most %d)\n", differing, maxDifferingPixels);
    std::printf ("pixels showing the TB-303 background sheet: %.1f %% (at least %.0f %%)\n", 100.0 * backgroundShare,
                 100.0 * minBackgroundShare);
    std::printf ("distinct colours: %d (at least %d)\n", (int) colours.size(), minDistinctColours);

    const bool ok = differing <= maxDifferingPixels && backgroundShare >= minBackgroundShare
                    && (int) colours.size() >= minDistinctColours;
    std::printf (ok ? "the panel is on screen\n" : "the window does not show the panel\n");
    return ok ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    return check (argc, argv);
}
