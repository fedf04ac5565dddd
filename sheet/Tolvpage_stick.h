// The Effect page, on which the left stick switches the pad's two outputs; and a search for the pad among the
// HID devices, which the page has no need of because DirectInput tells it the path.
#pragma once

#include "platform/Hid.h"

INT_PTR CALLBACK Tolv_Page2_DlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// What FindHidDevice has found, until CloseHidDevice or the next search. Null and zero when there is nothing.
extern HANDLE g_hHidDevice;
extern PHIDP_PREPARSED_DATA g_pPreparsedData;
extern USHORT g_nInputReportLen;
extern USHORT g_nOutputReportLen;

// Opens a class's n-th interface for reading and writing. Null when there is none, or when it cannot be opened.
HANDLE OpenHidInterface(const GUID& guidClass, DWORD dwIndex);

// Tells whether a device is the pad, and if so its report lengths. The preparsed data, if it got that far, is the
// caller's to free whatever the answer.
BOOLEAN CheckHidDevice(HANDLE hDevice, PHIDP_PREPARSED_DATA* ppPreparsedData, USHORT* pnInputLen, USHORT* pnOutputLen);

// Answers 0 when the pad is there and has both kinds of report, else 1.
int FindHidDevice();

// False when there was nothing to close.
BOOL CloseHidDevice();

// Writes a report of that length, with the mode's byte and, unless the Effect page's stick is centred, that page's
// intensity on both outputs. Mode 255 is all zeros. A length too short for an OutputReport writes nothing.
void WriteOutputReport(HANDLE hDevice, USHORT nLength, int nMode);
