#include "PresetLibrary.h"
#include "WellFormedUtf8.h"
#include "ZQ418Processor.h"

#include <cmath>
#include <cstring>
#include <set>

namespace
{
const juce::Identifier idProperty{ "id" };
const juce::Identifier valueProperty{ "value" };
const juce::Identifier banksAttribute{ "banks" };
const juce::Identifier uiScaleAttribute{ "ui_scale" };
// Only in the host's chunk: preset files never carry it.
const juce::Identifier programAttribute{ "program" };

// JUCE's chunk layout ("VC2!", the text's length, the text, a zero byte),
// read as AudioProcessor::getXmlFromBinary reads it, but with the text
// parsed as a preset's is: a damaged project must not crash its host.
std::unique_ptr<juce::XmlElement> parseStateChunk (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 chunkMagic = 0x21324356; // "VC2!" little-endian
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != chunkMagic)
        return nullptr;

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0)
        return nullptr;

    // We write the text as UTF-8; text that is not (a character cut short by
    // the end, say) is damaged, and JUCE's parser would read past its end.
    const auto* text = static_cast<const char*> (data) + 8;
    const int textBytes = juce::jmin (sizeInBytes - 8, length);
    if (!isWellFormedUtf8 (text, (std::size_t) textBytes))
        return nullptr;

    return parseStateText (juce::String::fromUTF8 (text, textBytes));
}

// The value as the parameter tree will read it (text converted through var to
// float). Text that overflows a float counts as not finite too.
bool holdsFiniteValue (const juce::var& value)
{
    const double asDouble = value;
    const float asFloat = value;
    return std::isfinite (asDouble) && std::isfinite (asFloat);
}
} // namespace

std::unique_ptr<juce::XmlElement> ZQ418Processor::createStateXml()
{
    auto xml = parameters.copyState().createXml();
    if (xml == nullptr)
        return nullptr;

    const auto banks = copyNewestBanks();
    xml->setAttribute (banksAttribute, juce::Base64::toBase64 (banks.data(), banks.size()));
    xml->setAttribute (uiScaleAttribute, (int) uiScalePercent);
    return xml;
}

void ZQ418Processor::applyStateXml (const juce::XmlElement& xml)
{
    auto tree = juce::ValueTree::fromXml (xml);
    if (!tree.isValid())
        return;

    // The parameter tree connects each parameter to the last child naming it,
    // whatever the child's type; mirror that to find who is named.
    std::set<juce::String> named;
    for (auto child : tree)
    {
        const auto id = child.getProperty (idProperty).toString();
        if (parameters.getParameter (id) == nullptr)
            continue;

        named.insert (id);

        // A damaged project or shared preset must never put NaN or infinity
        // into a parameter: such a value counts as missing (the default).
        if (child.hasProperty (valueProperty) && !holdsFiniteValue (child.getProperty (valueProperty)))
            child.removeProperty (valueProperty, nullptr);
    }

    // A parameter the state does not name keeps its value. The parameter tree
    // itself would reset it to its default, so it gets a child carrying the
    // value it has now (appended in id order, as the tree appends them); that
    // child is saved with it, so the value survives a later save and reload.
    std::set<juce::String> missing;
    for (auto* param : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
            if (named.count (ranged->paramID) == 0)
                missing.insert (ranged->paramID);

    for (const auto& id : missing)
    {
        juce::ValueTree child ("PARAM");
        child.setProperty (idProperty, id, nullptr);
        if (auto* raw = parameters.getRawParameterValue (id))
            child.setProperty (valueProperty, raw->load(), nullptr);
        tree.appendChild (child, nullptr);
    }

    parameters.replaceState (tree);

    uiScalePercent = juce::jlimit (50, 200, xml.getIntAttribute (uiScaleAttribute, uiScalePercent));

    if (xml.hasAttribute (banksAttribute))
    {
        juce::MemoryOutputStream decoded;
        if (juce::Base64::convertFromBase64 (decoded, xml.getStringAttribute (banksAttribute))
            && decoded.getDataSize() == std::tuple_size<PatternBankBlob>::value)
        {
            PatternBankBlob blob;
            std::memcpy (blob.data(), decoded.getData(), blob.size());
            submitBanks (blob);
        }
    }
}

void ZQ418Processor::getStateInformation (juce::MemoryBlock& destData)
{
    auto xml = createStateXml();
    if (xml == nullptr)
        return;

    // The project remembers which program was current, so that a host that
    // re-sends its program selection after restoring finds it current and
    // does not load that preset file over the restored sound.
    xml->setAttribute (programAttribute, (int) currentProgram.load());
    copyXmlToBinary (*xml, destData);
}

void ZQ418Processor::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = parseStateChunk (data, sizeInBytes);
    if (xml == nullptr)
        return;

    const bool hasProgram = xml->hasAttribute (programAttribute);
    const int program = xml->getIntAttribute (programAttribute);
    xml->removeAttribute (programAttribute);

    applyStateXml (*xml);

    // A program change requested before the restore must not land on top of
    // the restored sound.
    pendingProgram.store (-1);
    cancelPendingUpdate();
    if (hasProgram)
        currentProgram.store (juce::jlimit (0, getNumPrograms() - 1, program));
}
