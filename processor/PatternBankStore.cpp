#include "PatternBankStore.h"

#include <chrono>
#include <utility>

// clang-format off
const std::uint8_t builtInPatterns[numBuiltInPatterns][builtInPatternBytes] {
    { // 0
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      1, 2, 0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 2, 0, 2, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    { // 1
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0,
      2, 2, 0, 2, 2, 0, 2, 0, 2, 0, 2, 0, 2, 2, 2, 0,
      0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    { // 2
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4,
      0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0,
      2, 2, 0, 2, 2, 0, 2, 0, 2, 0, 2, 0, 2, 2, 2, 0,
      0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    { // 3
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10,
      1, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0,
      1, 0, 2, 0, 2, 0, 0, 2, 0, 0, 2, 0, 2, 0, 2, 0,
      1, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    { // 4
      0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 10, 0, 0,
      0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0,
      0, 0, 1, 2, 0, 0, 2, 0, 0, 2, 2, 2, 0, 1, 2, 0,
      0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 1, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    { // 5
      0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 5, 1, 1, 10, 10,
      1, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0,
      2, 0, 1, 0, 1, 2, 0, 1, 0, 2, 0, 2, 2, 0, 2, 0,
      1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0 },
    { // 6
      0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 5, 1, 1, 3, 3,
      1, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0,
      2, 0, 1, 0, 1, 2, 0, 1, 0, 2, 0, 2, 2, 0, 2, 0,
      1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0 },
    { // 7
      0, 0, 0, 0, 0, 0, 0, 1, 1, 5, 5, 5, 5, 5, 5, 5,
      1, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0,
      2, 0, 1, 0, 1, 2, 0, 1, 0, 2, 0, 1, 2, 0, 2, 0,
      1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    { // 8
      0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 1, 1, 1, 1, 1, 1,
      1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0,
      2, 0, 1, 1, 1, 1, 0, 0, 1, 1, 2, 0, 0, 1, 2, 0,
      1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    { // 9
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 3, 1, 1, 1,
      1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0,
      2, 0, 1, 1, 1, 1, 0, 0, 2, 0, 2, 0, 0, 2, 0, 0,
      1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    { // 10
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1,
      1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0,
      2, 0, 1, 1, 1, 1, 0, 0, 2, 0, 2, 0, 0, 1, 2, 0,
      1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    { // 11
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1,
      1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1,
      2, 0, 1, 1, 1, 1, 0, 0, 2, 0, 2, 0, 0, 2, 0, 1,
      1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    { // 12
      3, 5, 3, 3, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      1, 1, 1, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    { // 13
      0, 4, 3, 5, 6, 9, 0, 11, 4, 2, 6, 5, 0, 10, 6, 6,
      0, 0, 0, 0, 0, 0xff, 0, 0xff, 0, 0, 0, 0, 0, 0xff, 0, 0,
      1, 1, 1, 2, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0 },
    { // 14
      0, 0, 0, 0, 1, 7, 0, 0, 0, 3, 7, 7, 0, 0, 0, 9,
      1, 2, 1, 0, 2, 1, 2, 0, 0, 2, 1, 0, 1, 0, 0, 0,
      2, 2, 2, 0, 1, 2, 2, 0, 0, 1, 1, 0, 2, 0, 0, 1,
      1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    { // 15
      5, 5, 8, 0, 11, 0, 0, 5, 5, 5, 8, 0, 11, 0, 0, 5,
      0xff, 0, 0xff, 0, 0xff, 0, 1, 0, 0xff, 0, 0xff, 0, 0xff, 0, 1, 0,
      1, 1, 2, 2, 1, 2, 1, 1, 1, 1, 2, 2, 1, 2, 1, 1,
      1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    { // 16
      7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 0, 0, 11, 11, 10, 5,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1,
      0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 1, 1,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    { // 17
      6, 8, 8, 8, 6, 6, 1, 1, 6, 4, 1, 1, 6, 6, 6, 6,
      1, 1, 1, 1, 0, 0, 1, 2, 0, 2, 2, 0, 0xff, 0, 0, 0,
      1, 1, 1, 2, 2, 0, 2, 2, 1, 1, 1, 0, 2, 1, 2, 0,
      0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0 },
    { // 18
      6, 6, 6, 6, 5, 5, 5, 6, 6, 6, 0, 0, 3, 0, 3, 10,
      0xff, 0, 0, 0, 0xff, 0, 0, 0xff, 0, 0, 0, 0, 0, 0, 0, 0xff,
      1, 0, 0, 0, 2, 0, 0, 1, 0, 0, 2, 0, 1, 1, 2, 2,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 },
    { // 19
      6, 6, 6, 6, 5, 5, 5, 6, 6, 6, 0, 0, 3, 0, 3, 10,
      0xff, 0, 0, 0, 0xff, 0, 0, 0xff, 0, 0, 0, 0, 0, 0, 0, 0xff,
      1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 2, 0, 1, 1, 2, 2,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 },
    { // 20
      0, 1, 11, 11, 0, 0, 9, 0, 0, 1, 11, 11, 0, 0, 9, 0,
      0, 0, 0xff, 0, 1, 0, 0xff, 0, 0, 0, 0xff, 0, 1, 0, 0xff, 0,
      1, 1, 1, 0, 1, 2, 1, 1, 1, 1, 1, 0, 1, 2, 1, 1,
      1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0 },
    { // 21
      0, 1, 11, 0, 0, 0, 0, 0, 0, 1, 11, 0, 0, 0, 0, 0,
      0, 0, 0xff, 0, 1, 0, 0, 0, 0, 0, 0xff, 0, 1, 0, 0, 0,
      1, 1, 2, 2, 2, 2, 0, 0, 1, 1, 2, 2, 2, 2, 0, 0,
      1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0,
      0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0 },
    { // 22
      0, 8, 4, 0, 6, 0, 5, 0, 0, 0, 0, 9, 0, 0, 5, 5,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      1, 1, 2, 1, 2, 1, 1, 1, 1, 2, 0, 2, 1, 1, 1, 2,
      0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0 },
    { // 23
      10, 4, 5, 0, 1, 10, 3, 10, 10, 4, 5, 0, 1, 10, 3, 10,
      0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1,
      1, 1, 1, 2, 1, 1, 2, 1, 1, 1, 1, 2, 1, 1, 2, 1,
      1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    { // 24
      3, 7, 8, 0, 7, 7, 9, 0, 0, 0, 0, 0, 0, 0, 1, 1,
      1, 0, 2, 2, 2, 0, 1, 2, 0, 0, 1, 0, 0, 0, 0, 0,
      1, 1, 1, 1, 2, 0, 1, 2, 0, 0, 2, 0, 0, 0, 2, 0,
      1, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    { // 25
      11, 11, 5, 4, 4, 4, 5, 4, 11, 11, 5, 4, 4, 4, 5, 4,
      0, 0, 1, 0, 1, 2, 2, 1, 0, 0, 1, 0, 1, 2, 2, 1,
      2, 0, 1, 1, 1, 2, 1, 1, 2, 0, 1, 1, 1, 2, 1, 1,
      1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 1, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    { // 26
      0, 1, 11, 0, 0, 0, 9, 0, 0, 1, 11, 0, 0, 0, 9, 0,
      1, 1, 0, 0, 0, 1, 0xff, 0, 1, 1, 0, 0, 0, 1, 0xff, 0,
      2, 1, 1, 2, 0, 1, 1, 1, 2, 1, 1, 2, 0, 1, 2, 1,
      1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0,
      0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1 },
    { // 27
      0, 1, 11, 0, 0, 0, 9, 0, 0, 1, 11, 0, 0, 0, 9, 0,
      1, 1, 0, 0, 0, 1, 0xff, 0, 1, 1, 0, 0, 0, 1, 0xff, 0,
      2, 1, 1, 2, 0, 1, 1, 1, 1, 1, 1, 2, 0, 1, 1, 1,
      1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0,
      0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    { // 28
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1,
      1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1,
      0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
};
// clang-format on

namespace
{
constexpr int notesLane = 0;
constexpr int octavesLane = 16;
constexpr int gatesLane = 32;
constexpr int accentsLane = 48;
constexpr int slidesLane = 64;

// The generator's raw 32-bit output; every choice is an unsigned remainder of it.
std::uint32_t draw (std::mt19937& rng) { return static_cast<std::uint32_t> (rng()); }

void writeGrid (const std::int32_t (&grid)[16][16], std::uint8_t* dest)
{
    for (int row = 0; row < 16; ++row)
        for (int step = 0; step < 16; ++step)
            dest[16 * row + step] = static_cast<std::uint8_t> (grid[row][step] & 0xff);
}

void readGrid (std::int32_t (&grid)[16][16], const std::uint8_t* src)
{
    for (int row = 0; row < 16; ++row)
        for (int step = 0; step < 16; ++step)
            grid[row][step] = static_cast<std::int8_t> (src[16 * row + step]);
}
// The eight grids in the order the blob stores them, 256 bytes each.
template <typename Store, typename Visit>
void forEachGridInBlobOrder (Store& store, Visit&& visit)
{
    int offset = 0;
    for (auto* grid : { &store.noteIndex, &store.octave, &store.builtInGate, &store.builtInAccent, &store.builtInSlide,
                        &store.densityGate, &store.densityAccent, &store.densitySlide })
    {
        visit (*grid, offset);
        offset += 256;
    }
}
} // namespace

void PatternBankStore::generate (float builtInChance)
{
    // Anything outside 0..1 (or NaN) would make the truncation undefined.
    const float chance = builtInChance > 0.0f ? (builtInChance < 1.0f ? builtInChance : 1.0f) : 0.0f;
    const auto threshold = static_cast<std::uint32_t> (chance * 100.0f);

    for (int row = 0; row < 16; ++row)
    {
        isBuiltIn[row] = draw (rng) % 100u < threshold ? 1 : 0;

        if (isBuiltIn[row] != 0)
        {
            const auto* pattern = builtInPatterns[draw (rng) % static_cast<std::uint32_t> (numBuiltInPatterns)];
            for (int step = 0; step < 16; ++step)
            {
                noteIndex[row][step] = pattern[notesLane + step];
                octave[row][step] = static_cast<std::int8_t> (pattern[octavesLane + step]);
                builtInGate[row][step] = pattern[gatesLane + step];
                builtInAccent[row][step] = pattern[accentsLane + step];
                builtInSlide[row][step] = pattern[slidesLane + step];
            }
        }
        else
        {
            // Dealing from a pool of the twelve degrees keeps a row from
            // repeating a degree more than twice; the pool is reused in its
            // shuffled order once it runs dry.
            std::int32_t pool[12]{ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };
            std::uint32_t remaining = 12;
            for (int step = 0; step < 16; ++step)
            {
                if (remaining == 0)
                    remaining = 12;
                const auto j = draw (rng) % remaining;
                std::swap (pool[j], pool[remaining - 1]);
                noteIndex[row][step] = pool[remaining - 1];
                --remaining;

                if (draw (rng) % 100u < 20u)
                    octave[row][step] = static_cast<std::int32_t> (draw (rng) % 3u) - 1;
                else
                    octave[row][step] = 0;
            }
        }

        // Row r gets r + 1 distinct steps on the root, so the rows grow
        // steadier towards row 15, which is all root.
        std::int32_t order[16]{ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 };
        for (int i = 0; i <= row; ++i)
        {
            const auto j = i + static_cast<int> (draw (rng) % static_cast<std::uint32_t> (16 - i));
            std::swap (order[i], order[j]);
            noteIndex[row][order[i]] = 0;
            octave[row][order[i]] = 0;
        }
    }

    for (int k = 0; k < 16; ++k)
    {
        const auto gatePercent = static_cast<std::uint32_t> (5 + 6 * k);
        const auto accentPercent = static_cast<std::uint32_t> (10 + 4 * k);
        const auto slidePercent = static_cast<std::uint32_t> (5 + 3 * k);

        for (int step = 0; step < 16; ++step)
        {
            // Step 0 always sounds, but its gate draw is still made.
            if (draw (rng) % 100u < gatePercent || step == 0)
                densityGate[k][step] = draw (rng) % 100u < 30u ? 2 : 1;
            else
                densityGate[k][step] = 0;

            densityAccent[k][step] = draw (rng) % 100u < accentPercent ? 1 : 0;
            densitySlide[k][step] = draw (rng) % 100u < slidePercent ? 1 : 0;
        }
    }
}

void PatternBankStore::writeTo (std::uint8_t* dest) const
{
    forEachGridInBlobOrder (*this, [dest] (const auto& grid, int offset) { writeGrid (grid, dest + offset); });
    for (int row = 0; row < 16; ++row)
        dest[2048 + row] = isBuiltIn[row] != 0 ? 1 : 0;
}

void PatternBankStore::readFrom (const std::uint8_t* src)
{
    forEachGridInBlobOrder (*this, [src] (auto& grid, int offset) { readGrid (grid, src + offset); });
    for (int row = 0; row < 16; ++row)
        isBuiltIn[row] = src[2048 + row] != 0 ? 1 : 0;
}

std::uint32_t systemRandomSeed()
{
    try
    {
        std::random_device device;
        return static_cast<std::uint32_t> (device());
    }
    catch (...)
    {
        // No entropy source on this system: the clock still gives every
        // instance its own banks.
        return static_cast<std::uint32_t> (std::chrono::high_resolution_clock::now().time_since_epoch().count());
    }
}
