#pragma once

// The panel's design data: where every control sits, what it drives, and
// which embedded sheet serves which role in each skin. The editor's paint and
// mouse code and the art generator (tools/artgen) both read these tables, so
// the drawn sprites and the hit boxes cannot drift apart.
//
// Plain constexpr data only: no JUCE types, so a console tool can include it.

namespace zq418::panel
{
constexpr int panelWidth = 800;
constexpr int panelHeight = 540;

struct Rect
{
    int x, y, w, h;

    constexpr bool contains (int px, int py) const noexcept { return px >= x && px < x + w && py >= y && py < y + h; }
};

// ------------------------------------------------------------------ sliders
struct SliderDef
{
    int x; // left edge of the cap
    const char* parameterId;
    const char* label;              // shown with the value while dragging
    int section;                    // row of sectionDefs, or -1
    const char* vadazavParameterId; // replacement in the Vadazav skin, or nullptr
    const char* vadazavLabel;
};

constexpr int numSliders = 18;

// clang-format off
constexpr SliderDef sliderDefs[numSliders] = {
    { 32, "lfo_rate", "LFO RATE", 0, nullptr, nullptr },
    { 64, "lfo_delay", "LFO DELAY", 0, nullptr, nullptr },
    { 120, "vco_mod", "VCO MOD", 1, nullptr, nullptr },
    { 155, "porta", "PORTA", -1, nullptr, nullptr },
    { 188, "pwm", "PWM", 1, "bb_cstep", "CSTEP" },
    { 282, "mix_sqr", "SQR", -1, nullptr, nullptr },
    { 314, "mix_saw", "SAW", -1, nullptr, nullptr },
    { 346, "mix_sub", "SUB", 2, "bb_tri", "TRI" },
    { 378, "mix_acc", "ACC", -1, nullptr, nullptr },
    { 434, "vcf_freq", "FREQ", -1, nullptr, nullptr },
    { 466, "vcf_res", "RES", -1, nullptr, nullptr },
    { 498, "vcf_env", "ENV", -1, nullptr, nullptr },
    { 530, "vcf_mod", "MOD", 3, "bb_drive", "DRIVE" },
    { 562, "vcf_kybd", "KYBD", 3, "bb_dist", "DIST" },
    { 665, "env_a", "A", 5, nullptr, nullptr },
    { 697, "env_d", "D", -1, nullptr, nullptr },
    { 729, "env_s", "S", 5, nullptr, nullptr },
    { 761, "env_r", "R", 5, nullptr, nullptr },
};
// clang-format on

constexpr int sliderCapWidth = 10;
constexpr int sliderCapHeight = 19;
constexpr int sliderTopY = 160;  // cap top at the maximum
constexpr int sliderTravel = 80; // cap top at sliderTopY + travel at the minimum
constexpr int capRowMC202 = 160; // where the MC-202 cap sheet holds the caps
constexpr int capRowOther = 218; // where the other two cap sheets hold them
constexpr int sliderHitTop = 157;
constexpr int sliderHitBottom = 262; // exclusive
constexpr int sliderHitLeftMargin = 4;
constexpr int sliderHitRightExtent = 14; // hit box ends at x + 14 (exclusive)
constexpr int sliderDragTopY = 169;      // pointer y of the maximum while dragging

// -------------------------------------------------------------------- knobs
struct KnobDef
{
    int centreX, centreY;
    const char* parameterId;
    const char* label;
};

constexpr int numKnobs = 16;

// clang-format off
constexpr KnobDef knobDefs[numKnobs] = {
    { 134, 351, "seq_mode", "MODE" },
    { 184, 351, "seq_notes", "NOTES" },
    { 234, 351, "seq_length", "LENGTH" },
    { 284, 351, "seq_gate", "GATE" },
    { 334, 351, "seq_div", "DIV" },
    { 384, 351, "seq_accent", "ACCENT" },
    { 434, 351, "seq_slide", "SLIDE" },
    { 484, 351, "seq_key", "KEY" },
    { 608, 351, "satch", "SATCH" },
    { 658, 351, "del_time", "DEL TIME" },
    { 708, 351, "del_fb", "DEL FB" },
    { 758, 351, "del_mix", "DEL MIX" },
    { 608, 410, "rev_time", "REV TIME" },
    { 658, 410, "rev_size", "REV SIZE" },
    { 708, 410, "rev_mix", "REV MIX" },
    { 758, 410, "volume", "VOLUME" },
};
// clang-format on

constexpr int knobSize = 40;
constexpr int knobFrames = 16;
constexpr int knobFramesPerRow = 8;
constexpr int knobStripWidth = knobSize * knobFramesPerRow;                 // 320
constexpr int knobStripHeight = knobSize * (knobFrames / knobFramesPerRow); // 80
constexpr int knobPixelsPerDetent = 7;

// Where a knob's frame is drawn, which is also where it is grabbed.
constexpr Rect knobBox (const KnobDef& knob) noexcept
{
    return { knob.centreX - knobSize / 2, knob.centreY - knobSize / 2, knobSize, knobSize };
}

// ----------------------------------------------------------------- switches
// How a switch's position p (0 = upper) and its parameter's raw value r map
// onto each other.
enum SwitchKind
{
    switchIsChoice, // p is the choice index: p = int (r), written as p
    switchOnUpper,  // on in the upper position: p = 0 when r > 0.5, written as p == 0
    switchOnLower   // on in the lower position: p = 1 when r > 0.5, written as p == 1
};

struct SwitchDef
{
    int spriteX, spriteY, width, height; // the handle's picture in the handle sheet
    int x;                               // left edge of the handle on the panel
    int positionY[3];                    // handle top per position; 0 = upper
    int numPositions;
    const char* id;
    int section; // row of sectionDefs, or -1
    const char* parameterId;
    SwitchKind kind;
};

constexpr int numSwitches = 7;

// clang-format off
constexpr SwitchDef switchDefs[numSwitches] = {
    { 213, 189, 10, 12, 213, { 189, 197, 205 }, 3, "pwm_src", 1, "pwm_src", switchIsChoice },
    { 612, 189, 10, 12, 612, { 189, 205, 0 }, 2, "vca_mode", 4, "vca_mode", switchIsChoice },
    { 52, 337, 10, 12, 52, { 337, 353, 0 }, 2, "seq_on_sw", -1, "seq_on", switchOnUpper },
    { 561, 337, 10, 12, 561, { 337, 353, 0 }, 2, "fx_on_sw", -1, "fx_on", switchOnUpper },
    { 561, 397, 10, 12, 561, { 397, 413, 0 }, 2, "fx_sync_sw", -1, "fx_sync", switchOnUpper },
    { 509, 341, 9, 10, 509, { 341, 351, 0 }, 2, "seq_minor_sw", -1, "seq_minor", switchOnLower },
    { 769, 46, 10, 12, 769, { 46, 50, 55 }, 3, "model_sw", -1, "model", switchIsChoice },
};
// clang-format on

// The handle position shown for a raw value, held to the switch's positions
// (a negative choice value shows the upper one).
constexpr int switchPositionFor (const SwitchDef& sw, float raw) noexcept
{
    int p = 0;
    switch (sw.kind)
    {
        case switchIsChoice:
            p = raw > 0.0f ? (int) raw : 0;
            break;
        case switchOnUpper:
            p = raw > 0.5f ? 0 : 1;
            break;
        case switchOnLower:
            p = raw > 0.5f ? 1 : 0;
            break;
    }
    return p < sw.numPositions - 1 ? p : sw.numPositions - 1;
}

// The plain value a switch writes for position p.
constexpr float switchValueFor (const SwitchDef& sw, int p) noexcept
{
    switch (sw.kind)
    {
        case switchOnUpper:
            return p == 0 ? 1.0f : 0.0f;
        case switchOnLower:
            return p == 1 ? 1.0f : 0.0f;
        case switchIsChoice:
            break;
    }
    return (float) p;
}

constexpr int switchHitMargin = 3;

// ----------------------------------------------------------------- sections
struct SectionDef
{
    int buttonX, buttonY, buttonWidth, buttonHeight;
    int x, y, width, height;
    const char* parameterId; // above 0.5 means the section is open
    int index;
};

constexpr int numSections = 6;

// clang-format off
constexpr SectionDef sectionDefs[numSections] = {
    { 78, 107, 15, 18, 8, 100, 89, 170, "sec_lfo", 0 },
    { 236, 107, 15, 18, 98, 100, 158, 170, "sec_vco", 1 },
    { 395, 107, 15, 18, 257, 100, 161, 170, "sec_mixer", 2 },
    { 572, 107, 15, 18, 419, 100, 169, 170, "sec_vcf", 3 },
    { 610, 140, 15, 18, 586, 100, 59, 170, "sec_vca", 4 },
    { 777, 107, 15, 18, 646, 100, 146, 170, "sec_env", 5 },
};
// clang-format on

constexpr int sectionSplitY = 158; // header strip above, body from here down

// Sections the Vadazav skin never opens (its mixer and filter).
constexpr bool vadazavSectionFixed (int index) noexcept { return index == 2 || index == 3; }

// ------------------------------------------------------------ push buttons
enum PanelButton
{
    presets = 0,
    presetUp = 1,
    presetDown = 2,
    randomize = 3,
    grabMidi = 4
};

constexpr int numPanelButtons = 5;

// clang-format off
constexpr Rect panelButtons[numPanelButtons] = {
    { 684, 34, 70, 44 }, // PRESETS
    { 645, 40, 27, 13 }, // upper arrow beside the LCD
    { 645, 60, 27, 13 }, // lower arrow
    { 23, 384, 68, 38 }, // RANDOMIZE
    { 11, 459, 34, 57 }, // GRAB MIDI
};
// clang-format on

// ------------------------------------------------------------- POLY badge
constexpr Rect polyClickBox{ 588, 48, 33, 15 };
constexpr int polyFrameWidth = 33;
constexpr int polyFrameHeight = 15;
constexpr int polyStripWidth = polyFrameWidth * 3;   // 99
constexpr int polyStripHeight = polyFrameHeight * 2; // 30
constexpr int polyBadgeY = 48;
constexpr int polyBadgeX[3] = { 588, 589, 588 }; // by skin
constexpr int polyColumn[3] = { 2, 0, 1 };       // by skin
constexpr int polyRowOn = 0;
constexpr int polyRowOff = 1;

// ----------------------------------------------------------------- lights
constexpr int lightWidth = 8;
constexpr int lightHeight = 9;
constexpr Rect lfoLight{ 23, 112, lightWidth, lightHeight };
constexpr Rect seqOnLight{ 66, 347, lightWidth, lightHeight };
constexpr Rect fxOnLight{ 575, 347, lightWidth, lightHeight };
constexpr Rect fxSyncLight{ 575, 406, lightWidth, lightHeight };

// -------------------------------------------------------------- LCD areas
constexpr Rect lcdLine{ 199, 39, 426, 38 };
constexpr Rect modeFace{ 111, 393, 47, 25 };
constexpr int seqValueBoxY = 393;
constexpr int seqValueBoxWidth = 50;
constexpr int seqValueBoxHeight = 16;
constexpr int numSeqValueBoxes = 7;
constexpr int seqValueBoxX[numSeqValueBoxes] = { 159, 209, 259, 309, 359, 409, 459 };

constexpr int kaomojiWidth = 47;
constexpr int kaomojiHeight = 25;
constexpr int numKaomoji = 16;

// ---------------------------------------------------------------- keyboard
constexpr int lowestKeyNote = 36;
constexpr int numKeyNotes = 36; // notes 36..71
constexpr int numWhiteKeys = 21;
constexpr int numBlackKeys = 15;
constexpr int keyboardBottom = 520; // exclusive
constexpr int whiteKeyPitch = 32;
constexpr int whiteKeyWidth = 30;
constexpr int octaveWidth = 224;

constexpr int whiteKeySemitones[7] = { 0, 2, 4, 5, 7, 9, 11 };
constexpr int blackKeySemitones[5] = { 1, 3, 6, 8, 10 };
constexpr int blackKeyOffsets[5] = { 16, 48, 112, 144, 176 };
constexpr int whiteKeyOfSemitone[12] = { 0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6 };
constexpr int blackKeyOfSemitone[12] = { -1, 0, -1, 1, -1, -1, 2, -1, 3, -1, 4, -1 };

// S is 1 when sections are available (Vadazav and TB-303 skins), else 0.
constexpr int keyboardLeft (int s) noexcept { return 65 + 4 * s; }
constexpr int keyboardTop (int s) noexcept { return 455 + s; }
constexpr int blackKeyWidth (int s) noexcept { return s == 0 ? 23 : 17; }
constexpr int blackKeyHeight (int s) noexcept { return s == 0 ? 28 : 34; }

constexpr Rect whiteKeyRect (int s, int i) noexcept
{
    return { keyboardLeft (s) + whiteKeyPitch * i, keyboardTop (s), whiteKeyWidth, keyboardBottom - keyboardTop (s) };
}

constexpr Rect blackKeyRect (int s, int k) noexcept
{
    return { keyboardLeft (s) + octaveWidth * (k / 5) + blackKeyOffsets[k % 5], keyboardTop (s), blackKeyWidth (s),
             blackKeyHeight (s) };
}

constexpr int whiteKeyNote (int i) noexcept { return lowestKeyNote + 12 * (i / 7) + whiteKeySemitones[i % 7]; }
constexpr int blackKeyNote (int k) noexcept { return lowestKeyNote + 12 * (k / 5) + blackKeySemitones[k % 5]; }

// The lit pictures of a key: one rectangle when S = 0, a key rectangle and a
// dot above it when S = 1. An empty second rectangle means none.
struct KeyLights
{
    Rect key, dot;
};

constexpr KeyLights whiteKeyLights (int s, int i) noexcept
{
    if (s == 0)
        return { { 65 + whiteKeyPitch * i, 486, 23, 23 }, { 0, 0, 0, 0 } };
    return { { 69 + whiteKeyPitch * i, 495, 15, 23 }, { 73 + whiteKeyPitch * i, 484, 7, 7 } };
}

constexpr KeyLights blackKeyLights (int s, int k) noexcept
{
    const int left = blackKeyRect (s, k).x;
    if (s == 0)
        return { { left, 457, 23, 23 }, { 0, 0, 0, 0 } };
    return { { left, 466, 15, 23 }, { left + 4, 456, 7, 7 } };
}

// ------------------------------------------------------------------ skins
enum Skin
{
    skinMC202 = 0,
    skinVadazav = 1,
    skinTB303 = 2
};

constexpr int numSkins = 3;

// The embedded sheets, by resource.
enum Sheet
{
    sheetNone = -1,
    base202,
    active202,
    caps,
    capstop,
    base303,
    active303,
    overlay303,
    knobs202,
    knobs303,
    kaomoji,
    bbskin,
    bbstates,
    bbopen,
    bbctrl,
    bbknob,
    pbv2,
    numSheets
};

struct SheetInfo
{
    const char* fileName;
    int width, height;
    bool hasAlpha;
};

// clang-format off
constexpr SheetInfo sheetInfo[numSheets] = {
    { "base202.png", 800, 540, false },
    { "active202.png", 800, 540, true },
    { "caps.png", 800, 540, true },
    { "capstop.png", 800, 540, true },
    { "base303.png", 800, 540, false },
    { "active303.png", 800, 540, false },
    { "overlay303.png", 800, 540, false },
    { "knobs202.png", 320, 80, false },
    { "knobs303.png", 320, 80, false },
    { "kaomoji.png", 47, 400, true },
    { "bbskin.png", 800, 540, true },
    { "bbstates.png", 800, 540, true },
    { "bbopen.png", 800, 540, false },
    { "bbctrl.png", 800, 540, true },
    { "bbknob.png", 320, 80, false },
    { "pbv2.png", 99, 30, true },
};
// clang-format on

struct SkinSheets
{
    Sheet background, litStates, openHeader, openBody, sliderCaps, switchHandles, knobStrip;
    int capRow;
};

// clang-format off
constexpr SkinSheets skinSheets[numSkins] = {
    { base202, active202, sheetNone, sheetNone, capstop, caps, knobs202, capRowMC202 },
    { bbskin, bbstates, bbopen, bbopen, bbctrl, bbctrl, bbknob, capRowOther },
    { base303, active303, active303, overlay303, active303, active303, knobs303, capRowOther },
};
// clang-format on

} // namespace zq418::panel
