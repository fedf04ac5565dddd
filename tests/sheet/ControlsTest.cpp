// The three custom controls, each in a window of its own and checked in the pixels.
#include "sheet/Button.h"
#include "sheet/Ctrls.h"
#include "tests/sheet/SheetFixture.h"

#include <bit>
#include <functional>

namespace {

constexpr COLORREF kInk = RGB(0, 0, 0);

class Controls : public SheetModule {
protected:
    Controls() { NewSheet(); } // which registers the classes
    ~Controls() override { DestroyWindow(parent); }

    HWND Create(const char* windowClass, int width, int height, const char* text = "")
    {
        const HWND control = CreateWindowA(windowClass, text, WS_CHILD | WS_VISIBLE, m_left, 0, width, height, parent,
                                           reinterpret_cast<HMENU>(IDC_BTN1), g_hModule, nullptr);
        m_left += width;
        RedrawWindow(parent, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        return control;
    }

    static Picture ShowHat(HWND hat, DWORD value)
    {
        SendMessageA(hat, WM_SETPOS1, value, 0);
        InvalidateRect(hat, nullptr, FALSE);
        return Picture(hat);
    }

    // The picture that a hat has when there was never another.
    static Picture FreshHat(HWND hat)
    {
        InvalidateRect(hat, nullptr, TRUE);
        bisFirst = 0;
        return Picture(hat);
    }

    const COLORREF background = GetSysColor(COLOR_BTNFACE);
    const HWND parent =
        CreateWindowA("static", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr, nullptr, nullptr);

private:
    int m_left = 0;
};

TEST_F(Controls, ASecondRegistrationFailsAndLeavesTheFirst)
{
    for (const auto registerClass : {RegisterButtonClass, RegisterAxesClass, RegisterPOVClass})
        EXPECT_FALSE(registerClass());
    EXPECT_NE(Create("POVCtrl", 50, 50), nullptr);
}

TEST_F(Controls, ALampIsADiscOf30PixelsWithTwoCharacters)
{
    const HWND lamp = Create("TESTBUTTON", 50, 50, "10");
    const Picture dark(lamp);
    EXPECT_EQ(dark.CentreOf(kInk), Point(15, 15));
    EXPECT_EQ(dark.Count(kActive), 0);
    EXPECT_EQ(Picture(Create("TESTBUTTON", 50, 50, "109")), dark);
    EXPECT_NE(Picture(Create("TESTBUTTON", 50, 50, "1")), dark);

    SetButtonState(parent, 33, TRUE);
    EXPECT_EQ(output.Take().back(), "Button: SetState: nButton out of range!\n");
    EXPECT_EQ(Picture(lamp), dark);
    SetButtonState(parent, 32, 5);
    EXPECT_EQ(Picture(lamp).CentreOf(kActive), Point(15, 15));
    SetButtonState(parent, 0, FALSE);
    EXPECT_EQ(Picture(lamp), dark);
}

TEST_F(Controls, TheFirstLampLoadsTheIconsAndTheLastDestroysThem)
{
    int icons = 0;
    const auto load = REDIRECT(LoadImageA, [&](auto real, auto... args) {
        const HANDLE icon = real(args...);
        return icons += icon != nullptr, icon;
    });
    const auto destroy = REDIRECT(DestroyIcon, [&](auto real, HICON icon) { return icons -= real(icon), TRUE; });

    const HWND lamps[] = {Create("TESTBUTTON", 30, 30), Create("TESTBUTTON", 30, 30)};
    DestroyWindow(lamps[0]);
    EXPECT_EQ(icons, 2);
    DestroyWindow(lamps[1]);
    EXPECT_EQ(icons, 0);
}

TEST_F(Controls, AFieldIsAWhiteSquareWhoseCrossLeavesNoTrail)
{
    const HWND field = Create("StickCtrl", 60, 80);
    const Picture empty(field);
    EXPECT_EQ((std::vector{empty.At(1, 30), empty.At(30, 1), empty.At(2, 2), empty.At(59, 59), empty.At(30, 70)}),
              (std::vector{kInk, kInk, kField, kField, background}));

    for (const UINT message : {WM_SETPOS1, WM_SETPOS2}) {
        SendMessageA(field, message, MAKEWPARAM(3, 2), 0); // across both edges
        SendMessageA(field, message, MAKEWPARAM(20, 37), 0);
        const Picture crossed(field);
        EXPECT_EQ(crossed.CentreOf(kActive), Point(37, 20));
        EXPECT_EQ(crossed.Count(kActive), 10 + 11 - 1);
        EXPECT_EQ(std::pair(crossed.At(1, 3), crossed.At(2, 1)), std::pair(kInk, kInk));

        InvalidateRect(field, nullptr, FALSE);
        EXPECT_EQ(Picture(field), empty);
    }
}

TEST_F(Controls, TheArrowIsSymmetricAtTheRightAngles)
{
    using Points = std::array<LONG, 16>; // the rim point, A to F, and the tip
    const std::pair<DWORD, Points> cases[] = {
        {0, {57, 10, 52, 19, 62, 19, 52, 10, 62, 10, 48, 10, 66, 10, 57, 2}},
        {4500, {90, 23, 80, 26, 87, 33, 86, 20, 93, 27, 83, 17, 96, 30, 95, 18}},
        {9000, {103, 56, 94, 51, 94, 61, 103, 51, 103, 61, 103, 47, 103, 65, 111, 56}},
        {18000, {57, 103, 62, 94, 52, 94, 62, 103, 52, 103, 66, 103, 48, 103, 57, 111}},
        {27000, {10, 57, 19, 62, 19, 52, 10, 62, 10, 52, 10, 66, 10, 48, 2, 57}},
    };
    for (const auto& [value, points] : cases)
        EXPECT_EQ(std::bit_cast<Points>(ArrowOf(57, 47, value)), points) << value;
    EXPECT_EQ(ArrowOf(57, 47, 8999).b.x, 95);
}

TEST_F(Controls, TheHatShowsOnlyThePresentArrowAtEveryAngle)
{
    const HWND hat = Create("POVCtrl", 114, 114);
    const Picture centred = ShowHat(hat, kHatCentred);
    EXPECT_EQ((std::vector{centred.At(57, 57), centred.At(57, 30), centred.At(57, 10), centred.At(57, 5)}),
              (std::vector{kActive, kField, kActive, background}));
    EXPECT_EQ(ShowHat(hat, 0).At(57, 5), kActive);

    for (DWORD value = 0; value < 36000; value += 100) {
        ASSERT_NE(ShowHat(hat, value), centred) << value;
        ASSERT_EQ(ShowHat(hat, kHatCentred), centred) << value;
    }
}

TEST_F(Controls, TheHatIsWholeAfterAnyRepaint)
{
    const HWND hat = Create("POVCtrl", 117, 113);
    ShowHat(hat, 9000);
    const Picture east = FreshHat(hat);
    ShowHat(hat, kHatCentred);
    const Picture centred = FreshHat(hat);

    const RECT halfTheArrow = {60, 0, 117, 56};
    const std::function<void()> repaints[] = {
        [&] { InvalidateRect(hat, nullptr, TRUE); },
        [&] { InvalidateRect(hat, &halfTheArrow, TRUE); },
        [&] { InvalidateRect(hat, &halfTheArrow, FALSE); },
        [&] { bisFirst = 0, InvalidateRect(hat, nullptr, FALSE); },
    };
    for (const auto& repaint : repaints) {
        SCOPED_TRACE(&repaint - repaints);
        ShowHat(hat, 9000);
        repaint();
        EXPECT_EQ(Picture(hat), east);
        EXPECT_EQ(ShowHat(hat, kHatCentred), centred);
    }
}

TEST_F(Controls, APaintWithoutMemoryValidatesTheWindowAndDrawsNothing)
{
    const auto mute = MuteDebugOutput();
    int paints = 0;
    const auto count = REDIRECT(BeginPaint, [&](auto real, auto... args) { return ++paints, real(args...); });
    for (const char* windowClass : {"TESTBUTTON", "StickCtrl", "POVCtrl"}) {
        const HWND control = Create(windowClass, 60, 60);
        InvalidateRect(control, nullptr, FALSE);
        paints = 0;
        WithoutMemory([&] { UpdateWindow(control); });
        EXPECT_FALSE(GetUpdateRect(control, nullptr, FALSE)) << windowClass;
        EXPECT_EQ(paints, 0) << windowClass;
    }
}

} // namespace
