#include "ArtStyle.h"

#include <gtest/gtest.h>

#include <algorithm>

// The art generator's texture noise is defined (no signed overflow, which the
// sanitized build stops at) and within -1..1 at every pixel of the panel, for
// every seed the textures use.
TEST (ArtNoise, DefinedAndWithinRangeOverThePanel)
{
    float lowest = 1.0f, highest = -1.0f;
    for (int seed = 11; seed <= 24; ++seed)
        for (int y = 0; y < artgen::panelHeight; ++y)
            for (int x = 0; x < artgen::panelWidth; ++x)
            {
                const float n = artgen::hashNoise (x, y, seed);
                lowest = std::min (lowest, n);
                highest = std::max (highest, n);
            }
    EXPECT_GE (lowest, -1.0f);
    EXPECT_LE (highest, 1.0f);
    EXPECT_LT (lowest, -0.99f);
    EXPECT_GT (highest, 0.99f);
}
