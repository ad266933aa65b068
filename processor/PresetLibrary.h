#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The user presets folder, its listing and the safe reading of preset files,
// shared by the processor's program list and the editor's preset browser.

inline constexpr const char* presetFolderName = "ZQ-418 Presets";
inline constexpr const char* presetFileExtension = ".zq418preset";
inline constexpr const char* presetFilePattern = "*.zq418preset";
inline constexpr const char* factoryMarkerName = ".factory_v2";
inline constexpr const char* defaultPresetEntry = "Sequences/303 - Subtle Acc.zq418preset";

// The sub-folders every construction makes, in the order it makes them.
inline constexpr const char* presetSubFolders[]{ "Sequences", "Monosynth", "Polysynth" };

// Preset files are shared between users: anything larger than this is not a
// preset and is not read.
inline constexpr juce::int64 maxPresetFileBytes = 4 * 1024 * 1024;

// A state tree is two levels deep. JUCE's parser recurses once per level of
// nesting, so a text that nests elements deeper than this is refused.
inline constexpr int maxStateDepth = 32;

// "ZQ-418 Presets" in the user's documents folder; not created here.
juce::File locateUserPresetFolder();

// Every preset file of the folder: each immediate sub-folder's files, the
// sub-folders in name order, then the folder's own files; names compare
// without regard to case. A missing folder gives an empty list.
juce::Array<juce::File> listPresetFiles (const juce::File& folder);

// Paths compared by their upper-cased UTF-16 code units, a prefix first; the
// case-sensitive order breaks ties so the order is total.
bool presetPathLess (const juce::File& a, const juce::File& b);

// Parses a state tree from a preset file's or a host chunk's text. A text
// with a document type declaration (whose entities the parser would expand
// into more elements) or with elements nested deeper than maxStateDepth
// counts as not parsing: either could run the recursive parser out of stack.
std::unique_ptr<juce::XmlElement> parseStateText (const juce::String& text);

// Parses a preset file from its text, as parseStateText does: external
// entities are never resolved, and a file above maxPresetFileBytes counts as
// not parsing.
std::unique_ptr<juce::XmlElement> parsePresetFile (const juce::File& file);
