// The Effect page, on which the left stick switches the pad's two outputs.
#pragma once

#include <windows.h>

INT_PTR CALLBACK Tolv_Page2_DlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
