/*
 * Checks the two output-shaping functions against tabulated input/output pairs and against bounds
 * for huge inputs. softLimit must pass values up to 0.9 through unchanged and keep any output
 * within ±1. outputStage must keep its output within ±1.2 and still grow past an input of 1.
 */
#include "OutputStage.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (OutputStage, SoftLimitGivesItsWorkedValuesAndStaysWithinOne)
{
    struct Case
    {
        float in, out;
    };
    const Case cases[]{ { 0.5f, 0.5f }, { 0.9f, 0.9f }, { 1.0f, 0.91974f }, { 2.0f, 0.99757f }, { -1.0f, -0.91974f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.in);
        EXPECT_NEAR (softLimit (c.in), c.out, 1.0e-5f);
    }
    // Exact equality, not a tolerance: at the ±0.9 edge the value must come back bit for bit.
    EXPECT_EQ (softLimit (0.9f), 0.9f);
    EXPECT_EQ (softLimit (-0.9f), -0.9f);
    EXPECT_LE (softLimit (1.0e30f), 1.0f);
    EXPECT_GE (softLimit (-1.0e30f), -1.0f);
}

TEST (OutputStage, OutputCurveGivesItsWorkedValuesAndStaysWithin1point2)
{
    struct Case
    {
        float in, out;
    };
    const Case cases[]{ { 0.5f, 0.42f }, { 0.92f, 0.7728f }, { 1.0f, 0.83987f }, { -1.0f, -0.83987f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.in);
        EXPECT_NEAR (outputStage (c.in), c.out, 1.0e-5f);
    }
    for (float x : { 1.5f, 3.0f, 1.0e30f })
    {
        EXPECT_LE (outputStage (x), 1.2f);
        EXPECT_GE (outputStage (-x), -1.2f);
        EXPECT_GT (outputStage (x), outputStage (1.0f));
    }
}
