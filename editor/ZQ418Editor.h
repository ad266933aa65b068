#pragma once

#include "LcdTextCache.h"
#include "PanelTables.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

class ZQ418Processor;

// The plug-in window: one custom-painted 800 x 540 panel with no child
// components. It keeps no copy of the sound settings: paint and the mouse
// handlers read the processor's parameters, and a 33 ms timer polls the
// processor and repaints the whole panel.
//
// Everything is public so that tests can drive each operation and inspect
// the interaction state without a host or a display.
class ZQ418Editor : public juce::AudioProcessorEditor, private juce::Timer, public juce::DragAndDropContainer
{
public:
    explicit ZQ418Editor (ZQ418Processor& p);
    ~ZQ418Editor() override;

    //============================================================== frame and timer
    void timerCallback() override;

    // Shows a text on the LCD line for statusLifetimeTicks timer ticks.
    void showStatus (const juce::String& text);

    // Writes a parameter from a value in its own range, notifying the host;
    // an unknown id does nothing.
    void setParameterPlain (juce::StringRef id, float plainValue);

    // A parameter's current value in its own range; 0 for an unknown id.
    float getRawParameter (juce::StringRef id) const;

    // The skin: the raw "model" truncated and held to 0..2.
    int currentSkin() const;
    bool isVadazavSkin() const;
    bool sectionsAvailable() const;
    // Whether a section opens and closes in this skin: sections are
    // available, and the Vadazav skin's mixer and filter never open.
    bool isSectionSwitchable (int section) const;
    bool isSectionOff (int section) const;
    bool isSliderEnabled (int row) const;
    const char* sliderParameterId (int row) const;
    const char* sliderLabel (int row) const;

    // The wrapper hands the host's content scale in here; the panel's scale
    // is that factor times the user's UI SIZE.
    void setScaleFactor (float newScale) override;
    // Applies hostScaleFactor x uiScalePercent / 100 to the window.
    void applyInterfaceScale();
    // Holds the panel at 800 x 540 whatever bounds a wrapper sets.
    void resized() override;

    //================================================================== painting
    void paint (juce::Graphics& g) override;

    // The knob frame 0..15 a normalised value shows, which is also the
    // detent a knob drag starts from.
    static int knobFrame (float normalised);

    //================================================================== LCD text
    void renderLcdText (juce::Graphics& g, const juce::Font& font, float size, const juce::String& text,
                        juce::Rectangle<int> area, juce::Justification justification, juce::Colour textColour,
                        juce::Colour shadowColour);

    //===================================================================== mouse
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // The MIDI note of the on-screen key at a panel position, or -1; on a
    // hit also which key (white 0..20 or black 0..14).
    int keyboardHitTest (juce::Point<int> position, bool& isBlack, int& keyIndex) const;

    // The UI SIZE menu with its item actions attached; the right button shows it.
    juce::PopupMenu buildUiSizeMenu();

    // Opens a pop-up menu without blocking; the callback, when there is one,
    // gets the chosen item's id (0 when dismissed). A real menu needs a
    // display, so tests put a recorder here and never open one.
    using MenuCallback = std::function<void (int)>;
    std::function<void (juce::PopupMenu, juce::PopupMenu::Options, MenuCallback)> openPopupMenu =
        [] (juce::PopupMenu menu, juce::PopupMenu::Options options, MenuCallback callback)
    {
        if (callback != nullptr)
            menu.showMenuAsync (options, std::move (callback));
        else
            menu.showMenuAsync (options);
    };

    // Tempo-sync division names by the processor's syncBeats index.
    static constexpr const char* syncDivisionNames[11] = { "1/32", "1/16T", "1/16", "1/8T", "1/16.", "1/8",
                                                           "1/4T", "1/8.",  "1/4",  "1/2",  "1/1" };

    //============================================================ preset browser
    // The user presets folder, created when missing.
    static juce::File getUserPresetFolder();
    void showPresetsMenu();
    juce::PopupMenu buildPresetsMenu (const juce::Array<juce::File>& files);
    void handlePresetMenuResult (int result, const juce::Array<juce::File>& files);
    void stepPreset (int step);
    void loadPresetFile (const juce::File& file);
    void savePresetFromChooser (const juce::FileChooser& chooser);
    // What saving does once the dialog returned a file.
    void savePresetToFile (const juce::File& chosen);

    //=============================================================== MIDI export
    void dragPatternAsMidi();
    // Builds the current pattern as a MIDI file in the temporary folder.
    juce::File writePatternMidiFile();

    //================================================================== members
    static constexpr int timerPeriodMs = 33;
    static constexpr int statusLifetimeTicks = 27;
    static constexpr const char* defaultPresetName = "303 - Subtle Acc";

    LcdTextCache lcdTextCache;
    ZQ418Processor& processorRef;
    // The sixteen sprite sheets, by zq418::panel::Sheet; a sheet that failed
    // to decode is an empty image and draws nothing.
    std::array<juce::Image, zq418::panel::numSheets> sheets;
    juce::Font lcdFont;      // pixel-LCD face, the main LCD line
    juce::Font smallLcdFont; // digital-display face, the sequencer row
    int dragSlider = -1;
    int dragKnob = -1;
    int dragSwitch = -1;
    int knobStartStep = 0;
    int knobStartY = 0;
    int pressedButton = -1; // a zq418::panel::PanelButton, or -1
    int heldKey = -1;
    bool heldKeyIsBlack = false;
    int hoverSlider = -1;
    int hoverSwitch = -1;
    juce::String statusText;
    int statusTicks = 0;
    float ledPhase = 0.0f; // blink phase 0..1 of the LFO light
    bool midiDragArmed = false;
    juce::String currentPresetName{ defaultPresetName };
    int lastProgramChangeCount = 0;
    std::unique_ptr<juce::FileChooser> saveChooser;
    // The host's content scale, as the wrapper last set it.
    float hostScaleFactor = 1.0f;
    // The parameter whose change gesture a slider or knob drag began, so the
    // gesture ends on it even if "model" swapped the slider's parameter.
    juce::RangedAudioParameter* gestureParameter = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZQ418Editor)
};

// A new "Save preset" dialog starting at a file, owned by the caller.
std::unique_ptr<juce::FileChooser> makeSavePresetChooser (const juce::File& initialFile);
