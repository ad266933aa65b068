/*
 * Installs the factory presets into the user's preset folder once, can load the default preset
 * from the same archive, and offers the folder's preset files to the host as 128 programs.
 * setCurrentProgram only records a pending index; handleAsyncUpdate later takes it, lists the
 * folder again, loads that file and tells the host. Program numbers follow listPresetFiles' order,
 * so adding or removing files shifts them.
 */
#include "PresetLibrary.h"
#include "ZQ418Processor.h"

void ZQ418Processor::installFactoryPresets (juce::ZipFile& archive)
{
    const auto folder = locateUserPresetFolder();
    auto marker = folder.getChildFile (factoryMarkerName);

    if (!marker.exists())
    {
        folder.createDirectory();

        // Existing files are left as the user has them. The first entry that
        // cannot be written ends the install; the marker still goes down, so
        // it is not retried on every start.
        for (int i = 0; i < archive.getNumEntries(); ++i)
            if (archive.uncompressEntry (i, folder, false).failed())
                break;

        marker.create();
    }

    // Runs on every call, marker or not, so a sub-folder the user deleted is made again.
    for (auto* name : presetSubFolders)
        folder.getChildFile (name).createDirectory();
}

void ZQ418Processor::applyDefaultPreset (juce::ZipFile& archive)
{
    const int index = archive.getIndexOfFileName (defaultPresetEntry, false);
    if (index < 0)
        return;

    std::unique_ptr<juce::InputStream> stream (archive.createStreamForEntry (index));
    if (stream == nullptr)
        return;

    if (auto xml = juce::parseXML (stream->readEntireStreamAsString()))
        applyStateXml (*xml);
}

int ZQ418Processor::getNumPrograms() { return 128; }
int ZQ418Processor::getCurrentProgram() { return currentProgram.load(); }

void ZQ418Processor::setCurrentProgram (int index)
{
    if (index == currentProgram.load())
        return;

    pendingProgram.exchange (index);
    triggerAsyncUpdate();
}

const juce::String ZQ418Processor::getProgramName (int index)
{
    const auto files = listPresetFiles (locateUserPresetFolder());
    // An index past the listed files is still a program slot, shown as a dash.
    if (index >= files.size())
        return "-";
    if (index < 0)
        return {};
    return files.getReference (index).getFileNameWithoutExtension();
}

void ZQ418Processor::changeProgramName (int, const juce::String&) {}

void ZQ418Processor::handleAsyncUpdate()
{
    const int index = pendingProgram.exchange (-1);
    if (index < 0)
        return;

    const auto files = listPresetFiles (locateUserPresetFolder());
    // Stored before the range check, so an index with no file behind it still becomes current, but
    // nothing is loaded and the host is not told.
    currentProgram.store (index);
    if (index >= files.size())
        return;

    const auto& file = files.getReference (index);
    if (auto xml = parsePresetFile (file))
        applyStateXml (*xml);

    currentProgramName = file.getFileNameWithoutExtension();
    programChangeCount.fetch_add (1);
    updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withProgramChanged (true));
}
