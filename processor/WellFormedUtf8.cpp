#include "WellFormedUtf8.h"

namespace
{
// The well-formed sequences by their first byte: how long they are and the
// range the second byte must fall in. The narrower ranges rule out the forms
// longer than needed (E0, F0), the surrogates (ED) and everything above
// U+10FFFF (F4); every later byte is 80..BF.
struct LeadRule
{
    unsigned char first, last;
    std::size_t length;
    unsigned char low, high;
};

constexpr LeadRule leadRules[]{
    { 0xc2, 0xdf, 2, 0x80, 0xbf }, { 0xe0, 0xe0, 3, 0xa0, 0xbf }, { 0xe1, 0xec, 3, 0x80, 0xbf },
    { 0xed, 0xed, 3, 0x80, 0x9f }, { 0xee, 0xef, 3, 0x80, 0xbf }, { 0xf0, 0xf0, 4, 0x90, 0xbf },
    { 0xf1, 0xf3, 4, 0x80, 0xbf }, { 0xf4, 0xf4, 4, 0x80, 0x8f },
};

const LeadRule* ruleFor (unsigned char lead)
{
    for (const auto& rule : leadRules)
        if (lead >= rule.first && lead <= rule.last)
            return &rule;
    return nullptr;
}
} // namespace

bool isWellFormedUtf8 (const char* bytes, std::size_t numBytes)
{
    const auto* s = reinterpret_cast<const unsigned char*> (bytes);
    std::size_t i = 0;
    while (i < numBytes)
    {
        if (s[i] < 0x80)
        {
            ++i;
            continue;
        }

        const auto* rule = ruleFor (s[i]);
        if (rule == nullptr || numBytes - i < rule->length || s[i + 1] < rule->low || s[i + 1] > rule->high)
            return false;
        for (std::size_t k = 2; k < rule->length; ++k)
            if ((s[i + k] & 0xc0) != 0x80)
                return false;
        i += rule->length;
    }
    return true;
}
