// What every page does in the same way.
//
// The pages share one device. Each sets the range of its axes to the pixels of its own field whenever it becomes
// active, so that a polled value is already a coordinate. A page keeps its state in globals, and runs on the control
// panel's window thread only.
#pragma once

#include "sheet/ctlsheet1.h"

constexpr UINT POLL_INTERVAL_MS = 20;

// As a last handled coordinate: lies outside the stick fields, so that the next position is drawn.
constexpr int kNoCoordinate = 127;

struct EnumObjContext {
    HWND hDlg;
    IDirectInputDevice2A* pdiDevice2;
};

// For WM_INITDIALOG: borrows the sheet object and its device. False, with a null device, when none can be had.
bool AttachPage(HWND hDlg, LPARAM lParam, CDIGameCntrlPropSheet_X*& pdiCpl, IDirectInputDevice2A*& pdiDevice2);

// For PSN_SETACTIVE: borrows the device again, since another page may have made it meanwhile; sets its ranges,
// acquires it, and starts polling. Without a device the polls fail, and so the page says that it is not connected.
void ActivatePage(HWND hDlg, UINT_PTR idTimer, CDIGameCntrlPropSheet_X* pdiCpl, IDirectInputDevice2A*& pdiDevice2,
                  void (*pfnSetRanges)(HWND hDlg));

// For PSN_KILLACTIVE: lets the device go and stops polling.
void DeactivatePage(HWND hDlg, UINT_PTR idTimer, IDirectInputDevice2A* pdiDevice2);

// For an enumeration of the device's objects: DIENUM_STOP when the object is an axis that refuses the range.
BOOL SetAxisRange(IDirectInputDevice2A* pdiDevice2, const DIDEVICEOBJECTINSTANCEA& object, LONG lMin, LONG lMax);

// Rewrites the status line when the flag is not the one that it last showed.
void ShowConnection(HWND hDlg, int idStatus, int bConnected, int& bLastConnected);

// Takes a stick field out of the tab order.
void SetFieldStyle(HWND hDlg, int idField);

// The field's client rectangle, traced for an enumeration of the device's objects.
RECT MeasureFieldForObject(HWND hDlg, int idField);

void SendCross(HWND hDlg, int idField, UINT uMsg, LONG x, LONG y);

// Puts both sticks into the middle of fields of that size.
void CentreSticks(DIJOYSTATE& dijs, double dFieldSize);

inline UINT NotifyCodeOf(LPARAM lParam)
{
    return reinterpret_cast<const NMHDR*>(lParam)->code;
}
