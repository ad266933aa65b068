/*
 * Gives the reference table of every parameter: its id, display name, kind, range, default and,
 * for choices, its option texts. The rows of params follow the creation order the table stands
 * for, so moving a row changes what it describes.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The 55 parameters as a host and the panel must see them, in creation order.
// Shared by the library's layout test and the hosted-plug-in test.
namespace expected
{
// The kind decides how a row's limits are read: a continuous float, a choice index, a whole
// number, or an on/off toggle from 0 to 1.
enum class Kind
{
    floating,
    choice,
    integer,
    toggle
};

// Limits and default are in real units, not normalised, and every default lies within its row's
// range, e.g. seq_gate runs from 10 to 200 with default 80.
struct ParamRow
{
    const char* id;
    const char* name;
    Kind kind;
    float minimum, maximum, defaultValue;
    // Only choice rows fill in texts, and their maximum is one less than the count: model has 3
    // texts and a range of 0 to 2. Other kinds leave this empty.
    juce::StringArray choices{};
};

// The 15 division texts cover seq_div's indices 0 to 14; its default 3 picks "1/16".
inline const juce::StringArray divTexts{ "1/32t", "1/32", "1/16t", "1/16", "1/8t", "1/8", "1/4t", "3/16",
                                         "1/4",   "5/16", "1/2t",  "3/8",  "1/2",  "3/4", "1/1" };
// The twelve key names cover seq_key's 0 to 11, so the default 0 is "C".
inline const juce::StringArray keyTexts{ "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

// The whole parameter table, in creation order.
inline const std::vector<ParamRow> params{
    { "model", "Model", Kind::choice, 0, 2, 0, { "MC-202", "Vadazav", "TB-303" } },
    { "lfo_rate", "LFO Rate", Kind::floating, 0, 10, 3 },
    { "lfo_delay", "LFO Delay", Kind::floating, 0, 10, 0 },
    { "vco_mod", "VCO LFO Mod", Kind::floating, 0, 10, 0 },
    { "porta", "Portamento", Kind::floating, 0, 10, 0 },
    { "pwm", "Pulse Width", Kind::floating, 0, 10, 5 },
    { "pwm_src", "PW Source", Kind::choice, 0, 2, 1, { "LFO", "MAN", "ENV" } },
    { "mix_sqr", "Square Level", Kind::floating, 0, 10, 10 },
    { "mix_saw", "Saw Level", Kind::floating, 0, 10, 0 },
    { "mix_sub", "Sub Level", Kind::floating, 0, 10, 0 },
    { "sub_type", "Sub Type", Kind::choice, 0, 2, 0, { "1 Oct", "2 Oct", "2 Oct 25%" } },
    { "mix_acc", "Accent Amount", Kind::floating, 0, 10, 6 },
    { "vcf_freq", "Cutoff", Kind::floating, 0, 10, 6 },
    { "vcf_res", "Resonance", Kind::floating, 0, 10, 0 },
    { "vcf_env", "Env Mod", Kind::floating, 0, 10, 4 },
    { "vcf_mod", "VCF LFO Mod", Kind::floating, 0, 10, 0 },
    { "vcf_kybd", "Key Follow", Kind::floating, 0, 10, 10 },
    { "vca_mode", "VCA Mode", Kind::choice, 0, 1, 1, { "ENV", "GATE" } },
    { "env_a", "Attack", Kind::floating, 0, 10, 0 },
    { "env_d", "Decay", Kind::floating, 0, 10, 5 },
    { "env_s", "Sustain", Kind::floating, 0, 10, 0 },
    { "env_r", "Release", Kind::floating, 0, 10, 2 },
    { "seq_on", "Sequencer On", Kind::toggle, 0, 1, 0 },
    { "seq_mode", "Mode", Kind::integer, 1, 16, 12 },
    { "seq_notes", "Notes (Density)", Kind::integer, 1, 16, 10 },
    { "seq_length", "Length", Kind::integer, 1, 16, 16 },
    { "seq_gate", "Gate", Kind::floating, 10, 200, 80 },
    { "seq_div", "Division", Kind::choice, 0, 14, 3, divTexts },
    { "seq_accent", "Accent Density", Kind::integer, 0, 100, 50 },
    { "seq_slide", "Slide Density", Kind::integer, 0, 100, 30 },
    { "seq_key", "Key", Kind::choice, 0, 11, 0, keyTexts },
    { "seq_minor", "Minor", Kind::toggle, 0, 1, 1 },
    { "generate", "Generate", Kind::floating, 0, 1, 0 },
    { "fx_on", "FX On", Kind::toggle, 0, 1, 1 },
    { "satch", "Saturation", Kind::floating, 0, 10, 0 },
    { "del_time", "Delay Time", Kind::floating, 0, 10, 4 },
    { "del_fb", "Delay Feedback", Kind::floating, 0, 10, 3 },
    { "del_mix", "Delay Mix", Kind::floating, 0, 10, 0 },
    { "fx_sync", "Delay Sync", Kind::toggle, 0, 1, 1 },
    { "rev_time", "Reverb Time", Kind::floating, 0, 10, 4 },
    { "rev_size", "Reverb Size", Kind::floating, 0, 10, 5 },
    { "rev_mix", "Reverb Mix", Kind::floating, 0, 10, 0 },
    { "bb_tri", "BB Triangle Level", Kind::floating, 0, 10, 0 },
    { "bb_drive", "BB Drive", Kind::floating, 0, 10, 0 },
    { "bb_dist", "BB Distortion", Kind::floating, 0, 10, 0 },
    { "bb_cstep", "BB Cutoff Step", Kind::floating, 0, 10, 0 },
    { "sec_lfo", "sec_lfo", Kind::toggle, 0, 1, 0 },
    { "sec_vco", "sec_vco", Kind::toggle, 0, 1, 0 },
    { "sec_mixer", "sec_mixer", Kind::toggle, 0, 1, 0 },
    { "sec_vcf", "sec_vcf", Kind::toggle, 0, 1, 0 },
    { "sec_vca", "sec_vca", Kind::toggle, 0, 1, 0 },
    { "sec_env", "sec_env", Kind::toggle, 0, 1, 0 },
    { "poly", "Polyphonic Mode", Kind::toggle, 0, 1, 0 },
    { "grit", "Grit (noise floor)", Kind::floating, 0, 1, 1 },
    { "volume", "Volume", Kind::floating, 0, 10, 8 },
};
} // namespace expected
