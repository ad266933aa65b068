/*
 * Tests the preset library and the program list of ZQ418Processor against a throwaway home folder
 * from TestHome. The areas covered are the first-run install of the factory archive, the marker
 * that stops reinstalls, the default sound, listing order and filtering, guarded parsing of preset
 * files, and host or MIDI program changes. Each test builds its TestHome before any processor,
 * because constructing the processor installs the factory files and applies the default preset.
 * Helpers in the anonymous namespace read entries of the embedded archive, build small archives in
 * memory, compare a processor's state with a preset's XML, and count change notifications by kind.
 */
#include "PresetLibrary.h"
#include "BinaryData.h"
#include "ProcessorHarness.h"
#include "TestHome.h"
#include "ZQ418Processor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace
{
// Opens the embedded archive afresh on each call and parses one entry found by its exact path. A
// path not in the archive gives nullptr, so callers check the result before dereferencing it.
std::unique_ptr<juce::XmlElement> archiveEntry (const juce::String& path)
{
    // The stream is told not to keep a copy, so it reads straight from the embedded bytes, which
    // exist for the whole run.
    juce::MemoryInputStream data (BinaryData::presets_zip, (size_t) BinaryData::presets_zipSize, false);
    juce::ZipFile zip (data);
    const int index = zip.getIndexOfFileName (path);
    if (index < 0)
        return nullptr;
    std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));
    return juce::parseXML (in->readEntireStreamAsString());
}

// True when every parameter value, the scale and the banks a preset names
// are what the processor holds.
void expectHoldsPreset (ZQ418Processor& p, const juce::XmlElement& preset)
{
    // Each PARAM child is checked by its id. A child without a value attribute is expected at the
    // parameter's default, converted from its normalised 0..1 form to the parameter's own range
    // before comparing.
    for (auto* child : preset.getChildIterator())
    {
        const auto id = child->getStringAttribute ("id");
        SCOPED_TRACE (id.toStdString());
        auto* param = p.parameters.getParameter (id);
        // An ASSERT in a void helper returns only from this helper, so the calling test goes on
        // but is marked failed.
        ASSERT_NE (param, nullptr);
        const float expected = child->hasAttribute ("value") ? (float) child->getDoubleAttribute ("value")
                                                             : param->convertFrom0to1 (param->getDefaultValue());
        EXPECT_NEAR (plain (p, id.toRawUTF8()), expected, 1.0e-5f);
    }
    // The scale is checked only when the preset names one, so a preset without ui_scale accepts
    // any current scale.
    if (preset.hasAttribute ("ui_scale"))
    {
        EXPECT_EQ (p.uiScalePercent, preset.getIntAttribute ("ui_scale"));
    }
    PatternBankBlob blob;
    juce::MemoryOutputStream decoded;
    // The banks attribute must decode and be exactly the blob's size; a shorter or longer payload
    // stops here, before memcpy copies blob.size() bytes.
    ASSERT_TRUE (juce::Base64::convertFromBase64 (decoded, preset.getStringAttribute ("banks")));
    ASSERT_EQ (decoded.getDataSize(), blob.size());
    std::memcpy (blob.data(), decoded.getData(), blob.size());
    // The whole blob is compared, so a single differing byte fails the check.
    EXPECT_EQ (p.copyNewestBanks(), blob);
}

// Paths come back relative to root, in the listing's order, which the order tests compare entry by
// entry.
juce::StringArray relativePaths (const juce::Array<juce::File>& files, const juce::File& root)
{
    juce::StringArray out;
    for (auto& f : files)
        out.add (f.getRelativePathFrom (root));
    return out;
}

// Creates the parent folder first, so nested relative paths can be written in one call. The tests
// also use this to put a plain file where the install expects a folder.
void writeFile (const juce::File& f, const juce::String& text)
{
    f.getParentDirectory().createDirectory();
    f.replaceWithText (text);
}

// programChanges counts only notifications flagged as a program change and nothing else;
// otherChanges counts every other kind. This lets a test tell a pure program switch apart from a
// state or parameter-info update.
struct ChangeCounter : juce::AudioProcessorListener
{
    int programChanges = 0, otherChanges = 0;
    // Parameter value changes are ignored; only audioProcessorChanged notifications are counted.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& d) override
    {
        if (d.programChanged && !d.latencyChanged && !d.parameterInfoChanged && !d.nonParameterStateChanged)
            ++programChanges;
        else
            ++otherChanges;
    }
};

// An archive built in memory from (entry path, text) pairs.
juce::MemoryBlock makeArchive (const std::vector<std::pair<juce::String, juce::String>>& entries)
{
    // Each entry gets compression level 9 and the same fixed time stamp. Its MemoryInputStream
    // copies the text because the last argument is true, so the stream the builder takes ownership
    // of does not depend on the String's lifetime.
    juce::ZipFile::Builder builder;
    for (const auto& [path, text] : entries)
        builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 9, path,
                          juce::Time (2026, 0, 1, 12, 0, 0, 0, true));
    juce::MemoryOutputStream out;
    // No progress pointer is passed; the finished archive bytes are returned as one MemoryBlock
    // for a ZipFile to read back.
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}
} // namespace

// Starts from a home with no presets folder. Constructing the processor creates the folder, an
// empty .factory_v2 marker, the three sub-folders and all 42 factory files, and applies the
// default preset without counting it as a program change.
TEST (PresetLibrary, FreshUserGetsFolderFactoryFilesMarkerAndDefaultSound)
{
    TestHome home;
    const auto folder = home.presetsFolder();
    // The located folder must lie in the test home and must not exist yet, or the install below
    // would not be a first run.
    ASSERT_EQ (locateUserPresetFolder(), folder);
    ASSERT_FALSE (folder.exists());

    ZQ418Processor p;
    EXPECT_TRUE (folder.getChildFile (".factory_v2").existsAsFile());
    EXPECT_EQ (folder.getChildFile (".factory_v2").getSize(), 0);
    for (auto* sub : { "Monosynth", "Polysynth", "Sequences" })
        EXPECT_TRUE (folder.getChildFile (sub).isDirectory()) << sub;

    // Sorted order puts 8 Monosynth files at 0..7, 5 Polysynth files at 8..12 and 29 Sequences
    // files at 13..41, as the spot checks at 7, 8, 13 and 29 pin down.
    const auto files = listPresetFiles (folder);
    ASSERT_EQ (files.size(), 42);
    const auto rel = relativePaths (files, folder);
    EXPECT_EQ (rel[0], juce::String ("Monosynth/202 - Bazz.zq418preset"));
    EXPECT_EQ (rel[7], juce::String ("Monosynth/BB - LazerBeamer.zq418preset"));
    EXPECT_EQ (rel[8], juce::String ("Polysynth/202 - Classic Juno Chords.zq418preset"));
    EXPECT_EQ (rel[13], juce::String ("Sequences/202 - 101Vibes.zq418preset"));
    EXPECT_EQ (rel[29], juce::String ("Sequences/303 - Subtle Acc.zq418preset"));

    // Each installed file is the archive's entry, byte for byte.
    juce::MemoryInputStream data (BinaryData::presets_zip, (size_t) BinaryData::presets_zipSize, false);
    juce::ZipFile zip (data);
    // Every archive entry is checked, so an entry installed under a different name or with partial
    // content fails here.
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));
        juce::MemoryBlock entry;
        in->readIntoMemoryBlock (entry);
        juce::MemoryBlock onDisk;
        // The entry's filename is taken as a path relative to the presets folder, so its folder
        // part maps onto the sub-folders.
        folder.getChildFile (zip.getEntry (i)->filename).loadFileAsData (onDisk);
        EXPECT_EQ (onDisk, entry) << zip.getEntry (i)->filename;
        // Its time is the entry's time stamp.
        EXPECT_EQ (folder.getChildFile (zip.getEntry (i)->filename).getLastModificationTime().toMilliseconds() / 1000,
                   zip.getEntry (i)->fileTime.toMilliseconds() / 1000)
            << zip.getEntry (i)->filename;
    }

    // This entry is the preset the processor is expected to start with.
    auto preset = archiveEntry ("Sequences/303 - Subtle Acc.zq418preset");
    ASSERT_NE (preset, nullptr);
    expectHoldsPreset (p, *preset);

    // A state written right away carries the preset's banks, and the first
    // block plays from them.
    EXPECT_EQ (p.createStateXml()->getStringAttribute ("banks"), preset->getStringAttribute ("banks"));
    // One 64-sample block at 48 kHz is run; afterwards patternBanks must hold the same bytes as
    // the preset's banks attribute.
    p.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    PatternBankBlob live{};
    p.patternBanks.writeTo (live.data());
    EXPECT_EQ (juce::Base64::toBase64 (live.data(), live.size()), preset->getStringAttribute ("banks"));

    // The defaults stay those of the layout, and the program state is untouched.
    EXPECT_EQ (p.parameters.getParameter ("vcf_freq")->getDefaultValue(), 0.6f);
    // Program 0, a change count of 0 and an empty name show the default sound was applied outside
    // the program-change path.
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.programChangeCount.load(), 0);
    EXPECT_TRUE (p.currentProgramName.isEmpty());
}

// Once the marker exists the install is skipped. Factory files the user deleted stay gone, only
// empty sub-folders come back, and the default sound still loads from the embedded archive.
TEST (PresetLibrary, MarkerPresentWithFilesDeletedInstallsNothing)
{
    TestHome home;
    const auto folder = home.presetsFolder();
    {
        ZQ418Processor first;
    }
    for (auto* sub : { "Monosynth", "Polysynth", "Sequences" })
        ASSERT_TRUE (folder.getChildFile (sub).deleteRecursively());

    ZQ418Processor second;
    for (auto* sub : { "Monosynth", "Polysynth", "Sequences" })
    {
        EXPECT_TRUE (folder.getChildFile (sub).isDirectory()) << sub;
        EXPECT_EQ (folder.getChildFile (sub).getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << sub;
    }
    EXPECT_TRUE (listPresetFiles (folder).isEmpty());
    // With no preset files the list is empty, and program 0 reads as the placeholder name.
    EXPECT_EQ (second.getProgramName (0), juce::String ("-"));

    // The default sound still comes from the archive.
    auto preset = archiveEntry ("Sequences/303 - Subtle Acc.zq418preset");
    expectHoldsPreset (second, *preset);

    // Without the marker the next start restores the factory files.
    folder.getChildFile (".factory_v2").deleteFile();
    // Deleting only the marker is enough to make the next construction reinstall all 42 files.
    ZQ418Processor third;
    EXPECT_EQ (listPresetFiles (folder).size(), 42);
}

// A file already at an entry's path is kept as it is, yet still counts toward the 42 listed. The
// start sound comes from the archive even when the folder's copy of the default preset says
// something else.
TEST (PresetLibrary, UserFilesAreNeverOverwritten)
{
    TestHome home;
    const auto folder = home.presetsFolder();
    const auto mine = folder.getChildFile ("Monosynth/202 - Bazz.zq418preset");
    writeFile (mine, "my own edit");
    // An edited default preset in the folder does not change the start sound.
    writeFile (folder.getChildFile ("Sequences/303 - Subtle Acc.zq418preset"),
               "<PARAMS ui_scale=\"50\"><PARAM id=\"vcf_res\" value=\"0.5\"/></PARAMS>");

    ZQ418Processor p;
    // The user's text survives the install unchanged.
    EXPECT_EQ (mine.loadFileAsString(), juce::String ("my own edit"));
    EXPECT_EQ (listPresetFiles (folder).size(), 42);
    expectHoldsPreset (p, *archiveEntry ("Sequences/303 - Subtle Acc.zq418preset"));
}

TEST (PresetLibrary, AFailedEntryEndsTheInstallButTheMarkerIsWritten)
{
    TestHome home;
    const auto folder = home.presetsFolder();
    // "Monosynth" as a plain file: the first entry cannot be written.
    writeFile (folder.getChildFile ("Monosynth"), "in the way");

    ZQ418Processor p;
    EXPECT_TRUE (folder.getChildFile (".factory_v2").existsAsFile());
    // Both files come after the blocked Monosynth entries, so neither is written.
    EXPECT_FALSE (folder.getChildFile ("Polysynth/BB - Dirty Chords.zq418preset").exists());
    EXPECT_FALSE (folder.getChildFile ("Sequences/303 - Subtle Acc.zq418preset").exists());
    EXPECT_TRUE (folder.getChildFile ("Polysynth").isDirectory());
    EXPECT_TRUE (folder.getChildFile ("Sequences").isDirectory());
}

TEST (PresetLibrary, DefaultSoundComesOnlyFromTheExactEntry)
{
    // Fills the bank blob with bytes that change from one index to the next: byte 0 is 5, byte 1
    // is 18 and byte 2 is 31, and i = 20 wraps 265 to 9. A match therefore cannot come from a
    // zeroed blob.
    const auto banks = []
    {
        PatternBankBlob blob{};
        for (size_t i = 0; i < blob.size(); ++i)
            blob[i] = (std::uint8_t) (i * 13 + 5);
        return blob;
    }();
    // The test preset sets vcf_res to 9.0 and ui_scale to 60, the values the applied case then
    // looks for.
    const juce::String state = "<PARAMS banks=\"" + juce::Base64::toBase64 (banks.data(), banks.size())
                               + "\" ui_scale=\"60\"><PARAM id=\"vcf_res\" value=\"9.0\"/></PARAMS>";
    const juce::String exact = "Sequences/303 - Subtle Acc.zq418preset";

    struct Case
    {
        const char* name;
        std::vector<std::pair<juce::String, juce::String>> entries;
        bool applied;
    };
    // Only the last case applies. A different name, a name differing only in letter case, or an
    // entry that is not XML each leave the state as it was; the last case also shows that the
    // exact entry is found when it is not first in the archive.
    const Case cases[]{
        { "no such entry", { { "Sequences/303 - Other.zq418preset", state } }, false },
        { "name differs in case", { { "sequences/303 - subtle acc.zq418preset", state } }, false },
        { "entry is not XML", { { exact, "not a preset" } }, false },
        { "the exact entry", { { "Sequences/303 - Other.zq418preset", "x" }, { exact, state } }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets a new home and processor, so state applied in one case cannot carry into
        // the next.
        TestHome home;
        ZQ418Processor p;
        // The whole serialised state is kept, so any change at all is caught in the cases that
        // must not apply.
        const auto before = p.createStateXml()->toString();

        const auto archiveData = makeArchive (c.entries);
        // The stream does not copy archiveData, which outlives the archive within this iteration.
        juce::MemoryInputStream in (archiveData, false);
        juce::ZipFile archive (in);
        p.applyDefaultPreset (archive);

        if (c.applied)
        {
            EXPECT_EQ (plain (p, "vcf_res"), 9.0f);
            EXPECT_EQ (p.uiScalePercent, 60);
            EXPECT_TRUE (p.copyNewestBanks() == banks);
        }
        else
        {
            EXPECT_EQ (p.createStateXml()->toString(), before);
        }
        // Applying the default preset, whether it took effect or not, never counts as a program
        // change or moves the program number.
        EXPECT_EQ (p.programChangeCount.load(), 0);
        EXPECT_EQ (p.getCurrentProgram(), 0);
    }
}

// Drives installFactoryPresets directly with a three-entry archive. The folder is removed after
// construction, so each case starts from nothing but what its prepare step creates.
TEST (PresetLibrary, InstallRulesForMarkerExistingFilesAndFailures)
{
    // Entries install in this order; Blocked/two sits in the middle, so a failure there shows
    // whether the third entry is still tried.
    const std::vector<std::pair<juce::String, juce::String>> entries{
        { "Monosynth/one.zq418preset", "<PARAMS/>" },
        { "Blocked/two.zq418preset", "<PARAMS/>" },
        { "Polysynth/three.zq418preset", "<PARAMS/>" },
    };
    struct Case
    {
        const char* name;
        std::function<void (const juce::File&)> prepare;
        std::vector<const char*> present, absent;
        const char* keptText; // "Monosynth/one.zq418preset" must still read this, when set
    };
    // A .factory_v2 that is a folder still counts as present, so nothing is installed. An existing
    // one.zq418preset keeps its text while the rest install. A plain file named Blocked stops the
    // install at the second entry, so the third is never written.
    const Case cases[]{
        { "everything extracts",
          [] (const juce::File&) {},
          { "Monosynth/one", "Blocked/two", "Polysynth/three" },
          {},
          nullptr },
        { "marker present as a folder",
          [] (const juce::File& f) { f.getChildFile (".factory_v2").createDirectory(); },
          {},
          { "Monosynth/one", "Blocked/two", "Polysynth/three" },
          nullptr },
        { "an existing file counts as done",
          [] (const juce::File& f) { writeFile (f.getChildFile ("Monosynth/one.zq418preset"), "mine"); },
          { "Monosynth/one", "Blocked/two", "Polysynth/three" },
          {},
          "mine" },
        { "a failed entry ends the install there",
          [] (const juce::File& f) { writeFile (f.getChildFile ("Blocked"), "in the way"); },
          { "Monosynth/one" },
          { "Blocked/two", "Polysynth/three" },
          nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestHome home;
        ZQ418Processor p;
        const auto folder = home.presetsFolder();
        // The constructor has already installed the real factory set; deleting the folder clears
        // it, so only this case's archive and prepare step count.
        ASSERT_TRUE (folder.deleteRecursively());
        c.prepare (folder);

        const auto archiveData = makeArchive (entries);
        juce::MemoryInputStream in (archiveData, false);
        juce::ZipFile archive (in);
        p.installFactoryPresets (archive);

        // Names in present and absent omit the extension, which is appended here.
        for (auto* name : c.present)
            EXPECT_TRUE (folder.getChildFile (juce::String (name) + ".zq418preset").existsAsFile()) << name;
        for (auto* name : c.absent)
            EXPECT_FALSE (folder.getChildFile (juce::String (name) + ".zq418preset").exists()) << name;
        if (c.keptText != nullptr)
        {
            EXPECT_EQ (folder.getChildFile ("Monosynth/one.zq418preset").loadFileAsString(), juce::String (c.keptText));
        }
        // The marker goes down whatever happened, and the three sub-folders
        // are always there.
        EXPECT_TRUE (folder.getChildFile (".factory_v2").exists());
        // Sequences is created too, though no entry in this archive lives there.
        for (auto* sub : { "Monosynth", "Polysynth", "Sequences" })
            EXPECT_TRUE (folder.getChildFile (sub).isDirectory()) << sub;
    }
}

// Files come from the root and its direct sub-folders only. A sub/deeper/hidden is left out, as
// are names without the .zq418preset extension and the empty folder, while names starting with a
// dot are kept. Every sub-folder's files come before the root's own files.
TEST (PresetLibrary, ListingOrder)
{
    TestHome home;
    const auto root = home.folder().getChildFile ("listing");
    const char* files[]{
        "b sub/x.zq418preset",
        "A sub/b.zq418preset",
        "A sub/a.zq418preset",
        "A sub/B_.zq418preset",
        "A sub/Ba.zq418preset",
        "A sub/deeper/hidden.zq418preset",
        "_under/z.zq418preset",
        ".hidden/h.zq418preset",
        "Zed/.dot.zq418preset",
        "own B.zq418preset",
        "own a.zq418preset",
        "own_x.zq418preset",
        "ownz.zq418preset",
        "notes.txt",
        "A sub/not a preset.txt",
        "Mono/202 - Bender.zq418preset",
        "Mono/202 - Bazz.zq418preset",
        "Mono/303 - Classy.zq418preset",
        "Mono/BB - LazerBeamer.zq418preset",
        "Mono/case.zq418preset",
        "Mono/Case.zq418preset",
    };
    for (auto* f : files)
        writeFile (root.getChildFile (f), "<PARAMS/>");
    root.getChildFile ("empty").createDirectory();

    // Within a level, upper-cased paths decide first. A sub/Ba comes before A sub/B_ because 'A'
    // (0x41) sorts below '_' (0x5F), ownz comes before own_x because 'Z' (0x5A) also sorts below
    // it, and Zed comes before _under. Mono/Case and Mono/case tie when upper-cased and are then
    // compared exactly, 'C' (0x43) before 'c' (0x63).
    const juce::StringArray expected{
        ".hidden/h.zq418preset",
        "A sub/a.zq418preset",
        "A sub/b.zq418preset",
        "A sub/Ba.zq418preset",
        "A sub/B_.zq418preset",
        "b sub/x.zq418preset",
        "Mono/202 - Bazz.zq418preset",
        "Mono/202 - Bender.zq418preset",
        "Mono/303 - Classy.zq418preset",
        "Mono/BB - LazerBeamer.zq418preset",
        "Mono/Case.zq418preset",
        "Mono/case.zq418preset",
        "Zed/.dot.zq418preset",
        "_under/z.zq418preset",
        "own a.zq418preset",
        "own B.zq418preset",
        "ownz.zq418preset",
        "own_x.zq418preset",
    };
    // Root files follow every sub-folder's files, even though plain upper-case order would put own
    // a ahead of _under.
    EXPECT_EQ (relativePaths (listPresetFiles (root), root), expected);
    // A folder that does not exist lists as empty rather than failing.
    EXPECT_TRUE (listPresetFiles (root.getChildFile ("missing")).isEmpty());
}

// Names whose bytes are not valid UTF-8 are dropped from the listing, whether the bad part is the
// folder or the file name. The valid UTF-8 folder's file and the root file are kept.
TEST (PresetLibrary, ListingLeavesOutNamesThatAreNotUtf8)
{
    TestHome home;
    const auto root = home.folder().getChildFile ("listing");
    const juce::String cafe (juce::CharPointer_UTF8 ("Caf\xc3\xa9"));
    writeFile (root.getChildFile (cafe + "/in utf8.zq418preset"), "<PARAMS/>");
    writeFile (root.getChildFile ("own.zq418preset"), "<PARAMS/>");

    // Names written byte for byte, as an archive made in Latin-1 unpacks
    // them: JUCE's own listing writes past the end of the string it makes
    // of "Voil\xe0". Removed the same way, before the test home's cleanup
    // (which lists with JUCE) could meet them.
    struct RawEntries
    {
        std::vector<std::string> paths;
        // Removes paths in reverse order of creation, so each file goes before the directory
        // pushed first; std::remove deletes that directory once it is empty.
        ~RawEntries()
        {
            for (auto it = paths.rbegin(); it != paths.rend(); ++it)
                std::remove (it->c_str());
        }
    } raw;
    const auto base = root.getFullPathName().toStdString() + "/";
    raw.paths.push_back (base + "Caf\xe9");
    // Creates the directory under its raw byte name with mode 0755; the test stops if this fails.
    ASSERT_EQ (::mkdir (raw.paths.back().c_str(), 0755), 0);
    for (const auto* name :
         { "Caf\xe9/in latin1.zq418preset", "Voil\xe0.zq418preset", "Caf\xc3\xa9/Voil\xe0.zq418preset" })
    {
        raw.paths.push_back (base + name);
        // The unique_ptr closes each file with fclose at the end of its loop pass, so the content
        // is on disk before the listing runs.
        std::unique_ptr<std::FILE, int (*) (std::FILE*)> file (std::fopen (raw.paths.back().c_str(), "w"), std::fclose);
        ASSERT_NE (file, nullptr);
        std::fputs ("<PARAMS/>", file.get());
    }

    const juce::StringArray expected{ cafe + "/in utf8.zq418preset", "own.zq418preset" };
    EXPECT_EQ (relativePaths (listPresetFiles (root), root), expected);
}

// Checks that presetPathLess compares upper-cased paths and compares exactly only on a tie. /p/Z
// is less than /p/_ since 0x5A is below 0x5F, /p/A is less than /p/a after tying, a prefix sorts
// before its extension, and equal paths are not less.
TEST (PresetLibrary, PathOrderComparesUpperCasedPathsThenExactly)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool less;
    };
    const Case cases[]{
        { "/p/a", "/p/B", true },     { "/p/B", "/p/a", false }, { "/p/Z", "/p/_", true },  { "/p/ab", "/p/abc", true },
        { "/p/abc", "/p/ab", false }, { "/p/A", "/p/a", true },  { "/p/a", "/p/A", false }, { "/p/a", "/p/a", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.a) + " < " + c.b);
        EXPECT_EQ (
            presetPathLess (juce::File (juce::CharPointer_UTF8 (c.a)), juce::File (juce::CharPointer_UTF8 (c.b))),
            c.less);
    }
}

// parsePresetFile parses a file's own bytes only. An external entity must not pull in inject.txt,
// byte-order marks select the encoding, and files over maxPresetFileBytes or missing files give
// nullptr.
TEST (PresetLibrary, PresetFilesAreParsedFromTheirTextOnly)
{
    TestHome home;
    const auto dir = home.folder().getChildFile ("parse");
    writeFile (dir.getChildFile ("inject.txt"), "9.0");
    const auto withEntity = dir.getChildFile ("entity.zq418preset");
    writeFile (withEntity, "<?xml version=\"1.0\"?>\n<!DOCTYPE PARAMS [<!ENTITY ext SYSTEM \"inject.txt\">]>\n"
                           "<PARAMS><PARAM id=\"vcf_res\" value=\"&ext;\"/></PARAMS>");
    auto xml = parsePresetFile (withEntity);
    // Rejecting the document type outright also passes; only a parse that took inject.txt's text
    // as the value fails.
    if (xml != nullptr)
    {
        EXPECT_NE (xml->getChildElement (0)->getStringAttribute ("value"), juce::String ("9.0"));
    }

    // UTF-16 with a byte-order mark and UTF-8 with one both read.
    const juce::String text (juce::CharPointer_UTF8 ("<PARAMS a=\"\xc3\xa9\"/>"));
    struct Encoded
    {
        const char* name;
        juce::MemoryBlock bytes;
    };
    // Builds UTF-16 little-endian text: the FF FE mark, then each code unit through writeShort,
    // which MemoryOutputStream writes low byte first.
    juce::MemoryOutputStream utf16;
    utf16.writeByte ((char) 0xff);
    utf16.writeByte ((char) 0xfe);
    const auto s16 = text.toUTF16();
    // getAndAdvance yields one UTF-16 unit per step until the terminating zero, which is not
    // written.
    for (auto p = s16; !p.isEmpty();)
        utf16.writeShort ((short) p.getAndAdvance());
    juce::MemoryOutputStream utf8bom;
    utf8bom.write ("\xef\xbb\xbf", 3);
    utf8bom << text;
    const Encoded encodings[]{ { "utf-16 bom", utf16.getMemoryBlock() }, { "utf-8 bom", utf8bom.getMemoryBlock() } };
    for (const auto& e : encodings)
    {
        SCOPED_TRACE (e.name);
        const auto f = dir.getChildFile (juce::String (e.name) + ".zq418preset");
        f.replaceWithData (e.bytes.getData(), e.bytes.getSize());
        auto parsed = parsePresetFile (f);
        ASSERT_NE (parsed, nullptr);
        EXPECT_EQ (parsed->getStringAttribute ("a"), juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")));
    }

    // Above the size cap a file does not parse, even when it is well formed.
    const auto big = dir.getChildFile ("big.zq418preset");
    {
        juce::FileOutputStream out (big);
        out << "<PARAMS>";
        const juce::String comment = "<!--" + juce::String::repeatedString ("x", 1000) + "-->";
        // Each comment adds 1007 bytes (4 + 1000 + 3). Writing continues while the position is at
        // or below the cap, so the file ends strictly above maxPresetFileBytes yet stays well
        // formed.
        while (out.getPosition() <= maxPresetFileBytes)
            out << comment;
        out << "</PARAMS>";
    }
    EXPECT_EQ (parsePresetFile (big), nullptr);
    EXPECT_EQ (parsePresetFile (dir.getChildFile ("missing.zq418preset")), nullptr);
}

// Depth beyond maxStateDepth and any document type declaration are rejected. Width, markup inside
// comments and a '>' inside an attribute value do not count against a file.
TEST (PresetLibrary, HostilePresetTextsDoNotParse)
{
    TestHome home;
    const auto dir = home.folder().getChildFile ("hostile");
    // nested(d) yields PARAMS plus d levels of <a>, which is d + 1 levels in all.
    auto nested = [] (int depth)
    {
        juce::MemoryOutputStream m;
        m << "<PARAMS>";
        for (int i = 0; i < depth; ++i)
            m << "<a>";
        for (int i = 0; i < depth; ++i)
            m << "</a>";
        m << "</PARAMS>";
        return m.toString();
    };
    auto flat = [] (int children)
    {
        juce::MemoryOutputStream m;
        m << "<PARAMS>";
        for (int i = 0; i < children; ++i)
            m << "<PARAM id=\"x" << i << "\"/>";
        m << "</PARAMS>";
        return m.toString();
    };
    // Builds 40 entities, each wrapping the one before, so expanding e40 would give 40 levels of
    // <a> around <b/> from a short text.
    juce::MemoryOutputStream entityChain;
    entityChain << "<!DOCTYPE PARAMS [ <!ENTITY e0 \"<b/>\" >";
    for (int i = 1; i <= 40; ++i)
        entityChain << " <!ENTITY e" << i << " \"<a>&e" << (i - 1) << ";</a>\" >";
    entityChain << " ]><PARAMS>&e40;</PARAMS>";
    // A real factory preset serialised back to text must still parse under the same limits.
    std::unique_ptr<juce::XmlElement> factory (archiveEntry ("Sequences/303 - Subtle Acc.zq418preset"));
    ASSERT_NE (factory, nullptr);

    struct Case
    {
        const char* name;
        juce::String text;
        bool parses;
    };
    // nested(maxStateDepth - 1) gives exactly maxStateDepth levels counting PARAMS and parses;
    // nested(maxStateDepth) adds one more level and is rejected.
    const Case cases[]{
        // Far below the size cap, yet deep enough to exhaust the stack of a
        // recursive parser.
        { "deeply nested elements", nested (100000), false },
        { "elements from entities of a document type", entityChain.toString(), false },
        { "a document type declaring nothing", "<!DOCTYPE PARAMS><PARAMS/>", false },
        { "a factory preset", factory->toString(), true },
        // Many elements side by side are fine; only depth is limited.
        { "many flat children", flat (5000), true },
        { "nested to the limit", nested (maxStateDepth - 1), true },
        { "nested one level over", nested (maxStateDepth), false },
        { "markup inside a comment", "<PARAMS><!--" + juce::String::repeatedString ("<a>", 100) + "--></PARAMS>",
          true },
        { "a '>' inside an attribute value", "<PARAMS x=\"a>b\"><a><b/></a></PARAMS>", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case overwrites the same file, so only that case's text is parsed.
        const auto f = dir.getChildFile ("x.zq418preset");
        writeFile (f, c.text);
        auto parsed = parsePresetFile (f);
        EXPECT_EQ (parsed != nullptr, c.parses);
    }
}

// The program list has a fixed 128 slots filled from the sorted listing. Slots past the files read
// "-", a negative index reads empty, and the folder is read again, so files added later appear.
TEST (PresetPrograms, ProgramNamesFollowTheFolder)
{
    TestHome home;
    ZQ418Processor p;
    EXPECT_EQ (p.getNumPrograms(), 128);
    struct Case
    {
        int index;
        const char* name;
    };
    // Indices 0, 7, 29 and 41 match the listing positions checked in the first test; 41 is the
    // last factory file.
    const Case cases[]{ { 0, "202 - Bazz" },
                        { 7, "BB - LazerBeamer" },
                        { 29, "303 - Subtle Acc" },
                        { 41, "BB - Stacked Triangle" },
                        { 42, "-" },
                        { 127, "-" },
                        { 500, "-" },
                        { -1, "" } };
    for (const auto& c : cases)
        EXPECT_EQ (p.getProgramName (c.index), juce::String (c.name)) << c.index;

    // The list follows the folder live, and 300 files still make 128 programs.
    const auto own = home.presetsFolder();
    // The 300 new root files sort after every sub-folder file, so they fill from slot 42. Slot 127
    // gets file 127 - 42 = 85, which is zz 085, and zz 086 to zz 299 get no program. Three-digit
    // padding keeps text order equal to number order.
    for (int i = 0; i < 300; ++i)
        own.getChildFile ("zz " + juce::String (i).paddedLeft ('0', 3) + ".zq418preset").replaceWithText ("<PARAMS/>");
    EXPECT_EQ (p.getNumPrograms(), 128);
    EXPECT_EQ (p.getProgramName (41), juce::String ("BB - Stacked Triangle"));
    EXPECT_EQ (p.getProgramName (42), juce::String ("zz 000"));
    EXPECT_EQ (p.getProgramName (127), juce::String ("zz 085"));
}

// Requests from setCurrentProgram or pendingProgram load only when handleAsyncUpdate runs. The
// test calls it directly to step through each case.
TEST (PresetPrograms, HostAndMidiProgramChanges)
{
    TestHome home;
    ZQ418Processor p;
    ChangeCounter counter;
    p.addListener (&counter);
    // This is the same folder the processor lists, so files[n] is the file for program n.
    const auto files = listPresetFiles (locateUserPresetFolder());
    ASSERT_EQ (files.size(), 42);

    // The host selecting the current program does nothing.
    p.setCurrentProgram (0);
    EXPECT_EQ (p.pendingProgram.load(), -1);
    p.handleAsyncUpdate();
    EXPECT_EQ (p.programChangeCount.load(), 0);

    // Two requests before the message thread runs: only the last one loads.
    p.setCurrentProgram (3);
    // pendingProgram holds a single request, so 5 replaces 3, and one load, one change count and
    // one listener notification follow.
    p.setCurrentProgram (5);
    p.handleAsyncUpdate();
    EXPECT_EQ (p.getCurrentProgram(), 5);
    EXPECT_EQ (p.currentProgramName, files[5].getFileNameWithoutExtension());
    EXPECT_EQ (p.programChangeCount.load(), 1);
    EXPECT_EQ (counter.programChanges, 1);
    expectHoldsPreset (p, *parsePresetFile (files[5]));
    // Running again with nothing pending loads nothing.
    p.handleAsyncUpdate();
    EXPECT_EQ (p.programChangeCount.load(), 1);

    // A MIDI program change to the current program loads the file again.
    p.parameters.getParameter ("vcf_freq")->setValueNotifyingHost (0.0f);
    p.pendingProgram.store (5);
    p.handleAsyncUpdate();
    EXPECT_EQ (p.programChangeCount.load(), 2);
    expectHoldsPreset (p, *parsePresetFile (files[5]));

    // A program past the list only moves the number.
    const auto before = p.createStateXml()->toString();
    // Program 60 has no file among the 42. The number changes, but the name, state, change count
    // and listener count stay as they were.
    p.setCurrentProgram (60);
    p.handleAsyncUpdate();
    EXPECT_EQ (p.getCurrentProgram(), 60);
    EXPECT_EQ (p.currentProgramName, files[5].getFileNameWithoutExtension());
    EXPECT_EQ (p.programChangeCount.load(), 2);
    EXPECT_EQ (counter.programChanges, 2);
    EXPECT_EQ (p.createStateXml()->toString(), before);

    // A file that does not parse loads nothing but still names the program.
    files[9].replaceWithText ("<PARAMS><PARAM id=\"vcf_res\" value=\"9.0\"/>");
    p.setCurrentProgram (9);
    p.handleAsyncUpdate();
    EXPECT_EQ (p.getCurrentProgram(), 9);
    EXPECT_EQ (p.currentProgramName, files[9].getFileNameWithoutExtension());
    EXPECT_EQ (p.programChangeCount.load(), 3);
    EXPECT_EQ (counter.programChanges, 3);
    EXPECT_EQ (p.createStateXml()->toString(), before);

    // A preset with damaged values gives defaults, never NaN.
    files[10].replaceWithText (
        "<PARAMS><PARAM id=\"vcf_res\" value=\"nan\"/><PARAM id=\"volume\" value=\"inf\"/></PARAMS>");
    p.setCurrentProgram (10);
    p.handleAsyncUpdate();
    EXPECT_EQ (plain (p, "vcf_res"), 0.0f);
    EXPECT_EQ (plain (p, "volume"), 8.0f);
    // The listener is removed before counter goes out of scope.
    p.removeListener (&counter);
}

// Loading 303 - Wubalub keeps the poly setting and UI scale the processor already had while
// setting model. Program 0's preset, whose poly entry has no value, resets poly to its default and
// the UI scale to 100.
TEST (PresetPrograms, FormBPresetKeepsPolyAndScale)
{
    TestHome home;
    ZQ418Processor p;
    p.parameters.getParameter ("poly")->setValueNotifyingHost (1.0f);
    p.uiScalePercent = 150;
    const auto files = listPresetFiles (locateUserPresetFolder());
    // The program number comes from the file's position in the listing; ASSERT_GE stops the test
    // if the file is not listed.
    const int wubalub = files.indexOf (locateUserPresetFolder().getChildFile ("Sequences/303 - Wubalub.zq418preset"));
    ASSERT_GE (wubalub, 0);
    p.setCurrentProgram (wubalub);
    p.handleAsyncUpdate();
    EXPECT_EQ (p.currentProgramName, juce::String ("303 - Wubalub"));
    EXPECT_EQ (plain (p, "poly"), 1.0f);
    EXPECT_EQ (p.uiScalePercent, 150);
    EXPECT_EQ (plain (p, "model"), 2.0f);

    // A form A preset with "poly" without a value turns poly mode off.
    p.setCurrentProgram (0);
    p.handleAsyncUpdate();
    EXPECT_EQ (plain (p, "poly"), 0.0f);
    EXPECT_EQ (p.uiScalePercent, 100);
}
