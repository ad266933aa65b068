#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

// One factory preset as designed: where it goes in the archive, which of the
// two file forms it takes, its parameter values and its pattern banks.
struct FactoryPreset
{
    enum class Form
    {
        polyWithoutValue, // "ui_scale" and 55 PARAMs, "poly" last without a value
        polyWithValue,    // "ui_scale" and 55 PARAMs, "poly" last with its value
        withoutPoly,      // no "ui_scale", 54 PARAMs, no "poly"
    };

    const char* path; // below the presets folder, without the extension
    Form form;
    std::vector<std::pair<const char*, float>> values; // over the model's base values
    std::uint32_t seed;                                // seeds the banks' generator
    const char* pattern = nullptr;                     // a hand-written row for the chosen mode, or none
};

// The 42 presets in archive order.
const std::vector<FactoryPreset>& factoryPresets();

// The parameter values every preset of a model starts from (model 0, 1, 2).
std::vector<std::pair<const char*, float>> modelBase (int model);
