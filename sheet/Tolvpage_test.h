// The Test page: both sticks, the hat, the buttons and the connection, live.
#pragma once

#include <dinput.h>

// FLAG_ON unless the page's latest poll failed.
extern int g_bConnectedTest;

// The module's scratch text.
extern char lptszBuf[64];

INT_PTR CALLBACK Tolv_Page1_DlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// Shows a state on the page. It rewrites the state's four axes to the coordinates that it drew.
HRESULT DisplayJoystickState3(HWND hDlg, DIJOYSTATE* pdijs);

void SetButtonState3(HWND hDlg, BYTE nButton, BOOL bState);
