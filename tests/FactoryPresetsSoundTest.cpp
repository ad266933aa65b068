#include "BinaryData.h"
#include "ProcessorHarness.h"
#include "TestHome.h"
#include "ZQ418Processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

struct Phrase
{
    std::vector<TimedMidi> messages;
    int length;
};

int at (double seconds) { return (int) std::lround (seconds * sampleRate); }

// A bass line with an accent and a held note: what a mono patch is tried with.
Phrase monoPhrase()
{
    Phrase p;
    const int notes[]{ 36, 36, 43, 48, 39, 41, 36, 46 };
    for (int i = 0; i < 8; ++i)
    {
        p.messages.push_back (noteOn (at (i * 0.25), notes[i], i % 3 == 0 ? 115 : 90));
        p.messages.push_back (noteOff (at (i * 0.25 + 0.18), notes[i]));
    }
    p.messages.push_back (noteOn (at (2.0), 36, 100));
    p.messages.push_back (noteOff (at (3.0), 36));
    p.length = at (4.0);
    return p;
}

// Two minor chords and a major one, each held for a second, then a full
// six-note chord played hard.
Phrase chordPhrase()
{
    Phrase p;
    const int chords[][3]{ { 48, 51, 55 }, { 53, 56, 60 }, { 43, 47, 50 } };
    for (int c = 0; c < 3; ++c)
        for (int n : chords[c])
        {
            p.messages.push_back (noteOn (at (c * 1.2), n, 95));
            p.messages.push_back (noteOff (at (c * 1.2 + 1.0), n));
        }
    for (int n : { 36, 48, 55, 60, 63, 67 })
    {
        p.messages.push_back (noteOn (at (3.6), n, 127));
        p.messages.push_back (noteOff (at (4.6), n));
    }
    p.length = at (5.5);
    return p;
}

// Energy-weighted mean frequency of the sounding frames: how bright the
// patch is.
double spectralCentroid (const std::vector<float>& x)
{
    constexpr int order = 12, size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> frame ((size_t) size * 2);
    double weighted = 0.0, total = 0.0;
    for (size_t start = 0; start + size <= x.size(); start += size)
    {
        std::fill (frame.begin(), frame.end(), 0.0f);
        for (int i = 0; i < size; ++i)
        {
            const float hann = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) size);
            frame[(size_t) i] = x[start + (size_t) i] * hann;
        }
        fft.performFrequencyOnlyForwardTransform (frame.data());
        for (int k = 1; k < size / 2; ++k)
        {
            const double power = (double) frame[(size_t) k] * frame[(size_t) k];
            weighted += power * k * sampleRate / size;
            total += power;
        }
    }
    return total > 0.0 ? weighted / total : 0.0;
}
} // namespace

// Every factory preset is a playable patch: it sounds, stays finite and
// stays below full scale on the phrase it is made for.
TEST (FactoryPresetsSound, EveryPresetPlaysCleanly)
{
    juce::MemoryInputStream data (BinaryData::presets_zip, (size_t) BinaryData::presets_zipSize, false);
    juce::ZipFile zip (data);
    ASSERT_EQ (zip.getNumEntries(), 42);

    for (int e = 0; e < zip.getNumEntries(); ++e)
    {
        const auto name = zip.getEntry (e)->filename;
        SCOPED_TRACE (name.toStdString());
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (e));
        auto xml = juce::parseXML (in->readEntireStreamAsString());
        ASSERT_NE (xml, nullptr);

        TestHome home;
        ZQ418Processor p;
        p.prepareToPlay (sampleRate, blockSize);
        p.applyStateXml (*xml);

        const bool sequence = name.startsWith ("Sequences/");
        TestPlayHead head;
        Rendering out;
        if (sequence)
            out = render (p, at (8.0), blockSize, {}, &head);
        else
        {
            const auto phrase = name.startsWith ("Polysynth/") ? chordPhrase() : monoPhrase();
            out = render (p, phrase.length, blockSize, phrase.messages);
        }

        bool finite = true;
        for (size_t i = 0; i < out.left.size(); ++i)
            finite = finite && std::isfinite (out.left[i]) && std::isfinite (out.right[i]);
        EXPECT_TRUE (finite);

        const float top = std::max (peak (out.left, 0, out.left.size()), peak (out.right, 0, out.right.size()));
        const double level = rms (out.left, 0, out.left.size());
        EXPECT_LT (top, 1.0f);
        EXPECT_GT (level, 0.03);

        // Every note start, slides included, takes a new age stamp.
        const auto notes = p.noteAgeCounter;
        if (sequence)
        {
            EXPECT_GE (notes, 12); // four bars at 120 bpm
        }

        std::printf ("%-48s peak %.3f rms %.3f centroid %5.0f Hz notes %3d\n", name.toRawUTF8(), top, level,
                     spectralCentroid (out.left), (int) notes);
    }
}
