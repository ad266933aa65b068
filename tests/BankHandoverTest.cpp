#include "BankHandover.h"
#include "TestHome.h"
#include "ZQ418Processor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
PatternBankBlob blobOf (const PatternBankStore& store)
{
    PatternBankBlob blob{};
    store.writeTo (blob.data());
    return blob;
}

// Banks that differ in every region of the blob: a generated store.
PatternBankBlob generatedBlob (std::uint32_t seed)
{
    auto store = std::make_unique<PatternBankStore>();
    store->rng.seed (seed);
    store->generate (0.25f);
    return blobOf (*store);
}

// A blob with one byte value everywhere: a torn copy of two of them shows at once.
PatternBankBlob uniformBlob (std::uint8_t value)
{
    PatternBankBlob blob{};
    blob.fill (value);
    blob[2048] = 1; // flags read back as 0 or 1
    for (size_t i = 2049; i < blob.size(); ++i)
        blob[i] = value != 0 ? 1 : 0;
    return blob;
}

// Every banks a generator will make from the live ones, by the generation
// that makes them (0: the banks as they stand). The built-in lanes of random
// rows carry over between generations, so the twin generator starts from the
// live banks as well as from their generator.
std::map<PatternBankBlob, int> upcomingGenerations (const PatternBankStore& live, int generations)
{
    auto twin = std::make_unique<PatternBankStore>();
    twin->readFrom (blobOf (live).data());
    twin->rng = live.rng;
    std::map<PatternBankBlob, int> known;
    known.emplace (blobOf (*twin), 0);
    for (int i = 1; i <= generations; ++i)
    {
        twin->generate (0.25f);
        known.emplace (blobOf (*twin), i);
    }
    return known;
}

struct Sightings
{
    int reads = 0, unknown = 0, backwards = 0;
};

// Reads the banks over and over until the other thread is done; each read
// should be a whole generation, never older than the one read before it.
Sightings watchGenerations (const std::map<PatternBankBlob, int>& known, const std::atomic<bool>& done,
                            const std::function<PatternBankBlob()>& read)
{
    Sightings seen;
    int lastSeen = 0;
    while (!done.load())
    {
        const auto found = known.find (read());
        ++seen.reads;
        if (found == known.end())
        {
            ++seen.unknown;
            continue;
        }
        seen.backwards += found->second < lastSeen ? 1 : 0;
        lastSeen = found->second;
    }
    return seen;
}
} // namespace

TEST (BankHandover, ReadersSeeTheNewestBanksAtEveryStage)
{
    // Blob ids: 0 the banks published first, 1 and 2 handed over,
    // 3 what the live store holds after a generation.
    const PatternBankBlob blobs[]{ generatedBlob (10), generatedBlob (11), generatedBlob (12), {} };

    struct Step
    {
        const char* action;
        int newest;
        int live;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[]{
        { "nothing handed over", { { "take", 0, 0 }, { "publish", 0, 0 } } },
        { "handed over, read before any block", { { "submit1", 1, 0 }, { "submit2", 2, 0 } } },
        { "newer replaces older before the block",
          { { "submit1", 1, 0 }, { "submit2", 2, 0 }, { "take", 2, 2 }, { "publish", 2, 2 }, { "take", 2, 2 } } },
        { "taken but not yet published is still the newest",
          { { "submit1", 1, 0 }, { "take", 1, 1 }, { "generate", 1, 3 }, { "publish", 3, 3 } } },
        { "handed over during a block wins over that block's publication",
          { { "submit1", 1, 0 },
            { "take", 1, 1 },
            { "submit2", 2, 1 },
            { "publish", 2, 1 },
            { "take", 2, 2 },
            { "publish", 2, 2 } } },
        { "generation after a load replaces it",
          { { "submit2", 2, 0 }, { "take", 2, 2 }, { "publish", 2, 2 }, { "generate", 2, 3 }, { "publish", 3, 3 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto handover = std::make_unique<BankHandover>();
        auto live = std::make_unique<PatternBankStore>();
        live->readFrom (blobs[0].data());
        handover->publish (*live);

        auto generated = std::make_unique<PatternBankStore>();
        generated->rng.seed (99);
        generated->generate (0.25f);

        for (const auto& step : c.steps)
        {
            const std::string action = step.action;
            SCOPED_TRACE (action);
            if (action == "submit1")
                handover->submit (blobs[1]);
            else if (action == "submit2")
                handover->submit (blobs[2]);
            else if (action == "take")
                handover->takeSubmitted (*live);
            else if (action == "publish")
                handover->publish (*live);
            else if (action == "generate")
                live->readFrom (blobOf (*generated).data());

            const auto expectedLive = step.live == 3 ? blobOf (*generated) : blobs[step.live];
            const auto expectedNewest = step.newest == 3 ? blobOf (*generated) : blobs[step.newest];
            EXPECT_TRUE (blobOf (*live) == expectedLive);
            EXPECT_TRUE (handover->copyNewest() == expectedNewest);
        }
    }
}

TEST (BankHandover, TakeReportsWhetherBanksWereHandedOver)
{
    auto handover = std::make_unique<BankHandover>();
    auto live = std::make_unique<PatternBankStore>();
    const auto before = blobOf (*live);
    EXPECT_FALSE (handover->takeSubmitted (*live));
    EXPECT_TRUE (blobOf (*live) == before);

    handover->submit (generatedBlob (3));
    EXPECT_TRUE (handover->takeSubmitted (*live));
    EXPECT_FALSE (handover->takeSubmitted (*live)); // taken once only
    EXPECT_TRUE (blobOf (*live) == generatedBlob (3));
}

TEST (BankHandover, ProcessorStartsWithItsOwnGeneratedBanks)
{
    TestHome home;
    auto p = std::make_unique<ZQ418Processor>();
    auto q = std::make_unique<ZQ418Processor>();

    // Readers get the live store as construction left it.
    EXPECT_TRUE (p->copyNewestBanks() == blobOf (p->patternBanks));
    // Both start with the default preset's banks, but each instance seeds
    // its generator from the system: their next generations differ.
    EXPECT_TRUE (p->copyNewestBanks() == q->copyNewestBanks());
    p->patternBanks.generate (0.25f);
    q->patternBanks.generate (0.25f);
    EXPECT_FALSE (blobOf (p->patternBanks) == blobOf (q->patternBanks));
}

TEST (BankHandover, HandedOverBanksAreReadBackBeforeAnyBlockAndPutInForceByTheNext)
{
    TestHome home;
    auto p = std::make_unique<ZQ418Processor>();
    const auto constructed = blobOf (p->patternBanks);
    const auto loaded = generatedBlob (2024);
    const auto newer = generatedBlob (2025);

    p->submitBanks (loaded);
    EXPECT_TRUE (p->copyNewestBanks() == loaded);
    EXPECT_TRUE (blobOf (p->patternBanks) == constructed); // the live store waits for a block

    p->submitBanks (newer);
    EXPECT_TRUE (p->copyNewestBanks() == newer);

    EXPECT_TRUE (p->takeHandedOverBanks());
    EXPECT_TRUE (blobOf (p->patternBanks) == newer);
    EXPECT_TRUE (p->copyNewestBanks() == newer);

    // A generation in a block is what readers get once the block has ended.
    p->regenerateBanks();
    const auto generated = blobOf (p->patternBanks);
    EXPECT_FALSE (generated == newer);
    EXPECT_TRUE (p->copyNewestBanks() == newer);
    p->publishLiveBanks();
    EXPECT_TRUE (p->copyNewestBanks() == generated);
}

TEST (BankHandover, GenerationResetsWhatTheStepRecordsSay)
{
    TestHome home;
    auto p = std::make_unique<ZQ418Processor>();
    for (int s = 0; s < 16; ++s)
    {
        p->livePattern[(size_t) s].note = 40 + s;
        p->livePattern[(size_t) s].gate = 2;
        p->livePattern[(size_t) s].accent = s % 2;
        p->livePattern[(size_t) s].slide = 1 - s % 2;
    }
    p->regenerateBanks();
    for (int s = 0; s < 16; ++s)
    {
        const auto& record = p->livePattern[(size_t) s];
        EXPECT_EQ (record.note.load(), -1);
        EXPECT_EQ (record.gate.load(), 0);
        EXPECT_EQ (record.accent.load(), s % 2); // accent and slide are kept
        EXPECT_EQ (record.slide.load(), 1 - s % 2);
    }
}

TEST (BankHandover, StatesAppliedInQuickSuccessionNeverTear)
{
    TestHome home;
    auto p = std::make_unique<ZQ418Processor>();
    p->patternBanks.readFrom (uniformBlob (0).data());
    p->publishLiveBanks();

    // Two message-side threads hand over whole blobs as fast as they can, an
    // audio thread takes and publishes, and a reader checks every copy.
    const auto blobA = uniformBlob (0x11);
    const auto blobB = uniformBlob (0xee);
    const auto blobZero = uniformBlob (0);
    auto isWhole = [&] (const PatternBankBlob& b) { return b == blobA || b == blobB || b == blobZero; };

    std::atomic<bool> stop{ false };
    std::atomic<int> tornOnAudio{ 0 };
    std::atomic<int> blocks{ 0 };

    std::thread audio (
        [&]
        {
            while (!stop.load())
            {
                p->takeHandedOverBanks();
                if (!isWhole (blobOf (p->patternBanks)))
                    ++tornOnAudio;
                p->publishLiveBanks();
                ++blocks;
            }
        });
    std::atomic<int> writersFinished{ 0 };
    auto writer = [&] (const PatternBankBlob& blob)
    {
        // Hand over only while the audio thread is running blocks.
        while (blocks.load() == 0)
            std::this_thread::yield();
        for (int i = 0; i < 20000; ++i)
            p->submitBanks (blob);
        ++writersFinished;
    };
    std::thread writerA (writer, std::cref (blobA));
    std::thread writerB (writer, std::cref (blobB));

    int torn = 0, reads = 0;
    // On a loaded machine the threads may run one after another: go on
    // until the audio side has run a fair number of blocks as well.
    while (writersFinished.load() < 2 || reads < 1000 || blocks.load() < 100)
    {
        if (!isWhole (p->copyNewestBanks()))
            ++torn;
        ++reads;
    }
    writerA.join();
    writerB.join();
    stop = true;
    audio.join();

    EXPECT_EQ (torn, 0);
    EXPECT_EQ (tornOnAudio.load(), 0);
    EXPECT_GT (blocks.load(), 0);

    // Once everything settled, reader and live store agree on a whole blob.
    p->takeHandedOverBanks();
    p->publishLiveBanks();
    EXPECT_TRUE (p->copyNewestBanks() == blobOf (p->patternBanks));
    EXPECT_TRUE (p->copyNewestBanks() == blobA || p->copyNewestBanks() == blobB);
}

TEST (BankHandover, GenerationWhileReadingGivesOldOrNewBanksWhole)
{
    TestHome home;
    auto p = std::make_unique<ZQ418Processor>();

    // A twin generator predicts every generation the audio thread will make.
    constexpr int generations = 3000;
    const auto known = upcomingGenerations (p->patternBanks, generations);
    ASSERT_EQ ((int) known.size(), generations + 1);

    std::atomic<bool> audioDone{ false };
    std::thread audio (
        [&]
        {
            for (int i = 0; i < generations; ++i)
            {
                p->takeHandedOverBanks();
                p->regenerateBanks();
                p->publishLiveBanks();
            }
            audioDone = true;
        });

    const auto seen = watchGenerations (known, audioDone, [&] { return p->copyNewestBanks(); });
    audio.join();

    EXPECT_EQ (seen.unknown, 0) << "of " << seen.reads << " reads";
    EXPECT_EQ (seen.backwards, 0);
    EXPECT_EQ (known.at (p->copyNewestBanks()), generations);
}

namespace
{
PatternBankBlob banksOfState (const juce::XmlElement& state)
{
    juce::MemoryOutputStream decoded;
    PatternBankBlob blob{};
    if (juce::Base64::convertFromBase64 (decoded, state.getStringAttribute ("banks"))
        && decoded.getDataSize() == blob.size())
        std::memcpy (blob.data(), decoded.getData(), blob.size());
    else
        blob.fill (0xa5); // matches none of the blobs under test
    return blob;
}

std::unique_ptr<juce::XmlElement> stateWithBanks (ZQ418Processor& p, const PatternBankBlob& blob)
{
    auto state = p.createStateXml();
    state->setAttribute ("banks", juce::Base64::toBase64 (blob.data(), blob.size()));
    return state;
}

void processOneBlock (ZQ418Processor& p, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}
} // namespace

TEST (BankHandover, StatesAppliedAndSavedWithoutABlockCarryTheNewBanks)
{
    TestHome home;
    auto p = std::make_unique<ZQ418Processor>();
    p->prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    const auto first = generatedBlob (41);
    const auto second = generatedBlob (42);

    // Hosts restore and save without rendering in between.
    p->applyStateXml (*stateWithBanks (*p, first));
    EXPECT_TRUE (banksOfState (*p->createStateXml()) == first);
    p->applyStateXml (*stateWithBanks (*p, second));
    EXPECT_TRUE (banksOfState (*p->createStateXml()) == second);

    // The next block plays the newest of them, and saving still gives it.
    processOneBlock (*p, buffer);
    EXPECT_TRUE (blobOf (p->patternBanks) == second);
    EXPECT_TRUE (banksOfState (*p->createStateXml()) == second);

    // A generation in a block is saved once the block is done.
    p->generateRequested = true;
    processOneBlock (*p, buffer);
    const auto generated = blobOf (p->patternBanks);
    EXPECT_FALSE (generated == second);
    EXPECT_TRUE (banksOfState (*p->createStateXml()) == generated);
}

TEST (BankHandover, StatesAppliedWhilePlayingAreSavedWhole)
{
    TestHome home;
    auto p = std::make_unique<ZQ418Processor>();
    p->prepareToPlay (48000.0, 32);
    const auto initial = p->copyNewestBanks();
    const auto blobA = uniformBlob (0x11);
    const auto blobB = uniformBlob (0xee);
    auto isWhole = [&] (const PatternBankBlob& b) { return b == blobA || b == blobB || b == initial; };
    const auto stateA = stateWithBanks (*p, blobA);
    const auto stateB = stateWithBanks (*p, blobB);

    std::atomic<bool> stop{ false };
    std::atomic<int> tornOnAudio{ 0 }, tornForExport{ 0 };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 32);
            while (!stop.load())
            {
                processOneBlock (*p, buffer);
                if (!isWhole (blobOf (p->patternBanks)))
                    ++tornOnAudio;
            }
        });
    // The editor's export reads the newest banks from another thread.
    std::thread exporter (
        [&]
        {
            while (!stop.load())
                if (!isWhole (p->copyNewestBanks()))
                    ++tornForExport;
        });

    // Two states in quick succession, over and over: each save right after
    // an apply carries exactly the banks just applied.
    int wrongSaves = 0;
    for (int i = 0; i < 400; ++i)
    {
        p->applyStateXml (*stateA);
        p->applyStateXml (*stateB);
        if (!(banksOfState (*p->createStateXml()) == blobB))
            ++wrongSaves;
        p->applyStateXml (*stateA);
        if (!(banksOfState (*p->createStateXml()) == blobA))
            ++wrongSaves;
    }
    stop = true;
    audio.join();
    exporter.join();

    EXPECT_EQ (wrongSaves, 0);
    EXPECT_EQ (tornOnAudio.load(), 0);
    EXPECT_EQ (tornForExport.load(), 0);
}

TEST (BankHandover, GenerationWhilePlayingIsSavedAsOldOrNewBanks)
{
    TestHome home;
    auto p = std::make_unique<ZQ418Processor>();
    p->prepareToPlay (48000.0, 32);
    juce::AudioBuffer<float> buffer (2, 32);
    processOneBlock (*p, buffer); // anything handed over is in force now

    constexpr int generations = 1500;
    const auto known = upcomingGenerations (p->patternBanks, generations);

    std::atomic<bool> audioDone{ false };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> audioBuffer (2, 32);
            for (int i = 0; i < generations; ++i)
            {
                p->generateRequested = true; // one generation in each block
                processOneBlock (*p, audioBuffer);
            }
            audioDone = true;
        });

    const auto seen = watchGenerations (known, audioDone, [&] { return banksOfState (*p->createStateXml()); });
    audio.join();

    EXPECT_EQ (seen.unknown, 0) << "of " << seen.reads << " saves";
    EXPECT_EQ (seen.backwards, 0);
    EXPECT_EQ (known.at (banksOfState (*p->createStateXml())), generations);
}
