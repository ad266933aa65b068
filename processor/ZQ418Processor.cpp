#include "ZQ418Processor.h"

#include "BinaryData.h"
#include "ZQ418Editor.h"

#include <cmath>

ZQ418Processor::ZQ418Processor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, "PARAMS", createParameterLayout())
{
    for (auto& n : voiceNotes)
        n.store (-1);

    // Every instance starts from its own random banks; readers see them
    // until a state hands others over.
    patternBanks.rng.seed (systemRandomSeed());
    patternBanks.generate (0.25f);
    publishLiveBanks();

    // The archive is read in place; it lives only for these two steps.
    {
        juce::MemoryInputStream archiveData (BinaryData::presets_zip, (size_t) BinaryData::presets_zipSize, false);
        juce::ZipFile archive (archiveData);
        installFactoryPresets (archive);
        applyDefaultPreset (archive);
    }

    // No audio runs during construction, so banks handed over by a state
    // applied above go straight into the live store.
    takeHandedOverBanks();
    publishLiveBanks();

    // A host may process before it prepares: the delay line then already
    // has its channels, at the rate and block size we assume until then.
    delayLine.prepare ({ 48000.0, 512, 2 });
}

ZQ418Processor::~ZQ418Processor() = default;

const juce::String ZQ418Processor::getName() const { return "ZQ-418 Squelchtron"; }

void ZQ418Processor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate = sampleRate;

    delayLine.prepare ({ sampleRate, (juce::uint32) juce::jmax (1, maximumExpectedSamplesPerBlock), 2 });
    delayLine.reset();

    reverb.setSampleRate (sampleRate);
    reverb.reset();

    // Both tails are clear again, as a new chain's are, and the reverb's
    // smoothing starts at rest with ramps as long as its new rate makes them.
    fxSilence = FxSilence{};
    fxSilence.reverbRampSamples = (std::int64_t) std::floor (0.01 * sampleRate);

    for (size_t i = 0; i < voices.size(); ++i)
    {
        auto& v = voices[i];
        for (auto& s : v.ladder.stage)
            s = 0.0;
        for (auto& s : v.cascade.stage)
            s = 0.0;
        v.frequency = v.targetFrequency = 65.41;
        v.note = -1;
        v.active = false;

        // A voice left sustaining would drone on with no key to release it:
        // every voice starts the new stream silent and free.
        for (auto* envelope : { &v.ampEnvelope, &v.filterEnvelope })
        {
            envelope->state = Envelope::State::idle;
            envelope->level = 0.0;
        }
        v.smoothedGain = 0.0;
        voiceNotes[i].store (-1);
    }

    currentStep = -1;
}

void ZQ418Processor::releaseResources() {}

double ZQ418Processor::getTailLengthSeconds() const { return 0.5; }
bool ZQ418Processor::acceptsMidi() const { return true; }
bool ZQ418Processor::producesMidi() const { return false; }
bool ZQ418Processor::hasEditor() const { return true; }

juce::AudioProcessorEditor* ZQ418Processor::createEditor() { return new ZQ418Editor (*this); }

bool ZQ418Processor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto main = layouts.getMainOutputChannelSet();
    return main == juce::AudioChannelSet::stereo() || main == juce::AudioChannelSet::mono();
}

float ZQ418Processor::getRawParameter (const char* id) const
{
    auto* param = parameters.getParameter (id);
    auto* raw = parameters.getRawParameterValue (id);
    if (param == nullptr || raw == nullptr)
        return 0.0f;
    return ParameterReader (*param, *raw).get();
}

// JUCE's wrappers create every instance through this entry point.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new ZQ418Processor(); }
