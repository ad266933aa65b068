#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// The string ids by which the processor and the panel address the parameters.
namespace ParamIds
{
inline constexpr const char* model = "model";
inline constexpr const char* lfoRate = "lfo_rate";
inline constexpr const char* lfoDelay = "lfo_delay";
inline constexpr const char* vcoMod = "vco_mod";
inline constexpr const char* porta = "porta";
inline constexpr const char* pwm = "pwm";
inline constexpr const char* pwmSrc = "pwm_src";
inline constexpr const char* mixSqr = "mix_sqr";
inline constexpr const char* mixSaw = "mix_saw";
inline constexpr const char* mixSub = "mix_sub";
inline constexpr const char* subType = "sub_type";
inline constexpr const char* mixAcc = "mix_acc";
inline constexpr const char* vcfFreq = "vcf_freq";
inline constexpr const char* vcfRes = "vcf_res";
inline constexpr const char* vcfEnv = "vcf_env";
inline constexpr const char* vcfMod = "vcf_mod";
inline constexpr const char* vcfKybd = "vcf_kybd";
inline constexpr const char* vcaMode = "vca_mode";
inline constexpr const char* envA = "env_a";
inline constexpr const char* envD = "env_d";
inline constexpr const char* envS = "env_s";
inline constexpr const char* envR = "env_r";
inline constexpr const char* seqOn = "seq_on";
inline constexpr const char* seqMode = "seq_mode";
inline constexpr const char* seqNotes = "seq_notes";
inline constexpr const char* seqLength = "seq_length";
inline constexpr const char* seqGate = "seq_gate";
inline constexpr const char* seqDiv = "seq_div";
inline constexpr const char* seqAccent = "seq_accent";
inline constexpr const char* seqSlide = "seq_slide";
inline constexpr const char* seqKey = "seq_key";
inline constexpr const char* seqMinor = "seq_minor";
inline constexpr const char* generate = "generate";
inline constexpr const char* fxOn = "fx_on";
inline constexpr const char* satch = "satch";
inline constexpr const char* delTime = "del_time";
inline constexpr const char* delFb = "del_fb";
inline constexpr const char* delMix = "del_mix";
inline constexpr const char* fxSync = "fx_sync";
inline constexpr const char* revTime = "rev_time";
inline constexpr const char* revSize = "rev_size";
inline constexpr const char* revMix = "rev_mix";
inline constexpr const char* bbTri = "bb_tri";
inline constexpr const char* bbDrive = "bb_drive";
inline constexpr const char* bbDist = "bb_dist";
inline constexpr const char* bbCstep = "bb_cstep";
inline constexpr const char* secLfo = "sec_lfo";
inline constexpr const char* secVco = "sec_vco";
inline constexpr const char* secMixer = "sec_mixer";
inline constexpr const char* secVcf = "sec_vcf";
inline constexpr const char* secVca = "sec_vca";
inline constexpr const char* secEnv = "sec_env";
inline constexpr const char* poly = "poly";
inline constexpr const char* grit = "grit";
inline constexpr const char* volume = "volume";

// The panel's six section switches, in the order they are created.
inline constexpr std::array<const char*, 6> sectionSwitches{ secLfo, secVco, secMixer, secVcf, secVca, secEnv };
} // namespace ParamIds

inline constexpr int numParameters = 55;

// The choice texts of "seq_div" (index 0 to 14) and "seq_key" (0 to 11).
extern const juce::StringArray seqDivisionTexts;
extern const juce::StringArray seqKeyTexts;

// Builds the 55 parameters in their fixed order.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
