#include "ZQ418Editor.h"

#include "PresetLibrary.h"
#include "ZQ418Processor.h"

namespace
{
constexpr int saveItemId = 1;
constexpr int firstPresetItemId = 100;

// The strip along the lower edge of the PRESETS button the menu drops from.
constexpr auto presetsButton = zq418::panel::panelButtons[zq418::panel::presets];
const juce::Rectangle<int> presetsMenuAnchor{ presetsButton.x, presetsButton.y + presetsButton.h, presetsButton.w, 1 };

// Preset folders are compared as the platform the presets come from compares
// them: JUCE's File comparison is case-sensitive on Linux.
bool sameFolder (const juce::File& a, const juce::File& b)
{
    return a.getFullPathName().equalsIgnoreCase (b.getFullPathName());
}
} // namespace

juce::File ZQ418Editor::getUserPresetFolder()
{
    auto folder = locateUserPresetFolder();
    if (!folder.isDirectory())
        folder.createDirectory();
    return folder;
}

juce::PopupMenu ZQ418Editor::buildPresetsMenu (const juce::Array<juce::File>& files)
{
    juce::PopupMenu menu;
    menu.addItem (saveItemId, "Save preset...", true, false);

    if (files.isEmpty())
        return menu;

    menu.addSeparator();
    const auto folder = getUserPresetFolder();

    // The item for files[i]; its id keeps pointing into this list.
    const auto addPreset = [this, &files] (juce::PopupMenu& target, int i)
    {
        const auto name = files.getReference (i).getFileNameWithoutExtension();
        target.addItem (firstPresetItemId + i, name, true, name == currentPresetName);
    };

    // The list holds each sub-folder's files together, so one pass groups them.
    for (int i = 0; i < files.size();)
    {
        const auto parent = files.getReference (i).getParentDirectory();
        if (sameFolder (parent, folder))
        {
            addPreset (menu, i++);
            continue;
        }

        juce::PopupMenu subMenu;
        while (i < files.size() && sameFolder (files.getReference (i).getParentDirectory(), parent))
            addPreset (subMenu, i++);
        menu.addSubMenu (parent.getFileName(), subMenu, true);
    }
    return menu;
}

void ZQ418Editor::showPresetsMenu()
{
    const auto files = listPresetFiles (getUserPresetFolder());
    auto menu = buildPresetsMenu (files);

    const auto options = juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (
        localAreaToGlobal (presetsMenuAnchor));

    // The menu keeps the list it was built from: presets added or removed
    // while it is open must not shift what its items point at.
    openPopupMenu (std::move (menu), options,
                   [safeThis = juce::Component::SafePointer<ZQ418Editor> (this), files] (int result)
                   {
                       if (safeThis != nullptr)
                           safeThis->handlePresetMenuResult (result, files);
                   });
}

void ZQ418Editor::handlePresetMenuResult (int result, const juce::Array<juce::File>& files)
{
    if (result == saveItemId)
    {
        // The dialog outlives this callback, so the editor owns it until the
        // next one replaces it.
        saveChooser = makeSavePresetChooser (getUserPresetFolder().getChildFile ("MyPatch.zq418preset"));
        saveChooser->launchAsync (
            juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
            [safeThis = juce::Component::SafePointer<ZQ418Editor> (this)] (const juce::FileChooser& chooser)
            {
                if (safeThis != nullptr)
                    safeThis->savePresetFromChooser (chooser);
            });
        return;
    }

    const int index = result - firstPresetItemId;
    if (juce::isPositiveAndBelow (index, files.size()))
        loadPresetFile (files.getReference (index));
}

void ZQ418Editor::stepPreset (int step)
{
    const auto files = listPresetFiles (getUserPresetFolder());
    const int n = files.size();
    if (n == 0)
    {
        showStatus ("NO PRESETS SAVED");
        return;
    }

    // The last match in list order: a name found in two sub-folders steps on
    // from the later one.
    int k = -1;
    for (int i = 0; i < n; ++i)
        if (files.getReference (i).getFileNameWithoutExtension() == currentPresetName)
            k = i;

    if (k < 0 && step < 0)
        k = 0;

    loadPresetFile (files.getReference (((k + step) % n + n) % n));
}

void ZQ418Editor::loadPresetFile (const juce::File& file)
{
    // A preset file may come from anyone: it is read through the size- and
    // depth-limited parser, never straight into the XML parser.
    auto xml = parsePresetFile (file);
    if (xml == nullptr)
        return;

    processorRef.applyStateXml (*xml);
    currentPresetName = file.getFileNameWithoutExtension();
    showStatus ("LOADED  " + currentPresetName.toUpperCase());
    repaint();
}

std::unique_ptr<juce::FileChooser> makeSavePresetChooser (const juce::File& initialFile)
{
    return std::make_unique<juce::FileChooser> ("Save preset", initialFile, presetFilePattern);
}

void ZQ418Editor::savePresetFromChooser (const juce::FileChooser& chooser)
{
    const auto chosen = chooser.getResult();
    if (chosen == juce::File())
        return;
    savePresetToFile (chosen);
}

void ZQ418Editor::savePresetToFile (const juce::File& chosen)
{
    auto xml = processorRef.createStateXml();
    if (xml == nullptr)
        return;

    // Whatever was typed, the file is a preset; one of that name is replaced.
    if (!xml->writeTo (chosen.withFileExtension (presetFileExtension)))
        return;

    currentPresetName = chosen.getFileNameWithoutExtension();
    showStatus ("SAVED  " + currentPresetName.toUpperCase());
}
