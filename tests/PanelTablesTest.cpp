// The panel's control tables: every id names a parameter of the processor,
// and the keyboard geometry gives the keys and notes the panel shows.

#include "PanelTables.h"
#include "TestHome.h"
#include "ZQ418Processor.h"

#include <gtest/gtest.h>

using namespace zq418::panel;

// Gathers every parameter id named by the slider, knob, section and switch tables and asks the
// processor's tree for each; an unknown id gives null, and the streamed id names the entry that
// failed.
TEST (PanelTables, EveryIdNamesAParameter)
{
    TestHome home;
    ZQ418Processor processor;
    std::vector<juce::String> ids;
    for (const auto& s : sliderDefs)
    {
        ids.push_back (s.parameterId);
        // The second id is optional, so only non-null ones join the list.
        if (s.vadazavParameterId != nullptr)
            ids.push_back (s.vadazavParameterId);
    }
    for (const auto& k : knobDefs)
        ids.push_back (k.parameterId);
    for (const auto& s : sectionDefs)
        ids.push_back (s.parameterId);
    // The switches drive parameters named by their id without "_sw".
    for (const auto& w : switchDefs)
        ids.push_back (juce::String (w.id).upToLastOccurrenceOf ("_sw", false, false));
    for (const auto& id : ids)
        EXPECT_NE (processor.parameters.getParameter (id), nullptr) << id;
}

// A slider carries both an alternative id and a label, or neither, and the four listed sliders
// carry the listed labels.
TEST (PanelTables, VadazavAlternativesComeInPairs)
{
    for (const auto& s : sliderDefs)
        EXPECT_EQ (s.vadazavParameterId == nullptr, s.vadazavLabel == nullptr) << s.parameterId;
    const char* alternatives[][2] = {
        { "pwm", "CSTEP" }, { "mix_sub", "TRI" }, { "vcf_mod", "DRIVE" }, { "vcf_kybd", "DIST" }
    };
    int found = 0;
    for (const auto& s : sliderDefs)
        for (const auto& a : alternatives)
            if (juce::String (s.parameterId) == a[0])
            {
                EXPECT_STREQ (s.vadazavLabel, a[1]);
                ++found;
            }
    // Four matches in all, one per table row when each id appears once.
    EXPECT_EQ (found, 4);
}

TEST (PanelTables, SectionsAndIndices)
{
    for (int i = 0; i < numSections; ++i)
    {
        EXPECT_EQ (sectionDefs[i].index, i);
        // Each area splits into a 58-row header strip and a 112-row body.
        EXPECT_EQ (sectionSplitY - sectionDefs[i].y, 58);
        // With the 58-row strip, every section comes to 58 + 112 = 170 rows.
        EXPECT_EQ (sectionDefs[i].y + sectionDefs[i].height - sectionSplitY, 112);
    }
    EXPECT_EQ (sectionDefs[4].buttonY, 140); // the VCA button sits lower
}

TEST (PanelTables, KeyboardGeometry)
{
    struct KeyCase
    {
        int s;
        bool black;
        int key;
        Rect expected;
        int note;
    };
    // The two white cases with first argument 1 lie 640 apart over 20 keys, 32 a key; white key 20
    // = 7 × 2 + 6 gives 36 + 24 + 11 = 71, and black key 14 = 5 × 2 + 4 gives 36 + 24 + 10 = 70.
    const KeyCase cases[] = {
        { 0, false, 0, { 65, 455, 30, 65 }, 36 },  { 0, true, 0, { 81, 455, 23, 28 }, 37 },    // spans x 81..103
        { 1, false, 0, { 69, 456, 30, 64 }, 36 },  { 1, false, 20, { 709, 456, 30, 64 }, 71 }, // spans x 709..738
        { 1, true, 14, { 693, 456, 17, 34 }, 70 }, { 0, true, 2, { 177, 455, 23, 28 }, 42 },
    };
    for (const auto& c : cases)
    {
        const auto r = c.black ? blackKeyRect (c.s, c.key) : whiteKeyRect (c.s, c.key);
        EXPECT_EQ (r.x, c.expected.x);
        EXPECT_EQ (r.y, c.expected.y);
        EXPECT_EQ (r.w, c.expected.w);
        EXPECT_EQ (r.h, c.expected.h);
        EXPECT_EQ (c.black ? blackKeyNote (c.key) : whiteKeyNote (c.key), c.note);
    }

    // From note to key and back for all 36 notes.
    for (int note = lowestKeyNote; note < lowestKeyNote + numKeyNotes; ++note)
    {
        // d is the semitone above the lowest key, o its octave and t its place within that octave;
        // an octave holds 7 white and 5 black keys.
        const int d = note - lowestKeyNote, o = d / 12, t = d % 12;
        // A negative table entry means the semitone has no black key.
        if (blackKeyOfSemitone[t] < 0)
            EXPECT_EQ (whiteKeyNote (7 * o + whiteKeyOfSemitone[t]), note);
        else
            EXPECT_EQ (blackKeyNote (5 * o + blackKeyOfSemitone[t]), note);
    }
}

TEST (PanelTables, KeyLightsLieInsideTheirKeys)
{
    for (int s = 0; s < 2; ++s)
    {
        for (int i = 0; i < numWhiteKeys; ++i)
        {
            const auto key = whiteKeyRect (s, i);
            const auto l = whiteKeyLights (s, i);
            // With both corner pixels inside the key, the whole light rectangle lies inside it.
            EXPECT_TRUE (key.contains (l.key.x, l.key.y) && key.contains (l.key.x + l.key.w - 1, l.key.y + l.key.h - 1))
                << s << " " << i;
        }
        for (int k = 0; k < numBlackKeys; ++k)
        {
            const auto key = blackKeyRect (s, k);
            const auto l = blackKeyLights (s, k);
            EXPECT_TRUE (key.contains (l.key.x, l.key.y) && key.contains (l.key.x + l.key.w - 1, l.key.y + l.key.h - 1))
                << s << " " << k;
            // Only with first argument 1 must the dot point also fall inside the black key.
            if (s == 1)
            {
                EXPECT_TRUE (key.contains (l.dot.x, l.dot.y)) << k;
            }
        }
    }
}
