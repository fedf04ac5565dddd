/*
 * Runs the calibration page: polled stick positions become labels and crosses, while the page
 * learns the travel of each axis. OnInitDialog borrows the device and measures the field, and
 * activation starts the timer. Each tick polls and passes the state through ShowStick and
 * ShowAxis, which widen the travel, calibrate the value and send the cross. The Axis table ties a
 * DirectInput field to its calibration, last coordinate and label. The field size must be known
 * before anything is drawn, because labels and coordinates are scaled by it.
 */
#include "sheet/Tolvpage_calib.h"

#include "platform/Saturate.h"
#include "sheet/Calibration.h"
#include "sheet/Common.h"
#include "sheet/Ctrls.h"
#include "sheet/Dicputil.h"
#include "sheet/Page.h"
#include "sheet/res/resource.h"

#include <prsht.h>

namespace {

constexpr UINT_PTR IDT_CALIBPAGE = 51;

constexpr int kFullLabel = 255;
constexpr int kMiddleLabel = 127;
constexpr int kLabelSnap = 3;         // this close to the middle or to the full value, a label shows that
constexpr int kMiddleCoordinate = 51; // of the cross, while the label shows the middle
constexpr int kCrossMargin = 4;

// Borrowed, for as long as the page's window exists.
CDIGameCntrlPropSheet_X* g_pdiCplCalib;
IDirectInputDevice2A* g_pdiDevCalib;

DIJOYSTATE g_dijsCalib; // after a tick, with the coordinates that were shown
int g_bConnectedCalib = FLAG_ON;
int g_bRefreshCalib = FLAG_ON;

// What the controls show.
int g_bLastConnectedCalib;
int g_nLastXCalib, g_nLastYCalib, g_nLastZCalib, g_nLastRzCalib;
int g_nLabelX, g_nLabelY, g_nLabelZ, g_nLabelRz;

// Holds references, so the constexpr table below still leads to the changing globals. The
// calibration is written through a const reference, which works only while its members are
// mutable.
struct Axis {
    LONG DIJOYSTATE::*plValue;
    const AxisCalibration& calibration;
    int& nLast;
    int& nLabel;
    int idLabel;
    const char* szFormat;
};

constexpr Axis kX = {&DIJOYSTATE::lX, kCalibrationX, g_nLastXCalib, g_nLabelX, IDC_CAL_LABEL_X, "X = %d"};
constexpr Axis kY = {&DIJOYSTATE::lY, kCalibrationY, g_nLastYCalib, g_nLabelY, IDC_CAL_LABEL_Y, "Y = %d"};
constexpr Axis kZ = {&DIJOYSTATE::lZ, kCalibrationZ, g_nLastZCalib, g_nLabelZ, IDC_CAL_LABEL_Z, "Z = %d"};
constexpr Axis kRz = {&DIJOYSTATE::lRz, kCalibrationRz, g_nLastRzCalib, g_nLabelRz, IDC_CAL_LABEL_RZ, "Rz = %d"};
constexpr Axis kAxes[] = {kX, kY, kZ, kRz};

int FieldMiddle()
{
    return Truncate(g_dCalStickSize / 2);
}

void ResetCalibration(int nMin, int nMax)
{
    for (const Axis& axis : kAxes) {
        axis.calibration.nCenter = FieldMiddle();
        axis.calibration.nMin = nMin;
        axis.calibration.nMax = nMax;
    }
}

int LabelOf(LONG lValue, double dFieldSize)
{
    // In a field of size 103, the value 102 gives 252 and snaps to 255, 51 gives 126 and snaps to
    // 127, and 101 gives 250 and stays.
    const int nLabel = Truncate(static_cast<double>(lValue) * kFullLabel / dFieldSize);
    if (nLabel >= kFullLabel - kLabelSnap)
        return kFullLabel;
    if (nLabel >= kMiddleLabel - kLabelSnap && nLabel <= kMiddleLabel + kLabelSnap)
        return kMiddleLabel;
    return nLabel;
}

LONG CoordinateOf(LONG lValue, int nLabel, double dFieldSize)
{
    if (nLabel == kMiddleLabel)
        lValue = kMiddleCoordinate;
    // A value outside the field goes to the middle, not to the nearer edge; one inside is held off
    // the border. For size 103, 110 becomes 51, 102 becomes 99 and 0 becomes 4.
    if (lValue < 0 || lValue > dFieldSize)
        lValue = Truncate(dFieldSize / 2);
    return std::min<LONG>(std::max<LONG>(lValue, kCrossMargin), Truncate(dFieldSize - kCrossMargin));
}

// Widens the axis's travel to the polled value, shows its label, and rewrites the value to its cross's coordinate.
void ShowAxis(HWND hDlg, const Axis& axis, DIJOYSTATE& dijs)
{
    LONG& lValue = dijs.*axis.plValue;
    // The travel is widened before Calibrate runs, so the value that it gets lies within nMin to
    // nMax.
    axis.calibration.nMin = std::min<int>(axis.calibration.nMin, lValue);
    axis.calibration.nMax = std::max<int>(axis.calibration.nMax, lValue);
    lValue = Calibrate(lValue, axis.calibration, g_dCalStickSize);

    const int nLabel = LabelOf(lValue, g_dCalStickSize);
    if (nLabel == kMiddleLabel) // a stick that rests near the middle pulls the centre there, even one that was set
        axis.calibration.nCenter = FieldMiddle();
    if (std::exchange(axis.nLabel, nLabel) != nLabel) {
        // Room for the longest format with the longest int: 16 characters and the terminator.
        char szLabel[sizeof "Rz = -2147483648"];
        wsprintfA(szLabel, axis.szFormat, nLabel);
        SetDlgItemTextA(hDlg, axis.idLabel, szLabel);
    }
    axis.nLast = lValue = CoordinateOf(lValue, nLabel, g_dCalStickSize);
}

void ShowStick(HWND hDlg, int idField, UINT uMsg, const Axis& across, const Axis& down, DIJOYSTATE& dijs)
{
    // One message carries both coordinates, so a change on either axis redoes both.
    if (dijs.*across.plValue == across.nLast && dijs.*down.plValue == down.nLast)
        return;

    ShowAxis(hDlg, across, dijs);
    ShowAxis(hDlg, down, dijs);
    SendCross(hDlg, idField, uMsg, across.nLast, down.nLast);
}

HRESULT CalibDisplayAxes(HWND hDlg, DIJOYSTATE* pdijs)
{
    Dbg_Trace("Entry: DisplayAxes()");
    if (g_dCalStickSize > 0) { // a dialog that found no device has measured no field
        ShowStick(hDlg, IDC_CAL_STICK_LEFT, WM_SETPOS1, kX, kY, *pdijs);
        ShowStick(hDlg, IDC_CAL_STICK_RIGHT, WM_SETPOS2, kRz, kZ, *pdijs);
    }
    Dbg_Trace("Exit: DisplayAxes() x=%d,y=%d,z=%d,rz=%d", pdijs->lX, pdijs->lY, pdijs->lZ, pdijs->lRz);
    return S_OK;
}

BOOL CALLBACK CalibEnumObjectsCallback(const DIDEVICEOBJECTINSTANCEA* pdidoi, void* pvContext)
{
    const auto* pContext = static_cast<const EnumObjContext*>(pvContext);
    const RECT rcField = MeasureFieldForObject(pContext->hDlg, IDC_CAL_STICK_LEFT);
    // The range includes both ends: a side of 102 yields the 103 values 0 to 102, which matches
    // the 1 that OnInitDialog adds to the field size.
    return SetAxisRange(pContext->pdiDevice2, *pdidoi, 0, SmallerSide(rcField));
}

void SetRanges(HWND hDlg)
{
    // EnumObjects calls back before it returns, so the context can live on the stack. The device
    // must not be null here.
    EnumObjContext context = {hDlg, g_pdiDevCalib};
    g_pdiDevCalib->EnumObjects(CalibEnumObjectsCallback, &context, DIDFT_ALL);
}

bool OnInitDialog(HWND hDlg, LPARAM lParam)
{
    // These are new controls: what an earlier page showed is not on them.
    g_bLastConnectedCalib = 0;
    g_nLabelX = g_nLabelY = g_nLabelZ = g_nLabelRz = 0;
    g_bRefreshCalib = FLAG_ON;

    if (!AttachPage(hDlg, lParam, g_pdiCplCalib, g_pdiDevCalib))
        return false;

    SetRanges(hDlg);
    SetFieldStyle(hDlg, IDC_CAL_STICK_LEFT);
    SetFieldStyle(hDlg, IDC_CAL_STICK_RIGHT);
    g_dCalStickSize = SmallerSide(ClientRectOf(GetDlgItem(hDlg, IDC_CAL_STICK_LEFT))) + 1;
    // The travel starts empty at the centre and grows with the stick: for size 103 it is 51 to 51,
    // and a polled 80 makes it 51 to 80.
    ResetCalibration(FieldMiddle(), FieldMiddle());
    return true;
}

void OnNotify(HWND hDlg, UINT uCode)
{
    if (uCode == PSN_SETACTIVE) {
        ActivatePage(hDlg, IDT_CALIBPAGE, g_pdiCplCalib, g_pdiDevCalib, SetRanges);
    } else if (uCode == PSN_KILLACTIVE) {
        DeactivatePage(hDlg, IDT_CALIBPAGE, g_pdiDevCalib);
        g_bRefreshCalib = FLAG_ON;
    }
}

void OnCommand(WORD idControl)
{
    if (idControl == IDC_CAL_DEFAULT) {
        // Takes the whole field as the travel at once, instead of letting the stick's movement
        // widen it.
        ResetCalibration(0, Truncate(g_dCalStickSize));
        g_bCalibrated = 0;
    } else if (idControl == IDC_CAL_SET) {
        for (const Axis& axis : kAxes)
            axis.calibration.nCenter = g_dijsCalib.*axis.plValue;
        g_bCalibrated = FLAG_ON;
    }
}

void OnTimer(HWND hDlg)
{
    // The handlers only raise the flag. The next tick then resets the last coordinates, so that
    // the crosses are sent again.
    if (std::exchange(g_bRefreshCalib, 0))
        g_nLastXCalib = g_nLastYCalib = g_nLastZCalib = g_nLastRzCalib = kNoCoordinate;

    g_bConnectedCalib = SUCCEEDED(DIUtilPollJoystick(g_pdiDevCalib, &g_dijsCalib)) ? FLAG_ON : 0;
    if (g_bConnectedCalib)
        CalibDisplayAxes(hDlg, &g_dijsCalib);
    ShowConnection(hDlg, IDC_CAL_STATUS, g_bConnectedCalib, g_bLastConnectedCalib);

    if (!g_bConnectedCalib) {
        g_bCalibrated = 0;
        // Without a poll to show, the middle of the field goes through the same drawing path in
        // its place.
        CentreSticks(g_dijsCalib, g_dCalStickSize);
        CalibDisplayAxes(hDlg, &g_dijsCalib);
    }
}

} // namespace

INT_PTR CALLBACK Calibration_DlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_INITDIALOG:
        return !OnInitDialog(hDlg, lParam);
    case WM_NOTIFY:
        OnNotify(hDlg, NotifyCodeOf(lParam));
        return TRUE;
    case WM_ACTIVATE:
        g_bRefreshCalib = FLAG_ON;
        break;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam));
        break;
    case WM_TIMER:
        OnTimer(hDlg);
        break;
    case WM_DESTROY:
        // Both pointers are borrowed, so they are dropped without a Release.
        g_pdiCplCalib = nullptr;
        g_pdiDevCalib = nullptr;
        break;
    }
    return FALSE;
}
