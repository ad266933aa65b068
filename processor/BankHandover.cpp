/*
 * Carries pattern banks between message-side threads and the audio thread, and wraps that
 * hand-over for the processor. Submit numbers each blob under the message lock and pushes it
 * inbound. The audio thread pulls it into the live store at block start and publishes the store
 * outbound, tagged with the number it took. copyNewest compares that tag with the last submitted
 * number to choose the newer copy.
 */
#include "BankHandover.h"

#include "ZQ418Processor.h"

void BankHandover::submit (const PatternBankBlob& blob)
{
    const std::lock_guard<std::mutex> lock (messageLock);
    // The number only rises under the lock, so copyNewest can treat any published number below it
    // as older than lastSubmitted.
    ++lastSubmittedNumber;
    lastSubmitted = blob;

    auto& slot = inbound.writeSlot();
    slot.blob = blob;
    slot.handoverNumber = lastSubmittedNumber;
    inbound.publish();
}

PatternBankBlob BankHandover::copyNewest() const
{
    const std::lock_guard<std::mutex> lock (messageLock);
    // The lock keeps the message threads acting as one outbound reader.
    outbound.takeNewest();
    const auto& published = outbound.readSlot();

    // The audio thread may already have taken the blob but not yet published
    // a store that includes it; the blob is then still the newest.
    if (lastSubmittedNumber > published.handoverNumber)
        return lastSubmitted;
    return published.blob;
}

bool BankHandover::takeSubmitted (PatternBankStore& store) noexcept
{
    if (!inbound.takeNewest())
        return false;

    const auto& entry = inbound.readSlot();
    store.readFrom (entry.blob.data());
    // Remembered so the next publish records which hand-over the store already includes.
    takenNumber = entry.handoverNumber;
    return true;
}

void BankHandover::publish (const PatternBankStore& store) noexcept
{
    auto& slot = outbound.writeSlot();
    store.writeTo (slot.blob.data());
    slot.handoverNumber = takenNumber;
    outbound.publish();
}

//==============================================================================
void ZQ418Processor::submitBanks (const PatternBankBlob& blob) { bankHandover.submit (blob); }

PatternBankBlob ZQ418Processor::copyNewestBanks() const { return bankHandover.copyNewest(); }

bool ZQ418Processor::takeHandedOverBanks() noexcept { return bankHandover.takeSubmitted (patternBanks); }

void ZQ418Processor::publishLiveBanks() noexcept { bankHandover.publish (patternBanks); }

void ZQ418Processor::regenerateBanks()
{
    patternBanks.generate (0.25f);
    // The records describe what was played from the old banks.
    for (auto& record : livePattern)
    {
        record.note.store (-1);
        record.gate.store (0);
    }
}
