// The Test page and the Effect page, tick by tick.
#include "sheet/Calibration.h"
#include "sheet/Tolvpage_stick.h"
#include "sheet/Tolvpage_test.h"
#include "tests/sheet/SheetFixture.h"

#include <prsht.h>

namespace {

using Timers = std::vector<std::pair<UINT_PTR, UINT>>;

// Control ids by button index. They are not in sequence: button 1 has lamp 307, and 301 belongs to
// button 2.
constexpr int kLamps[] = {300, 307, 301, 302, 303, 304, 305, 306, 308, 309, 310, 311};
constexpr USHORT kAbsentJoystick = 9;

// Puts a chosen joystick state behind the real page, lets the timer tick and then looks at the
// pixels and texts. Tests set the inherited state, call Tick and compare the crosses, lamps or
// status. A new sheet can be opened within a test, which is how values left over from an earlier
// sheet are brought to light.
class TestPage : public SteppedPages {
protected:
    // Inside the range of both fields and clear of 37, the position that the page treats
    // specially.
    TestPage() { state.lX = state.lY = state.lZ = state.lRz = 20; }

    // The first point is the left stick, lX across and lY down; the second is the right one, lRz
    // across and lZ down.
    std::pair<Point, Point> Crosses()
    {
        return {Look(IDC_STICK_XY).CentreOf(kActive), Look(IDC_STICK_RZZ).CentreOf(kActive)};
    }

    bool IsLit(int button) { return Look(kLamps[button]).Count(kActive) != 0; }
};

TEST_F(TestPage, PollsInItsOwnRangeOnlyWhileItIsActive)
{
    Open();
    Tick();
    EXPECT_EQ(timers, (Timers{{50, 20}}));
    EXPECT_EQ(Look(IDC_STICK_XY).Width(), 74);
    // The point holds a minimum and a maximum here. In a field 74 wide, the range 6 to 68 keeps a
    // margin from both edges.
    EXPECT_EQ(RangeOf(DIJOFS_RZ), Point(6, 73 - 5));

    int releases = 0;
    const auto count = RedirectMethod(bridge.Device(), &IDirectInputDevice2A::Unacquire,
                                      [&](auto real, auto* device) { return ++releases, real(device); });
    panel->Show(1);
    // The timer of the first page is gone from the list, so two pages never poll at once.
    EXPECT_EQ(timers, (Timers{{54, 20}}));
    EXPECT_EQ(RangeOf(DIJOFS_RZ), Point(90, 250));
    EXPECT_EQ(releases, 1);

    panel->Show(0);
    EXPECT_EQ(timers, (Timers{{50, 20}}));
    EXPECT_EQ(RangeOf(DIJOFS_RZ), Point(6, 73 - 5));
    EXPECT_EQ(releases, 1); // the Effect page leaves the device acquired
}

TEST_F(TestPage, NumbersALampForEachButtonAndHidesTheRest)
{
    // Covers none, some, exactly as many as there are lamps, and more. With 40 the twelve lamps
    // are shown and the rest of the buttons have none.
    for (const int buttons : {0, 4, 12, 40}) {
        const auto objects = RedirectMethod(bridge.Device(), &IDirectInputDevice2A::EnumObjects,
                                            [=](auto, auto*, auto callback, void* context, DWORD) {
                                                DIDEVICEOBJECTINSTANCEA object = {};
                                                object.dwType = DIDFT_PSHBUTTON;
                                                for (int n = 0; n < buttons; ++n)
                                                    callback(&object, context);
                                                return DI_OK;
                                            });
        Open();
        for (int n = 0; n < 12; ++n) {
            EXPECT_EQ(IsWindowVisible(panel->Control(kLamps[n])), n < buttons) << n << " of " << buttons;
            // Labels count from 1 while buttons count from 0, and a hidden lamp has no label.
            EXPECT_EQ(Text(kLamps[n]), n < buttons ? std::to_string(n + 1) : "");
        }
    }
}

TEST_F(TestPage, RepaintsOnlyWhatHasChanged)
{
    Open();
    // Buttons 12 and 31 have no lamp; pressing them must not disturb the others.
    state.rgbButtons[2] = state.rgbButtons[12] = state.rgbButtons[31] = 0x80;
    // Pressed means the high bit, 0x80, so 0x7F leaves the lamp dark.
    state.rgbButtons[3] = 0x7F;
    state.rgdwPOV[0] = 18000;
    Tick();
    EXPECT_EQ(std::pair(IsLit(2), IsLit(3)), std::pair(true, false));
    EXPECT_THAT(output.Take(), Contains("dwPOV = 18000"));

    // Taken for its painting, which leaves no update region behind. The checks below would
    // otherwise find areas waiting from the tick above.
    Picture(panel->Page());
    // A status written again on an unchanged tick would overwrite this text.
    SetWindowTextA(panel->Control(IDC_TEST_STATUS), "untouched");
    Tick(3);
    EXPECT_FALSE(GetUpdateRect(panel->Control(kLamps[2]), nullptr, FALSE));
    EXPECT_FALSE(GetUpdateRect(panel->Control(IDC_POV), nullptr, FALSE));
    EXPECT_EQ(Text(IDC_TEST_STATUS), "untouched");
}

TEST_F(TestPage, PutsTheCrossesWhereTheSticksAreButNeverAt37)
{
    Open();
    // 37 is tried on one axis of each stick, and both show it at 38. The other two axes are drawn
    // where they are.
    state.lX = 37, state.lY = 20, state.lRz = 50, state.lZ = 37;
    Tick();
    const std::pair expected(Point(38, 20), Point(50, 38));
    EXPECT_EQ(Crosses(), expected);

    // Erases the crosses without moving the sticks, so the next tick must draw them although the
    // positions are the same.
    RedrawWindow(panel->Page(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Tick();
    EXPECT_EQ(Crosses(), expected);
}

TEST_F(TestPage, ALostDeviceCentresTheCrossesAndDropsTheCalibration)
{
    Open();
    state.rgbButtons[0] = 0x80;
    Tick();
    // The value that switches calibration on, as the next test shows.
    g_bCalibrated = 168;

    const auto unplugged = bridge.Unplug();
    Tick();
    EXPECT_EQ(Text(IDC_TEST_STATUS), kNotConnected);
    EXPECT_EQ(Crosses(), std::pair(Point(38, 38), Point(38, 38))); // the middle is 37
    // The lamp keeps its last known state; a failed poll moves the crosses and says nothing about
    // the buttons.
    EXPECT_TRUE(IsLit(0));
    EXPECT_EQ(g_bCalibrated, 0);
}

TEST_F(TestPage, AppliesAScaledCalibrationToEachAxis)
{
    // Recorded in a field of twice the size.
    g_dCalStickSize = 148;
    // Halved for the field of 74, X runs 10, 30, 50. The reading 20 lies halfway from 10 to 30, so
    // it becomes half of 37, cut to 18.
    g_nXMin = 20, g_nXCenter = 60, g_nXMax = 100;
    g_nYMin = 0, g_nYCenter = 74, g_nYMax = 90;
    // Scaled, this is 10, 20, 20. The reading sits on the centre, gives 37 and is shown at 38. The
    // empty upper half must not lead to a division by zero.
    g_nZMin = 20, g_nZCenter = 40, g_nZMax = 40;
    // The centre lies below the minimum: 20, 10, 40 after scaling. A reading of 20 is a third of
    // the way from 10 to 40, which gives 37 + 12 = 49.
    g_nRzMin = 40, g_nRzCenter = 20, g_nRzMax = 80;
    Open();
    for (const auto& [flag, left, right] :
         {std::tuple{1, Point(20, 20), Point(20, 20)}, {168, Point(18, 20), Point(49, 38)}}) {
        g_bCalibrated = flag;
        Tick();
        EXPECT_EQ(Crosses(), std::pair(left, right)) << flag;
    }

    // A recorded size of 0 gives no scale, so the raw readings are used although the flag is still
    // set.
    g_dCalStickSize = 0;
    Tick();
    EXPECT_EQ(Crosses(), std::pair(Point(20, 20), Point(20, 20)));
    // The flag is global and would reach the tests that follow.
    g_bCalibrated = 0;
}

TEST_F(TestPage, OpenedAgainShowsTheTruthFromItsFirstTick)
{
    Open();
    Tick();
    const Picture idle(panel->Page());
    const Picture centredHat = Look(IDC_POV);
    state.rgbButtons[5] = 0x80;
    state.rgdwPOV[0] = 9000;
    Tick();
    const Picture held(panel->Page());
    // Guards the comparisons below, which would mean nothing if both pictures were alike.
    ASSERT_NE(held, idle);

    // The button and the hat are still held, so the new page must draw them although their values
    // equal those the old page saw last.
    Open();
    Tick();
    EXPECT_EQ(Text(IDC_TEST_STATUS), kConnected);
    EXPECT_EQ(Picture(panel->Page()), held);

    state.rgbButtons[5] = 0;
    state.rgdwPOV[0] = 0xFFFFFFFF;
    Open();
    EXPECT_EQ(Look(IDC_POV), centredHat); // even before a poll has succeeded
    Tick();
    EXPECT_EQ(Picture(panel->Page()), idle);
}

TEST_F(TestPage, RefusesABadStateOrButton)
{
    Open();
    EXPECT_EQ(DisplayJoystickState3(panel->Page(), nullptr), E_POINTER);
    EXPECT_EQ(output.Take().back(), "DisplayJoystickState() - invalid pdijs!\n");
    // The trace is the evidence here that the number was refused.
    SetButtonState3(panel->Page(), 33, TRUE);
    EXPECT_EQ(output.Take().back(), "Button: SetState: nButton out of range!\n");
}

TEST_F(TestPage, NeitherPageUsesTheDeviceOfASheetThatHasGone)
{
    Open();
    panel->Show(1);
    Tick();
    polled->AddRef(); // so that a stale pointer would be seen, not crash
    // Takes over the reference added above and leaves polled empty, so a later poll of a device
    // would set it again and be seen at the end.
    const ComPtr<IDirectInputDevice2A> old(std::exchange(polled, nullptr));
    panel.reset();
    pad.TakeReports();

    // The procedures are called directly, first to activate and then to tick, as though messages
    // arrived after the sheet had closed.
    NMHDR activation = {nullptr, 0, PSN_SETACTIVE};
    for (const DLGPROC procedure : {Tolv_Page1_DlgProc, Tolv_Page2_DlgProc}) {
        procedure(nullptr, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&activation));
        procedure(nullptr, WM_TIMER, 0, 0);
    }
    Open(kAbsentJoystick);
    Tick();
    EXPECT_EQ(Text(IDC_TEST_STATUS), "The Device is  not connected.");
    panel->Show(1);
    Tick();
    EXPECT_EQ(Text(IDC_EFFECT_STATUS), kNotConnected);
    panel.reset();

    EXPECT_EQ(polled, nullptr);
    // Includes the closing of the second sheet: without a device there is no pad to silence.
    EXPECT_EQ(pad.TakeReports(), PadReports{});
}

class EffectPage : public SteppedPages {
protected:
    EffectPage() { OpenPage(); }

    // With the stick centred, and whatever an earlier case has left in the page's globals settled.
    void OpenPage()
    {
        Open();
        Tick();
        panel->Show(1);
        // A step away and back makes the page see a change, whatever position it remembered.
        Move(171, 171);
        Move(170, 170);
    }

    // Returns what these ticks have sent. The queue is emptied each time, so reports do not carry
    // over from one move to the next.
    PadReports Move(int x, int y, int ticks = 1)
    {
        state.lX = x, state.lY = y;
        Tick(ticks);
        return pad.TakeReports();
    }
};

TEST_F(EffectPage, SwitchesEachOutputOutsideTheDeadZoneOncePerMove)
{
    EXPECT_EQ(Text(IDC_EFFECT_STATUS), kConnected);
    // The dead zone reaches six to each side of 170, so 164 and 176 are silent and 163 and 177 are
    // not. The extreme values check that taking the distance from the centre does not overflow.
    for (const auto& [position, level] :
         {std::pair{163, 151}, {164, 0}, {176, 0}, {177, 151}, {INT_MIN, 151}, {INT_MAX, 151}}) {
        // Three ticks but one report: it is sent when the position changes. At 164 both moves give
        // silence, and the second still sends its report.
        EXPECT_EQ(Move(position, 170, 3), PadReports{Levels(level, 0)}) << position;
        EXPECT_EQ(Move(170, position, 3), PadReports{Levels(0, level)}) << position;
    }
}

TEST_F(EffectPage, TheDotFollowsTheStickAndLeavesNoTrail)
{
    const Picture centred(panel->Page());
    EXPECT_EQ(centred.CentreOf(kActive), Point(170, 170));
    EXPECT_EQ((std::vector{centred.At(91, 91), centred.At(249, 249), centred.At(90, 200), centred.At(170, 161)}),
              (std::vector<COLORREF>{kField, kField, 0, 0}));

    // Positions 95 and 245 stand as they are, while those beyond land one step further in: 90 and
    // 94 at 96, 246 at 244. Near the middle 172 is drawn at 170, but 173 is not moved.
    for (const auto& [position, dot] :
         {std::pair{90, 96}, {94, 96}, {95, 95}, {169, 169}, {172, 170}, {173, 173}, {245, 245}, {246, 244}}) {
        Move(position, 200);
        EXPECT_EQ(Picture(panel->Page()).CentreOf(kActive), Point(dot, 200));
        Move(200, position);
        EXPECT_EQ(Picture(panel->Page()).CentreOf(kActive), Point(200, dot));
    }
    Move(170, 170);
    EXPECT_EQ(Picture(panel->Page()), centred);
}

TEST_F(EffectPage, TheFieldIsWholeAfterAnEraseAndInANewSheet)
{
    const Picture whole(panel->Page());
    const RECT corner = {0, 0, 168, 168};
    // First a part is erased and then, with null, the whole page; the field must come back in both
    // cases. The cast gives the two list entries one type.
    for (const RECT* erased : {&corner, static_cast<const RECT*>(nullptr)}) {
        InvalidateRect(panel->Page(), erased, TRUE);
        EXPECT_EQ(Picture(panel->Page()), whole);
    }
    OpenPage();
    EXPECT_EQ(Picture(panel->Page()), whole);
}

TEST_F(EffectPage, CatchesUpWithAStickThatWasLetGoWhilePollsFailed)
{
    Move(250, 250);
    {
        const auto unplugged = bridge.Unplug();
        // No report goes out while polls fail, even though the stick is now centred and the pad
        // may still be rumbling.
        EXPECT_EQ(Move(170, 170, 2), PadReports{});
        EXPECT_EQ(Text(IDC_EFFECT_STATUS), kNotConnected);
    }
    // The first tick after the return restores the status, and the silence follows on the second.
    // Later ticks have nothing new to send.
    EXPECT_EQ(Move(170, 170), PadReports{});
    EXPECT_EQ(Text(IDC_EFFECT_STATUS), kConnected);
    EXPECT_EQ(Move(170, 170), PadReports{kSilence});
    EXPECT_EQ(Move(170, 170, 3), PadReports{});
}

TEST_F(EffectPage, LeavingSilencesAPadThatIsConnectedOrMayBeRumbling)
{
    // A connected pad is silenced even when its outputs are off. A lost one is silenced just when
    // the last position had them on, as 250 does and 169, inside the dead zone, does not.
    for (const auto& [x, connected, reports] : {std::tuple{171, true, 1}, {250, false, 1}, {169, false, 0}}) {
        panel->Show(1);
        Move(x, 170, 2);
        // Lives to the end of the loop body, so the device is still away when the page is left.
        const auto unplugged = connected ? std::nullopt : std::optional(bridge.Unplug());
        Tick();
        panel->Show(0);
        EXPECT_EQ(pad.TakeReports(), PadReports(reports, kSilence)) << x;
    }
    // The first page is showing by now, and closing the sheet sends a silence all the same.
    panel.reset();
    EXPECT_EQ(pad.TakeReports(), PadReports{kSilence});
}

TEST_F(EffectPage, APathThatDoesNotFitGetsNoReport)
{
    const auto path = RedirectMethod(bridge.Device(), &IDirectInputDevice2A::GetProperty,
                                     [](auto, auto*, REFGUID, DIPROPHEADER* header) {
                                         // Fills the path to its end with no terminator, so it
                                         // must be refused by its length and not read beyond the
                                         // array.
                                         std::ranges::fill(reinterpret_cast<DIPROPGUIDANDPATH*>(header)->wszPath, L'x');
                                         return DI_OK;
                                     });
    int opened = 0;
    const auto open = REDIRECT(CreateFileA, [&](auto real, auto... args) { return ++opened, real(args...); });
    Move(250, 250);
    // The path is dropped before a file is opened with it, not after a failed attempt.
    EXPECT_EQ(opened, 0);
}

TEST_F(EffectPage, HoldsAConstantForceUntilItIsDestroyed)
{
    // The pad offers no effects under Wine, and the page only ever releases this one, so any object will do.
    const auto effect = SheetFactory();
    const auto create =
        RedirectMethod(bridge.Device(), &IDirectInputDevice2A::CreateEffect,
                       [&](auto, auto*, REFGUID type, const DIEFFECT* params, IDirectInputEffect** created, auto) {
                           EXPECT_TRUE(type == GUID_ConstantForce);
                           // Checks the form of the request: the older structure size, two axes
                           // and the offset 4 for the second, which is where lY lies in the
                           // joystick state.
                           EXPECT_EQ(std::tuple(params->dwSize, params->dwFlags, params->cAxes, params->rgdwAxes[1]),
                                     std::tuple(sizeof(DIEFFECT_DX5), 0x12u, 2u, 4u));
                           return effect->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(created));
                       });
    // Release returns the count after undoing the AddRef, so this reads the references without
    // changing them.
    const auto references = [&] { return effect->AddRef(), effect->Release(); };

    // The fixture opened its page before the replacement existed, so a new one is needed for the
    // effect to be created through it.
    OpenPage();
    // One reference is the test's and one the page's; after the sheet is gone, the test's is left.
    EXPECT_EQ(references(), 2u);
    panel.reset();
    EXPECT_EQ(references(), 1u);
}

} // namespace
