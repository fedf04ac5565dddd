// A device object from its store to the bytes at the virtual pad. No worker runs: the tests set the clock and tick.
#include "driver/ZR_FF.h"
#include "platform/Hid.h"
#include "tests/rig/Game.h"
#include "tests/rig/Probes.h"
#include "tests/rig/VirtualPad.h"

#include <gtest/gtest.h>

namespace {

// Its level is its playing time in milliseconds, times 0.765.
const Effect kStopwatch = {.type = FFE_RAMP, .block = {0, 1000}, .duration = 1000_ms};
// At the installed strength its level is 200 * 0.765 = 153, all of it on the first of the two.
const Effect kLeft = {.block = {200}};
constexpr PadReport kLeftReport = Levels(153, 0);

// The order of the members matters. The server is declared after the pad, the clock and the
// redirection, so it is built last and destroyed first, while all that it uses still stands.
class Device : public testing::Test {
protected:
    Device()
    {
        InstallSettings();
        Plug();
    }

    std::unique_ptr<FFServer> NewServer()
    {
        char path[MAX_PATH];
        lstrcpyA(path, pad.Path().c_str());
        auto created = std::make_unique<FFServer>(0);
        created->SetDevicePath(path);
        // Full gain, so that a level depends on the effect and the settings alone until a test
        // sets another gain.
        created->SetGain(DI_FFNOMINALMAX);
        return created;
    }

    // Begins anew with a device that has used up the repeats of the all-zero report.
    void Plug()
    {
        server = NewServer();
        // Tick also empties the pad, so whatever the old server wrote as it went is not counted in
        // the test that follows.
        Tick(5);
    }

    DWORD Add(const Effect& effect) { return Add(effect.type, effect.Params()); }

    DWORD Add(DWORD type, const DIEFFECT& params)
    {
        // Zero goes in to ask for a new effect, and the handle given comes back in the same
        // variable.
        DWORD handle = 0;
        EXPECT_TRUE(server->AddEffect(type, &handle, &params, 0));
        return handle;
    }

    DWORD Play(const Effect& effect)
    {
        const DWORD handle = Add(effect);
        server->StartEffect(handle);
        return handle;
    }

    void Update(DWORD handle, const Effect& effect, DWORD flags)
    {
        const DIEFFECT params = effect.Params();
        EXPECT_TRUE(server->UpdateEffect(effect.type, handle, &params, flags));
    }

    // What the pad has received up to the end of these ticks.
    PadReports Tick(int count = 1)
    {
        while (count-- > 0)
            EXPECT_TRUE(server->OnRun());
        const PadReports reports = pad.TakeReports();
        // A tick that changes nothing writes nothing, so the levels of the last report still hold
        // and must be kept.
        if (!reports.empty())
            m_levels = reports.back();
        return reports;
    }

    // The levels that the pad has after a tick at a later time.
    PadReport After(DWORD milliseconds)
    {
        // The sum may wrap, which is intended: 50 ms after 0xFFFFFFF0 the clock reads 0x22, with
        // the effect's start still before the wrap.
        now += milliseconds;
        Tick();
        return m_levels;
    }

    VirtualPad pad;
    DWORD now = 0xFFFFFFF0; // about to wrap
    DebugOutput output;
    // Reads the member at each call, so a test moves the server's time just by changing now.
    const Redirection clock = REDIRECT(GetTickCount, [this](auto) { return now; });
    std::unique_ptr<FFServer> server;

private:
    PadReport m_levels = kSilence;
};

using Report = Device;
using Store = Device;
using Engine = Device;

// At strength 237 the factor is 0.765 and fractions are cut off: 333 gives 254.7 and so 254, 334
// gives 255.5 and so 255. Beyond that the level stays at 255, as for 2000 at strength 100, which
// would come to 645.
TEST_F(Report, ScalesEachMagnitudeByTheStrength)
{
    // strength, magnitude, level
    const std::tuple<BYTE, DWORD, BYTE> cases[] = {{237, 1, 0},     {237, 2, 1},     {237, 100, 76},   {237, 333, 254},
                                                   {237, 334, 255}, {100, 500, 161}, {100, 2000, 255}, {0, 2000, 0}};
    for (const auto& [strength, magnitude, level] : cases) {
        InstallSettings(strength);
        // The strength must be read again before the direct writes, since no tick runs here to do
        // it.
        server->RefreshCurrentValue();
        server->WriteReport(magnitude, 0);
        server->WriteReport(0, magnitude);
        EXPECT_EQ(pad.TakeReports(), (PadReports{Levels(level, 0), Levels(0, level)})) << magnitude;
    }
}

TEST_F(Report, AValueOfTheWrongLengthCountsAsAbsent)
{
    // Windows does not say what a buffer holds after a query that did not fit.
    const auto scribble =
        REDIRECT(RegQueryValueExA, [](auto real, HKEY key, auto name, auto, auto, BYTE* data, DWORD* size) {
            // Saved first, because the real call overwrites the size with the length it needed,
            // and filling that many bytes would run past the buffer.
            const DWORD room = *size;
            const LSTATUS status = real(key, name, nullptr, nullptr, data, size);
            if (status == ERROR_MORE_DATA)
                FillMemory(data, room, 0x55);
            return status;
        });

    // Only the value of 12 bytes may give a level. The shorter ones are read with success but a
    // smaller size, so the status alone does not tell them apart; a longer one is what can bring
    // ERROR_MORE_DATA and the 0x55 bytes.
    for (const auto& [length, level] : {std::pair{0, 0}, {11, 0}, {12, 81}, {13, 0}}) {
        SetCurrentValue(std::vector<BYTE>(length, 0xFF));
        server->RefreshCurrentValue();
        server->WriteReport(100, 0);
        EXPECT_EQ(pad.TakeReports(), PadReports{Levels(level, 0)}) << length;
    }
    for (const auto& [length, setting] : {std::pair{0, 0u}, {4, 0x01010101u}, {5, 0u}}) {
        SetSetting(std::vector<BYTE>(length, 1));
        EXPECT_EQ(ReadSetting(), setting) << length;
    }
}

TEST_F(Report, GoesOnlyToThePadAndLeavesNothingOpen)
{
    const HandleCount handles;
    // The first has another product, the second another vendor, and the third the right pair of
    // numbers from a query that reports failure. Each must be turned down by itself.
    const std::tuple<USHORT, USHORT, BOOLEAN> strangers[] = {
        {0x6E21, 0x3034, TRUE}, {0x6E22, 0x3033, TRUE}, {0x6E21, 0x3033, FALSE}};
    for (const auto& stranger : strangers) {
        const auto identity = REDIRECT(HidD_GetAttributes, [&](auto, HANDLE, HIDD_ATTRIBUTES* attributes) {
            std::tie(attributes->VendorID, attributes->ProductID, std::ignore) = stranger;
            return std::get<BOOLEAN>(stranger);
        });
        server->WriteReport(0, 0);
    }
    EXPECT_EQ(pad.TakeReports(), PadReports{});

    // The redirection has ended with the loop, so this report reaches the pad and shows that the
    // silence above came from the identity check.
    EXPECT_TRUE(server->OnStop());
    EXPECT_EQ(pad.TakeReports(), PadReports{kSilence});
    EXPECT_EQ(handles.Live(), 0);
}

TEST_F(Store, DoesNothingUntilItHasAPath)
{
    // Built directly, since NewServer would give it a path.
    FFServer pathless(1);
    DWORD handle = 0;
    const DIEFFECT params = kLeft.Params();
    EXPECT_FALSE(pathless.AddEffect(kLeft.type, &handle, &params, 0));
    EXPECT_FALSE(pathless.UpdateEffect(kLeft.type, 1, &params, 0));
    EXPECT_FALSE(pathless.StartEffect(1));
    for (const auto command : {&FFServer::StopAll, &FFServer::PauseAll, &FFServer::ContinueAll, &FFServer::ResetAll})
        EXPECT_FALSE((pathless.*command)());
    EXPECT_EQ(handle, 0u);
}

TEST_F(Store, GivesTheLowestFreeHandle)
{
    for (const DWORD handle : {1, 2, 3, 4})
        EXPECT_EQ(Add(kLeft), handle);
    server->RemoveEffect(3);
    server->RemoveEffect(1);
    // An unknown handle is no error, and removing it frees nothing: the next handles are 1 and 3,
    // which were freed, and then 5.
    EXPECT_TRUE(server->RemoveEffect(99));
    for (const DWORD handle : {1, 3, 5})
        EXPECT_EQ(Add(kLeft), handle);
    server->ResetAll();
    EXPECT_EQ(Add(kLeft), 1u);
}

TEST_F(Store, EachOperationKeepsOrRestartsTheTiming)
{
    // An effect has played for 100 ms. Then come the first operation, 100 ms, the second, and 100 ms more.
    using S = FFServer;
    // The effect starts at 0, the operations come at 100 and 200, and the levels are read at 300.
    // Starting what already plays changes nothing, so 300 ms have played. A pause at 100 and a
    // continue at 200 leave 100 + 100 = 200, while a start after a pause begins again and leaves
    // 100.
    const struct {
        bool (S::*first)(DWORD);
        bool (S::*second)(DWORD);
        FFEffectState state;
        int played;
    } cases[] = {
        {&S::StartEffect, &S::ContinueEffect, FFES_PLAYING, 300},
        {&S::StartEffect, &S::RestartEffect, FFES_PLAYING, 100},
        {&S::PauseEffect, &S::ContinueEffect, FFES_PLAYING, 200},
        {&S::PauseEffect, &S::StartEffect, FFES_PLAYING, 100},
        {&S::PauseEffect, &S::PauseEffect, FFES_PAUSED, 0},
        {&S::PauseEffect, &S::StopEffect, FFES_STOPPED, 0},
        {&S::StopEffect, &S::StartEffect, FFES_PLAYING, 100},
        {&S::StopEffect, &S::ContinueEffect, FFES_STOPPED, 0},
        {&S::StopEffect, &S::PauseEffect, FFES_STOPPED, 0},
        {&S::RemoveEffect, &S::StartEffect, FFES_STOPPED, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        Plug();
        // Takes handle 1, so the effect under test has handle 2. An operation that reached the
        // wrong record would change this one's state.
        const DWORD bystander = Add(kLeft);
        const DWORD handle = Play(kStopwatch);
        for (const auto operation : {c.first, c.second}) {
            now += 100;
            // Success is expected even where the operation has no effect, as on a stopped or a
            // removed effect.
            EXPECT_TRUE((*server.*operation)(handle));
        }
        // An operation on a single effect writes nothing itself; its result reaches the pad with
        // the next tick.
        EXPECT_EQ(pad.TakeReports(), PadReports{});
        // 1530 / 2000 is 0.765 in whole numbers: 300 ms give 229 and 100 ms give 76.
        EXPECT_EQ(After(100), Levels(c.played * 1530 / 2000, 0));
        EXPECT_EQ(server->GetEffectState(handle), c.state);
        EXPECT_EQ(server->GetDeviceState(), c.state);
        EXPECT_EQ(server->GetEffectState(bystander), FFES_STOPPED);
    }
}

TEST_F(Store, AnUpdateTakesOnlyWhatItsFlagsName)
{
    // Differs from kLeft in each field that a flag below can name, so that a field taken without
    // its flag shows in the levels.
    const Effect other = {.block = {100},
                          .duration = 10_ms,
                          .delay = 51_ms,
                          .gain = 2500,
                          .coordinates = DIEFF_CARTESIAN,
                          .direction = {3, 4},
                          .envelope = Attack(0, 500_ms)};
    // All are read 50 ms into the effect, whose timing goes on unless DIEP_START is given. So a
    // duration of 10 ms is already over and a delay of 51 ms not yet. A gain of 2500 leaves 50 of
    // 200, level 38. The direction (3, 4) has length 5 and splits 200 into 160 and 120, levels 122
    // and 91. The attack has reached 200 * 50 / 500 = 20, level 15, and is back at 0 after a
    // restart.
    const std::pair<DWORD, PadReport> cases[] = {
        {DIEP_AXES | DIEP_SAMPLEPERIOD | DIEP_TRIGGERBUTTON | DIEP_NORESTART, kLeftReport},
        {DIEP_DURATION, kSilence},
        {DIEP_STARTDELAY, kSilence},
        {DIEP_GAIN, Levels(38, 0)},
        {DIEP_DIRECTION, Levels(122, 91)}, // read as Cartesian, though the effect was polar
        {DIEP_ENVELOPE, Levels(15, 0)},
        {DIEP_ENVELOPE | DIEP_START, kSilence},
        {DIEP_TYPESPECIFICPARAMS, Levels(76, 0)},
    };
    for (const auto& [flags, levels] : cases) {
        Plug();
        const DWORD handle = Play(kLeft);
        EXPECT_EQ(After(50), kLeftReport);
        Update(handle, other, flags);
        EXPECT_EQ(After(0), levels) << flags;
    }
}

TEST_F(Store, AnUpdateKeepsAnEnvelopeThatItLacksAndAlwaysTakesTheType)
{
    const DWORD handle = Play({.block = {200}, .envelope = Attack(0, 100_ms)});
    // kLeft has no envelope to give, so even with all flags the old attack stays: halfway through
    // its 100 ms, 200 has become 100, level 76.
    Update(handle, kLeft, DIEP_ALLPARAMS);
    EXPECT_EQ(After(50), Levels(76, 0));

    // No flag is set, so the stored block remains with its single value, where a sine needs four.
    // The effect must stop instead of reading on.
    Update(handle, {.type = FFE_SINE}, 0); // whose block is longer than the one that the effect has
    EXPECT_EQ(After(0), kSilence);
    EXPECT_EQ(server->GetEffectState(handle), FFES_STOPPED);
}

TEST_F(Store, ReadsNoMoreThanItHasRoomForOrWasGiven)
{
    DIEFFECT params = kLeft.Params();
    // The older structure ends before dwStartDelay. The delay set next must be ignored, so the
    // effect is heard at once.
    params.dwSize = sizeof(DIEFFECT_DX5);
    params.dwStartDelay = 500_ms;
    server->StartEffect(Add(kLeft.type, params));
    EXPECT_EQ(After(0), kLeftReport);

    // The values beyond the fourth would land in the envelope, as an attack.
    Plug();
    const Effect sixAxes = {.block = {200}, .direction = {0, 0, 0, 0, 0, 0}};
    const LONG direction[] = {0, 0, 0, 0, 0, 0, 500_ms};
    params = sixAxes.Params();
    params.cAxes = 0xFFFFFFFF;
    params.rglDirection = const_cast<LONG*>(direction);
    const DWORD handle = Add(sixAxes.type, params);
    // Adding and updating both copy the directions, so both are given the excessive count.
    server->UpdateEffect(sixAxes.type, handle, &params, DIEP_ALLPARAMS);
    server->StartEffect(handle);
    EXPECT_EQ(After(0), kLeftReport);
}

// The levels fit a setting that counts in steps of 20, where the first step gives a fifth and each
// further one adds a fifth. So 1000 at setting 0 becomes 200, level 153; 200 stays 200 at 99 but
// becomes 240 at 100, level 183. With both gains at 3333, 10000 goes to 3333, 1110 and 222, level
// 169. A device gain of 20000 acts as 10000. In the case of 3, the gains leave 1 and then 0, so
// the large setting has nothing left to raise.
TEST_F(Engine, ScalesByBothGainsAndTheSetting)
{
    const struct {
        LONG magnitude;
        DWORD effectGain, deviceGain, setting;
        BYTE level;
    } cases[] = {
        {1000, 10000, 10000, 0, 153},  {200, 10000, 10000, 99, 153},       {200, 10000, 10000, 100, 183},
        {-200, 10000, 20000, 80, 153}, {10000, 3333, 3333, 0, 169},        {3, 5000, 9999, 2000, 0}, // truncated twice
        {10000, 10000, 0, 80, 0},      {1, 10000, 10000, 0x7FFFFFFF, 255}, {1 << 30, 1 << 30, 10000, 0x7FFFFFFF, 255},
    };
    for (const auto& c : cases) {
        InstallSettings(237, c.setting);
        // A new server for each case, or the effects of the earlier cases would add to the sum.
        Plug();
        server->SetGain(c.deviceGain);
        Play({.block = {c.magnitude}, .gain = c.effectGain});
        EXPECT_EQ(After(0), Levels(c.level, 0)) << "case " << &c - cases;
    }
}

TEST_F(Engine, SumsWithSignsAndThenLimits)
{
    // At this strength 1000 gives 96 and the limit of 2000 gives 193, which is below 255. The
    // limit on the sum can thus be told from the one on the level.
    InstallSettings(30); // weak enough for the limit to show
    Play({.block = {1500}});
    Play({.block = {-1500}});
    Play({.block = {1000}, .direction = {9000, 0}});
    // The opposite forces cancel before anything is limited, and the direction of 90 degrees puts
    // the third effect on the second level alone.
    EXPECT_EQ(After(0), Levels(0, 96));

    // Without a coordinate flag an effect drives both levels in full. Two of the largest values
    // would overflow a 32-bit sum, which must still end at the limit.
    Play({.block = {0x7FFFFFFF}, .coordinates = 0});
    Play({.block = {0x7FFFFFFF}, .coordinates = 0});
    EXPECT_EQ(After(0), Levels(193, 193));
}

TEST_F(Engine, ReportsChangesOnlyAndRepeatsSilenceFiveTimes)
{
    const DWORD handle = Play(kLeft);
    EXPECT_EQ(Tick(3), PadReports{kLeftReport});
    // The level stays 153, yet one more report is due: a change is judged by the signed force, not
    // by the bytes that go out.
    Update(handle, {.block = {-200}}, DIEP_TYPESPECIFICPARAMS);
    EXPECT_EQ(Tick(3), PadReports{kLeftReport});
    server->StopEffect(handle);
    // One report for the change and five repeats. The remaining ticks must add nothing.
    EXPECT_EQ(Tick(20), PadReports(1 + 5, kSilence));

    // The repeats are shared: another device's change allows five more.
    const auto idle = std::exchange(server, NewServer());
    Play(kLeft);
    EXPECT_EQ(Tick(), PadReports{kLeftReport});
    // The idle server used up its own repeats in the 20 ticks above, so these five come from the
    // change that the other server made.
    for (int n = 0; n < 20; ++n)
        idle->OnRun();
    EXPECT_EQ(pad.TakeReports(), PadReports(5, kSilence));
}

TEST_F(Engine, DoesNotRepeatALostReport)
{
    Play(kLeft);
    {
        // The tick that would write the force cannot open the pad. The force still counts as
        // reported, so the ticks after it find no change.
        const auto unplugged = REDIRECT(CreateFileA, ANSWER(INVALID_HANDLE_VALUE));
        server->OnRun();
    }
    EXPECT_EQ(Tick(3), PadReports{});
}

TEST_F(Engine, WritesTheSameForceAgainAfterACommandHasSilencedThePad)
{
    const DWORD handle = Play(kLeft);
    Tick();

    server->StopAll();
    EXPECT_EQ(server->GetEffectState(handle), FFES_STOPPED);
    server->StartEffect(handle);
    // StopAll wrote the silence itself. The force equals the one that the last tick wrote, and
    // still has to go out again, or the pad would stay silent.
    EXPECT_EQ(Tick(3), (PadReports{kSilence, kLeftReport}));

    server->PauseAll();
    EXPECT_EQ(server->GetEffectState(handle), FFES_PAUSED);
    server->ContinueAll();
    EXPECT_EQ(Tick(3), (PadReports{kSilence, kLeftReport}));

    server->ResetAll();
    Play(kLeft);
    // No tick lies between the reset and the new effect, so both silent reports come from
    // ResetAll. The effect had to be added anew because the reset drops the stored ones.
    EXPECT_EQ(Tick(3), (PadReports{kSilence, kSilence, kLeftReport}));
}

TEST_F(Engine, WritesAgainWhenTheCommandsReportLandsAfterItsOwn)
{
    const DWORD handle = Play(kLeft);
    bool overtaken = false;
    const auto overtake = REDIRECT(WriteFile, [&](auto real, auto... args) {
        // The flag is set before the nested tick, whose own write comes through here too and must
        // pass straight on, or the calls would never end.
        if (!std::exchange(overtaken, true)) {
            server->StartEffect(handle);
            server->OnRun();
        }
        return real(args...);
    });
    server->StopAll();
    // The nested tick's force lands first and the silence of StopAll after it. The next tick must
    // notice that the pad is silent, although its own last report was this same force.
    EXPECT_EQ(Tick(3), (PadReports{kLeftReport, kSilence, kLeftReport}));
}

TEST_F(Engine, ReadsTheStrengthForEveryRecordPastItsDelayAndAllocatesNothing)
{
    // One block serves every type: a constant force uses the first value, a ramp the first two,
    // and the periodic types all four as magnitude, offset, phase and period.
    for (DWORD type = FFE_CONSTANT; type <= FFE_SAWTOOTHDOWN; ++type)
        Play({.type = type, .block = {10, 20, 0, 100_ms}, .duration = 50_ms});
    Add(kLeft);
    Play({.delay = 1_ms});

    int reads = 0;
    const auto count = REDIRECT(RegOpenKeyExA, [&](auto real, auto... args) { return ++reads, real(args...); });
    const auto mute = MuteDebugOutput();
    // Counts from here, after the effects and redirections are in place, so that only the tick is
    // measured.
    const HeapCount heap;
    server->OnRun();
    // Taken before the checks, which may allocate memory themselves.
    const int allocated = heap.Allocated();
    EXPECT_EQ(allocated, 0);
    EXPECT_EQ(reads, 7 + 1);
    EXPECT_EQ(pad.TakeReports().size(), 1u);
}

TEST_F(Engine, SummarisesTheStatesAsTheyWereBeforeTheTick)
{
    server->PauseEffect(Play(kLeft));
    Play({.duration = 20_ms, .delay = 10_ms});
    Add(kLeft);
    // The delayed effect counts as playing while it is still silent. Its duration runs from the
    // start, delay included, so at 21 ms its 20 are over. That tick ends it but still reports the
    // state found on entry; only the next one, at the same time, shows what is left, where paused
    // goes before stopped.
    for (const auto& [time, state] : {std::pair{0, FFES_PLAYING}, {21, FFES_PLAYING}, {0, FFES_PAUSED}}) {
        EXPECT_EQ(After(time), kSilence);
        EXPECT_EQ(server->GetDeviceState(), state);
    }
}

} // namespace
