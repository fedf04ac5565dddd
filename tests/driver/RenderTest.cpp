// The engine's arithmetic: magnitudes and directions.
#include "driver/ZR_FF.h"
#include "tests/rig/Game.h"
#include "tests/rig/Probes.h"

#include <gtest/gtest.h>

#include <source_location>

namespace {

constexpr LONG kMax = std::numeric_limits<LONG>::max();
constexpr LONG kMin = std::numeric_limits<LONG>::min();

// Two values that stand for having no magnitude.
constexpr LONG kStopped = 777'001;
constexpr LONG kNone = 777'002;

class Render : public testing::Test {
protected:
    Render() { m_server.RefreshCurrentValue(); }

    // Plays one record through the given moments, each with the magnitude that it should have.
    void Expect(const Effect& effect, std::initializer_list<std::pair<DWORD, LONG>> moments,
                std::source_location where = std::source_location::current())
    {
        FFEffectRecord record = {};
        record.dwType = effect.type;
        ASSERT_TRUE(record.SetParameters(effect.Params(), DIEP_ALLPARAMS));
        for (const auto& [time, expected] : moments) {
            record.dwState = FFES_PLAYING;
            LONG force = 0;
            if (!m_server.RenderEffect(record, time, force))
                force = record.dwState == FFES_STOPPED ? kStopped : kNone;
            EXPECT_EQ(force, expected) << "line " << where.line() << ", at " << time << " ms";
        }
    }

    DebugOutput output;

private:
    FFServer m_server{0};
};

TEST_F(Render, ConstantLastsItsDurationWithTheDelayCountedIn)
{
    Expect({.block = {-5000}, .duration = 1000_ms + 999}, {{0, -5000}, {1000, -5000}, {1001, kStopped}});
    Expect({.duration = 1000_ms, .delay = 600_ms}, {{600, 10000}, {1000, 10000}, {1001, kStopped}});
    Expect({.duration = 100_ms, .delay = 600_ms}, {{600, kStopped}});
    Expect({.duration = INFINITE}, {{0xFFFFFFFF, 10000}});
}

TEST_F(Render, AttackIsAStraightLineAndThereIsNoFade)
{
    Expect({.block = {5000}, .envelope = Attack(0, 200_ms)}, {{0, 0}, {100, 2500}, {199, 4975}, {200, 5000}});
    Expect({.block = {-5000}, .delay = 50_ms, .envelope = Attack(1000, 300_ms)}, {{50, 1000}, {151, -1020}});
    Expect({.type = FFE_SQUARE, .block = {6000, -1000, 0, 100_ms}, .envelope = Attack(0, 120_ms)},
           {{60, 3000}, {120, 5000}, {169, 5000}, {170, -1000}});
    Expect({.duration = 1000_ms, .envelope = DIENVELOPE{sizeof(DIENVELOPE), 0, 0, 0, 500_ms}}, {{999, 10000}});
}

TEST_F(Render, RampRunsBetweenZeroAndTheDistanceOfItsEnds)
{
    Expect({.type = FFE_RAMP, .block = {-4000, 4000}, .duration = 1000_ms},
           {{0, 0}, {500, 4000}, {1000, 8000}, {1001, kStopped}});
    Expect({.type = FFE_RAMP, .block = {9000, -9000}, .duration = 1100_ms, .delay = 100_ms},
           {{100, 10000}, {350, 7500}, {1100, 0}});
    Expect({.type = FFE_RAMP, .block = {1, 2}}, {{0, kNone}, {5000, kNone}});

    // It ends short by its attack, and played again the attack leads to the rewritten start.
    Expect({.type = FFE_RAMP, .block = {6000, 2000}, .duration = 1000_ms, .envelope = Attack(0, 200_ms)},
           {{100, 3000}, {200, 4000}, {1000, 800}, {100, 2000}});
}

TEST_F(Render, WavesHaveTheirShapes)
{
    Expect({.type = FFE_SQUARE, .block = {6000, -1000, 9000, 100_ms}},
           {{0, 5000}, {49, 5000}, {50, -1000}, {99, -1000}, {100, 5000}});
    Expect({.type = FFE_SINE, .block = {10000, 0, 0, 360_ms}},
           {{30, 4999}, {90, 10000}, {120, 8660}, {210, -4999}, {270, -10000}, {359, -174}, {390, 4999}});
    Expect({.type = FFE_SINE, .block = {10000, -500, 9000, 360_ms}}, {{0, 9500}, {300, 4499}});
    Expect({.type = FFE_TRIANGLE, .block = {1000, 0, 0, 100_ms}}, {{0, 0}, {25, 500}, {50, 1000}, {75, 500}});
    Expect({.type = FFE_TRIANGLE, .block = {1000, 200, 9000, 100_ms}}, {{0, 600}, {25, 1000}, {75, 200}});
    Expect({.type = FFE_SAWTOOTHUP, .block = {1000, 0, 9000, 100_ms}}, {{0, 0}, {49, 980}, {50, 0}, {99, 980}});
    Expect({.type = FFE_SAWTOOTHDOWN, .block = {1000, 0, 0, 101_ms}}, {{0, 1000}, {49, 20}, {50, 1000}, {100, 0}});
}

TEST_F(Render, NoSpanIsDividedBy)
{
    for (const DWORD type : {FFE_SQUARE, FFE_SINE, FFE_TRIANGLE, FFE_SAWTOOTHUP, FFE_SAWTOOTHDOWN})
        Expect({.type = type, .block = {6000, -1000, 0, 999}}, {{0, 5000}, {7, 5000}});
    for (const DWORD type : {FFE_TRIANGLE, FFE_SAWTOOTHUP, FFE_SAWTOOTHDOWN})
        Expect({.type = type, .block = {6000, -1000, 0, 1999}}, {{0, 5000}, {7, 5000}});
    Expect({.type = FFE_SQUARE, .block = {6000, -1000, 0, 1_ms}}, {{7, -1000}});
    Expect({.type = FFE_RAMP, .block = {0, 3000}, .duration = 50_ms, .delay = 50_ms}, {{50, 3000}});
}

TEST_F(Render, WhatWouldOverflowIsComputedWiderAndSaturates)
{
    Expect({.type = FFE_RAMP, .block = {0, 10000}, .duration = 4'000'000_ms}, {{3'000'000, 7500}});
    Expect({.type = FFE_RAMP, .block = {kMin, kMax}, .duration = 100_ms}, {{50, 5000}});
    Expect({.block = {kMax}, .envelope = Attack(kMax, 4'000'000_ms)}, {{2'000'000, kMax}});
    Expect({.type = FFE_SQUARE, .block = {kMax, kMax, 0, 100_ms}}, {{0, kMax}});
    Expect({.type = FFE_SINE, .block = {-1, 0, 0, 360_ms}}, {{90, kMax}, {270, kMin}});
    Expect({.type = FFE_TRIANGLE, .block = {1000, 0, 36000 * 50000 + 9000, 1000'000_ms}}, {{0, 500}});
}

TEST_F(Render, StopsWhatItCannotRender)
{
    for (const DWORD type : {0u, 0x100u, 0x108u, 0x10Bu, 0x10Cu, 0xFFFFFFFFu})
        Expect({.type = type, .block = {1, 2, 3, 4, 5, 6}}, {{0, kStopped}});
    Expect({.type = FFE_CONSTANT, .block = {}}, {{0, kStopped}});
    Expect({.type = FFE_RAMP, .block = {1}}, {{0, kStopped}});
    Expect({.type = FFE_SINE, .block = {1, 2, 3}}, {{0, kStopped}});
}

TEST_F(Render, TellsTheDebuggerWhatItWorksOn)
{
    Expect({.duration = 9_ms, .envelope = Attack(0, 2_ms)}, {{1, 5000}, {5, 10000}, {10, kStopped}});
    for (DWORD type = FFE_RAMP; type <= FFE_SAWTOOTHDOWN; ++type)
        Expect({.type = type, .block = {0, 0, 0, 0}, .duration = 0}, {{1, kStopped}});
    EXPECT_EQ(
        output.Take(),
        (Texts{"EffectType=DIEFT_CONSTANTFORCE 1\n", "EffectType=DIEFT_CONSTANTFORCE 0\n",
               "EffectType=DIEFT_PERIODIC Square Wave\n", "EffectType=DIEFT_PERIODIC Triangle Wave\n",
               "EffectType=DIEFT_PERIODIC Sawtooth Up Wave\n", "EffectType=DIEFT_PERIODIC Sawtooth Down Wave\n"}));
}

TEST(Direction, SplitsTheForceIntoLeftAndRight)
{
    constexpr LONG kUntouched = 42;
    const struct {
        DWORD flags;
        DWORD axes;
        LONG direction[2];
        LONG left, right;
        LONG force = 10000;
    } cases[] = {
        {DIEFF_POLAR, 2, {0}, 10000, 0},
        {DIEFF_POLAR, 2, {3000}, 8660, 4999},
        {DIEFF_POLAR, 2, {9000}, 0, -10000},
        {DIEFF_POLAR, 2, {12000}, 4999, -8660},
        {DIEFF_POLAR, 2, {18000}, -10000, 0},
        {DIEFF_POLAR, 2, {21000}, -8660, -4999},
        {DIEFF_POLAR, 2, {27000}, 0, 10000},
        {DIEFF_POLAR, 2, {35999}, -9998, 174},
        {DIEFF_POLAR, 2, {36000}, 10000, 0},
        {DIEFF_POLAR, 2, {-99}, 10000, 0},
        {DIEFF_POLAR, 2, {-9000}, kUntouched, kUntouched},
        {DIEFF_POLAR, 2, {18000}, kMax, 0, kMin},
        {DIEFF_POLAR | DIEFF_CARTESIAN, 2, {4500, 0}, 7071, 7071},
        {DIEFF_CARTESIAN, 2, {1, 1}, 7071, 7071},
        {DIEFF_CARTESIAN, 2, {3, 4}, 8000, 6000},
        {DIEFF_CARTESIAN, 2, {-1, 0}, 0, -10000},
        {DIEFF_CARTESIAN, 2, {0, 0}, 10000, 10000},
        {DIEFF_CARTESIAN, 1, {-5, 0}, 10000, 10000},
        {DIEFF_CARTESIAN, 2, {3 << 28, 4 << 28}, 8000, 6000},
        {DIEFF_CARTESIAN, 2, {kMin, kMin}, -7071, -7071},
        {DIEFF_SPHERICAL, 2, {9000, 0}, 10000, 10000},
    };
    for (const auto& c : cases) {
        LONG left = kUntouched;
        LONG right = kUntouched;
        FFServer::ResolveDirection(&left, &right, c.force, c.flags, c.direction, c.axes);
        EXPECT_EQ(std::pair(left, right), std::pair(c.left, c.right)) << "case " << &c - cases;
    }
}

} // namespace
