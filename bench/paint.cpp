// Cost of one repaint of the panel, the work the editor's 33 ms timer asks
// for on every tick: the median of many full paints into a window-sized
// image at 100 % and 200 % interface scale, in each skin with every section
// open, poly on, six keys lit and a hovered slider. Then the frame in which
// only the status text changed, once with its picture already cached (the
// usual case: a drag moves between values seen before) and once with a new
// text each frame (a rasterisation per paint).
//
// Build in a release configuration (the default here is RelWithDebInfo).

#include "../tests/TestHome.h"
#include "ZQ418Editor.h"
#include "ZQ418Processor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
struct Timing
{
    double median, p90;
};

Timing timeFrames (int frames, const std::function<void (int)>& frame)
{
    std::vector<double> ms;
    ms.reserve ((size_t) frames);
    for (int i = 0; i < frames; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        frame (i);
        const auto end = std::chrono::steady_clock::now();
        ms.push_back (std::chrono::duration<double, std::milli> (end - start).count());
    }
    std::sort (ms.begin(), ms.end());
    return { ms[ms.size() / 2], ms[(size_t) ((double) (ms.size() - 1) * 0.9)] };
}

void setPlain (ZQ418Processor& p, const char* id, float v)
{
    if (auto* param = p.parameters.getParameter (id))
        param->setValueNotifyingHost (param->convertTo0to1 (v));
}

// Paints the whole editor into a window-sized image as the window does: the
// scale is the context's transform.
struct Window
{
    ZQ418Editor& editor;
    float scale;
    juce::Image image;

    Window (ZQ418Editor& e, float s)
        : editor (e)
        , scale (s)
        , image (juce::Image::ARGB, juce::roundToInt (800.0f * s), juce::roundToInt (540.0f * s), true)
    {
    }

    void paint()
    {
        juce::Graphics g (image);
        if (scale != 1.0f)
            g.addTransform (juce::AffineTransform::scale (scale));
        editor.paintEntireComponent (g, true);
    }
};

void print (const char* what, Timing t)
{
    std::printf ("  %-48s median %7.3f ms   p90 %7.3f ms\n", what, t.median, t.p90);
}
} // namespace

int main()
{
    // The processor installs the factory presets into the user's documents
    // folder; keep that out of the real one.
    const TestHome home;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ZQ418Processor processor;
        ZQ418Editor editor (processor);

        for (const char* id : { "sec_lfo", "sec_vco", "sec_mixer", "sec_vcf", "sec_vca", "sec_env", "poly", "seq_on" })
            setPlain (processor, id, 1.0f);
        const int notes[] = { 40, 47, 52, 56, 59, 64 };
        for (size_t v = 0; v < 6; ++v)
            processor.voiceNotes[v].store (notes[v]);
        editor.hoverSlider = 9;
        editor.ledPhase = 0.2f;

        constexpr int frames = 400;
        const char* skins[] = { "MC-202", "Vadazav", "TB-303" };
        std::printf ("full paint of the panel (%d frames each)\n", frames);
        for (int skin = 0; skin < 3; ++skin)
        {
            setPlain (processor, "model", (float) skin);
            for (float scale : { 1.0f, 2.0f })
            {
                Window window (editor, scale);
                window.paint(); // the texts' pictures are made once
                const auto t = timeFrames (frames, [&] (int) { window.paint(); });
                char what[64];
                std::snprintf (what, sizeof (what), "%s at %.0f %%", skins[skin], scale * 100.0f);
                print (what, t);
            }
        }

        setPlain (processor, "model", 2.0f);
        Window window (editor, 1.0f);
        std::printf ("a frame in which only the status text changed (TB-303, 100 %%)\n");
        {
            const juce::String texts[] = { "VCF FREQ  5.10", "VCF FREQ  5.20" };
            for (const auto& text : texts)
            {
                editor.showStatus (text);
                window.paint();
            }
            print ("text already cached", timeFrames (frames,
                                                      [&] (int i)
                                                      {
                                                          editor.showStatus (texts[i % 2]);
                                                          window.paint();
                                                      }));
        }
        print ("new text, rasterised in this frame",
               timeFrames (frames,
                           [&] (int i)
                           {
                               editor.showStatus ("VCF FREQ  " + juce::String (i));
                               window.paint();
                           }));
    }
    return 0;
}
