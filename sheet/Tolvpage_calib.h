// The calibration dialog, which records how far each axis travels and where it rests. It is a whole page, with
// the template IDD_CALIBRATION, but the sheet does not offer it.
#pragma once

#include <windows.h>

INT_PTR CALLBACK Calibration_DlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
