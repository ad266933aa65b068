#pragma once

#include <array>
#include <cstdint>
#include <random>

// The 2064-byte serialised form of the pattern banks.
using PatternBankBlob = std::array<std::uint8_t, 2064>;

// Sixteen pattern rows and sixteen density rows that the step sequencer
// plays from, with the random generator that fills them.
class PatternBankStore
{
public:
    std::int32_t noteIndex[16][16] {};
    std::int32_t octave[16][16] {};
    std::uint8_t isBuiltIn[16] {};
    std::int32_t builtInGate[16][16] {};
    std::int32_t builtInAccent[16][16] {};
    std::int32_t builtInSlide[16][16] {};
    std::int32_t densityGate[16][16] {};
    std::int32_t densityAccent[16][16] {};
    std::int32_t densitySlide[16][16] {};
    std::mt19937 rng;

    // Refills the rows from rng; the system always passes 0.25.
    void generate (float builtInChance);
    // The blob form: eight grids row by row, one signed byte a cell, then
    // the sixteen built-in flags.
    void writeTo (std::uint8_t* dest) const;
    void readFrom (const std::uint8_t* src);
};
