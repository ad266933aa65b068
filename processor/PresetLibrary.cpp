#include "PresetLibrary.h"

#include <algorithm>

juce::File locateUserPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile (presetFolderName);
}

namespace
{
int compareUpperUtf16 (const juce::String& a, const juce::String& b)
{
    auto pa = a.toUTF16();
    auto pb = b.toUTF16();

    for (;;)
    {
        const auto ca = (juce::juce_wchar) (juce::uint16) pa.getAndAdvance();
        const auto cb = (juce::juce_wchar) (juce::uint16) pb.getAndAdvance();

        // Upper-casing stays inside 16 bits, as on the platform this order
        // comes from; surrogate halves map to themselves.
        const auto ua = (juce::uint16) juce::CharacterFunctions::toUpperCase (ca);
        const auto ub = (juce::uint16) juce::CharacterFunctions::toUpperCase (cb);

        if (ua != ub)
            return ua < ub ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

void sortPresetPaths (juce::Array<juce::File>& files) { std::stable_sort (files.begin(), files.end(), presetPathLess); }
} // namespace

bool presetPathLess (const juce::File& a, const juce::File& b)
{
    const auto& pa = a.getFullPathName();
    const auto& pb = b.getFullPathName();
    if (const int c = compareUpperUtf16 (pa, pb); c != 0)
        return c < 0;
    return pa.compare (pb) < 0;
}

juce::Array<juce::File> listPresetFiles (const juce::File& folder)
{
    juce::Array<juce::File> result;
    if (!folder.isDirectory())
        return result;

    auto dirs = folder.findChildFiles (juce::File::findDirectories, false, "*");
    sortPresetPaths (dirs);

    for (const auto& dir : dirs)
    {
        auto files = dir.findChildFiles (juce::File::findFiles, false, presetFilePattern);
        sortPresetPaths (files);
        result.addArray (files);
    }

    auto own = folder.findChildFiles (juce::File::findFiles, false, presetFilePattern);
    sortPresetPaths (own);
    result.addArray (own);
    return result;
}

std::unique_ptr<juce::XmlElement> parseStateText (const juce::String& text)
{
    // Every level the parser descends consumes a '<' of the text; only
    // entities declared in a document type could bring in more markup. So
    // without one, counting them bounds the depth.
    if (text.contains ("<!DOCTYPE"))
        return nullptr;

    int markup = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        if (p.getAndAdvance() == '<' && ++markup > maxStateMarkup)
            return nullptr;

    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> parsePresetFile (const juce::File& file)
{
    if (file.getSize() > maxPresetFileBytes)
        return nullptr;

    juce::FileInputStream in (file);
    if (!in.openedOk())
        return nullptr;

    // Read one byte past the cap, so a file that grew after the size check is
    // still refused rather than cut short.
    juce::MemoryOutputStream data;
    data.writeFromInputStream (in, maxPresetFileBytes + 1);
    if ((juce::int64) data.getDataSize() > maxPresetFileBytes)
        return nullptr;

    // From text only: the file overload would resolve external entities.
    return parseStateText (data.toString());
}
