// Writes the factory-preset archive: every preset's state tree exactly as the
// processor's own state code writes it, with banks from a seeded generator,
// packed with fixed time stamps so the archive rebuilds byte for byte.
#include "FactoryPresets.h"
#include "ParameterLayout.h"
#include "PatternBankStore.h"
#include "StepSequencer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <string>

namespace
{
// Holds the real parameter layout so values are written the way the
// processor writes them.
class LayoutHolder : public juce::AudioProcessor
{
public:
    // The parameter state is built from createParameterLayout with no undo manager under the tree
    // type "PARAMS", and presetText later copies that tree. The other overrides are empty stubs,
    // so a processor exists only to hold the layout.
    LayoutHolder() : parameters (*this, nullptr, "PARAMS", createParameterLayout()) {}

    const juce::String getName() const override { return "presetgen"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState parameters;
};

// Maps '-' to -1, '0'..'9' to 0..9, and 'a' and 'b' to 10 and 11. For example, 'b' gives 10 + 1 =
// 11. Any other character asserts in debug builds and yields 0.
int laneValue (char c)
{
    if (c == '-')
        return -1;
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'b')
        return 10 + c - 'a';
    jassertfalse;
    return 0;
}

// "notes octaves gates accents slides", 16 characters each, written over the
// pattern row that the preset's mode plays.
void writePatternRow (PatternBankStore& store, int row, const char* pattern)
{
    // The pattern is split on spaces into five lanes, each read at steps 0 to 15.
    const auto lanes = juce::StringArray::fromTokens (pattern, " ", "");
    jassert (lanes.size() == 5);
    for (int s = 0; s < 16; ++s)
    {
        store.noteIndex[row][s] = laneValue ((char) lanes[0][s]);
        store.octave[row][s] = laneValue ((char) lanes[1][s]);
        store.builtInGate[row][s] = laneValue ((char) lanes[2][s]);
        store.builtInAccent[row][s] = laneValue ((char) lanes[3][s]);
        store.builtInSlide[row][s] = laneValue ((char) lanes[4][s]);
    }
    // The row is flagged as built in after all five lanes are written into it.
    store.isBuiltIn[row] = 1;
}

juce::String presetText (LayoutHolder& holder, const FactoryPreset& preset)
{
    // Values are keyed by id, so the preset's own values replace any model-base value with the
    // same id.
    std::map<std::string, float> values;
    // Each preset must carry a "model" entry; its value, cast to int, chooses the base set from
    // modelBase.
    const auto model = std::find_if (preset.values.begin(), preset.values.end(),
                                     [] (auto& v) { return std::string (v.first) == "model"; });
    jassert (model != preset.values.end());
    for (auto& [id, value] : modelBase ((int) model->second))
        values[id] = value;
    for (auto& [id, value] : preset.values)
        values[id] = value;

    // Every parameter from its default, then the preset's values.
    for (auto* param : holder.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        // Each matched id is erased, so anything left after the loop names no parameter in the
        // layout.
        const auto found = values.find (ranged->paramID.toStdString());
        // A found value is converted to the 0..1 range; a parameter the preset does not name falls
        // back to its default.
        const float normalised =
            found != values.end() ? ranged->convertTo0to1 (found->second) : ranged->getDefaultValue();
        ranged->setValueNotifyingHost (normalised);
        if (found != values.end())
            values.erase (found);
    }
    // A leftover id stops the whole run with status 1, naming the first leftover in map order.
    if (!values.empty())
    {
        std::cerr << preset.path << ": unknown parameter " << values.begin()->first << "\n";
        std::exit (1);
    }

    // The state is snapshotted only after every parameter has been set.
    auto tree = holder.parameters.copyState().createXml();

    PatternBankStore store;
    // Seeding before generate makes the banks depend only on preset.seed, so each run writes the
    // same bytes.
    store.rng.seed (preset.seed);
    store.generate (0.25f);
    if (preset.pattern != nullptr)
    {
        const int mode = (int) holder.parameters.getRawParameterValue (ParamIds::seqMode)->load();
        // Masking with 15 keeps the index within 0..15. For example, mode 1 gives index 0, and
        // mode 0 wraps to 15.
        writePatternRow (store, modeToRow[(size_t) ((mode - 1) & 15)], preset.pattern);
    }
    PatternBankBlob blob;
    store.writeTo (blob.data());

    // A fresh element is used, so the "banks" attribute comes first, followed by "ui_scale" when
    // it is present.
    juce::XmlElement xml ("PARAMS");
    xml.setAttribute ("banks", juce::Base64::toBase64 (blob.data(), blob.size()));
    // Every form except withoutPoly gets ui_scale and a trailing poly entry.
    const bool formA = preset.form != FactoryPreset::Form::withoutPoly;
    if (formA)
        xml.setAttribute ("ui_scale", 100);

    std::vector<juce::XmlElement*> children;
    for (auto* child : tree->getChildIterator())
        children.push_back (child);
    // Children are ordered by their id string, not by their order in the layout.
    std::sort (children.begin(), children.end(),
               [] (auto* a, auto* b)
               { return a->getStringAttribute ("id").compare (b->getStringAttribute ("id")) < 0; });

    // The poly child is held back rather than copied. The withoutPoly form drops it, and the other
    // forms re-add it as the last PARAM.
    juce::XmlElement* poly = nullptr;
    for (auto* child : children)
    {
        if (child->getStringAttribute ("id") == ParamIds::poly)
            poly = child;
        else
            xml.addChildElement (new juce::XmlElement (*child));
    }
    if (formA)
    {
        auto* last = xml.createNewChildElement ("PARAM");
        last->setAttribute ("id", ParamIds::poly);
        // Only polyWithValue copies the value; the other form writes the id alone.
        if (preset.form == FactoryPreset::Form::polyWithValue)
            last->setAttribute ("value", poly->getStringAttribute ("value"));
    }
    return xml.toString();
}
} // namespace

int main (int argc, char** argv)
{
    // With no archive path given, the tool prints usage and exits with status 2.
    if (argc < 2)
    {
        std::cerr << "usage: zq418_presetgen <presets.zip> [unpack folder]\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    LayoutHolder holder;

    // A fixed local time: the archive stores local clock fields, so the same
    // fields come back whatever the time zone.
    const juce::Time stamp (2026, 0, 1, 12, 0, 0, 0, true);

    juce::ZipFile::Builder builder;
    for (const auto& preset : factoryPresets())
    {
        const auto text = presetText (holder, preset);
        // Passing true makes the stream keep its own copy of the bytes, so it does not depend on
        // text after this iteration ends.
        auto* stream = new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true);
        // The entry is added at compression level 9, named by the preset path plus its extension,
        // with the same stamp for every entry.
        builder.addEntry (stream, 9, juce::String (preset.path) + ".zq418preset", stamp);

        // An optional second argument also writes each preset as a loose file under that folder,
        // creating parent folders as needed.
        if (argc > 2)
        {
            auto file = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]).getChildFile (
                juce::String (preset.path) + ".zq418preset");
            file.getParentDirectory().createDirectory();
            file.replaceWithText (text, false, false, nullptr);
        }
    }

    // The archive is built in memory and then written in one call; a failure in either step
    // returns 1.
    juce::MemoryOutputStream zip;
    if (!builder.writeToStream (zip, nullptr))
        return 1;

    // Both output paths resolve against the working directory, so relative paths land there.
    const auto out = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (!out.replaceWithData (zip.getData(), zip.getDataSize()))
        return 1;
    std::cout << out.getFullPathName() << ": " << factoryPresets().size() << " presets, " << zip.getDataSize()
              << " bytes\n";
    return 0;
}
