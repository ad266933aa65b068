// zq418_artgen: draws the panel's sixteen sprite sheets into resources/. Run
// from the repository root after building with -DZQ418_BUILD_TOOLS=ON:
//
//   build/tools/artgen/zq418_artgen_artefacts/RelWithDebInfo/zq418_artgen resources
//
// The README's panel pictures are snapshots of the editor itself, made by the
// test suite (tests/PanelPicturesTest.cpp) once the new sheets are built in.
//
// Labels are set in DejaVu (Debian's fonts-dejavu-core), read from
// /usr/share/fonts/truetype/dejavu. Every output is the same byte for byte
// on every run.

#include "ArtStyle.h"

namespace
{
using namespace artgen;
using juce::File;
using juce::Image;

Image makeSheet (Sheet s)
{
    const auto& info = sheetInfo[s];
    // The sheet's size and pixel format come from sheetInfo. The cleared image starts fully
    // transparent for ARGB sheets and black for RGB ones.
    return Image (info.hasAlpha ? Image::ARGB : Image::RGB, info.width, info.height, true);
}

Image panelSheet (Sheet s, int skin, const PanelState& st)
{
    auto img = makeSheet (s);
    paintPanel (img, skin, st);
    return img;
}

// Every slider's cap is drawn at its own panel x and at the given row y, so the cap sheets keep
// the panel's horizontal layout.
void capsAt (Image& img, int skin, int row)
{
    juce::Graphics g (img);
    for (int i = 0; i < numSliders; ++i)
        paintCap (g, skin, i, sliderDefs[i].x, row);
}

// Handles go at each switch's sprite position, not at its place on the panel.
void handles (Image& img, int skin)
{
    juce::Graphics g (img);
    for (const auto& sw : switchDefs)
        paintHandle (g, skin, { sw.spriteX, sw.spriteY, sw.width, sw.height });
}

// Each frame is painted alone into a knobSize square and then copied into the grid at column f %
// knobFramesPerRow and row f / knobFramesPerRow. A knob's drawing therefore cannot spill into its
// neighbours.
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
    // The old file is deleted first because juce::FileOutputStream opens an existing file at its
    // end and would append to it. Any failure to open or encode ends the run with status 1.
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
    // MC-202 sheets keep every section open, since that skin has no section buttons. Every other
    // skin closes all six.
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
    // The font is built from the file's bytes in memory. A file that cannot be read ends the run.
    return juce::Typeface::createSystemTypefaceFor (mb.getData(), mb.getSize());
}

} // namespace

int main (int argc, char** argv)
{
    // The GUI initialiser must stay alive while JUCE's graphics and typeface code is in use.
    juce::ScopedJuceInitialiser_GUI juceInit;
    const File cwd = File::getCurrentWorkingDirectory();
    // The output folder is relative to the working directory and defaults to "resources".
    const File resources = cwd.getChildFile (argc > 1 ? argv[1] : "resources");
    const File dejavu ("/usr/share/fonts/truetype/dejavu");

    // The typefaces are set before any painting, because the label and title fonts are built from
    // them.
    auto& tf = typefaces();
    tf.bold = face (dejavu.getChildFile ("DejaVuSans-Bold.ttf"));
    tf.condensedBold = face (dejavu.getChildFile ("DejaVuSansCondensed-Bold.ttf"));
    tf.oblique = face (dejavu.getChildFile ("DejaVuSans-BoldOblique.ttf"));

    Image sheets[numSheets];

    // MC-202: one look, no sections.
    sheets[base202] = panelSheet (base202, skinMC202, PanelState{});
    sheets[active202] = panelSheet (active202, skinMC202, litState());
    // The caps sheet holds only the MC-202 handles. Its caps go on the separate capstop sheet, at
    // capRowMC202.
    sheets[caps] = makeSheet (caps);
    handles (sheets[caps], skinMC202);
    sheets[capstop] = makeSheet (capstop);
    capsAt (sheets[capstop], skinMC202, capRowMC202);

    // TB-303: one opaque sheet carries lit states, open headers, caps and handles.
    sheets[base303] = panelSheet (base303, skinTB303, closedState (skinTB303));
    sheets[active303] = panelSheet (active303, skinTB303, litState());
    // The TB-303 caps and handles are drawn over the lit panel picture on the same sheet.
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
        // Each skin's off and on badges go in that skin's polyColumn, one frame per row. The row
        // equal to polyRowOn gets the lit badge.
        for (int skin = 0; skin < numSkins; ++skin)
            for (int row = 0; row < 2; ++row)
                paintPolyBadge (g, skin, row == polyRowOn, polyColumn[skin] * polyFrameWidth, row * polyFrameHeight);
    }

    // Files are written in Sheet order after every sheet is drawn. A failed write stops the run at
    // once, and the files already written stay.
    for (int s = 0; s < numSheets; ++s)
        write (sheets[s], resources.getChildFile (sheetInfo[s].fileName));
    return 0;
}
