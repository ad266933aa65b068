/*
 * Tests of the editor's preset browser: building the presets menu from a file list, acting on a
 * menu result against a list captured earlier, stepping through presets, refusing files the reader
 * rejects, and saving. Each test builds a BrowserRig and then writes or deletes preset files under
 * the presets folder. It calls one editor method and reads back "vcf_freq", currentPresetName,
 * statusText and statusTicks. A distinct "vcf_freq" mark in each written file shows which file, if
 * any, was loaded. describeMenu flattens a juce::PopupMenu into text lines, so a whole menu
 * compares as one vector of strings.
 */
#include "PresetLibrary.h"
#include "ProcessorHarness.h"
#include "TestHome.h"
#include "ZQ418Editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A menu as text, one line per entry: "[id] text", "*" after the id when
// ticked, "(off)" when disabled, "----" for a separator, "> title" for a
// sub-menu with its items indented below it.
void describeMenu (const juce::PopupMenu& menu, std::vector<std::string>& lines, const std::string& indent = {})
{
    // Walks one menu level in item order; each sub-menu is reached by the recursion below, its
    // lines indented by two more spaces than its title.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        std::string line = indent;
        if (item.isSeparator)
            line += "----";
        else if (item.subMenu != nullptr)
            line += "> " + item.text.toStdString();
        else
            line += "[" + std::to_string (item.itemID) + "]" + (item.isTicked ? "* " : " ") + item.text.toStdString();
        // Separators skip the enabled check, so a "----" line never gains " (off)".
        if (!item.isSeparator && !item.isEnabled)
            line += " (off)";
        // A sub-menu title carries no id and so no "*" marker, so a ticked sub-menu is shown with
        // a " (ticked)" suffix instead.
        if (item.subMenu != nullptr && item.isTicked)
            line += " (ticked)";
        lines.push_back (line);
        // Recursing right after pushing the title keeps a sub-menu's items directly under its "> "
        // line, in the same order as in the menu.
        if (item.subMenu != nullptr)
            describeMenu (*item.subMenu, lines, indent + "  ");
    }
}

// Starts the walk at the top level with no indent and returns the collected lines.
std::vector<std::string> describeMenu (const juce::PopupMenu& menu)
{
    std::vector<std::string> lines;
    describeMenu (menu, lines);
    return lines;
}

// The presets folder with only its three empty sub-folders left.
juce::File emptiedPresetsFolder()
{
    // Deletes what listPresetFiles finds, so a menu or step that lists the folder afterwards sees
    // just the files the current case writes.
    const auto folder = locateUserPresetFolder();
    for (const auto& f : listPresetFiles (folder))
        f.deleteFile();
    return folder;
}

// A small preset naming one parameter: loading it is seen in "vcf_freq".
void writeMarkedPreset (const juce::File& file, float vcfFreq)
{
    // The parent is created first so that a path such as "alpha/x" works when that sub-folder does
    // not exist yet.
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PARAMS><PARAM id=\"vcf_freq\" value=\""
                          + juce::String (vcfFreq) + "\"/></PARAMS>\r\n");
}

// Presets at these paths below the folder, each marked with 1 + its place in
// the given order / 10, so the value tells which file was loaded.
void writeMarkedPresets (const juce::File& folder, const std::vector<std::string>& paths)
{
    // The mark is 1 + index / 10, so paths { A, B, C } get 1.0, 1.1 and 1.2, and a fourth path
    // would get 1.3.
    for (size_t i = 0; i < paths.size(); ++i)
        writeMarkedPreset (folder.getChildFile (paths[i] + ".zq418preset"), 1.0f + (float) i / 10.0f);
}

// Lies outside every mark the tests write (1.0 to 1.3 and 7.0), so reading it back after an action
// means no preset was loaded.
constexpr float untouchedFreq = 9.5f;

// Members are built in declaration order, so home exists before the processor and editor and is
// destroyed after them.
struct BrowserRig
{
    TestHome home;
    ZQ418Processor processor;
    ZQ418Editor editor{ processor };

    BrowserRig()
    {
        // Clears the status after construction, so the tests that expect an empty status and zero
        // ticks see only what the call under test sets.
        setParam (processor, "vcf_freq", untouchedFreq);
        editor.statusText = {};
        editor.statusTicks = 0;
    }
};
} // namespace

TEST (PresetBrowser, FactoryMenuHasTheThreeSubMenusAndTicksTheDefault)
{
    BrowserRig rig;
    const auto files = listPresetFiles (ZQ418Editor::getUserPresetFolder());
    // 42 files is 8 + 5 + 29, the sizes of the three groups checked below.
    ASSERT_EQ (files.size(), 42);
    const auto lines = describeMenu (rig.editor.buildPresetsMenu (files));

    std::vector<std::string> expected{ "[1] Save preset...", "----" };
    const char* groups[]{ "Monosynth", "Polysynth", "Sequences" };
    const int sizes[]{ 8, 5, 29 };
    // Preset item ids start at 100 and count up across the sub-menus in list order, so id - 100
    // indexes the file list.
    int id = 100;
    for (int g = 0; g < 3; ++g)
    {
        expected.push_back (std::string ("> ") + groups[g]);
        for (int i = 0; i < sizes[g]; ++i, ++id)
        {
            const auto name = files[id - 100].getFileNameWithoutExtension().toStdString();
            EXPECT_EQ (files[id - 100].getParentDirectory().getFileName(), groups[g]);
            // Only id 129 is ticked: files[29], whose name is checked to be "303 - Subtle Acc",
            // the same name the other tests expect currentPresetName to hold by default.
            expected.push_back ("  [" + std::to_string (id) + "]" + (id == 129 ? "* " : " ") + name);
        }
    }
    EXPECT_EQ (lines, expected);
    EXPECT_EQ (files[29].getFileNameWithoutExtension(), "303 - Subtle Acc");
}

TEST (PresetBrowser, MenuStructure)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> paths; // below the presets folder, without extension
        juce::String currentName;
        std::vector<std::string> expected;
    };
    const Case cases[]{
        { "an empty folder has no separator", {}, "303 - Subtle Acc", { "[1] Save preset..." } },
        { "a preset of the folder itself comes after the sub-menus",
          { "Mine", "Monosynth/Lead" },
          "Mine",
          { "[1] Save preset...", "----", "> Monosynth", "  [100] Lead", "[101]* Mine" } },
        { "names order without regard to case; ticks compare with it",
          { "Sequences/b2", "Sequences/B1", "Sequences/a3", "alpha/x", "zed", "Apple" },
          "b1",
          { "[1] Save preset...", "----", "> alpha", "  [100] x", "> Sequences", "  [101] a3", "  [102] B1",
            "  [103] b2", "[104] Apple", "[105] zed" } },
        { "a folder inside a sub-folder is not listed",
          { "Sequences/Deep/Hidden", "Sequences/Shown" },
          "Hidden",
          { "[1] Save preset...", "----", "> Sequences", "  [100] Shown" } },
        { "the same name in two folders is ticked in both",
          { "Sequences/Twin", "Monosynth/Twin", "Polysynth/Other" },
          "Twin",
          { "[1] Save preset...", "----", "> Monosynth", "  [100]* Twin", "> Polysynth", "  [101] Other", "> Sequences",
            "  [102]* Twin" } },
        { "sub-folders differing only in case are one group",
          { "Bass/one", "bass/two" },
          "",
          { "[1] Save preset...", "----", "> Bass", "  [100] one", "  [101] two" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BrowserRig rig;
        const auto folder = emptiedPresetsFolder();
        writeMarkedPresets (folder, c.paths);
        rig.editor.currentPresetName = c.currentName;
        // The menu is built from a fresh listing of the emptied folder, after currentPresetName is
        // set, since the ticks are compared against that name.
        EXPECT_EQ (describeMenu (rig.editor.buildPresetsMenu (listPresetFiles (folder))), c.expected);
    }
}

// A result picks captured[result - 100]; each case outside 100 to 102, including 0 and negative
// ids, leaves the parameter, the name and the status as they were.
TEST (PresetBrowser, MenuResults)
{
    struct Case
    {
        const char* name;
        int result;
        float expectedFreq; // untouchedFreq when nothing loads
        juce::String expectedName;
        juce::String expectedStatus;
    };
    // The captured list is A, B, C (marked 1.0, 1.1, 1.2); after it was
    // captured, "0 First" was added in front of it.
    const Case cases[]{
        { "first preset", 100, 1.0f, "A", "LOADED  A" },
        { "last preset", 102, 1.2f, "C", "LOADED  C" },
        { "dismissed", 0, untouchedFreq, "303 - Subtle Acc", "" },
        { "below the presets", 99, untouchedFreq, "303 - Subtle Acc", "" },
        { "past the captured list", 103, untouchedFreq, "303 - Subtle Acc", "" },
        { "an unknown id", 2, untouchedFreq, "303 - Subtle Acc", "" },
        { "a negative id", -1, untouchedFreq, "303 - Subtle Acc", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BrowserRig rig;
        const auto folder = emptiedPresetsFolder();
        writeMarkedPresets (folder, { "Sequences/A", "Sequences/B", "Sequences/C" });
        const auto captured = listPresetFiles (folder);
        // "0 First" sorts ahead of A, so a fresh listing would shift every index by one; results
        // 100 and 102 still loading A and C shows that the captured list decides.
        writeMarkedPreset (folder.getChildFile ("Sequences/0 First.zq418preset"), 7.0f);

        rig.editor.handlePresetMenuResult (c.result, captured);
        EXPECT_FLOAT_EQ (plain (rig.processor, "vcf_freq"), c.expectedFreq);
        EXPECT_EQ (rig.editor.currentPresetName, c.expectedName);
        EXPECT_EQ (rig.editor.statusText, c.expectedStatus);
        // The status lifetime is set only together with a status text; an empty status keeps the
        // ticks at 0.
        EXPECT_EQ (rig.editor.statusTicks, c.expectedStatus.isEmpty() ? 0 : ZQ418Editor::statusLifetimeTicks);
    }
}

TEST (PresetBrowser, AFileDeletedWhileTheMenuWasOpenLoadsNothing)
{
    BrowserRig rig;
    const auto folder = emptiedPresetsFolder();
    writeMarkedPresets (folder, { "Gone" });
    const auto captured = listPresetFiles (folder);
    // The file is still in the captured list but no longer on disk, so result 100 points at a file
    // that is gone.
    captured[0].deleteFile();

    rig.editor.handlePresetMenuResult (100, captured);
    EXPECT_FLOAT_EQ (plain (rig.processor, "vcf_freq"), untouchedFreq);
    EXPECT_EQ (rig.editor.currentPresetName, "303 - Subtle Acc");
    EXPECT_TRUE (rig.editor.statusText.isEmpty());
}

// The start is the entry in a fresh listing whose name matches currentPresetName exactly; the step
// moves from it and wraps at either end.
TEST (PresetBrowser, Stepping)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> paths;
        std::vector<std::string> corrupt; // written as text that does not parse
        juce::String startName;
        int step;
        float expectedFreq; // the loaded file's mark, untouchedFreq for none
        juce::String expectedName;
        juce::String expectedStatus;
    };
    // List order below: Monosynth/A, Monosynth/B, Sequences/C (marks 1.0 .. 1.2
    // follow the order of paths).
    const std::vector<std::string> abc{ "Monosynth/A", "Monosynth/B", "Sequences/C" };
    // In the Twin case the later Twin is Sequences/Twin at index 2, so stepping +1 reaches
    // Sequences/Y at index 3, whose mark is 1.0 + 3 / 10 = 1.3.
    const Case cases[]{
        { "down from the middle", abc, {}, "B", +1, 1.2f, "C", "LOADED  C" },
        { "up from the middle", abc, {}, "B", -1, 1.0f, "A", "LOADED  A" },
        { "down from the last wraps to the first", abc, {}, "C", +1, 1.0f, "A", "LOADED  A" },
        { "up from the first wraps to the last", abc, {}, "A", -1, 1.2f, "C", "LOADED  C" },
        { "an unknown name steps down to the first", abc, {}, "Nowhere", +1, 1.0f, "A", "LOADED  A" },
        { "an unknown name steps up to the last", abc, {}, "Nowhere", -1, 1.2f, "C", "LOADED  C" },
        { "a name in the wrong case is not found", abc, {}, "b", +1, 1.0f, "A", "LOADED  A" },
        { "the later of two equal names is the start",
          { "Monosynth/Twin", "Monosynth/X", "Sequences/Twin", "Sequences/Y" },
          {},
          "Twin",
          +1,
          1.3f,
          "Y",
          "LOADED  Y" },
        { "an empty folder says so", {}, {}, "A", +1, untouchedFreq, "A", "NO PRESETS SAVED" },
        { "a corrupt file next in line loads nothing",
          { "Monosynth/A", "Sequences/C" },
          { "Monosynth/B" },
          "A",
          +1,
          untouchedFreq,
          "A",
          "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BrowserRig rig;
        const auto folder = emptiedPresetsFolder();
        writeMarkedPresets (folder, c.paths);
        for (const auto& path : c.corrupt)
            folder.getChildFile (path + ".zq418preset").replaceWithText ("<PARAMS><PARAM id=\"vcf_freq\"");
        rig.editor.currentPresetName = c.startName;

        rig.editor.stepPreset (c.step);
        EXPECT_FLOAT_EQ (plain (rig.processor, "vcf_freq"), c.expectedFreq);
        EXPECT_EQ (rig.editor.currentPresetName, c.expectedName);
        EXPECT_EQ (rig.editor.statusText, c.expectedStatus);

        // The name stayed, so stepping again tries the same file again.
        if (!c.corrupt.empty())
        {
            rig.editor.stepPreset (c.step);
            EXPECT_EQ (rig.editor.currentPresetName, c.startName);
            EXPECT_FLOAT_EQ (plain (rig.processor, "vcf_freq"), untouchedFreq);
        }
    }
}

TEST (PresetBrowser, LoadingRefusesFilesTheSafeReaderRefuses)
{
    BrowserRig rig;
    const auto folder = emptiedPresetsFolder();

    // Deep nesting would run the recursive parser out of stack; a document
    // type could expand entities into markup.
    juce::String deep;
    // 5000 opened "<a>" tags and none closed, enough depth to test the refusal of deep nesting.
    for (int i = 0; i < 5000; ++i)
        deep << "<a>";
    const juce::String doctype = "<?xml version=\"1.0\"?><!DOCTYPE PARAMS [<!ENTITY x \"1\">]>"
                                 "<PARAMS><PARAM id=\"vcf_freq\" value=\"2.0\"/></PARAMS>";
    const struct
    {
        const char* name;
        juce::String text;
    } cases[]{ { "Deep", deep }, { "Doctype", doctype } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (juce::String (c.name) + ".zq418preset");
        file.replaceWithText (c.text);
        // The editor's name and status stay as they were on each refusal, as they would if the
        // file had not been chosen.
        rig.editor.loadPresetFile (file);
        EXPECT_FLOAT_EQ (plain (rig.processor, "vcf_freq"), untouchedFreq);
        EXPECT_EQ (rig.editor.currentPresetName, "303 - Subtle Acc");
        EXPECT_TRUE (rig.editor.statusText.isEmpty());
    }

    // A file far above any preset's size is not read at all.
    const auto huge = folder.getChildFile ("Huge.zq418preset");
    {
        juce::FileOutputStream out (huge);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PARAMS><PARAM id=\"vcf_freq\" value=\"2.0\"/>";
        // The padding alone is maxPresetFileBytes spaces, so with the declaration and the tags the
        // file is larger than the limit.
        out.writeRepeatedByte (' ', (size_t) maxPresetFileBytes);
        out << "</PARAMS>\r\n";
    }
    rig.editor.loadPresetFile (huge);
    EXPECT_FLOAT_EQ (plain (rig.processor, "vcf_freq"), untouchedFreq);
    EXPECT_TRUE (rig.editor.statusText.isEmpty());
}

TEST (PresetBrowser, Saving)
{
    struct Case
    {
        const char* name;
        const char* chosen;  // below the presets folder
        const char* written; // the file that must hold the preset
        juce::String expectedName;
        juce::String expectedStatus;
    };
    // The expected name is the file name without its extension, and the status is "SAVED  "
    // followed by that name in upper case.
    const Case cases[]{
        { "a typed extension is replaced", "Bass.txt", "Bass.zq418preset", "Bass", "SAVED  BASS" },
        { "no extension gets one", "Sequences/Lead", "Sequences/Lead.zq418preset", "Lead", "SAVED  LEAD" },
        { "only the last extension is replaced", "My.Patch", "My.zq418preset", "My", "SAVED  MY" },
        { "an existing preset is replaced", "Sequences/303 - Subtle Acc.zq418preset",
          "Sequences/303 - Subtle Acc.zq418preset", "303 - Subtle Acc", "SAVED  303 - SUBTLE ACC" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BrowserRig rig;
        const auto folder = ZQ418Editor::getUserPresetFolder();
        const auto chosen = folder.getChildFile (c.chosen);
        const auto written = folder.getChildFile (c.written);

        rig.editor.savePresetToFile (chosen);
        EXPECT_EQ (rig.editor.currentPresetName, c.expectedName);
        EXPECT_EQ (rig.editor.statusText, c.expectedStatus);
        EXPECT_EQ (rig.editor.statusTicks, ZQ418Editor::statusLifetimeTicks);
        if (chosen != written)
        {
            // Replacing the extension must not also create a file at the chosen path.
            EXPECT_FALSE (chosen.exists());
        }

        // The file holds exactly the state, whatever was there before.
        const auto state = rig.processor.createStateXml();
        // Compared as text against a fresh createStateXml, so whatever the file held before the
        // save is overwritten.
        EXPECT_EQ (written.loadFileAsString(), state->toString());
        // The search is recursive below the presets folder, so no file with "_temp" in its name
        // may be left anywhere under it.
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, true, "*_temp*").size(), 0);
    }
}

TEST (PresetBrowser, AFailedSaveChangesNothing)
{
    BrowserRig rig;
    const auto folder = ZQ418Editor::getUserPresetFolder();
    // A path under a regular file cannot be written, even as root.
    const auto blocker = folder.getChildFile ("NotAFolder");
    blocker.replaceWithText ("just a file");

    // The target's parent is a regular file, so the write must fail; name, status and ticks stay
    // unchanged and the blocker keeps its text.
    rig.editor.savePresetToFile (blocker.getChildFile ("Bass.zq418preset"));
    EXPECT_EQ (rig.editor.currentPresetName, "303 - Subtle Acc");
    EXPECT_TRUE (rig.editor.statusText.isEmpty());
    EXPECT_EQ (rig.editor.statusTicks, 0);
    EXPECT_EQ (blocker.loadFileAsString(), "just a file");
}

TEST (PresetBrowser, ACancelledDialogSavesNothing)
{
    BrowserRig rig;
    const auto folder = ZQ418Editor::getUserPresetFolder();
    const auto before = listPresetFiles (folder);

    // A chooser that never ran has no result, as after a cancel.
    auto chooser = makeSavePresetChooser (folder.getChildFile ("MyPatch.zq418preset"));
    ASSERT_NE (chooser, nullptr);
    // The result of a chooser that never ran is a default juce::File, the same value a cancel
    // leaves.
    EXPECT_EQ (chooser->getResult(), juce::File());
    rig.editor.savePresetFromChooser (*chooser);

    EXPECT_EQ (listPresetFiles (folder), before);
    EXPECT_FALSE (folder.getChildFile ("MyPatch.zq418preset").exists());
    EXPECT_EQ (rig.editor.currentPresetName, "303 - Subtle Acc");
    EXPECT_TRUE (rig.editor.statusText.isEmpty());
}

TEST (PresetBrowser, ASavedPresetKeepsTheFileLayoutAndLoadsBackWhole)
{
    BrowserRig rig;
    auto& p = rig.processor;

    // Every parameter away from its default, banks of our own, a scale.
    ASSERT_EQ (p.getParameters().size(), 55);
    // Value k = (37 i) mod 55 with 37 and 55 coprime, so the 55 parameters get 55 different k from
    // 0 to 54. For example, i = 1 gives 0.13 + 0.7 x 37 / 55, about 0.601.
    int i = 0;
    for (auto* param : p.getParameters())
        param->setValueNotifyingHost (0.13f + 0.7f * (float) ((i++ * 37) % 55) / 55.0f);
    PatternBankBlob banks;
    // Each byte is b x 7 + 3 cut to 8 bits, a known pattern that round-trips through Base64.
    for (size_t b = 0; b < banks.size(); ++b)
        banks[b] = (std::uint8_t) (b * 7 + 3);
    juce::XmlElement crafted ("PARAMS");
    crafted.setAttribute ("banks", juce::Base64::toBase64 (banks.data(), banks.size()));
    crafted.setAttribute ("ui_scale", 150);
    p.applyStateXml (crafted);
    // Checks that the crafted banks took effect before saving, so the later comparison of banks
    // means something.
    ASSERT_EQ (p.copyNewestBanks(), banks);

    const auto file = ZQ418Editor::getUserPresetFolder().getChildFile ("Round Trip.zq418preset");
    rig.editor.savePresetToFile (file);

    // JUCE's default text layout: declaration, an empty line, the root with
    // "banks" on its first line and "ui_scale" wrapped under it, one child a
    // line indented by two, CR LF everywhere and after the closing tag.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto text = bytes.toString();
    EXPECT_FALSE (text.replace ("\r\n", "").containsAnyOf ("\r\n"));
    auto lines = juce::StringArray::fromTokens (text, "\n", "");
    // Two lines for the declaration and the blank line, two for the root start tag, 55 PARAM
    // lines, the closing tag, and the empty piece after the final CR LF.
    ASSERT_EQ (lines.size(), 2 + 2 + 55 + 1 + 1);
    for (int l = 0; l < lines.size() - 1; ++l)
        EXPECT_TRUE (lines[l].endsWith ("\r")) << l;
    EXPECT_EQ (lines[lines.size() - 1], "");
    EXPECT_EQ (lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r");
    EXPECT_EQ (lines[1], "\r");
    EXPECT_EQ (lines[2], "<PARAMS banks=\"" + juce::Base64::toBase64 (banks.data(), banks.size()) + "\"\r");
    // Eight spaces line "ui_scale" up under "banks", since "<PARAMS " is eight characters long.
    EXPECT_EQ (lines[3], "        ui_scale=\"150\">\r");
    for (int l = 4; l < 4 + 55; ++l)
    {
        EXPECT_TRUE (lines[l].startsWith ("  <PARAM id=\"")) << lines[l];
        EXPECT_TRUE (lines[l].contains ("\" value=\"")) << lines[l];
        EXPECT_TRUE (lines[l].endsWith ("\"/>\r")) << lines[l];
    }
    EXPECT_EQ (lines[4 + 55], "</PARAMS>\r");

    // A second processor and window load it back whole.
    ZQ418Processor second;
    ZQ418Editor secondEditor (second);
    secondEditor.loadPresetFile (file);
    EXPECT_EQ (secondEditor.currentPresetName, "Round Trip");
    EXPECT_EQ (secondEditor.statusText, "LOADED  ROUND TRIP");
    for (auto* param : p.getParameters())
    {
        // The parameter id is read from the ranged parameter so the plain values of both
        // processors can be compared by name.
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (param)->paramID;
        SCOPED_TRACE (id.toStdString());
        EXPECT_EQ (plain (second, id.toRawUTF8()), plain (p, id.toRawUTF8()));
    }
    EXPECT_EQ (second.uiScalePercent, 150);
    EXPECT_EQ (second.copyNewestBanks(), banks);
}

// The factory files that carry every parameter with its value and the scale
// are written in the very layout a save writes: loading one and saving it
// again gives its bytes back.
TEST (PresetBrowser, SavingAFactoryPresetJustLoadedWritesItsBytesAgain)
{
    BrowserRig rig;
    const auto folder = ZQ418Editor::getUserPresetFolder();
    const char* complete[]{ "Polysynth/BB - Dirty Chords",   "Polysynth/303 - Replicant",
                            "Polysynth/303 - Squelchy Poly", "Polysynth/202 - Classic Juno Chords",
                            "Polysynth/202 - Poly Brass",    "Sequences/303 - Bubblin",
                            "Sequences/BB - Craunch",        "Sequences/BB - Grunch",
                            "Sequences/303 - Tuffguy" };
    for (const char* name : complete)
    {
        SCOPED_TRACE (name);
        const auto factory = folder.getChildFile (juce::String (name) + ".zq418preset");
        rig.editor.loadPresetFile (factory);
        // A successful load sets the status to "LOADED  " followed by the file name without
        // extension, in upper case.
        ASSERT_EQ (rig.editor.statusText, "LOADED  " + factory.getFileNameWithoutExtension().toUpperCase());
        // The same "Copy" file is overwritten on every iteration.
        const auto copy = folder.getChildFile ("Copy.zq418preset");
        rig.editor.savePresetToFile (copy);

        juce::MemoryBlock saved, original;
        ASSERT_TRUE (copy.loadFileAsData (saved));
        ASSERT_TRUE (factory.loadFileAsData (original));
        // A byte-for-byte comparison, so line endings, indentation and attribute order all have to
        // match the factory file.
        EXPECT_TRUE (saved == original);
    }
}
