#include "PresetLibrary.h"
#include "WellFormedUtf8.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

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

// The folder's sub-folders, or its other entries, whose names match the
// pattern, chosen as File::findChildFiles chooses them (the pattern matched
// without regard to case, links followed, "." and ".." left out). It is not
// used because it takes every name for UTF-8, and a name that is not (a
// preset unpacked from an archive made in another encoding, "Voilà" in
// Latin-1) makes it write past the end of the string it builds. juce::File
// cannot name such an entry anyway, so it is left out.
juce::Array<juce::File> listEntries (const juce::File& folder, bool directories, const char* pattern)
{
    juce::Array<juce::File> found;
    const auto path = folder.getFullPathName().toStdString();
    const std::unique_ptr<DIR, int (*) (DIR*)> dir (::opendir (path.c_str()), ::closedir);
    if (dir == nullptr)
        return found;

    while (const auto* entry = ::readdir (dir.get()))
    {
        const std::string name (entry->d_name);
        if (name.find_first_not_of ('.') == std::string::npos || ::fnmatch (pattern, name.c_str(), FNM_CASEFOLD) != 0
            || !isWellFormedUtf8 (name.data(), name.size()))
            continue;

        const auto full = path + "/" + name;
        struct stat info;
        const bool isDirectory = ::stat (full.c_str(), &info) == 0 && S_ISDIR (info.st_mode);
        if (isDirectory == directories)
            found.add (juce::File (juce::String::fromUTF8 (full.data(), (int) full.size())));
    }
    return found;
}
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

    auto dirs = listEntries (folder, true, "*");
    sortPresetPaths (dirs);

    for (const auto& dir : dirs)
    {
        auto files = listEntries (dir, false, presetFilePattern);
        sortPresetPaths (files);
        result.addArray (files);
    }

    auto own = listEntries (folder, false, presetFilePattern);
    sortPresetPaths (own);
    result.addArray (own);
    return result;
}

namespace
{
// How deep the elements of an XML text nest, read the way the parser reads
// it: comments, CDATA and processing instructions hold no elements, and a
// '>' inside a quoted attribute value does not end its tag.
bool nestsDeeperThan (const std::string& s, int limit)
{
    int depth = 0;
    for (auto i = s.find ('<'); i != std::string::npos; i = s.find ('<', i))
    {
        const auto skipTo = [&s, i] (const char* end, std::size_t from)
        {
            const auto at = s.find (end, i + from);
            return at == std::string::npos ? s.size() : at + std::strlen (end);
        };
        if (s.compare (i, 4, "<!--") == 0)
            i = skipTo ("-->", 4);
        else if (s.compare (i, 9, "<![CDATA[") == 0)
            i = skipTo ("]]>", 9);
        else if (s.compare (i, 2, "<?") == 0 || s.compare (i, 2, "<!") == 0)
            i = skipTo (">", 2);
        else if (s.compare (i, 2, "</") == 0)
        {
            --depth;
            i = skipTo (">", 2);
        }
        else
        {
            auto j = i + 1;
            for (char quote = 0; j < s.size() && (quote != 0 || s[j] != '>'); ++j)
                if (quote != 0 ? s[j] == quote : (s[j] == '"' || s[j] == '\''))
                    quote = quote != 0 ? 0 : s[j];
            if (s[j - 1] != '/' && ++depth > limit)
                return true;
            i = j;
        }
    }
    return false;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseStateText (const juce::String& text)
{
    // Entities declared in a document type could expand into markup that no
    // scan of the text sees.
    if (text.contains ("<!DOCTYPE"))
        return nullptr;
    if (nestsDeeperThan (text.toStdString(), maxStateDepth))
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
