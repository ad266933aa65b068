/*
 * Checks readHostTransport against a table of play-head states. Each case sets a TestPlayHead's
 * fields, reads the transport and compares playing, tempo and position exactly. A last call with
 * no play head at all checks the defaults.
 */
#include "HostTransport.h"
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <limits>

TEST (HostTransport, ReadsWhatTheHostGivesAndMakesTheRestSafe)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        bool hasPosition, playing;
        std::optional<double> bpm, ppq;
        bool expectPlaying;
        double expectBpm, expectPpq;
    };
    // The table pins down the fallbacks. Without a position, playing is false and the tempo and
    // position are 120 and 0, even when the head says it plays. A non-finite tempo becomes 20,
    // while a tempo of 0 passes through. A non-finite or huge position becomes 0, while a negative
    // pre-roll position is kept.
    const Case cases[]{
        { "everything given", true, true, 133.0, 17.5, true, 133.0, 17.5 },
        { "stopped", true, false, 90.0, 4.0, false, 90.0, 4.0 },
        { "playing without tempo or position", true, true, std::nullopt, std::nullopt, true, 120.0, 0.0 },
        { "no position at all", false, true, 140.0, 3.0, false, 120.0, 0.0 },
        { "pre-roll", true, true, 120.0, -2.0, true, 120.0, -2.0 },
        { "tempo not a number", true, true, nan, 1.0, true, 20.0, 1.0 },
        { "tempo infinite", true, true, inf, 1.0, true, 20.0, 1.0 },
        { "tempo 0 is kept for the effects", true, true, 0.0, 1.0, true, 0.0, 1.0 },
        { "position not a number", true, true, 120.0, nan, true, 120.0, 0.0 },
        { "position infinite", true, true, 120.0, -inf, true, 120.0, 0.0 },
        { "position absurdly far", true, true, 120.0, 1.0e300, true, 120.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestPlayHead head;
        head.hasPosition = c.hasPosition;
        head.playing = c.playing;
        head.bpm = c.bpm;
        head.ppq = c.ppq;
        const auto t = readHostTransport (&head);
        EXPECT_EQ (t.playing, c.expectPlaying);
        // EXPECT_EQ on doubles is exact, so given values must come back unchanged and fallbacks
        // must be these very numbers.
        EXPECT_EQ (t.bpm, c.expectBpm);
        EXPECT_EQ (t.ppq, c.expectPpq);
    }

    // A null play head must read like a head with no position: stopped, 120 bpm, position 0.
    const auto none = readHostTransport (nullptr);
    EXPECT_FALSE (none.playing);
    EXPECT_EQ (none.bpm, 120.0);
    EXPECT_EQ (none.ppq, 0.0);
}
