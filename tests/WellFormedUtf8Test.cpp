/*
 * Table-driven check of isWellFormedUtf8. Each case pairs a named byte string with whether it must
 * be accepted: valid text of every character length and an embedded zero byte are accepted, while
 * Latin-1, cut-short sequences, lone continuation bytes, overlong forms, surrogates, values above
 * U+10FFFF and impossible lead bytes are refused.
 */
#include "WellFormedUtf8.h"

#include <gtest/gtest.h>

#include <string>

// Everything JUCE's strings would step or size wrongly must be refused, and
// nothing a user's own names and texts hold in UTF-8.
TEST (WellFormedUtf8, TakesUtf8AndRefusesWhatJuceWouldMisread)
{
    struct Case
    {
        const char* name;
        // Held as std::string so the embedded zero byte in the second case survives, since the
        // length comes from size() and not from a terminator.
        std::string bytes;
        bool wellFormed;
    };
    const Case cases[]{
        { "empty", "", true },
        { "ASCII with a zero byte", std::string ("a\0b", 3), true },
        { "two-, three- and four-byte characters", "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9", true },
        { "the first and last characters of each length",
          "\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", true },
        { "Latin-1", "Voil\xe0", false },
        { "a three-byte character cut short", "a\xe2\x82", false },
        { "a four-byte character cut short", "\xf0\x9f\x8e", false },
        { "a continuation byte alone", "a\x80", false },
        { "zero written in two bytes", "\xc0\x80", false },
        { "'A' written in two bytes", "\xc1\x81", false },
        { "a two-byte character written in three", "\xe0\x82\xa9", false },
        { "a three-byte character written in four", "\xf0\x82\x82\xac", false },
        { "a surrogate", "\xed\xa0\x80", false },
        { "above U+10FFFF", "\xf4\x90\x80\x80", false },
        { "a lead byte no character has", "\xf8\x88\x80\x80\x80", false },
        { "a lead byte followed by ASCII", "\xe2(b", false },
    };
    // The name is streamed into the failure message, so a failing row identifies itself.
    for (const auto& c : cases)
        EXPECT_EQ (isWellFormedUtf8 (c.bytes.data(), c.bytes.size()), c.wellFormed) << c.name;
}
