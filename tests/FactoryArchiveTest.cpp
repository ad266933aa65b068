/*
 * Checks the preset archive embedded in BinaryData against factoryEntries: 42 entries in a fixed
 * order. Each entry is an XML PARAMS element with a base64 banks attribute and PARAM children
 * listing the parameters by id. The expected id order comes from a freshly built ZQ418Processor,
 * sorted by byte. The tests cover the exact text layout and the two forms, check that folder and
 * name prefix agree with the model, sequencer and poly values, and check that no two presets share
 * every parameter value.
 */
#include "BinaryData.h"
#include "ParameterLayout.h"
#include "PatternBankStore.h"
#include "TestHome.h"
#include "ZQ418Processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Form A carries a ui_scale attribute and a trailing poly child, with or without a value. Form B
// has neither and lists only the 54 other parameters.
enum class Form
{
    aPolyWithoutValue,
    aPolyWithValue,
    b,
};

struct Entry
{
    const char* path;
    Form form;
};

// Short aliases keep the entry table readable.
constexpr Form aNoPoly = Form::aPolyWithoutValue;
constexpr Form aPoly = Form::aPolyWithValue;
constexpr Form formB = Form::b;

// Archive order, names and forms of the shipped presets.
const Entry factoryEntries[]{
    { "Monosynth/303 - Classy", aNoPoly },      { "Monosynth/303 - Delay Leader", aNoPoly },
    { "Monosynth/303 - Grittee", aNoPoly },     { "Monosynth/202 - Bender", aNoPoly },
    { "Monosynth/202 - Bazz", aNoPoly },        { "Monosynth/BB - LazerBeamer", aNoPoly },
    { "Monosynth/202 - McGruff", aNoPoly },     { "Monosynth/303 - Squizzy", aNoPoly },
    { "Polysynth/BB - Dirty Chords", aPoly },   { "Polysynth/303 - Replicant", aPoly },
    { "Polysynth/303 - Squelchy Poly", aPoly }, { "Polysynth/202 - Classic Juno Chords", aPoly },
    { "Polysynth/202 - Poly Brass", aPoly },    { "Sequences/303 - Bubblin", aPoly },
    { "Sequences/303 - Wubalub", formB },       { "Sequences/303 - GnarGnar", aNoPoly },
    { "Sequences/BB - Angree", formB },         { "Sequences/202 - Goofy", aNoPoly },
    { "Sequences/202 - Grumbly", formB },       { "Sequences/202 - Classic Quacker", aNoPoly },
    { "Sequences/202 - Sub Gurl", formB },      { "Sequences/BB - IDM Ride Release", formB },
    { "Sequences/BB - Clean Del", formB },      { "Sequences/202 - Bassy Arp", formB },
    { "Sequences/202 - Quacker", formB },       { "Sequences/202 - Cool Delay", formB },
    { "Sequences/202 - 101Vibes", formB },      { "Sequences/303 - Cool Delay", formB },
    { "Sequences/BB - Grit", formB },           { "Sequences/BB - Crash Course", formB },
    { "Sequences/BB - Craunch", aPoly },        { "Sequences/BB - Stacked Triangle", formB },
    { "Sequences/303 - Classic Acid", formB },  { "Sequences/202 - Wobbly", formB },
    { "Sequences/303 - Subtle Acc", aNoPoly },  { "Sequences/202 - Rolando", formB },
    { "Sequences/303 - Blopper", formB },       { "Sequences/BB - Delay Growl", formB },
    { "Sequences/BB - Grunch", aPoly },         { "Sequences/303 - U Know", formB },
    { "Sequences/303 - Driver", formB },        { "Sequences/303 - Tuffguy", aPoly },
};

// The ZipFile reads from data without owning it, so the stream must outlive the zip. Each test
// declares data first, so it is destroyed last.
std::unique_ptr<juce::ZipFile> openArchive (juce::MemoryInputStream& data)
{
    return std::make_unique<juce::ZipFile> (data);
}

// An entry whose stream can't be opened gives an empty string. parseXML returns null for that,
// which the tests' ASSERT_NE catches.
juce::String entryText (juce::ZipFile& zip, int index)
{
    std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));
    return in != nullptr ? in->readEntireStreamAsString() : juce::String();
}

juce::StringArray sortedParameterIds()
{
    TestHome home;
    ZQ418Processor p;
    // Byte order of the ids, which is the order of a freshly built tree.
    std::vector<std::string> raw;
    // Dynamic-casting to a reference throws std::bad_cast for any parameter that isn't a
    // RangedAudioParameter.
    for (auto* param : p.getParameters())
        raw.push_back (dynamic_cast<juce::RangedAudioParameter&> (*param).paramID.toStdString());
    // std::sort on std::string compares bytes, so "del_fb" comes before "del_mix".
    std::sort (raw.begin(), raw.end());
    juce::StringArray sorted;
    for (auto& id : raw)
        sorted.add (id);
    return sorted;
}
} // namespace

TEST (FactoryArchive, EntriesInOrderWithTheirForms)
{
    // false means no copy: the stream reads the embedded bytes in place.
    juce::MemoryInputStream data (BinaryData::presets_zip, (size_t) BinaryData::presets_zipSize, false);
    auto zip = openArchive (data);
    ASSERT_EQ (zip->getNumEntries(), 42);

    auto ids = sortedParameterIds();
    // poly is removed because it comes last in form A and is missing in form B, leaving the 54 ids
    // in the order both forms list them.
    ids.removeString ("poly");
    ASSERT_EQ (ids.size(), 54);

    int withoutPolyValue = 0;
    for (int i = 0; i < 42; ++i)
    {
        const auto& expected = factoryEntries[i];
        SCOPED_TRACE (expected.path);
        EXPECT_EQ (zip->getEntry (i)->filename, juce::String (expected.path) + ".zq418preset");

        const auto text = entryText (*zip, i);
        auto xml = juce::parseXML (text);
        ASSERT_NE (xml, nullptr);

        // JUCE's default text layout with CR LF line ends, byte for byte.
        EXPECT_EQ (xml->toString(), text);
        EXPECT_TRUE (text.endsWith ("</PARAMS>\r\n"));
        // Once every CR LF is removed no bare LF may remain, so every line ends in CR LF.
        EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

        EXPECT_EQ (xml->getTagName(), juce::String ("PARAMS"));
        const auto banks = xml->getStringAttribute ("banks");
        // 2752 base64 characters decode to 2752 / 4 × 3 = 2064 bytes, which leaves no room for
        // padding.
        EXPECT_EQ (banks.length(), 2752);
        juce::MemoryOutputStream decoded;
        EXPECT_TRUE (juce::Base64::convertFromBase64 (decoded, banks));
        EXPECT_EQ (decoded.getDataSize(), 2064u);

        const bool formA = expected.form != Form::b;
        // banks is the first attribute in every preset, and form A adds ui_scale after it.
        EXPECT_EQ (xml->getAttributeName (0), juce::String ("banks"));
        EXPECT_EQ (xml->getNumAttributes(), formA ? 2 : 1);
        if (formA)
        {
            EXPECT_EQ (xml->getStringAttribute ("ui_scale"), juce::String ("100"));
        }

        ASSERT_EQ (xml->getNumChildElements(), formA ? 55 : 54);
        // Children 0 to 53 follow the sorted ids exactly in both forms.
        for (int c = 0; c < 54; ++c)
        {
            auto* child = xml->getChildElement (c);
            EXPECT_EQ (child->getTagName(), juce::String ("PARAM"));
            EXPECT_EQ (child->getStringAttribute ("id"), ids[c]);
            EXPECT_TRUE (child->hasAttribute ("value"));
            const double value = child->getDoubleAttribute ("value");
            EXPECT_TRUE (std::isfinite (value));
            if (ids[c] == "generate")
            {
                // generate is compared as the stored text "0.0", not as a number.
                EXPECT_EQ (child->getStringAttribute ("value"), juce::String ("0.0"));
            }
        }
        if (formA)
        {
            auto* poly = xml->getChildElement (54);
            EXPECT_EQ (poly->getStringAttribute ("id"), juce::String ("poly"));
            // Form A entries differ only in whether the poly child has a value.
            EXPECT_EQ (poly->hasAttribute ("value"), expected.form == Form::aPolyWithValue);
            withoutPolyValue += poly->hasAttribute ("value") ? 0 : 1;
        }
    }
    // Twelve form-A presets leave poly's value out, matching the twelve aNoPoly entries in the
    // table.
    EXPECT_EQ (withoutPolyValue, 12);
}

TEST (FactoryArchive, PolysynthPresetsPlayPolyAndSequencesRunTheSequencer)
{
    juce::MemoryInputStream data (BinaryData::presets_zip, (size_t) BinaryData::presets_zipSize, false);
    auto zip = openArchive (data);
    ASSERT_EQ (zip->getNumEntries(), 42);

    const juce::StringArray models{ "202", "BB", "303" };
    for (int i = 0; i < 42; ++i)
    {
        const juce::String path (factoryEntries[i].path);
        SCOPED_TRACE (path.toStdString());
        auto xml = juce::parseXML (entryText (*zip, i));
        ASSERT_NE (xml, nullptr);
        // Returns -1 when no child has the id, and a child without a value reads as 0. Form-B
        // presets have no poly child, so value ("poly") is -1 for them.
        auto value = [&] (const char* id)
        {
            for (auto* child : xml->getChildIterator())
                if (child->getStringAttribute ("id") == id)
                    return child->getDoubleAttribute ("value");
            return -1.0;
        };

        // The prefix is the text between the folder's slash and " - ": "Polysynth/BB - Dirty
        // Chords" gives "BB", index 1 in models, which must equal the model value.
        const auto prefix = path.fromFirstOccurrenceOf ("/", false, false).upToFirstOccurrenceOf (" - ", false, false);
        EXPECT_EQ (value ("model"), (double) models.indexOf (prefix));
        EXPECT_EQ (value ("seq_on"), path.startsWith ("Sequences/") ? 1.0 : 0.0);
        if (path.startsWith ("Polysynth/"))
        {
            EXPECT_EQ (value ("poly"), 1.0);
        }
        else
        {
            // Other presets may have poly at 0, no value, or no poly child at all; only 1 is ruled
            // out.
            EXPECT_NE (value ("poly"), 1.0);
        }
    }
}

TEST (FactoryArchive, NamesAreDistinctSounds)
{
    juce::MemoryInputStream data (BinaryData::presets_zip, (size_t) BinaryData::presets_zipSize, false);
    auto zip = openArchive (data);
    ASSERT_EQ (zip->getNumEntries(), 42);

    // No two presets share every parameter value.
    juce::StringArray signatures;
    for (int i = 0; i < 42; ++i)
    {
        auto xml = juce::parseXML (entryText (*zip, i));
        ASSERT_NE (xml, nullptr);
        juce::String sig;
        // The signature joins the child values in order, leaving poly out. Presets that differ
        // only in poly, banks or attributes therefore count as the same sound.
        for (auto* child : xml->getChildIterator())
            if (child->getStringAttribute ("id") != "poly")
                sig << child->getStringAttribute ("value") << ";";
        EXPECT_FALSE (signatures.contains (sig)) << factoryEntries[i].path;
        signatures.add (sig);
    }
}
