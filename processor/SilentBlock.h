#pragma once

#include <juce_core/juce_core.h>

// Moves a JUCE random generator on by count draws at once: afterwards it is
// exactly where count calls of nextInt (or nextFloat) would have left it.
void skipRandomDraws (juce::Random& random, int count) noexcept;
