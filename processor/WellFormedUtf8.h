#pragma once

#include <cstddef>

// True when the bytes are well-formed UTF-8: every sequence complete, in its
// shortest form, no surrogate, nothing above U+10FFFF. JUCE's strings trust
// their text to be exactly that: they step over a character's continuation
// bytes without looking (past the end, when a sequence is cut short) and size
// a copy by the characters it decodes (too small, when a character was
// written longer than it needs). Bytes from outside (a host's chunk, a file
// name) are checked with this before they become a juce::String.
bool isWellFormedUtf8 (const char* bytes, std::size_t numBytes);
