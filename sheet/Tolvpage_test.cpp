#include "sheet/Tolvpage_test.h"

#include "platform/Saturate.h"
#include "sheet/Button.h"
#include "sheet/Calibration.h"
#include "sheet/Common.h"
#include "sheet/Ctrls.h"
#include "sheet/Dicputil.h"
#include "sheet/Page.h"
#include "sheet/res/resource.h"

#include <prsht.h>

int g_bConnectedTest = FLAG_ON;
char lptszBuf[64];

namespace {

constexpr UINT_PTR IDT_TESTPAGE = 50;
constexpr int kLampCount = 12;
constexpr BYTE kButtonCount = sizeof DIJOYSTATE{}.rgbButtons;

constexpr int g_ButtonCtrlTable[] = {IDC_BTN1, IDC_BTN2, IDC_BTN3,  IDC_BTN4,  IDC_BTN5,  IDC_BTN6, IDC_BTN7,
                                     IDC_BTN8, IDC_BTN9, IDC_BTN10, IDC_BTN11, IDC_BTN12, IDC_BTN13};

// Borrowed, for as long as the page's window exists.
CDIGameCntrlPropSheet_X* g_pdiCplTest;
IDirectInputDevice2A* g_pdiDevTest;

DIJOYSTATE g_dijsTest;
int g_nNumButtons;
RECT g_rcStick;
double g_dStickSize;

// What the controls show.
int g_bLastConnectedTest;
int g_nLastXTest, g_nLastYTest, g_nLastZTest, g_nLastRzTest;
BYTE g_rgbLastButtons[kButtonCount];
DWORD g_dwLastPOV = kHatCentred;

// The calibration, in pixels of this page's fields.
double g_dCalScale;
int g_nScaledXCenter, g_nScaledXMin, g_nScaledXMax;
int g_nScaledYCenter, g_nScaledYMin, g_nScaledYMax;
int g_nScaledZCenter, g_nScaledZMin, g_nScaledZMax;
int g_nScaledRzCenter, g_nScaledRzMin, g_nScaledRzMax;

// ---- Lamps

HWND GetHandleBTN(HWND hDlg, BYTE nButton)
{
    const HWND hCtrl = nButton < std::size(g_ButtonCtrlTable) ? GetDlgItem(hDlg, g_ButtonCtrlTable[nButton]) : nullptr;
    Dbg_Trace("Exit: GetHandleBTN() nButton=%d,hCtrl = %x", nButton, HandleToULong(hCtrl));
    return hCtrl;
}

// Numbers a button's lamp and sets its state. False when the button has none.
bool ShowButton(HWND hDlg, BYTE nButton, BOOL bState)
{
    const HWND hCtrl = GetHandleBTN(hDlg, nButton);
    if (!hCtrl)
        return false;

    char szNumber[sizeof "256"];
    wsprintfA(szNumber, "%d", nButton + 1);
    SetWindowTextA(hCtrl, szNumber);
    SetButtonState3(hDlg, nButton, bState);
    return true;
}

void InitButtonControls(HWND hDlg)
{
    const int nButtons = std::min<int>(g_nNumButtons, MAXBYTE);
    for (BYTE nButton = 0; nButton < std::max(nButtons, kLampCount); ++nButton) {
        if (nButton < nButtons)
            ShowButton(hDlg, nButton, FALSE);
        else
            ShowWindow(GetHandleBTN(hDlg, nButton), SW_HIDE);
    }
}

// Only changes reach the lamps, the releases first.
HRESULT DisplayJoystickState3_Button(HWND hDlg, const DIJOYSTATE* pdijs)
{
    Dbg_Trace("Entry: DisplayJoystickState3_Button()");
    lptszBuf[0] = '\0';
    for (BYTE n = 0; n < kButtonCount; ++n) {
        if (!IsPressed(pdijs->rgbButtons[n]) && IsPressed(g_rgbLastButtons[n]) && ShowButton(hDlg, n, FALSE))
            g_rgbLastButtons[n] = 0;
    }
    for (BYTE n = 0; n < kButtonCount; ++n) {
        if (IsPressed(pdijs->rgbButtons[n]) && !IsPressed(g_rgbLastButtons[n])) {
            g_rgbLastButtons[n] = pdijs->rgbButtons[n];
            ShowButton(hDlg, n, TRUE);
        }
    }
    Dbg_Trace("Exit: DisplayJoystickState3() lptszBuf = (%s)", lptszBuf);
    return S_OK;
}

// ---- Sticks and hat

void MeasureField(HWND hDlg)
{
    g_rcStick = ClientRectOf(GetDlgItem(hDlg, IDC_STICK_XY));
    g_dStickSize = SmallerSide(g_rcStick) + 1;
}

void CalibrateAxis(LONG& lValue, const AxisCalibration& recorded, const AxisCalibration& scaled)
{
    scaled.nCenter = Truncate(g_dCalScale * recorded.nCenter);
    scaled.nMin = Truncate(g_dCalScale * recorded.nMin);
    scaled.nMax = Truncate(g_dCalScale * recorded.nMax);
    lValue = Calibrate(lValue, scaled, g_dStickSize);
}

void ApplyCalibration(DIJOYSTATE& dijs)
{
    if (g_bCalibrated != FLAG_ON || g_dCalStickSize == 0) // a dialog that found no device has measured no field
        return;

    g_dCalScale = g_dStickSize / g_dCalStickSize;
    CalibrateAxis(dijs.lZ, kCalibrationZ, {g_nScaledZCenter, g_nScaledZMin, g_nScaledZMax});
    CalibrateAxis(dijs.lRz, kCalibrationRz, {g_nScaledRzCenter, g_nScaledRzMin, g_nScaledRzMax});
    CalibrateAxis(dijs.lX, kCalibrationX, {g_nScaledXCenter, g_nScaledXMin, g_nScaledXMax});
    CalibrateAxis(dijs.lY, kCalibrationY, {g_nScaledYCenter, g_nScaledYMin, g_nScaledYMax});
}

// Notes a coordinate as handled. No cross is drawn at 37: it goes to 38.
void TakeCoordinate(LONG& lValue, int& nLast)
{
    nLast = lValue;
    if (lValue == 37)
        lValue = 38;
}

HRESULT DisplayAxes(HWND hDlg, DIJOYSTATE* pdijs)
{
    Dbg_Trace("Entry: DisplayAxes()");
    if (pdijs->lX != g_nLastXTest || pdijs->lY != g_nLastYTest) {
        MeasureField(hDlg);
        ApplyCalibration(*pdijs);
        TakeCoordinate(pdijs->lX, g_nLastXTest);
        TakeCoordinate(pdijs->lY, g_nLastYTest);
        SendCross(hDlg, IDC_STICK_XY, WM_SETPOS1, pdijs->lX, pdijs->lY);
    }
    if (pdijs->lZ != g_nLastZTest || pdijs->lRz != g_nLastRzTest) {
        TakeCoordinate(pdijs->lZ, g_nLastZTest);
        TakeCoordinate(pdijs->lRz, g_nLastRzTest);
        SendCross(hDlg, IDC_STICK_RZZ, WM_SETPOS2, pdijs->lRz, pdijs->lZ);
    }
    Dbg_Trace("Exit: DisplayAxes() x=%d,y=%d,z=%d,rz=%d", pdijs->lX, pdijs->lY, pdijs->lZ, pdijs->lRz);
    return S_OK;
}

void SendHat(HWND hDlg, DWORD dwHat)
{
    g_dwLastPOV = dwHat;
    SendMessageA(GetDlgItem(hDlg, IDC_POV), WM_SETPOS1, dwHat, 0);
}

void InvalidateHat(HWND hDlg)
{
    RedrawWindow(GetDlgItem(hDlg, IDC_POV), nullptr, nullptr, RDW_INVALIDATE);
}

HRESULT DisplayPOV(HWND hDlg, const DIJOYSTATE* pdijs)
{
    Dbg_Trace("Entry: DisplayPOV()");
    if (pdijs->rgdwPOV[0] != g_dwLastPOV) {
        Dbg_Trace("dwPOV = %d", pdijs->rgdwPOV[0]);
        SendHat(hDlg, pdijs->rgdwPOV[0]);
        InvalidateHat(hDlg);
    }
    Dbg_Trace("Exit: DisplayPOV()");
    return S_OK;
}

// ---- Messages

// Counts the buttons, and gives each axis the range that keeps its cross inside the field.
BOOL CALLBACK EnumObjectsCallback(const DIDEVICEOBJECTINSTANCEA* pdidoi, void* pvContext)
{
    const auto* pContext = static_cast<const EnumObjContext*>(pvContext);
    g_rcStick = MeasureFieldForObject(pContext->hDlg, IDC_STICK_XY);
    if (pdidoi->dwType & DIDFT_BUTTON)
        Dbg_Trace("EnumObjectsCallback() g_nNumButtons = %d\n", ++g_nNumButtons);
    return SetAxisRange(pContext->pdiDevice2, *pdidoi, 6, SmallerSide(g_rcStick) - 5);
}

void EnumerateObjects(HWND hDlg)
{
    EnumObjContext context = {hDlg, g_pdiDevTest};
    g_pdiDevTest->EnumObjects(EnumObjectsCallback, &context, DIDFT_ALL);
}

void TestPageInitHook(HWND /*hDlg*/) {}

bool OnInitDialog(HWND hDlg, LPARAM lParam)
{
    Dbg_Trace("Tolv_Page3_DlgProc() WM_INITDIALOG");
    g_nNumButtons = 0;

    // These are new controls: what an earlier page showed is not on them.
    g_bLastConnectedTest = 0;
    std::ranges::fill(g_rgbLastButtons, BYTE{0});
    SendHat(hDlg, kHatCentred);

    if (!AttachPage(hDlg, lParam, g_pdiCplTest, g_pdiDevTest))
        return false;

    EnumerateObjects(hDlg);
    InitButtonControls(hDlg);
    TestPageInitHook(hDlg);
    SetFieldStyle(hDlg, IDC_STICK_XY);
    SetFieldStyle(hDlg, IDC_STICK_RZZ);
    return true;
}

void OnNotify(HWND hDlg, UINT uCode)
{
    if (uCode == PSN_SETACTIVE) {
        Dbg_Trace("Tolv_Page1_DlgProc() PSN_SETACTIVE \n");
        ActivatePage(hDlg, IDT_TESTPAGE, g_pdiCplTest, g_pdiDevTest, EnumerateObjects);
    } else if (uCode == PSN_KILLACTIVE) {
        Dbg_Trace("Tolv_Page1_DlgProc() PSN_KILLACTIVE \n");
        DeactivatePage(hDlg, IDT_TESTPAGE, g_pdiDevTest);
        bisFirst = 0;
    }
}

void OnTimer(HWND hDlg)
{
    // The crosses are sent on every tick, because a field that was repainted has lost its own.
    g_nLastXTest = g_nLastYTest = g_nLastZTest = g_nLastRzTest = kNoCoordinate;

    g_bConnectedTest = SUCCEEDED(DIUtilPollJoystick(g_pdiDevTest, &g_dijsTest)) ? FLAG_ON : 0;
    if (g_bConnectedTest)
        DisplayJoystickState3(hDlg, &g_dijsTest);
    ShowConnection(hDlg, IDC_TEST_STATUS, g_bConnectedTest, g_bLastConnectedTest);

    if (!g_bConnectedTest) {
        g_bCalibrated = 0;
        MeasureField(hDlg);
        CentreSticks(g_dijsTest, g_dStickSize);
        DisplayAxes(hDlg, &g_dijsTest);
    }
}

} // namespace

void SetButtonState3(HWND hDlg, BYTE nButton, BOOL bState)
{
    Dbg_Trace("Entry: SetButtonState3() nButton = %d, bState = %d", nButton, bState ? 1 : 0);
    if (!CheckButtonRange(nButton))
        return;

    if (const HWND hCtrl = GetHandleBTN(hDlg, nButton)) {
        LightLamp(hCtrl, bState);
        Dbg_Trace("Exit: SetButtonState3() ");
    }
}

HRESULT DisplayJoystickState3(HWND hDlg, DIJOYSTATE* pdijs)
{
    Dbg_Trace("Entry: DisplayJoystickState3() ");
    if (!CheckReadable(pdijs, sizeof *pdijs, "DisplayJoystickState() - invalid pdijs!\n"))
        return E_POINTER;

    DisplayJoystickState3_Button(hDlg, pdijs);
    DisplayAxes(hDlg, pdijs);
    DisplayPOV(hDlg, pdijs);
    Dbg_Trace("Exit: DisplayJoystickState3() ");
    return S_OK;
}

INT_PTR CALLBACK Tolv_Page1_DlgProc(HWND hDlg, UINT uMsg, WPARAM /*wParam*/, LPARAM lParam)
{
    switch (uMsg) {
    case WM_INITDIALOG:
        return !OnInitDialog(hDlg, lParam);
    case WM_NOTIFY:
        OnNotify(hDlg, NotifyCodeOf(lParam));
        return TRUE;
    case WM_ACTIVATE:
        bisFirst = 0;
        break;
    case WM_PAINT:
        bisFirst = 0;
        InvalidateHat(hDlg);
        break;
    case WM_TIMER:
        OnTimer(hDlg);
        break;
    case WM_DESTROY:
        g_pdiCplTest = nullptr;
        g_pdiDevTest = nullptr;
        break;
    }
    return FALSE;
}
