/*
 * Tests PatternBankStore, which holds eight sixteen-by-sixteen int32 grids (notes, octaves, and
 * gate, accent and slide lanes for built-in and density rows), sixteen isBuiltIn flags and a
 * std::mt19937 generator. generate(chance) fills every grid from that generator and carries on
 * from wherever it stands, so the result depends on the seed and on how many generations came
 * before. writeTo packs each grid as 256 bytes in a fixed order, with the flags from byte 2048,
 * and readFrom reverses it, sign-extending each cell. The tests pin the engine, the exact number
 * of draws, the invariants of generated banks and the byte layout.
 */
#include "PatternBankStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
using Grid = std::int32_t (PatternBankStore::*)[16][16];

// A lane written the way the pattern table prints it: one character a step,
// spaces ignored, "-" for -1, hex digits otherwise.
std::array<int, 16> lane (const std::string& text)
{
    std::array<int, 16> values{};
    size_t n = 0;
    for (char c : text)
    {
        if (c == ' ')
            continue;
        // One hex digit per step, so "b" gives 11 and "-" gives -1; at() throws on a seventeenth
        // step rather than writing past the array.
        values.at (n++) = c == '-' ? -1 : std::stoi (std::string (1, c), nullptr, 16);
    }
    // Too few steps leave trailing zeros and fail here, printing the text.
    EXPECT_EQ (n, 16u) << text;
    return values;
}

// Copies row r into an array so rows compare with == and print on failure.
std::array<int, 16> row (const std::int32_t (&grid)[16][16], int r)
{
    std::array<int, 16> values{};
    for (int s = 0; s < 16; ++s)
        values[(size_t) s] = grid[r][s];
    return values;
}

// Reads 16 bytes of built-in pattern number pattern from laneOffset; the tests use 0 for notes, 16
// for octaves, 32 for gate, 48 for accent and 64 for slide.
std::array<int, 16> patternLane (int pattern, int laneOffset)
{
    std::array<int, 16> values{};
    for (int s = 0; s < 16; ++s)
    {
        const auto byte = builtInPatterns[pattern][laneOffset + s];
        // Only the octave lane is read as signed, so its 0xff byte becomes -1; the other lanes
        // read as 0 to 255.
        values[(size_t) s] = laneOffset == 16 ? (int) (std::int8_t) byte : (int) byte;
    }
    return values;
}

// The store is large (the generator alone is 2.5 kB); keep it off the stack.
std::unique_ptr<PatternBankStore> seededStore (std::uint32_t seed)
{
    auto store = std::make_unique<PatternBankStore>();
    // The seed fixes every draw generate will make, so two stores seeded alike must end up with
    // equal banks.
    store->rng.seed (seed);
    return store;
}

PatternBankBlob blobOf (const PatternBankStore& store)
{
    // Zero-filled first, then overwritten by writeTo.
    PatternBankBlob blob{};
    store.writeTo (blob.data());
    return blob;
}
} // namespace

TEST (PatternBankStore, GeneratorIsTheStandardMersenneTwister)
{
    // 5489 is std::mt19937's default seed, and these are that engine's first three outputs, so rng
    // must be that exact engine with nothing drawn by seeding.
    auto store = seededStore (5489);
    EXPECT_EQ (store->rng(), 3499211612u);
    EXPECT_EQ (store->rng(), 581869302u);
    EXPECT_EQ (store->rng(), 3890346734u);
}

TEST (PatternBankStore, Seed5489GivesTheKnownBanks)
{
    auto store = seededStore (5489);
    store->generate (0.25f);

    // With this seed and chance 0.25, rows 0, 2, 3, 4 and 7 come out built-in.
    const int flags[16]{ 1, 0, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0 };
    for (int r = 0; r < 16; ++r)
        EXPECT_EQ (store->isBuiltIn[r], flags[r]) << "row " << r;

    // The built-in rows carry their pattern's gate, accent and slide lanes
    // untouched (the root picks change only notes and octaves).
    struct Copied
    {
        int row, pattern;
    };
    // Each pair is the built-in row and the pattern this seed picks for it.
    for (const auto c : { Copied{ 0, 20 }, Copied{ 2, 17 }, Copied{ 3, 2 }, Copied{ 4, 1 }, Copied{ 7, 11 } })
    {
        SCOPED_TRACE ("row " + std::to_string (c.row));
        EXPECT_EQ (row (store->builtInGate, c.row), patternLane (c.pattern, 32));
        EXPECT_EQ (row (store->builtInAccent, c.row), patternLane (c.pattern, 48));
        EXPECT_EQ (row (store->builtInSlide, c.row), patternLane (c.pattern, 64));
        // Apart from the forced root steps, notes and octaves are the pattern's.
        const auto notes = patternLane (c.pattern, 0);
        const auto octaves = patternLane (c.pattern, 16);
        int forced = 0;
        for (int s = 0; s < 16; ++s)
        {
            // Steps keeping the pattern's note and octave are skipped; any other step must have
            // been forced to the root, note 0 at octave 0.
            if (store->noteIndex[c.row][s] == notes[(size_t) s] && store->octave[c.row][s] == octaves[(size_t) s])
                continue;
            EXPECT_EQ (store->noteIndex[c.row][s], 0);
            EXPECT_EQ (store->octave[c.row][s], 0);
            ++forced;
        }
        // Row r must hold at least r + 1 roots, so no more than r + 1 steps are forced: one for
        // row 0, eight for row 7.
        EXPECT_LE (forced, c.row + 1);
    }

    // Row 0 is pattern 20 with step 14 forced to the root; octave -1 comes
    // from the table's 0xff byte.
    EXPECT_EQ (row (store->noteIndex, 0), lane ("01bb 0090 01bb 0000"));
    EXPECT_EQ (row (store->octave, 0), lane ("00-0 10-0 00-0 1000"));
    // Row 1 is not built-in, so its notes come straight from the draws.
    EXPECT_EQ (row (store->noteIndex, 1), lane ("4085 2a0b 3706 9236"));
    // Density row 0 gates only steps 0 and 3; step 0 is never empty.
    EXPECT_EQ (row (store->densityGate, 0), lane ("1001 0000 0000 0000"));
    // Row 15 gates nearly every step, with values up to 2.
    EXPECT_EQ (row (store->densityGate, 15), lane ("2211 1211 2112 1110"));
}

TEST (PatternBankStore, SameSeedSameBanksAndAGenerationContinuesTheSequence)
{
    auto a = seededStore (12345);
    auto b = seededStore (12345);
    a->generate (0.25f);
    b->generate (0.25f);
    const auto first = blobOf (*a);
    // Comparing blobs compares every grid and flag in one go.
    EXPECT_EQ (first, blobOf (*b));

    // The second call draws on from where the first stopped: it gives other
    // banks than the first, and the same ones on both stores.
    a->generate (0.25f);
    b->generate (0.25f);
    EXPECT_NE (blobOf (*a), first);
    EXPECT_EQ (blobOf (*a), blobOf (*b));

    auto other = seededStore (12346);
    other->generate (0.25f);
    // A seed one apart must give different banks.
    EXPECT_NE (blobOf (*other), first);
}

TEST (PatternBankStore, GeneratedBanksKeepTheirInvariants)
{
    // Five seeds, twenty generations each, with every row checked after each call.
    for (std::uint32_t seed : { 1u, 5489u, 77u, 4000000000u, 31337u })
    {
        auto store = seededStore (seed);
        for (int generation = 0; generation < 20; ++generation)
        {
            SCOPED_TRACE ("seed " + std::to_string (seed) + " generation " + std::to_string (generation));
            store->generate (0.25f);
            for (int r = 0; r < 16; ++r)
            {
                int roots = 0;
                int counts[12]{};
                for (int s = 0; s < 16; ++s)
                {
                    const int n = store->noteIndex[r][s];
                    const int o = store->octave[r][s];
                    ASSERT_GE (n, 0);
                    ASSERT_LE (n, 11);
                    ++counts[n];
                    // A root is note 0 at octave 0; note 0 at any other octave does not count.
                    if (n == 0 && o == 0)
                        ++roots;
                    // Built-in rows allow octaves -1 to 2 and gates 0 to 2; generated rows keep
                    // octaves within -1 to 1.
                    if (store->isBuiltIn[r] != 0)
                    {
                        EXPECT_GE (o, -1);
                        EXPECT_LE (o, 2);
                        EXPECT_GE (store->builtInGate[r][s], 0);
                        EXPECT_LE (store->builtInGate[r][s], 2);
                    }
                    else
                    {
                        EXPECT_GE (o, -1);
                        EXPECT_LE (o, 1);
                    }
                }
                // Row r needs at least r + 1 roots, so row 15 needs 16, every one of its steps,
                // which the loop below checks directly.
                EXPECT_GE (roots, r + 1) << "row " << r;
                if (store->isBuiltIn[r] == 0)
                {
                    // In a generated row each non-root index appears at most twice; index 0 is
                    // left out since the roots pile up there.
                    for (int n = 1; n < 12; ++n)
                        EXPECT_LE (counts[n], 2) << "row " << r << " index " << n;
                }
            }
            for (int s = 0; s < 16; ++s)
            {
                EXPECT_EQ (store->noteIndex[15][s], 0);
                EXPECT_EQ (store->octave[15][s], 0);
            }
            for (int k = 0; k < 16; ++k)
            {
                // Step 0 of every density row always carries a gate.
                EXPECT_NE (store->densityGate[k][0], 0) << "density row " << k;
                for (int s = 0; s < 16; ++s)
                {
                    EXPECT_GE (store->densityGate[k][s], 0);
                    EXPECT_LE (store->densityGate[k][s], 2);
                    EXPECT_TRUE (store->densityAccent[k][s] == 0 || store->densityAccent[k][s] == 1);
                    EXPECT_TRUE (store->densitySlide[k][s] == 0 || store->densitySlide[k][s] == 1);
                }
            }
        }
    }
}

TEST (PatternBankStore, DensityRowsRiseInDensity)
{
    // Over many generations the share of gates, accents and slides in each
    // density row approaches its percentage (step 0 always has a gate).
    auto store = seededStore (99);
    // 400 generations of 15 steps give 6000 cells per row for each share.
    constexpr int generations = 400;
    double gates[16]{}, accents[16]{}, slides[16]{};
    for (int g = 0; g < generations; ++g)
    {
        store->generate (0.25f);
        for (int k = 0; k < 16; ++k)
            for (int s = 1; s < 16; ++s)
            {
                gates[k] += store->densityGate[k][s] != 0;
                accents[k] += store->densityAccent[k][s];
                slides[k] += store->densitySlide[k][s];
            }
    }
    const double cells = generations * 15.0;
    for (int k = 0; k < 16; ++k)
    {
        SCOPED_TRACE ("density row " + std::to_string (k));
        // Gate shares run from 5% in row 0 to 95% in row 15, accents from 10% to 70% and slides
        // from 5% to 50%, each over all fifteen steps, gated or not.
        EXPECT_NEAR (gates[k] / cells, (5 + 6 * k) / 100.0, 0.03);
        EXPECT_NEAR (accents[k] / cells, (10 + 4 * k) / 100.0, 0.03);
        EXPECT_NEAR (slides[k] / cells, (5 + 3 * k) / 100.0, 0.03);
    }
}

TEST (PatternBankStore, BuiltInChanceZeroAndOne)
{
    struct Case
    {
        float chance;
        int builtInRows;
    };
    // Chance 0 must give no built-in rows and chance 1 all sixteen, whatever the seed.
    for (const auto c : { Case{ 0.0f, 0 }, Case{ 1.0f, 16 } })
    {
        SCOPED_TRACE (c.chance);
        for (std::uint32_t seed : { 3u, 5489u, 2024u })
        {
            auto store = seededStore (seed);
            store->generate (c.chance);
            int builtIn = 0;
            for (int r = 0; r < 16; ++r)
                builtIn += store->isBuiltIn[r];
            EXPECT_EQ (builtIn, c.builtInRows);
        }
    }

    // With every row built-in the only draws are the flag, the pattern
    // choice, the root picks and the density lanes.
    for (std::uint32_t seed : { 3u, 5489u, 2024u })
    {
        auto store = seededStore (seed);
        store->generate (1.0f);
        // Two draws per row, the flag and the pattern choice: 32.
        unsigned long long draws = 16 * 2;
        for (int r = 0; r < 16; ++r)
            draws += (unsigned long long) r + 1;
        for (int k = 0; k < 16; ++k)
            for (int s = 0; s < 16; ++s)
                draws += store->densityGate[k][s] != 0 ? 4u : 3u;

        // Replaying the seed and skipping that many outputs must give an engine equal to the
        // store's; a single draw more or fewer anywhere breaks the equality.
        std::mt19937 replay (seed);
        replay.discard (draws);
        EXPECT_TRUE (replay == store->rng) << "seed " << seed;
    }
}

TEST (PatternBankStore, BlobLayoutAndSignedBytes)
{
    auto store = std::make_unique<PatternBankStore>();
    // One marked cell per grid: each must land at its grid's offset plus
    // 16 x row + step, as its low eight bits.
    struct Cell
    {
        // A pointer to one grid member, so one table can address all eight grids.
        Grid grid;
        int offset;
        int row, step;
        std::int32_t value;
        std::uint8_t byte;
    };
    // Offsets step by 256, one grid each; values keep their low byte: -1 is 0xff, -128 is 0x80,
    // 300 − 256 = 44 = 0x2c, -2 is 0xfe and 256 − 100 = 156 = 0x9c.
    const Cell cells[]{
        { &PatternBankStore::noteIndex, 0, 3, 5, -1, 0xff },
        { &PatternBankStore::octave, 256, 0, 0, -128, 0x80 },
        { &PatternBankStore::builtInGate, 512, 15, 15, 2, 0x02 },
        { &PatternBankStore::builtInAccent, 768, 7, 1, 127, 0x7f },
        { &PatternBankStore::builtInSlide, 1024, 1, 7, 300, 0x2c },
        { &PatternBankStore::densityGate, 1280, 9, 2, -2, 0xfe },
        { &PatternBankStore::densityAccent, 1536, 12, 14, 1, 0x01 },
        { &PatternBankStore::densitySlide, 1792, 4, 0, -100, 0x9c },
    };
    for (const auto& c : cells)
        ((*store).*c.grid)[c.row][c.step] = c.value;
    store->isBuiltIn[2] = 1;
    store->isBuiltIn[9] = 7; // any non-zero flag is written as 1

    PatternBankBlob blob{};
    // The 0x55 fill shows any byte writeTo leaves untouched.
    blob.fill (0x55);
    store->writeTo (blob.data());

    int nonZero = 0;
    for (auto b : blob)
        nonZero += b != 0;
    // Eight cells and two flags are the only non-zero bytes, so writeTo overwrote every other byte
    // with zero and no 0x55 survives.
    EXPECT_EQ (nonZero, 10);
    for (const auto& c : cells)
        EXPECT_EQ (blob[(size_t) (c.offset + 16 * c.row + c.step)], c.byte) << "offset " << c.offset;
    // The flags take one byte each from offset 2048, after the eight grids.
    EXPECT_EQ (blob[2048 + 2], 1);
    EXPECT_EQ (blob[2048 + 9], 1);

    // Read back, each byte is sign-extended (300 keeps only its low byte).
    auto copy = std::make_unique<PatternBankStore>();
    copy->readFrom (blob.data());
    for (const auto& c : cells)
        EXPECT_EQ (((*copy).*c.grid)[c.row][c.step], (std::int32_t) (std::int8_t) c.byte) << "offset " << c.offset;
    EXPECT_EQ (copy->isBuiltIn[2], 1);
    EXPECT_EQ (copy->isBuiltIn[9], 1);
    EXPECT_EQ (copy->isBuiltIn[0], 0);
}

TEST (PatternBankStore, ReadingTakesEveryByteAsSigned)
{
    struct Case
    {
        std::uint8_t byte;
        std::int32_t cell;
        std::uint8_t flag;
    };
    // Each case fills the whole blob with one byte; cells read it signed, while any non-zero flag
    // byte, 0x80 and 0xff included, reads as 1.
    const Case cases[]{ { 0x00, 0, 0 }, { 0x01, 1, 1 }, { 0x7f, 127, 1 }, { 0x80, -128, 1 }, { 0xff, -1, 1 } };
    for (const auto c : cases)
    {
        SCOPED_TRACE ((int) c.byte);
        PatternBankBlob blob{};
        blob.fill (c.byte);
        auto store = std::make_unique<PatternBankStore>();
        store->readFrom (blob.data());
        for (auto grid :
             { &PatternBankStore::noteIndex, &PatternBankStore::octave, &PatternBankStore::builtInGate,
               &PatternBankStore::builtInAccent, &PatternBankStore::builtInSlide, &PatternBankStore::densityGate,
               &PatternBankStore::densityAccent, &PatternBankStore::densitySlide })
            for (int r = 0; r < 16; ++r)
                for (int s = 0; s < 16; ++s)
                    ASSERT_EQ (((*store).*grid)[r][s], c.cell);
        for (int r = 0; r < 16; ++r)
            EXPECT_EQ (store->isBuiltIn[r], c.flag);
    }
}

TEST (PatternBankStore, RoundTripReproducesAGeneratedStore)
{
    auto store = seededStore (5489);
    store->generate (0.25f);
    const auto blob = blobOf (*store);

    auto copy = std::make_unique<PatternBankStore>();
    // Seeding with 1 gives the copy a known engine state to compare after readFrom.
    copy->rng.seed (1);
    const auto rngBefore = copy->rng;
    copy->readFrom (blob.data());
    EXPECT_EQ (blobOf (*copy), blob);
    EXPECT_TRUE (copy->rng == rngBefore); // the generator is not part of the blob
    // The int32 cells match the original's exactly, not only in their low bytes.
    EXPECT_EQ (std::memcmp (copy->noteIndex, store->noteIndex, sizeof (store->noteIndex)), 0);
    EXPECT_EQ (std::memcmp (copy->octave, store->octave, sizeof (store->octave)), 0);
    EXPECT_EQ (std::memcmp (copy->isBuiltIn, store->isBuiltIn, sizeof (store->isBuiltIn)), 0);
    EXPECT_EQ (std::memcmp (copy->densityGate, store->densityGate, sizeof (store->densityGate)), 0);
    EXPECT_EQ (std::memcmp (copy->builtInSlide, store->builtInSlide, sizeof (store->builtInSlide)), 0);

    // A generated octave of -1 travels as 0xff.
    EXPECT_EQ (blob[256 + 2], 0xff); // row 0, step 2
}
