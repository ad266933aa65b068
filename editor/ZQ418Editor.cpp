#include "ZQ418Editor.h"

#include "BinaryData.h"
#include "ZQ418Processor.h"

using namespace zq418::panel;

namespace
{
struct EmbeddedResource
{
    const char* data;
    int size;
};

// Each sheet's embedded PNG, by Sheet.
std::array<EmbeddedResource, numSheets> embeddedSheets()
{
    return { { { BinaryData::base202_png, BinaryData::base202_pngSize },
               { BinaryData::active202_png, BinaryData::active202_pngSize },
               { BinaryData::caps_png, BinaryData::caps_pngSize },
               { BinaryData::capstop_png, BinaryData::capstop_pngSize },
               { BinaryData::base303_png, BinaryData::base303_pngSize },
               { BinaryData::active303_png, BinaryData::active303_pngSize },
               { BinaryData::overlay303_png, BinaryData::overlay303_pngSize },
               { BinaryData::knobs202_png, BinaryData::knobs202_pngSize },
               { BinaryData::knobs303_png, BinaryData::knobs303_pngSize },
               { BinaryData::kaomoji_png, BinaryData::kaomoji_pngSize },
               { BinaryData::bbskin_png, BinaryData::bbskin_pngSize },
               { BinaryData::bbstates_png, BinaryData::bbstates_pngSize },
               { BinaryData::bbopen_png, BinaryData::bbopen_pngSize },
               { BinaryData::bbctrl_png, BinaryData::bbctrl_pngSize },
               { BinaryData::bbknob_png, BinaryData::bbknob_pngSize },
               { BinaryData::pbv2_png, BinaryData::pbv2_pngSize } } };
}

juce::Font embeddedFont (const char* data, int size, float height)
{
    return juce::Font (juce::Typeface::createSystemTypefaceFor (data, (size_t) size)).withHeight (height);
}

// Whether a slider drives its Vadazav parameter: four rows carry one, used in
// that skin, where they also stay live whatever their section switch holds.
bool drivesVadazavAlternative (const ZQ418Editor& editor, int row)
{
    return editor.isVadazavSkin() && sliderDefs[row].vadazavParameterId != nullptr;
}
} // namespace

ZQ418Editor::ZQ418Editor (ZQ418Processor& p)
    : juce::AudioProcessorEditor (p)
    , processorRef (p)
    , lcdFont (embeddedFont (BinaryData::lcdfont_ttf, BinaryData::lcdfont_ttfSize, 20.0f))
    , smallLcdFont (embeddedFont (BinaryData::d808_ttf, BinaryData::d808_ttfSize, 16.0f))
{
    const auto resources = embeddedSheets();
    for (int i = 0; i < numSheets; ++i)
        sheets[(size_t) i] = juce::ImageCache::getFromMemory (resources[(size_t) i].data, resources[(size_t) i].size);

    setSize (panelWidth, panelHeight);
    applyInterfaceScale();
    startTimer (timerPeriodMs);
}

ZQ418Editor::~ZQ418Editor() = default;

void ZQ418Editor::timerCallback()
{
    if (statusTicks > 0)
        --statusTicks;

    // Several program changes between two ticks show once, with the newest name.
    const int changes = processorRef.programChangeCount.load();
    if (changes != lastProgramChangeCount)
    {
        lastProgramChangeCount = changes;
        currentPresetName = processorRef.currentProgramName;
        showStatus ("PC  " + currentPresetName.toUpperCase());
    }

    // The light's own blink rate: it follows the slider, not the LFO itself.
    const float rate = getRawParameter (ParamIds::lfoRate);
    ledPhase += (float) ((double) rate * 0.7 + 0.3) / 30.0f;
    if (ledPhase > 1.0f)
        ledPhase -= 1.0f;

    repaint();
}

void ZQ418Editor::showStatus (const juce::String& text)
{
    statusText = text;
    statusTicks = statusLifetimeTicks;
}

void ZQ418Editor::setParameterPlain (juce::StringRef id, float plainValue)
{
    if (auto* param = processorRef.parameters.getParameter (id))
        param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
}

float ZQ418Editor::getRawParameter (juce::StringRef id) const
{
    return processorRef.getRawParameter (juce::String (id).toRawUTF8());
}

int ZQ418Editor::currentSkin() const
{
    // Truncated toward zero, then held to the three skins.
    return juce::jlimit (0, numSkins - 1, (int) getRawParameter (ParamIds::model));
}

bool ZQ418Editor::isVadazavSkin() const { return currentSkin() == skinVadazav; }

bool ZQ418Editor::sectionsAvailable() const { return getRawParameter (ParamIds::model) > 0.5f; }

bool ZQ418Editor::isSectionSwitchable (int section) const
{
    return sectionsAvailable() && !(isVadazavSkin() && vadazavSectionFixed (section));
}

bool ZQ418Editor::isSectionOff (int section) const
{
    if (section < 0 || section >= numSections || !sectionsAvailable())
        return false;
    return getRawParameter (sectionDefs[section].parameterId) < 0.5f;
}

bool ZQ418Editor::isSliderEnabled (int row) const
{
    if (drivesVadazavAlternative (*this, row))
        return true;
    return !isSectionOff (sliderDefs[row].section);
}

const char* ZQ418Editor::sliderParameterId (int row) const
{
    const auto& def = sliderDefs[row];
    return drivesVadazavAlternative (*this, row) ? def.vadazavParameterId : def.parameterId;
}

const char* ZQ418Editor::sliderLabel (int row) const
{
    const auto& def = sliderDefs[row];
    return drivesVadazavAlternative (*this, row) ? def.vadazavLabel : def.label;
}

void ZQ418Editor::setScaleFactor (float newScale)
{
    hostScaleFactor = newScale;
    applyInterfaceScale();
}

void ZQ418Editor::applyInterfaceScale()
{
    juce::AudioProcessorEditor::setScaleFactor (hostScaleFactor * ((float) processorRef.uiScalePercent / 100.0f));
}

void ZQ418Editor::resized()
{
    // After each host scale change JUCE's VST3 wrapper sets the editor's
    // bounds back from the host view's size through the inverse scale, and
    // the standalone window does the same when it lays out its content; at a
    // scale like 1.875 that rounds out to 801 x 541, and every further change
    // would grow the window again. The panel has one size.
    if (getWidth() != panelWidth || getHeight() != panelHeight)
        setSize (panelWidth, panelHeight);
}
