// The bank work that can fall into one audio block: a generation, putting a
// handed-over blob in force and publishing the store. Each should stay far
// below a block (about 1.3 ms at 64 samples and 48 kHz).
#include "BankHandover.h"
#include "PatternBankStore.h"

#include <benchmark/benchmark.h>

#include <memory>

static void generateBanks (benchmark::State& state)
{
    auto store = std::make_unique<PatternBankStore>();
    store->rng.seed (5489);
    for (auto _ : state)
    {
        store->generate (0.25f);
        benchmark::DoNotOptimize (store->noteIndex[0][0]);
    }
}
BENCHMARK (generateBanks);

static void takeAndPublish (benchmark::State& state)
{
    auto store = std::make_unique<PatternBankStore>();
    auto handover = std::make_unique<BankHandover>();
    PatternBankBlob blob{};
    store->generate (0.25f);
    store->writeTo (blob.data());
    for (auto _ : state)
    {
        state.PauseTiming();
        handover->submit (blob);
        state.ResumeTiming();
        handover->takeSubmitted (*store);
        handover->publish (*store);
    }
}
BENCHMARK (takeAndPublish);

static void publishOnly (benchmark::State& state)
{
    auto store = std::make_unique<PatternBankStore>();
    auto handover = std::make_unique<BankHandover>();
    store->generate (0.25f);
    for (auto _ : state)
    {
        handover->takeSubmitted (*store);
        handover->publish (*store);
    }
}
BENCHMARK (publishOnly);

BENCHMARK_MAIN();
