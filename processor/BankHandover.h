#pragma once

#include "PatternBankStore.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

// Hands whole values from one writer thread to one reader thread. Neither side
// ever waits: the writer fills its own slot and swaps it into the middle, the
// reader swaps the middle with its own slot when something new is there.
template <typename Value>
class TripleBuffer
{
public:
    // Writer side.
    Value& writeSlot() noexcept { return slots[(size_t) back]; }
    void publish() noexcept { back = middle.exchange (back | freshBit) & indexMask; }

    // Reader side: true when a newer value was taken.
    bool takeNewest() noexcept
    {
        if ((middle.load() & freshBit) == 0)
            return false;
        front = middle.exchange (front) & indexMask;
        return true;
    }
    const Value& readSlot() const noexcept { return slots[(size_t) front]; }

private:
    static constexpr int freshBit = 4;
    static constexpr int indexMask = 3;
    static_assert (std::atomic<int>::is_always_lock_free);

    std::array<Value, 3> slots{};
    std::atomic<int> middle{ 1 };
    int back = 0;
    int front = 2;
};

// Carries the pattern banks between the audio thread, which alone owns the
// live store, and the message-side threads that apply and save states.
//
// Inbound, a handed-over blob waits in a triple buffer until the audio thread
// takes it at the start of a block. Outbound, the audio thread publishes the
// store at the end of each block. Every hand-over is numbered, and each
// publication says which number it already includes, so a reader can tell
// whether a handed-over blob is still the newest. Message-side callers share
// a mutex among themselves; the audio side touches only the buffers.
class BankHandover
{
public:
    // Message side (any thread but the audio thread).
    void submit (const PatternBankBlob& blob);
    // A handed-over blob not yet in force, else the last published store.
    PatternBankBlob copyNewest() const;

    // Audio side (the audio thread, or construction before audio can run).
    // Puts the newest handed-over blob into store; true when there was one.
    bool takeSubmitted (PatternBankStore& store) noexcept;
    void publish (const PatternBankStore& store) noexcept;

private:
    struct Entry
    {
        PatternBankBlob blob{};
        std::uint64_t handoverNumber = 0;
    };

    TripleBuffer<Entry> inbound;
    mutable TripleBuffer<Entry> outbound;

    mutable std::mutex messageLock;
    PatternBankBlob lastSubmitted{};
    std::uint64_t lastSubmittedNumber = 0;

    std::uint64_t takenNumber = 0; // audio side only
};
