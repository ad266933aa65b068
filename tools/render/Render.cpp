// Renders fixed, scripted performances through the whole processor and writes
// the output as raw samples, so that two builds can be compared sample for
// sample (for example `cmp <(buildA/zq418_render NAME 64) <(buildB/... 64)`).
// Every source of chance is seeded, so a build renders the same bits each
// time.
//
//   zq418_render list              the names of the renderings
//   zq418_render NAME BLOCKSIZE    32-bit float samples, left and right
//                                  interleaved, on standard output
//   zq418_render NAME BLOCKSIZE full
//                                  the same without skipping the work of
//                                  silent blocks (where the processor can)
//
// The renderings: every benchmark scenario (Scenarios.h) as the benchmark
// runs it, every factory preset through one performance (notes, chords, the
// sequence with the host playing, grit and effects switched, two minutes of
// silence with parameter changes, notes again), and parameter changes over
// a silent instance in stereo and mono.
#include "../../bench/Scenarios.h"
#include "../../tests/TestHome.h"

#include "BinaryData.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace
{
using bench::sampleRate;

// Forces every block through the full path where the processor can skip
// silent work; builds without that choice always take the full path.
template <typename P>
auto takeFullPath (P& p, int) -> decltype (p.skipSilentWork = false, void())
{
    p.skipSilentWork = false;
}

template <typename P>
void takeFullPath (P&, long)
{
}

void writeBlock (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    std::vector<float> interleaved ((size_t) numSamples * 2);
    const int last = buffer.getNumChannels() - 1;
    for (int i = 0; i < numSamples; ++i)
    {
        interleaved[(size_t) i * 2] = buffer.getSample (0, i);
        interleaved[(size_t) i * 2 + 1] = buffer.getSample (last, i);
    }
    std::fwrite (interleaved.data(), sizeof (float), interleaved.size(), stdout);
}

// Every rendering's processor: the grit noise seeded from the rendering's
// name, so it renders the same bits each time, and the full path if asked.
void setUpForRendering (ZQ418Processor& p, const std::string& name, bool fullPath)
{
    p.noiseRandom.setSeed ((juce::int64) (std::hash<std::string>{}(name) &0xffffffffffffULL));
    if (fullPath)
        takeFullPath (p, 0);
}

//==============================================================================
// A performance: timed actions over a rendering of a given length.
struct Action
{
    enum class Kind
    {
        noteOn,
        noteOff,
        param,
        hostPlays,
        hostStops,
        prepare
    };
    double seconds;
    Kind kind;
    int note = 0;
    int velocity = 0;
    const char* id = nullptr;
    float value = 0.0f;
};

using K = Action::Kind;
Action on (double t, int note, int velocity = 100) { return { t, K::noteOn, note, velocity }; }
Action off (double t, int note) { return { t, K::noteOff, note }; }
Action set (double t, const char* id, float value) { return { t, K::param, 0, 0, id, value }; }
Action plays (double t) { return { t, K::hostPlays }; }
Action stops (double t) { return { t, K::hostStops }; }
Action prepareAgain (double t) { return { t, K::prepare }; }

struct Performance
{
    double seconds;
    int channels;
    std::vector<Action> actions;
};

// Notes at their sample; parameter, transport and prepare actions before the
// block that holds their time.
void perform (ZQ418Processor& p, const Performance& performance, int blockSize)
{
    BlockPlayHead host;
    host.playing = false;
    p.setPlayHead (&host);
    p.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (performance.channels, blockSize);
    juce::MidiBuffer midi;
    const auto total = (long long) (performance.seconds * sampleRate);
    for (long long start = 0; start < total; start += blockSize)
    {
        const int n = (int) std::min<long long> (blockSize, total - start);
        midi.clear();
        for (const auto& a : performance.actions)
        {
            const auto at = (long long) (a.seconds * sampleRate);
            if (at < start || at >= start + n)
                continue;
            switch (a.kind)
            {
                case K::noteOn:
                    midi.addEvent (juce::MidiMessage::noteOn (1, a.note, (juce::uint8) a.velocity), (int) (at - start));
                    break;
                case K::noteOff:
                    midi.addEvent (juce::MidiMessage::noteOff (1, a.note), (int) (at - start));
                    break;
                case K::param:
                    setParam (p, a.id, a.value);
                    break;
                case K::hostPlays:
                    host.playing = true;
                    break;
                case K::hostStops:
                    host.playing = false;
                    break;
                case K::prepare:
                    p.prepareToPlay (sampleRate, blockSize);
                    break;
            }
        }

        buffer.setSize (performance.channels, n, false, false, true);
        p.processBlock (buffer, midi);
        writeBlock (buffer, n);
        if (host.playing)
            host.advance (n);
    }
    p.setPlayHead (nullptr);
}

// One performance for every factory preset: what a player does to it in an
// evening, silences included.
Performance presetPerformance (float presetGrit, float presetRevMix)
{
    return { 145.0,
             2,
             {
                 on (0.0, 45, 90),
                 off (0.5, 45),
                 on (0.6, 52, 120),
                 on (0.9, 55),
                 off (1.4, 52),
                 off (1.6, 55),
                 on (2.0, 40),
                 on (2.0, 47, 110),
                 on (2.0, 52),
                 off (3.0, 40),
                 off (3.0, 47),
                 off (3.0, 52),
                 plays (4.0),
                 on (6.0, 50),
                 off (8.0, 50),
                 stops (12.0),
                 set (12.0, "grit", 0.0f),
                 on (12.5, 57, 110),
                 set (13.0, "fx_on", 0.0f),
                 off (13.5, 57),
                 on (14.0, 45),
                 off (14.4, 45),
                 set (15.0, "fx_on", 1.0f),
                 set (60.0, "del_time", 2.0f),
                 set (90.0, "rev_mix", 3.0f),
                 set (100.0, "rev_mix", presetRevMix),
                 on (130.0, 48),
                 off (130.5, 48),
                 plays (131.0),
                 stops (137.0),
                 set (137.0, "grit", presetGrit),
                 on (138.0, 43),
                 off (139.0, 43),
             } };
}

// Parameter changes over an instance that has played nothing yet, then a
// phrase, a second prepare and notes after the silence.
Performance silentChanges (int channels)
{
    return { 100.0,
             channels,
             {
                 set (0.0, "grit", 0.0f),
                 set (5.0, "rev_mix", 0.0f),
                 set (8.0, "rev_mix", 5.0f),
                 set (10.0, "fx_on", 0.0f),
                 set (12.0, "fx_on", 1.0f),
                 set (14.0, "del_time", 9.0f),
                 set (14.0, "del_fb", 8.0f),
                 set (16.0, "fx_sync", 0.0f),
                 set (18.0, "satch", 5.0f),
                 set (20.0, "rev_size", 9.0f),
                 set (22.0, "volume", 3.0f),
                 set (24.0, "lfo_rate", 7.0f),
                 set (26.0, "vcf_freq", 2.0f),
                 set (28.0, "model", 1.0f),
                 on (30.0, 48),
                 off (30.2, 48),
                 set (31.0, "grit", 0.5f),
                 set (33.0, "grit", 0.0f),
                 plays (40.0),
                 stops (46.0),
                 prepareAgain (60.0),
                 set (62.0, "rev_mix", 2.0f),
                 on (90.0, 60, 127),
                 off (91.0, 60),
             } };
}

//==============================================================================
struct Take
{
    std::string name;
    // Renders on p, or on a processor of its own set up the same way.
    std::function<void (ZQ418Processor& p, int blockSize, bool fullPath)> render;
};

std::vector<Take> renderings()
{
    std::vector<Take> list;

    for (const auto& s : bench::realtimeScenarios())
    {
        const auto name = std::string ("bench: ") + s.name;
        list.push_back ({ name, [s, name] (ZQ418Processor&, int blockSize, bool fullPath)
                          {
                              // The scenario builds its own processor.
                              bench::ScenarioRun run (s, blockSize);
                              setUpForRendering (run.getProcessor(), name, fullPath);
                              for (int b = 0; b < run.totalBlocks(); ++b)
                              {
                                  run.playBlock();
                                  writeBlock (run.getBuffer(), run.getBuffer().getNumSamples());
                              }
                          } });
    }

    juce::MemoryInputStream data (BinaryData::presets_zip, (size_t) BinaryData::presets_zipSize, false);
    juce::ZipFile archive (data);
    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        const auto entryName = archive.getEntry (i)->filename;
        std::unique_ptr<juce::InputStream> stream (archive.createStreamForEntry (i));
        const auto text = stream->readEntireStreamAsString();
        list.push_back ({ ("preset: " + entryName).toStdString(), [text] (ZQ418Processor& p, int blockSize, bool)
                          {
                              const auto xml = juce::parseXML (text);
                              p.applyStateXml (*xml);
                              perform (p, presetPerformance (p.getRawParameter ("grit"), p.getRawParameter ("rev_mix")),
                                       blockSize);
                          } });
    }

    list.push_back (
        { "silent changes, stereo", [] (ZQ418Processor& p, int b, bool) { perform (p, silentChanges (2), b); } });
    list.push_back (
        { "silent changes, mono", [] (ZQ418Processor& p, int b, bool) { perform (p, silentChanges (1), b); } });
    return list;
}
} // namespace

int main (int argc, char** argv)
{
    // Each processor installs the factory presets into the user's documents
    // folder; keep that out of the real one.
    const TestHome home;
    int status = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        const auto list = renderings();
        const std::string command = argc > 1 ? argv[1] : "list";

        if (command == "list")
        {
            for (const auto& r : list)
                std::cout << r.name << "\n";
        }
        else
        {
            const int blockSize = argc > 2 ? std::atoi (argv[2]) : 0;
            const bool fullPath = argc > 3 && std::string (argv[3]) == "full";
            const auto found =
                std::find_if (list.begin(), list.end(), [&] (const Take& r) { return r.name == command; });
            if (found == list.end() || blockSize < 1)
            {
                std::cerr << "usage: zq418_render list | NAME BLOCKSIZE [full]\n";
                status = 2;
            }
            else
            {
                ZQ418Processor p;
                setUpForRendering (p, found->name, fullPath);
                found->render (p, blockSize, fullPath);
            }
        }
    }
    return status;
}
