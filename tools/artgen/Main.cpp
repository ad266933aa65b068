// zq418_artgen: draws the panel's sixteen sprite sheets into resources/ and
// the three preview pictures into docs/. Run from the repository root after
// building with -DZQ418_BUILD_TOOLS=ON (the fonts come first, since the
// previews use them):
//
//   /usr/bin/python3 tools/fonts/make_fonts.py resources
//   build/tools/artgen/zq418_artgen_artefacts/RelWithDebInfo/zq418_artgen resources docs
//
// Labels are set in DejaVu (Debian's fonts-dejavu-core), read from
// /usr/share/fonts/truetype/dejavu. Every output is the same byte for byte
// on every run.

#include "PanelPreview.h"

namespace
{
using namespace artgen;
using juce::File;
using juce::Image;

Image makeSheet (Sheet s)
{
    const auto& info = sheetInfo[s];
    return Image (info.hasAlpha ? Image::ARGB : Image::RGB, info.width, info.height, true);
}

Image panelSheet (Sheet s, int skin, const PanelState& st)
{
    auto img = makeSheet (s);
    paintPanel (img, skin, st);
    return img;
}

void capsAt (Image& img, int skin, int row)
{
    juce::Graphics g (img);
    for (int i = 0; i < numSliders; ++i)
        paintCap (g, skin, i, sliderDefs[i].x, row);
}

void handles (Image& img, int skin)
{
    juce::Graphics g (img);
    for (const auto& sw : switchDefs)
        paintHandle (g, skin, { sw.spriteX, sw.spriteY, sw.width, sw.height });
}

Image knobStrip (Sheet s, int skin)
{
    auto img = makeSheet (s);
    for (int f = 0; f < knobFrames; ++f)
    {
        Image frame (Image::RGB, knobSize, knobSize, true);
        {
            juce::Graphics fg (frame);
            paintKnobFrame (fg, skin, f);
        }
        juce::Graphics g (img);
        g.drawImageAt (frame, (f % knobFramesPerRow) * knobSize, (f / knobFramesPerRow) * knobSize);
    }
    return img;
}

void write (const Image& img, const File& f)
{
    f.deleteFile();
    juce::FileOutputStream os (f);
    if (!os.openedOk() || !juce::PNGImageFormat().writeImageToStream (img, os))
    {
        std::fprintf (stderr, "artgen: cannot write %s\n", f.getFullPathName().toRawUTF8());
        std::exit (1);
    }
}

PanelState closedState (int skin)
{
    PanelState st;
    if (skin != skinMC202)
        for (auto& o : st.open)
            o = false;
    return st;
}

PanelState litState()
{
    PanelState st;
    st.lit = true;
    return st;
}

juce::Typeface::Ptr face (const File& f)
{
    juce::MemoryBlock mb;
    if (!f.loadFileAsData (mb))
    {
        std::fprintf (stderr, "artgen: cannot read %s\n", f.getFullPathName().toRawUTF8());
        std::exit (1);
    }
    return juce::Typeface::createSystemTypefaceFor (mb.getData(), mb.getSize());
}

std::vector<PreviewState> previewStates()
{
    std::vector<PreviewState> v (3);
    const float sliderSets[3][numSliders] = {
        { 6, 2, 3, 4, 5, 10, 0, 7, 8, 5, 8, 6, 3, 5, 0, 6, 2, 4 },
        { 7, 0, 4, 2, 6, 8, 3, 5, 6, 4, 7, 9, 6, 3, 1, 7, 0, 3 },
        { 5, 3, 2, 1, 6, 0, 10, 3, 7, 3, 9, 7, 2, 4, 0, 5, 0, 2 },
    };
    const float knobSets[3][numKnobs] = {
        { 0.0f, 0.47f, 1.0f, 0.25f, 0.21f, 0.3f, 0.2f, 0.09f, 0.3f, 0.55f, 0.4f, 0.25f, 0.6f, 0.5f, 0.2f, 0.8f },
        { 0.27f, 0.6f, 0.47f, 0.5f, 0.21f, 0.5f, 0.35f, 0.73f, 0.7f, 0.3f, 0.6f, 0.35f, 0.4f, 0.7f, 0.3f, 0.75f },
        { 0.6f, 0.33f, 1.0f, 0.35f, 0.21f, 0.45f, 0.3f, 0.0f, 0.15f, 0.5f, 0.45f, 0.2f, 0.3f, 0.4f, 0.15f, 0.7f },
    };
    const char* lcd[3] = { "VCF FREQ  5.00", "POLY  ON  -  6 VOICES", "303 - Subtle Acc" };
    const int switches[3][numSwitches] = {
        { 1, 0, 0, 0, 1, 0, 0 },
        { 2, 1, 0, 0, 0, 1, 1 },
        { 0, 0, 0, 0, 1, 0, 2 },
    };
    const bool open[3][numSections] = {
        { true, true, true, true, true, true },
        { true, false, true, true, true, false },
        { false, true, true, true, false, true },
    };
    const char* seq[3][numSeqValueBoxes] = {
        { "8", "16", "50%", "1/16", "30", "20", "C" },
        { "10", "8", "75%", "1/16t", "50", "35", "A#" },
        { "6", "16", "60%", "1/16", "45", "30", "C" },
    };
    const int modes[3] = { 1, 5, 10 };
    const int pressed[3] = { -1, int (randomize), -1 };
    for (int s = 0; s < 3; ++s)
    {
        auto& st = v[(size_t) s];
        st.skin = s;
        std::copy (std::begin (sliderSets[s]), std::end (sliderSets[s]), st.sliders);
        std::copy (std::begin (knobSets[s]), std::end (knobSets[s]), st.knobs);
        std::copy (std::begin (switches[s]), std::end (switches[s]), st.switches);
        std::copy (std::begin (open[s]), std::end (open[s]), st.open);
        st.lcd = lcd[s];
        st.mode = modes[s];
        st.pressedButton = pressed[s];
        st.poly = s == 1;
        st.hoverSlider = s == 2 ? 10 : -1;
        st.litNotes = s == 1 ? std::vector<int>{ 48, 52, 55, 58, 60, 64 } : std::vector<int>{ s == 0 ? 43 : 37 };
        for (int b = 0; b < numSeqValueBoxes; ++b)
            st.seqTexts[b] = seq[s][b];
    }
    return v;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    const File cwd = File::getCurrentWorkingDirectory();
    const File resources = cwd.getChildFile (argc > 1 ? argv[1] : "resources");
    const File docs = cwd.getChildFile (argc > 2 ? argv[2] : "docs");
    const File dejavu ("/usr/share/fonts/truetype/dejavu");

    auto& tf = typefaces();
    tf.bold = face (dejavu.getChildFile ("DejaVuSans-Bold.ttf"));
    tf.condensedBold = face (dejavu.getChildFile ("DejaVuSansCondensed-Bold.ttf"));
    tf.oblique = face (dejavu.getChildFile ("DejaVuSans-BoldOblique.ttf"));
    tf.lcd = face (resources.getChildFile ("lcdfont.ttf"));
    tf.segment = face (resources.getChildFile ("d808.ttf"));

    Image sheets[numSheets];

    // MC-202: one look, no sections.
    sheets[base202] = panelSheet (base202, skinMC202, PanelState{});
    sheets[active202] = panelSheet (active202, skinMC202, litState());
    sheets[caps] = makeSheet (caps);
    handles (sheets[caps], skinMC202);
    sheets[capstop] = makeSheet (capstop);
    capsAt (sheets[capstop], skinMC202, capRowMC202);

    // TB-303: one opaque sheet carries lit states, open headers, caps and handles.
    sheets[base303] = panelSheet (base303, skinTB303, closedState (skinTB303));
    sheets[active303] = panelSheet (active303, skinTB303, litState());
    capsAt (sheets[active303], skinTB303, capRowOther);
    handles (sheets[active303], skinTB303);
    sheets[overlay303] = panelSheet (overlay303, skinTB303, PanelState{});

    // Vadazav.
    sheets[bbskin] = panelSheet (bbskin, skinVadazav, closedState (skinVadazav));
    sheets[bbstates] = panelSheet (bbstates, skinVadazav, litState());
    sheets[bbopen] = panelSheet (bbopen, skinVadazav, PanelState{});
    sheets[bbctrl] = makeSheet (bbctrl);
    capsAt (sheets[bbctrl], skinVadazav, capRowOther);
    handles (sheets[bbctrl], skinVadazav);

    sheets[knobs202] = knobStrip (knobs202, skinMC202);
    sheets[knobs303] = knobStrip (knobs303, skinTB303);
    sheets[bbknob] = knobStrip (bbknob, skinVadazav);

    sheets[kaomoji] = makeSheet (kaomoji);
    {
        juce::Graphics g (sheets[kaomoji]);
        for (int m = 1; m <= numKaomoji; ++m)
            paintFace (g, m, 0, kaomojiHeight * (m - 1));
    }

    sheets[pbv2] = makeSheet (pbv2);
    {
        juce::Graphics g (sheets[pbv2]);
        for (int skin = 0; skin < numSkins; ++skin)
            for (int row = 0; row < 2; ++row)
                paintPolyBadge (g, skin, row == polyRowOn, polyColumn[skin] * polyFrameWidth, row * polyFrameHeight);
    }

    for (int s = 0; s < numSheets; ++s)
        write (sheets[s], resources.getChildFile (sheetInfo[s].fileName));

    // Previews from the sheets as written, decoded again like the editor does.
    Image decoded[numSheets];
    for (int s = 0; s < numSheets; ++s)
        decoded[s] = juce::ImageFileFormat::loadFrom (resources.getChildFile (sheetInfo[s].fileName));
    const juce::Font lcdFont = juce::Font (tf.lcd).withHeight (20.0f);
    const juce::Font smallFont = juce::Font (tf.segment).withHeight (16.0f);
    const char* previewNames[3] = { "panel-mc202.png", "panel-vadazav.png", "panel-tb303.png" };
    docs.createDirectory();
    for (const auto& st : previewStates())
        write (composePreview (decoded, st, lcdFont, smallFont), docs.getChildFile (previewNames[st.skin]));
    return 0;
}
