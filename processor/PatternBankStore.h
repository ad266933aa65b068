#pragma once

#include <array>
#include <cstdint>
#include <random>

// The 2064-byte serialised form of the pattern banks.
using PatternBankBlob = std::array<std::uint8_t, 2064>;

inline constexpr int numBuiltInPatterns = 29;
inline constexpr int builtInPatternBytes = 80;

// The built-in patterns a generation may copy into a row: per pattern five
// lanes of 16 steps (note indices, octaves, gates, accents, slides). The
// octave lane is read as signed bytes (0xff is -1).
extern const std::uint8_t builtInPatterns[numBuiltInPatterns][builtInPatternBytes];

// Sixteen pattern rows and sixteen density rows that the step sequencer
// plays from, with the random generator that fills them.
class PatternBankStore
{
public:
    std::int32_t noteIndex[16][16]{};
    std::int32_t octave[16][16]{};
    std::uint8_t isBuiltIn[16]{};
    std::int32_t builtInGate[16][16]{};
    std::int32_t builtInAccent[16][16]{};
    std::int32_t builtInSlide[16][16]{};
    std::int32_t densityGate[16][16]{};
    std::int32_t densityAccent[16][16]{};
    std::int32_t densitySlide[16][16]{};
    std::mt19937 rng;

    // Refills the rows from rng; the system always passes 0.25. The draws
    // follow a fixed order, so a seed fixes the banks. Allocates nothing.
    void generate (float builtInChance);
    // The blob form: eight grids row by row, one signed byte a cell, then
    // the sixteen built-in flags.
    void writeTo (std::uint8_t* dest) const;
    // Takes every byte as it is (grids sign-extended, flags non-zero -> 1);
    // readers of the grids cope with any value. rng is left alone.
    void readFrom (const std::uint8_t* src);
};

// One 32-bit value from the operating system's non-deterministic source.
std::uint32_t systemRandomSeed();
