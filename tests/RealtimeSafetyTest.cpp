// The audio thread must not touch the heap nor wait on a lock of ours. This
// file replaces the global operator new (and, with glibc, malloc and friends,
// which JUCE's HeapBlock uses directly, and pthread_mutex_lock, under every
// std::mutex and juce::CriticalSection) for the whole test binary; they count
// only while the current thread has asked them to, so every other test is
// unaffected.
#include "ProcessorHarness.h"
#include "TestHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

#if defined(__GLIBC__)
#include <dlfcn.h>
#include <pthread.h>
#endif

namespace
{
thread_local bool countCalls = false;
std::atomic<long> allocationsCounted{ 0 };
std::atomic<long> locksCounted{ 0 };

void noteAllocation()
{
    if (countCalls)
        allocationsCounted.fetch_add (1, std::memory_order_relaxed);
}

void noteLock()
{
    if (countCalls)
        locksCounted.fetch_add (1, std::memory_order_relaxed);
}

// Counts the heap calls and mutex locks of this thread while it lives.
struct CallCounter
{
    CallCounter()
    {
        allocationsCounted = 0;
        locksCounted = 0;
        countCalls = true;
    }
    ~CallCounter() { countCalls = false; }
    long allocations() const { return allocationsCounted.load(); }
    long locks() const { return locksCounted.load(); }
};
} // namespace

#if defined(__GLIBC__)
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);

    void* malloc (std::size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* block, std::size_t size)
    {
        noteAllocation();
        return __libc_realloc (block, size);
    }

    // The C library's own lock, found once on first use.
    using MutexLock = int (*) (pthread_mutex_t*);
    static std::atomic<MutexLock> libraryMutexLock{ nullptr };

    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        noteLock();
        auto lock = libraryMutexLock.load();
        if (lock == nullptr)
        {
            lock = reinterpret_cast<MutexLock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
            libraryMutexLock.store (lock);
        }
        return lock (mutex);
    }
}
#endif

void* operator new (std::size_t size)
{
    noteAllocation();
    if (auto* block = std::malloc (size > 0 ? size : 1))
        return block;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size) { return operator new (size); }

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return std::malloc (size > 0 ? size : 1);
}

void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }

// The replacements above allocate with malloc, so free is the matching
// release; GCC cannot see that through the replacement.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete (void* block) noexcept { std::free (block); }
void operator delete[] (void* block) noexcept { std::free (block); }
void operator delete (void* block, std::size_t) noexcept { std::free (block); }
void operator delete[] (void* block, std::size_t) noexcept { std::free (block); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

TEST (RealtimeSafety, TheCountersSeeHeapUseAndLocks)
{
    std::mutex mutex;
    juce::CriticalSection section;
    CallCounter counter;
    auto* vector = new std::vector<int> (100);
    juce::HeapBlock<float> block (100);
    delete vector;
    EXPECT_GE (counter.allocations(), 3);
    {
        const std::lock_guard<std::mutex> lock (mutex);
        const juce::ScopedLock sectionLock (section);
    }
#if defined(__GLIBC__)
    EXPECT_EQ (counter.locks(), 2);
#endif
}

TEST (RealtimeSafety, ASecondOfBusyProcessingAllocatesNothingAndTakesNoLockOfOurs)
{
    TestHome home;
    ZQ418Processor p;
    setAllToDefaults (p);
    struct Setting
    {
        const char* id;
        float value;
    };
    const Setting settings[]{
        { "seq_on", 1.0f },    { "fx_on", 1.0f },   { "satch", 6.0f }, { "del_mix", 5.0f }, { "del_fb", 7.0f },
        { "rev_mix", 4.0f },   { "fx_sync", 1.0f }, { "poly", 1.0f },  { "vco_mod", 3.0f }, { "model", 2.0f },
        { "seq_gate", 60.0f }, { "seq_div", 2.0f }, { "grit", 1.0f },
    };
    for (const auto& s : settings)
        setParam (p, s.id, s.value);

    const int blockSize = 512;
    p.prepareToPlay (48000.0, blockSize);
    TestPlayHead head;
    head.ppq = -1.0;
    p.setPlayHead (&head);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);

    long allocations = 0, mostLocksInABlock = 0;
    const int blocks = 48000 / blockSize + 1;
    for (int b = 0; b < blocks; ++b)
    {
        // The host's and the window's side of things, not counted.
        midi.clear();
        for (int k = 0; k < 6; ++k)
            midi.addEvent (juce::MidiMessage::noteOn (1, 40 + 7 * k + b % 5, (juce::uint8) (60 + 10 * k)),
                           (k * 83 + b) % blockSize);
        for (int k = 0; k < 3; ++k)
            midi.addEvent (juce::MidiMessage::noteOff (1, 40 + 7 * k + (b + 3) % 5), (k * 97 + 400) % blockSize);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 10);
        if (b % 9 == 0)
            p.keyboardState.noteOn (1, 60 + b % 12, 0.9f);
        if (b % 9 == 4)
            p.keyboardState.allNotesOff (1);
        if (b % 16 == 3)
            p.generateRequested = true;
        if (b % 20 == 10)
            setParam (p, "generate", (b / 20) % 2 == 0 ? 1.0f : 0.0f);
        if (b == 40)
            setParam (p, "poly", 0.0f);
        if (b == 60)
            head.jumpTo (2.0);
        if (b == 80)
            head.playing = false;

        {
            CallCounter counter;
            p.processBlock (buffer, midi);
            allocations += counter.allocations();
            mostLocksInABlock = std::max (mostLocksInABlock, counter.locks());
        }
        head.advance (blockSize);
        ASSERT_LE (buffer.getMagnitude (0, blockSize), 1.2f);
    }
    p.setPlayHead (nullptr);
    EXPECT_EQ (allocations, 0);
    // The one lock on the way is JUCE's own, inside the keyboard state while
    // the on-screen keyboard's notes are merged.
    EXPECT_LE (mostLocksInABlock, 1);
}
