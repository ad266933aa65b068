// The README's three panel pictures are snapshots of the editor itself, one
// representative state per skin (a factory preset loaded, a few keys lit).
// This test checks that docs/ still shows what the editor paints; with
// ZQ418_WRITE_PANEL_PICTURES set to a folder it writes the pictures there
// instead. From the repository root, after a build:
//
//   ZQ418_WRITE_PANEL_PICTURES=$PWD/docs build/tests/zq418_tests --gtest_filter='PanelPictures.*'

#include "ProcessorHarness.h"
#include "TestHome.h"
#include "ZQ418Editor.h"
#include "ZQ418Processor.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
struct PictureState
{
    const char* fileName;
    const char* preset; // sub-folder and name in the presets folder
    std::vector<std::pair<const char*, float>> changes;
    std::array<int, 6> voiceNotes;
    float ledPhase;
};

const PictureState pictureStates[] = {
    { "panel-mc202.png", "Monosynth/202 - Bender", { { "fx_on", 1.0f } }, { 52, -1, -1, -1, -1, -1 }, 0.2f },
    { "panel-vadazav.png", "Polysynth/BB - Dirty Chords", { { "sec_lfo", 1.0f } }, { 48, 51, 55, 58, 62, -1 }, 0.2f },
    { "panel-tb303.png",
      "Sequences/303 - Classic Acid",
      { { "sec_vcf", 1.0f }, { "sec_env", 1.0f }, { "sec_mixer", 1.0f } },
      { 45, -1, -1, -1, -1, -1 },
      0.7f },
};

juce::Image pictureOf (const PictureState& state, const TestHome& home)
{
    ZQ418Processor processor;
    const auto file = home.presetsFolder().getChildFile (juce::String (state.preset) + ".zq418preset");
    const auto xml = juce::parseXML (file);
    if (xml == nullptr)
        return {};
    processor.applyStateXml (*xml);
    for (auto [id, value] : state.changes)
        setParam (processor, id, value);
    for (size_t v = 0; v < state.voiceNotes.size(); ++v)
        processor.voiceNotes[v].store (state.voiceNotes[v]);

    ZQ418Editor editor (processor);
    editor.currentPresetName = file.getFileNameWithoutExtension();
    editor.ledPhase = state.ledPhase;
    return editor.createComponentSnapshot (editor.getLocalBounds());
}
} // namespace

TEST (PanelPictures, ReadmePicturesShowWhatTheEditorPaints)
{
    TestHome home;
    const char* writeTo = std::getenv ("ZQ418_WRITE_PANEL_PICTURES");
    const juce::File docs (writeTo != nullptr ? juce::String (writeTo) : juce::String (ZQ418_DOCS_DIR));

    for (const auto& state : pictureStates)
    {
        SCOPED_TRACE (state.fileName);
        const auto picture = pictureOf (state, home);
        ASSERT_TRUE (picture.isValid()) << state.preset;
        const auto file = docs.getChildFile (state.fileName);

        if (writeTo != nullptr)
        {
            file.deleteFile();
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (picture, out));
            continue;
        }

        const auto shipped = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (shipped.isValid()) << file.getFullPathName();
        ASSERT_EQ (shipped.getBounds(), picture.getBounds());
        int differing = 0;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                differing += shipped.getPixelAt (x, y) != picture.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << "docs/" << state.fileName
                                 << " is out of date; regenerate it with ZQ418_WRITE_PANEL_PICTURES";
    }
}
