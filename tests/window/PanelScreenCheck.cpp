// Checks a screenshot of the standalone program's window: somewhere inside
// the window's rectangle the panel must be on screen as the editor draws it
// off screen (a new processor, the default preset, the given UI size), and
// the picture must be the real panel, showing the TB-303 skin's background
// sheet.
//
//   zq418_panel_screen_check <screen.png> <x> <y> <width> <height> <percent> <out folder>
// writes editor.png (the off-screen drawing), window.png (the panel as found
// on screen) and difference.png (differing pixels in red) to the out folder,
// prints its figures and exits with 0 when the panel is there.
//
//   zq418_panel_screen_check --settings <file> <percent>
// writes a standalone settings file whose saved state has that UI size.

#include "BinaryData.h"
#include "PanelTables.h"
#include "ZQ418Editor.h"
#include "ZQ418Processor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>

namespace
{
using zq418::panel::panelHeight;
using zq418::panel::panelWidth;

// Two colours that differ by more than this in a channel are different
// pixels; the screen is 24-bit and both sides are JUCE's software renderer.
constexpr int channelTolerance = 24;
// The LFO light blinks (8 x 9 pixels) and nothing else on a new panel moves:
// a tenth of a percent (of the panel at 100 %) leaves room for it and for
// nothing like a wrong picture.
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

int countDifferences (const juce::Image& screen, juce::Point<int> origin, const juce::Image& panel, int stride)
{
    int differing = 0;
    for (int y = 0; y < panel.getHeight(); y += stride)
        for (int x = 0; x < panel.getWidth(); x += stride)
            if (!samePixel (screen.getPixelAt (origin.x + x, origin.y + y), panel.getPixelAt (x, y)))
                ++differing;
    return differing;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

// What the standalone program keeps between runs: its last state.
int writeSettings (const juce::File& file, int percent)
{
    ZQ418Processor processor;
    processor.uiScalePercent = percent;
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    file.getParentDirectory().createDirectory();
    juce::PropertiesFile settings (file, {});
    settings.setValue ("filterState", state.toBase64Encoding());
    return settings.save() ? 0 : 1;
}

int check (const juce::File& screenFile, juce::Rectangle<int> window, int percent, const juce::File& out)
{
    const auto screen = juce::ImageFileFormat::loadFrom (screenFile);
    out.createDirectory();
    if (!screen.isValid())
    {
        std::printf ("cannot read the screenshot %s\n", screenFile.getFullPathName().toRawUTF8());
        return 1;
    }

    ZQ418Processor processor;
    processor.uiScalePercent = percent;
    std::unique_ptr<ZQ418Editor> editor (static_cast<ZQ418Editor*> (processor.createEditorIfNeeded()));
    const float scale = (float) percent / 100.0f;
    const auto panel = editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
    writePng (panel, out.getChildFile ("editor.png"));
    const int width = panel.getWidth(), height = panel.getHeight();

    const auto area = window.getIntersection (screen.getBounds());
    std::printf ("window %d x %d at (%d, %d); panel at %d %% is %d x %d\n", window.getWidth(), window.getHeight(),
                 window.getX(), window.getY(), percent, width, height);
    if (area.getWidth() < width || area.getHeight() < height)
    {
        std::printf ("the window on screen is smaller than the panel\n");
        return 1;
    }

    // The panel's place inside the window (below the title bar, inside the
    // frame) is found rather than assumed: the best place on a coarse grid.
    juce::Point<int> best;
    int bestCoarse = std::numeric_limits<int>::max();
    for (int top = area.getY(); top + height <= area.getBottom(); ++top)
        for (int left = area.getX(); left + width <= area.getRight(); ++left)
        {
            const int d = countDifferences (screen, { left, top }, panel, 7);
            if (d < bestCoarse)
            {
                bestCoarse = d;
                best = { left, top };
            }
        }
    const auto onScreen = screen.getClippedImage ({ best.x, best.y, width, height }).createCopy();
    writePng (onScreen, out.getChildFile ("window.png"));

    juce::Image difference (juce::Image::RGB, width, height, true);
    int differing = 0;
    std::set<juce::uint32> colours;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto c = onScreen.getPixelAt (x, y);
            colours.insert (c.getARGB() & 0xffffffu);
            const bool same = samePixel (c, panel.getPixelAt (x, y));
            differing += same ? 0 : 1;
            difference.setPixelAt (x, y, same ? c.withMultipliedBrightness (0.3f) : juce::Colours::red);
        }
    writePng (difference, out.getChildFile ("difference.png"));

    // Each pixel of the sheet against the screen pixel at the middle of its
    // scaled footprint (the panel draws its sprites with the nearest pixel).
    const auto background = juce::ImageCache::getFromMemory (BinaryData::base303_png, BinaryData::base303_pngSize);
    int backgroundPixels = 0;
    for (int y = 0; y < panelHeight; ++y)
        for (int x = 0; x < panelWidth; ++x)
        {
            const auto c = onScreen.getPixelAt ((int) (((float) x + 0.5f) * scale), (int) (((float) y + 0.5f) * scale));
            if (c == background.getPixelAt (x, y).withAlpha ((juce::uint8) 0xff))
                ++backgroundPixels;
        }
    const double backgroundShare = (double) backgroundPixels / (panelWidth * panelHeight);
    const int maxDiffering = (int) ((double) maxDifferingPixels * scale * scale);

    std::printf ("panel found at (%d, %d) inside the window\n", best.x - window.getX(), best.y - window.getY());
    std::printf ("pixels differing from the editor drawn off screen: %d (at most %d)\n", differing, maxDiffering);
    std::printf ("pixels showing the TB-303 background sheet: %.1f %% (at least %.0f %%)\n", 100.0 * backgroundShare,
                 100.0 * minBackgroundShare);
    std::printf ("distinct colours: %d (at least %d)\n", (int) colours.size(), minDistinctColours);

    const bool ok = differing <= maxDiffering && backgroundShare >= minBackgroundShare
                    && (int) colours.size() >= minDistinctColours;
    std::printf (ok ? "the panel is on screen\n" : "the window does not show the panel\n");
    return ok ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    if (argc == 4 && juce::String (argv[1]) == "--settings")
        return writeSettings (juce::File (argv[2]), std::atoi (argv[3]));
    if (argc == 8)
        return check (juce::File (argv[1]),
                      { std::atoi (argv[2]), std::atoi (argv[3]), std::atoi (argv[4]), std::atoi (argv[5]) },
                      std::atoi (argv[6]), juce::File (argv[7]));
    std::fprintf (stderr,
                  "usage: %s <screen.png> <x> <y> <width> <height> <percent> <out folder>\n"
                  "       %s --settings <file> <percent>\n",
                  argv[0], argv[0]);
    return 2;
}
