#pragma once

#include <cstring>
#include <type_traits>

// Helpers for skipping work without changing a single bit of the result.

// True when both values have the same bits: +0 and -0 differ, a NaN can
// equal itself. What a skipped computation would have produced is decided by
// its inputs' bits, not by their numeric comparison.
template <typename T>
bool sameBits (const T& a, const T& b) noexcept
{
    static_assert (std::is_trivially_copyable_v<T>);
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}

// The bits of a float are all zero: it is +0, which every sum, product and
// shaping of the chain keeps at +0.
inline bool isPositiveZero (float x) noexcept { return sameBits (x, 0.0f); }

// Applies step to value up to count times, in place. A step that returns
// value's own bits has reached a fixed point: step depends on nothing but
// value's bits, so every later step would return them again, and the loop
// stops there with the same result.
template <typename T, typename Step>
void repeatUntilFixed (T& value, int count, Step step)
{
    for (int i = 0; i < count; ++i)
    {
        const T next = step (value);
        if (sameBits (next, value))
            return;
        value = next;
    }
}
