/*
 * Tests Envelope and the piecewiseLinear helper at 48 kHz. knobs builds an envelope from four 0–10
 * knob values, optionally in gate mode. ticksWhile counts tick calls until the state changes,
 * which gives each stage's length in samples to compare with its time constant. The attack aims at
 * 1.02 and so lasts ln(51) time constants, while decay and release end within fixed thresholds of
 * their targets. Further tests cover retriggering, changing knobs mid-stage, and non-finite levels
 * and knobs.
 */
#include "Envelope.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double fs = 48000.0;

// Ticks until the envelope leaves the given state (or the limit is reached).
int ticksWhile (Envelope& e, Envelope::State state, int limit, float* lastOutput = nullptr)
{
    // n counts from 1, so a state change on the first tick returns 1; -1 means the limit passed
    // with no change.
    for (int n = 1; n <= limit; ++n)
    {
        const float out = e.tick();
        if (e.state != state)
        {
            // lastOutput receives the output of the tick that left the state, such as the 1.0 that
            // ends the attack.
            if (lastOutput != nullptr)
                *lastOutput = out;
            return n;
        }
    }
    return -1;
}

Envelope knobs (float a, float d, float s, float r, bool fixed = false)
{
    Envelope e;
    e.fixedMode = fixed;
    e.setParameters (a, d, s, r, fs);
    return e;
}
} // namespace

TEST (PiecewiseLinear, AttackTableBreakpointsAndBeyond)
{
    const float x[]{ 0.0f, 3.0f, 7.0f, 10.0f };
    const float y[]{ 0.011f, 0.061f, 0.49f, 0.916f };
    struct Case
    {
        float input, expected;
    };
    // Inputs below 0 hold the first y and inputs above 10 the last. Input 5 lies midway between
    // breakpoints 3 and 7, so it gets the mean of their y values, and NaN falls on the last y.
    const Case cases[]{ { -1.0f, 0.011f },
                        { 0.0f, 0.011f },
                        { 3.0f, 0.061f },
                        { 5.0f, (0.061f + 0.49f) / 2.0f },
                        { 10.0f, 0.916f },
                        { 12.0f, 0.916f },
                        { std::numeric_limits<float>::quiet_NaN(), 0.916f } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (piecewiseLinear (x, y, c.input), c.expected) << "input " << c.input;
}

TEST (Envelope, AttackKnobZeroReachesOneOnTick935)
{
    juce::ScopedNoDenormals noDenormals;
    auto e = knobs (0.0f, 5.0f, 5.0f, 5.0f);
    e.trigger();
    float out = 0.0f;
    // At knob 0 the time constant is 0.00495 s = 237.6 samples. ln(51) × 237.6 ≈ 934.2, so the
    // level first reaches 1.0, output exactly, on tick 935.
    EXPECT_EQ (ticksWhile (e, Envelope::State::attack, 5000, &out), 935);
    EXPECT_EQ (out, 1.0f);
    EXPECT_EQ (e.level, 1.0);
    EXPECT_EQ (e.state, Envelope::State::decay);
}

TEST (Envelope, AttackTimeFollowsTheKnob)
{
    juce::ScopedNoDenormals noDenormals;
    // The level arrives at 1.0 after about 3.93 time constants (aiming at 1.02).
    struct Case
    {
        float knob;
        double seconds;
    };
    // Each time constant is the attack table's value times 0.45: 0.011 × 0.45 = 0.00495 at knob 0
    // and 0.916 × 0.45 = 0.4122 at knob 10. ln(51) comes from aiming at 1.02 from 0: (1.02 − 0) /
    // (1.02 − 1) = 51.
    const Case cases[]{ { 0.0f, 0.00495 }, { 3.0f, 0.061 * 0.45 }, { 10.0f, 0.4122 } };
    for (const auto& c : cases)
    {
        auto e = knobs (c.knob, 5.0f, 5.0f, 5.0f);
        e.trigger();
        const int ticks = ticksWhile (e, Envelope::State::attack, 200000);
        EXPECT_NEAR (ticks / fs, std::log (51.0) * c.seconds, c.seconds * 0.01) << "attack knob " << c.knob;
    }
}

TEST (Envelope, DecayReachesSustainAndHolds)
{
    juce::ScopedNoDenormals noDenormals;
    // Sustain knob 10 targets 1.0: the first decay tick is already there.
    auto full = knobs (0.0f, 5.0f, 10.0f, 5.0f);
    full.trigger();
    ticksWhile (full, Envelope::State::attack, 5000);
    EXPECT_EQ (ticksWhile (full, Envelope::State::decay, 10), 1);
    EXPECT_EQ (full.state, Envelope::State::sustain);
    EXPECT_EQ (full.tick(), 1.0f);

    auto half = knobs (0.0f, 0.0f, 5.0f, 5.0f);
    half.trigger();
    ticksWhile (half, Envelope::State::attack, 5000);
    // Decay knob 0 is 10 ms: within 0.0001 of 0.5 after about ln(0.5/0.0001) time constants.
    const int decayTicks = ticksWhile (half, Envelope::State::decay, 100000);
    // ln(5000) × 0.01 ≈ 0.085 s, about 4088 ticks, must match to within half a millisecond.
    EXPECT_NEAR (decayTicks / fs, 0.01 * std::log (0.5 / 0.0001), 0.0005);
    // Once in sustain, every output is exactly 0.5.
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ (half.tick(), 0.5f);
}

TEST (Envelope, ReleaseFromHalfWithKnobZeroEndsOnTick10387)
{
    juce::ScopedNoDenormals noDenormals;
    auto e = knobs (0.0f, 5.0f, 5.0f, 0.0f);
    // The envelope is put straight into sustain at 0.5, skipping attack and decay.
    e.state = Envelope::State::sustain;
    e.level = 0.5;
    e.release();

    float out = -1.0f;
    // Knob 0 gives a 0.02 s time constant. ln(0.5 / 0.00001) × 0.02 × 48000 ≈ 10386.5, so the
    // release ends on tick 10387 with output exactly 0.
    EXPECT_EQ (ticksWhile (e, Envelope::State::release, 20000, &out), 10387);
    EXPECT_EQ (out, 0.0f);
    EXPECT_EQ (e.level, 0.0);
    EXPECT_EQ (e.state, Envelope::State::idle);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (e.tick(), 0.0f);
}

TEST (Envelope, ReleaseTimeFollowsTheKnob)
{
    juce::ScopedNoDenormals noDenormals;
    // From 1.0 the release needs ln(1e5) time constants to fall below 0.00001.
    struct Case
    {
        float knob;
        double seconds;
    };
    // Knob 5's time constant is 0.539 / 4.6 ≈ 0.117 s, and knob 10's is 6.1224494 times that; each
    // is checked to within 1%.
    const Case cases[]{ { 0.0f, 0.02 }, { 5.0f, 0.539 / 4.6 }, { 10.0f, 6.1224494 * 0.539 / 4.6 } };
    for (const auto& c : cases)
    {
        auto e = knobs (0.0f, 5.0f, 10.0f, c.knob);
        e.level = 1.0;
        e.release();
        const int ticks = ticksWhile (e, Envelope::State::release, 1000000);
        EXPECT_NEAR (ticks / fs, std::log (1.0e5) * c.seconds, c.seconds * 0.01) << "release knob " << c.knob;
    }
}

TEST (Envelope, GateShapeIgnoresTheKnobs)
{
    juce::ScopedNoDenormals noDenormals;
    for (float knob : { 0.0f, 5.0f, 10.0f })
    {
        // All four knobs are set to the same value, from 0 to 10, and every setting must give the
        // same gate shape.
        auto e = knobs (knob, knob, knob, knob, true);
        e.trigger();
        // 1.5 ms attack to 1.0.
        const int attackTicks = ticksWhile (e, Envelope::State::attack, 5000);
        EXPECT_NEAR (attackTicks / fs, std::log (51.0) * 0.0015, 0.0001) << "knobs " << knob;

        // Then a 3.5 s glide towards 0 that never settles into sustain.
        const int oneTimeConstant = (int) std::lround (3.5 * fs);
        for (int i = 0; i < oneTimeConstant; ++i)
        {
            e.tick();
            ASSERT_EQ (e.state, Envelope::State::decay);
        }
        // After one 3.5 s time constant from 1.0, the level is about e^-1 ≈ 0.368.
        EXPECT_NEAR (e.level, std::exp (-1.0), 0.002) << "knobs " << knob;

        // 5 ms release time constant.
        const double from = e.level;
        e.release();
        const int releaseTicks = ticksWhile (e, Envelope::State::release, 100000);
        // The release starts from wherever the glide reached, so its length uses ln(from /
        // 0.00001).
        EXPECT_NEAR (releaseTicks / fs, std::log (from / 0.00001) * 0.005, 0.0001) << "knobs " << knob;
    }
}

TEST (Envelope, GateModeTurnedOnDuringSustainHoldsFullLevel)
{
    juce::ScopedNoDenormals noDenormals;
    auto e = knobs (0.0f, 0.0f, 4.0f, 5.0f);
    e.trigger();
    ticksWhile (e, Envelope::State::attack, 5000);
    ticksWhile (e, Envelope::State::decay, 100000);
    ASSERT_EQ (e.state, Envelope::State::sustain);
    // Sustain knob 4 holds 0.4 before gate mode is switched on.
    EXPECT_FLOAT_EQ (e.tick(), 0.4f);

    e.fixedMode = true;
    // setParameters applies the new mode, and from the very next tick the output is 1.0.
    e.setParameters (0.0f, 0.0f, 4.0f, 5.0f, fs);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (e.tick(), 1.0f);
}

TEST (Envelope, RetriggerStartsFromTheCurrentLevel)
{
    juce::ScopedNoDenormals noDenormals;
    auto e = knobs (5.0f, 5.0f, 5.0f, 5.0f);
    e.level = 0.3;
    e.state = Envelope::State::release;
    e.trigger();
    const float first = e.tick();
    // The first attack tick climbs from 0.3, not from 0, and at knob 5 it rises by less than 0.01.
    EXPECT_GT (first, 0.3f);
    EXPECT_LT (first, 0.31f);

    // Changing the knobs leaves a running stage and level alone.
    const double level = e.level;
    e.setParameters (10.0f, 10.0f, 10.0f, 10.0f, fs);
    EXPECT_EQ (e.level, level);
    EXPECT_EQ (e.state, Envelope::State::attack);
}

TEST (Envelope, NonFiniteLevelGoesIdleAtZero)
{
    juce::ScopedNoDenormals noDenormals;
    for (double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity() })
    {
        // Each active state is tried with each bad level. One tick must give 0 and go idle, and
        // the next tick must stay at 0.
        for (auto state :
             { Envelope::State::attack, Envelope::State::decay, Envelope::State::sustain, Envelope::State::release })
        {
            auto e = knobs (5.0f, 5.0f, 5.0f, 5.0f);
            e.state = state;
            e.level = bad;
            EXPECT_EQ (e.tick(), 0.0f);
            EXPECT_EQ (e.state, Envelope::State::idle);
            EXPECT_EQ (e.tick(), 0.0f);
        }
    }
}

TEST (Envelope, ReleasingAnIdleEnvelopeReturnsToIdle)
{
    juce::ScopedNoDenormals noDenormals;
    auto e = knobs (5.0f, 5.0f, 5.0f, 5.0f);
    e.release();
    EXPECT_EQ (e.tick(), 0.0f);
    EXPECT_EQ (e.state, Envelope::State::idle);
}

TEST (Envelope, NonFiniteKnobsFallOnTheTimeFloors)
{
    juce::ScopedNoDenormals noDenormals;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float a, d, s, r;
    };
    // NaN, −inf and −50 knobs must all land on the time floors instead of giving unusable
    // coefficients; sustain stays at an ordinary 5.
    const Case cases[]{ { nan, nan, 5.0f, nan }, { -inf, -inf, 5.0f, -inf }, { -50.0f, -50.0f, 5.0f, -50.0f } };
    for (const auto& c : cases)
    {
        auto e = knobs (c.a, c.d, c.s, c.r);
        // Every coefficient is a usable per-sample step: the envelope runs
        // its whole course and comes back to idle.
        e.trigger();
        // A positive count means the attack ended within a million ticks; the release gets ten
        // million.
        EXPECT_GT (ticksWhile (e, Envelope::State::attack, 1000000), 0);
        e.release();
        EXPECT_GT (ticksWhile (e, Envelope::State::release, 10000000), 0);
        EXPECT_EQ (e.state, Envelope::State::idle);
    }
}
