#include "sheet/Tolvpage_stick.h"

#include "driver/OutputReport.h"
#include "platform/Saturate.h"
#include "sheet/Common.h"
#include "sheet/Dicputil.h"
#include "sheet/InterfaceList.h"
#include "sheet/Page.h"
#include "sheet/Tolvpage_test.h"
#include "sheet/res/resource.h"

#include <commctrl.h>

#include <algorithm>

namespace {

constexpr UINT_PTR IDT_EFFECTPAGE = 54;

constexpr int FORCE_FIELD_ORIGIN = 90;
constexpr int FORCE_FIELD_SIZE = 160;
constexpr int FORCE_DEAD_ZONE = 850;
constexpr BYTE FORCE_LEVEL_ON = 0x97;

constexpr int kFullForce = DI_FFNOMINALMAX;
constexpr int kFieldEnd = FORCE_FIELD_ORIGIN + FORCE_FIELD_SIZE;
constexpr int kFieldCentre = FORCE_FIELD_ORIGIN + FORCE_FIELD_SIZE / 2;
constexpr int kDotRadius = 5;
constexpr RECT g_rcForceArea = SquareAround(kFieldCentre, kFieldCentre, FORCE_FIELD_SIZE / 2 + 10);

// For as long as the page's window exists. The first two are borrowed; the effect is the page's own.
CDIGameCntrlPropSheet_X* g_pdiCplEffect;
IDirectInputDevice2A* g_pdiDevEffect;
IDirectInputEffect* g_pdiEffect;

DIJOYSTATE g_dijsEffect;
int g_bConnectedEffect = FLAG_ON;
int g_bLastConnectedEffect;
int g_nLastXEffect, g_nLastYEffect;
int g_nXForce, g_nYForce;
int g_nForceIntensity;

bool g_bOutputOn;  // the last report that was written had an output on
bool g_bReportDue; // polls have failed since, so the pad may not match the stick

int g_nDotX, g_nDotY;
int g_bFullRepaint = FLAG_ON;
int g_bDotDrawn = FLAG_ON;

// ---- The outputs

// Writes to whatever device DirectInput names for the joystick id. A report that cannot be written is lost.
void SendForceReport(int nLeft, int nRight)
{
    DIPROPGUIDANDPATH prop = {{sizeof prop, sizeof prop.diph, 0, DIPH_DEVICE}, {}, {}};
    char szPath[MAX_PATH];
    if (!g_pdiDevEffect || FAILED(g_pdiDevEffect->GetProperty(DIPROP_GUIDANDPATH, &prop.diph)) ||
        !NarrowHidPath(prop.wszPath, szPath))
        return;

    const OutputReport report = {.bLeftLevel = nLeft ? FORCE_LEVEL_ON : BYTE{0},
                                 .bRightLevel = nRight ? FORCE_LEVEL_ON : BYTE{0}};
    const UniqueHandle device = OpenHidPath(szPath);
    if (device && WriteBytes(device.get(), &report, sizeof report))
        g_bOutputOn = nLeft || nRight;
}

int CoordToForce(int n)
{
    Dbg_Trace("CoordToForce()");
    return MulDiv(std::clamp(n, 0, FORCE_FIELD_SIZE), 2 * kFullForce, FORCE_FIELD_SIZE) - kFullForce;
}

int OutputFor(int nForce)
{
    return std::abs(nForce) > FORCE_DEAD_ZONE ? kFullForce : 0;
}

// Handles a good poll, while g_bConnectedEffect still tells of the poll before it.
void OnStickMove(HWND hDlg, const DIJOYSTATE& dijs)
{
    const bool bMoved = dijs.lX != g_nLastXEffect || dijs.lY != g_nLastYEffect;
    if (bMoved || g_bReportDue) {
        g_nLastXEffect = dijs.lX;
        g_nLastYEffect = dijs.lY;
        g_nXForce = CoordToForce(Saturate(LONGLONG{dijs.lX} - FORCE_FIELD_ORIGIN));
        g_nYForce = CoordToForce(Saturate(LONGLONG{dijs.lY} - FORCE_FIELD_ORIGIN));
        RedrawWindow(hDlg, &g_rcForceArea, nullptr, RDW_INVALIDATE);

        if (g_bConnectedEffect) {
            g_bReportDue = false;
            SendForceReport(OutputFor(g_nXForce), OutputFor(g_nYForce));
        }
    }
}

void ReleaseEffect()
{
    if (g_pdiEffect)
        std::exchange(g_pdiEffect, nullptr)->Release();
}

// Creates a constant force on the device. It is never played: the page writes its reports itself.
HRESULT InitLeftEffect(CDIGameCntrlPropSheet_X* pdiCpl)
{
    Dbg_Trace("Entry: InitLeftEffect().");
    IDirectInputDevice2A* pdiDevice2 = nullptr;
    pdiCpl->GetDevice(&pdiDevice2);
    if (!pdiDevice2)
        return E_FAIL;
    Dbg_Trace("InitLeftEffect() pdiCpl = %x, pdiDevice2 = %x", PtrToUint(pdiCpl), PtrToUint(pdiDevice2));

    DWORD rgdwAxes[] = {DIJOFS_X, DIJOFS_Y};
    LONG rglDirection[] = {0, 0};
    DICONSTANTFORCE force = {};
    DIEFFECT eff = {};
    eff.dwSize = sizeof(DIEFFECT_DX5);
    eff.dwFlags = DIEFF_CARTESIAN | DIEFF_OBJECTOFFSETS;
    eff.dwGain = DI_FFNOMINALMAX;
    eff.dwTriggerButton = DIEB_NOTRIGGER;
    eff.cAxes = ARRAYSIZE(rgdwAxes);
    eff.rgdwAxes = rgdwAxes;
    eff.rglDirection = rglDirection;
    eff.cbTypeSpecificParams = sizeof force;
    eff.lpvTypeSpecificParams = &force;

    ReleaseEffect();
    const HRESULT hr = pdiDevice2->CreateEffect(GUID_ConstantForce, &eff, &g_pdiEffect, nullptr);
    if (FAILED(hr)) {
        g_pdiEffect = nullptr;
        Dbg_Trace("Fail to CreateEffect() ");
        return hr;
    }
    if (!g_pdiEffect)
        return E_FAIL;

    Dbg_Trace("Exit: InitLeftEffect()");
    return hr;
}

// ---- The force field

// The dot snaps to the centre from just beyond it, and stays clear of the edges.
int DotCoordinateOf(int nForce)
{
    const int n = FORCE_FIELD_ORIGIN + MulDiv(FORCE_FIELD_SIZE, nForce + kFullForce, 2 * kFullForce);
    if (n >= kFieldCentre && n <= kFieldCentre + 2)
        return kFieldCentre;
    if (n < FORCE_FIELD_ORIGIN + kDotRadius)
        return FORCE_FIELD_ORIGIN + kDotRadius + 1;
    if (n > kFieldEnd - kDotRadius)
        return kFieldEnd - kDotRadius - 1;
    return n;
}

void ClearField(HDC hdc)
{
    const RECT rcField = {FORCE_FIELD_ORIGIN, FORCE_FIELD_ORIGIN, kFieldEnd, kFieldEnd};
    const Selected brush(hdc, CreateSolidBrush(kWhite));
    const Selected pen(hdc, CreatePen(PS_SOLID, 1, kWhite));
    FillRect(hdc, &rcField, brush.get());
    DrawLines(hdc, {kFieldEnd, FORCE_FIELD_ORIGIN}, {{kFieldEnd, kFieldEnd}, {FORCE_FIELD_ORIGIN, kFieldEnd}});
}

// The centre cross, and the left and top edges.
void DrawFieldLines(HDC hdc)
{
    const Selected pen(hdc, GetStockObject(BLACK_PEN));
    DrawLines(hdc, {kFieldCentre, kFieldCentre - 10}, {{kFieldCentre, kFieldCentre + 10}});
    DrawLines(hdc, {kFieldCentre - 10, kFieldCentre}, {{kFieldCentre + 10, kFieldCentre}});
    DrawLines(hdc, {FORCE_FIELD_ORIGIN, kFieldEnd},
              {{FORCE_FIELD_ORIGIN, FORCE_FIELD_ORIGIN}, {kFieldEnd, FORCE_FIELD_ORIGIN}});
}

bool PaintField(HWND hDlg)
{
    const Paint dc(hDlg);
    if (!dc)
        return false;

    if (std::exchange(g_bFullRepaint, 0))
        ClearField(dc);
    else if (g_bDotDrawn)
        DrawDisc(dc, SquareAround(g_nDotX, g_nDotY, kDotRadius), kWhite, kWhite);
    DrawFieldLines(dc);

    g_bDotDrawn = FLAG_ON;
    g_nDotX = DotCoordinateOf(g_nXForce);
    g_nDotY = DotCoordinateOf(g_nYForce);
    DrawDisc(dc, SquareAround(g_nDotX, g_nDotY, kDotRadius), kBlack, kLightRed);
    return true;
}

void OnPaint1(HWND hDlg)
{
    Dbg_Trace("OnPaint1()");
    if (PaintField(hDlg))
        Dbg_Trace("exit:OnPaint1() %d %d", g_nDotX, g_nDotY);
}

// ---- Messages

BOOL CALLBACK EnumObjectsCallbackForEffect(const DIDEVICEOBJECTINSTANCEA* pdidoi, void* pvDevice)
{
    Dbg_Trace("entry: EnumObjectsCallbackForEffect()");
    if (SetAxisRange(static_cast<IDirectInputDevice2A*>(pvDevice), *pdidoi, FORCE_FIELD_ORIGIN, kFieldEnd) ==
        DIENUM_STOP)
        return DIENUM_STOP;

    Dbg_Trace("exit: EnumObjectsCallbackForEffect()");
    return DIENUM_CONTINUE;
}

void SetRanges(HWND /*hDlg*/)
{
    g_pdiDevEffect->EnumObjects(EnumObjectsCallbackForEffect, g_pdiDevEffect, DIDFT_ALL);
}

bool OnInitDialog(HWND hDlg, LPARAM lParam)
{
    OutputDebugStringA("Page: Enter into Initdialog Procedure\n");

    // 1 is neither FLAG_ON nor 0, so the first tick then writes the status line whatever it finds.
    g_bLastConnectedEffect = g_bConnectedTest ? 0 : 1;
    g_nXForce = g_nYForce = 0;
    g_bFullRepaint = FLAG_ON;
    if (!AttachPage(hDlg, lParam, g_pdiCplEffect, g_pdiDevEffect))
        return false;

    SetRanges(hDlg);
    InitLeftEffect(g_pdiCplEffect);
    return true;
}

void OnNotify(HWND hDlg, UINT uCode)
{
    if (uCode == PSN_SETACTIVE) {
        OutputDebugStringA("Tolv_Page2_DlgProc() PSN_SETACTIVE");
        ActivatePage(hDlg, IDT_EFFECTPAGE, g_pdiCplEffect, g_pdiDevEffect, SetRanges);
    } else if (uCode == PSN_KILLACTIVE) { // the device stays acquired
        Dbg_Trace("Tolv_Page2_DlgProc() PSN_KILLACTIVE");
        KillTimer(hDlg, IDT_EFFECTPAGE);
        g_bFullRepaint = FLAG_ON;
        if (g_bConnectedEffect || g_bOutputOn)
            SendForceReport(0, 0);
    }
}

void OnTimer(HWND hDlg)
{
    if (SUCCEEDED(DIUtilPollJoystick(g_pdiDevEffect, &g_dijsEffect))) {
        OnStickMove(hDlg, g_dijsEffect);
        g_bConnectedEffect = FLAG_ON;
    } else {
        g_bConnectedEffect = 0;
        g_bReportDue = true;
    }
    ShowConnection(hDlg, IDC_EFFECT_STATUS, g_bConnectedEffect, g_bLastConnectedEffect);
}

void OnCommand(HWND hDlg, WORD idControl)
{
    if (idControl == IDC_APPLY)
        g_nForceIntensity = LOBYTE(SendDlgItemMessageA(hDlg, IDC_FORCE_SLIDER, TBM_GETPOS, 0, 0));
}

void OnDestroy()
{
    SendForceReport(0, 0);
    ReleaseEffect();
    g_pdiCplEffect = nullptr;
    g_pdiDevEffect = nullptr;
}

} // namespace

INT_PTR CALLBACK Tolv_Page2_DlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_INITDIALOG:
        return !OnInitDialog(hDlg, lParam);
    case WM_NOTIFY:
        OnNotify(hDlg, NotifyCodeOf(lParam));
        return TRUE;
    case WM_TIMER:
        OnTimer(hDlg);
        break;
    case WM_PAINT:
        OnPaint1(hDlg);
        break;
    case WM_ACTIVATE:
    case WM_ERASEBKGND: // the field goes with the background
        g_bFullRepaint = FLAG_ON;
        break;
    case WM_COMMAND:
        OnCommand(hDlg, LOWORD(wParam));
        break;
    case WM_DESTROY:
        OnDestroy();
        break;
    }
    return FALSE;
}

// ---- The search for the pad, and the report with a mode

HANDLE g_hHidDevice;
PHIDP_PREPARSED_DATA g_pPreparsedData;
USHORT g_nInputReportLen;
USHORT g_nOutputReportLen;

namespace {

OutputReport ModeReportOf(int nMode, BYTE bLevel)
{
    if (nMode == 255)
        return {};

    const BYTE bMode = nMode == 0 ? 1 : nMode == 1 ? 2 : nMode == 2 ? 0 : 0xFF;
    return {.bMode = bMode, .bLeftLevel = bLevel, .bRightLevel = bLevel};
}

} // namespace

HANDLE OpenHidInterface(const GUID& guidClass, DWORD dwIndex)
{
    const InterfacePath path = InterfaceList(guidClass).PathAt(dwIndex);
    return path ? OpenHidPath(path.get()).release() : nullptr;
}

BOOLEAN CheckHidDevice(HANDLE hDevice, PHIDP_PREPARSED_DATA* ppPreparsedData, USHORT* pnInputLen, USHORT* pnOutputLen)
{
    HIDD_ATTRIBUTES attributes;
    HIDP_CAPS caps;
    if (!GetHidAttributes(hDevice, attributes) || !HidD_GetPreparsedData(hDevice, ppPreparsedData) ||
        HidP_GetCaps(*ppPreparsedData, &caps) != HIDP_STATUS_SUCCESS)
        return FALSE;
    if (!HasPadIds(attributes) || caps.UsagePage != HID_USAGE_PAGE_GENERIC || caps.Usage != HID_USAGE_GENERIC_JOYSTICK)
        return FALSE;

    *pnInputLen = caps.InputReportByteLength;
    *pnOutputLen = caps.OutputReportByteLength;
    return TRUE;
}

int FindHidDevice()
{
    CloseHidDevice();
    const GUID guidHid = HidInterfaceClass();
    const InterfaceList list(guidHid);
    for (DWORD dwIndex = 0; list.Has(dwIndex); ++dwIndex) {
        // Keyboards and mice refuse read-write access; the pad may still come after them.
        g_hHidDevice = OpenHidInterface(guidHid, dwIndex);
        if (g_hHidDevice && CheckHidDevice(g_hHidDevice, &g_pPreparsedData, &g_nInputReportLen, &g_nOutputReportLen))
            return g_nInputReportLen != 0 && g_nOutputReportLen != 0 ? 0 : 1;
        CloseHidDevice();
    }
    return 1;
}

BOOL CloseHidDevice()
{
    g_nInputReportLen = g_nOutputReportLen = 0;
    if (g_pPreparsedData)
        HidD_FreePreparsedData(std::exchange(g_pPreparsedData, nullptr));
    return g_hHidDevice && CloseHandle(std::exchange(g_hHidDevice, nullptr));
}

void WriteOutputReport(HANDLE hDevice, USHORT nLength, int nMode)
{
    if (nLength < sizeof(OutputReport))
        return;

    const auto pBuffer = TryNewBytes(nLength);
    Assert(pBuffer != nullptr, "OutputReport!=NULL");
    if (!pBuffer)
        return;

    const OutputReport report = ModeReportOf(nMode, g_nXForce != 0 || g_nYForce != 0 ? LOBYTE(g_nForceIntensity) : 0);
    CopyMemory(pBuffer.get(), &report, sizeof report);
    WriteBytes(hDevice, pBuffer.get(), nLength);
}
