/*
 * Draws round lamps with a short label, each one a window of its own class. The lit state lives in
 * the window's user data: LightLamp stores it and invalidates the window, and the next WM_PAINT
 * reads it back to choose the fill colour. SetButtonState ends in LightLamp too, after a range
 * check and a look for the control. The class must be registered before a dialog that uses such a
 * control is created.
 */
#include "sheet/Button.h"

#include "sheet/Common.h"
#include "sheet/Ctrls.h"
#include "sheet/ctlsheet1.h"
#include "sheet/res/resource.h"

namespace {

constexpr COLORREF kLabelGrey = RGB(202, 202, 202);
constexpr RECT kDisc = {0, 0, 30, 30}; // whatever the window's size
constexpr RECT kLabel = {0, 0, 30, 33};

// The first lamp loads the icons and the last one destroys them. The lamps are drawn without them.
int g_nLamps;
HICON hIconArray[2];

// Two characters and the terminator. GetWindowTextA cuts a longer label to fit, so "123" would
// show as "12".
char g_szButtonText[3];

HICON LoadDisc(WORD idIcon)
{
    return static_cast<HICON>(LoadImageA(g_hModule, MAKEINTRESOURCEA(idIcon), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
}

void OnCreate()
{
    Dbg_Trace("ButtonWndProc() WM_CREATE");
    if (g_nLamps++ != 0)
        return;

    hIconArray[0] = LoadDisc(IDI_DISC_DARK);
    ASSERT(hIconArray[0]);
    hIconArray[1] = LoadDisc(IDI_DISC_BRIGHT);
    ASSERT(hIconArray[1]);
}

void OnDestroy()
{
    if (--g_nLamps != 0)
        return;

    for (HICON& hIcon : hIconArray) {
        // The exchange leaves null behind, so that no handle outlives its icon until a new first
        // lamp loads the pair again.
        if (hIcon)
            DestroyIcon(std::exchange(hIcon, nullptr));
    }
}

void OnPaint(HWND hwnd)
{
    Dbg_Trace("ButtonWndProc() WM_PAINT");
    const Paint dc(hwnd);
    if (!dc)
        return;

    DrawDisc(dc, kDisc, kBlack, GetWindowLongA(hwnd, GWLP_USERDATA) ? kLightRed : kBlack);

    RECT rcLabel = kLabel;
    GetWindowTextA(hwnd, g_szButtonText, sizeof g_szButtonText);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kLabelGrey);
    DrawTextA(dc, g_szButtonText, lstrlenA(g_szButtonText), &rcLabel,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    SetBkMode(dc, OPAQUE);
}

LRESULT CALLBACK ButtonWndProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_CREATE:
        OnCreate();
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_PAINT:
        OnPaint(hwnd);
        return 0;
    default:
        return DefWindowProcA(hwnd, uMsg, wParam, lParam);
    }
}

} // namespace

BOOL RegisterButtonClass()
{
    return RegisterControlClass("TESTBUTTON", ButtonWndProc);
}

void LightLamp(HWND hCtrl, BOOL bState)
{
    SetWindowLongA(hCtrl, GWLP_USERDATA, bState ? 1 : 0);
    // The background is erased before this returns, but WM_PAINT comes in its ordinary turn, so
    // the new colour waits for the message loop.
    RedrawWindow(hCtrl, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW);
}

bool CheckButtonRange(BYTE nButton)
{
    return nButton <= 32 || Complain("Button: SetState: nButton out of range!\n");
}

void SetButtonState(HWND hDlg, BYTE nButton, BOOL bState)
{
    Dbg_Trace("Entry: SetButtonState() nButton = %d, bState = %d", nButton, bState ? 1 : 0);
    if (!CheckButtonRange(nButton))
        return;

    const HWND hCtrl = GetDlgItem(hDlg, IDC_BTN1);
    ASSERT(hCtrl);
    if (hCtrl) {
        LightLamp(hCtrl, bState);
        Dbg_Trace("Exit: SetButtonState() ");
    }
}
