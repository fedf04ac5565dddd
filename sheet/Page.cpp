/*
 * Carries out the steps that the pages' dialog procedures share. AttachPage finds the sheet object
 * and the device, ActivatePage and DeactivatePage bracket the acquisition and the polling timer,
 * and the rest set axis ranges and update controls. The callers pass in their own pointers and
 * flags, so nothing is kept here between calls.
 */
#include "sheet/Page.h"

#include "platform/Gdi.h"
#include "platform/Saturate.h"
#include "sheet/PAGES.h"

#include <prsht.h>

bool AttachPage(HWND hDlg, LPARAM lParam, CDIGameCntrlPropSheet_X*& pdiCpl, IDirectInputDevice2A*& pdiDevice2)
{
    pdiCpl = reinterpret_cast<CDIGameCntrlPropSheet_X*>(reinterpret_cast<const PROPSHEETPAGEA*>(lParam)->lParam);
    pdiDevice2 = nullptr;
    // pdiCpl stays set after a failure, so ActivatePage can still ask it for a device later.
    if (FAILED(InitDInput(GetParent(hDlg), pdiCpl)))
        return false;

    pdiCpl->GetDevice(&pdiDevice2);
    return true;
}

void ActivatePage(HWND hDlg, UINT_PTR idTimer, CDIGameCntrlPropSheet_X* pdiCpl, IDirectInputDevice2A*& pdiDevice2,
                  void (*pfnSetRanges)(HWND hDlg))
{
    if (pdiCpl)
        pdiCpl->GetDevice(&pdiDevice2);
    if (pdiDevice2) {
        // The ranges go in before Acquire, since DirectInput can refuse property changes on an
        // acquired device.
        pfnSetRanges(hDlg);
        pdiDevice2->Acquire();
    }
    SetTimer(hDlg, idTimer, POLL_INTERVAL_MS, nullptr);
}

void DeactivatePage(HWND hDlg, UINT_PTR idTimer, IDirectInputDevice2A* pdiDevice2)
{
    if (pdiDevice2)
        pdiDevice2->Unacquire();
    KillTimer(hDlg, idTimer);
}

BOOL SetAxisRange(IDirectInputDevice2A* pdiDevice2, const DIDEVICEOBJECTINSTANCEA& object, LONG lMin, LONG lMax)
{
    // An enumeration with DIDFT_ALL brings buttons and hats here too, and they have no range to
    // set.
    if (!(object.dwType & DIDFT_AXIS))
        return DIENUM_CONTINUE;

    const DIPROPRANGE range = {{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), object.dwType, DIPH_BYID}, lMin, lMax};
    return FAILED(pdiDevice2->SetProperty(DIPROP_RANGE, &range.diph)) ? DIENUM_STOP : DIENUM_CONTINUE;
}

void ShowConnection(HWND hDlg, int idStatus, int bConnected, int& bLastConnected)
{
    if (std::exchange(bLastConnected, bConnected) != bConnected)
        SetDlgItemTextA(hDlg, idStatus, bConnected ? "The device is connected." : "The device is not connected.");
}

void SetFieldStyle(HWND hDlg, int idField)
{
    constexpr LONG kClassBits = 0x4001; // StickCtrl does not read them
    SetWindowLongA(GetDlgItem(hDlg, idField), GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_GROUP | kClassBits);
}

RECT MeasureFieldForObject(HWND hDlg, int idField)
{
    Dbg_Trace("entry: EnumObjectsCallback()");
    const RECT rc = ClientRectOf(GetDlgItem(hDlg, idField));
    Dbg_Trace("EnumObjectsCallback() rect |-|_ %d %d %d %d", rc.left, rc.top, rc.right, rc.bottom);
    return rc;
}

void SendCross(HWND hDlg, int idField, UINT uMsg, LONG x, LONG y)
{
    // x travels in the high word and y in the low one, 16 bits each.
    SendMessageA(GetDlgItem(hDlg, idField), uMsg, MAKEWPARAM(y, x), 0);
}

void CentreSticks(DIJOYSTATE& dijs, double dFieldSize)
{
    dijs.lX = dijs.lY = dijs.lZ = dijs.lRz = Truncate(dFieldSize / 2);
}
