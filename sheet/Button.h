// "TESTBUTTON": the lamp for one button. Its window text is its label, and its GWL_USERDATA says whether it is lit.
#pragma once

#include <windows.h>

BOOL RegisterButtonClass();

void LightLamp(HWND hCtrl, BOOL bState);

// Complains of a button index above 32.
bool CheckButtonRange(BYTE nButton);

// For a dialog with a single lamp: shows the state of any button on IDC_BTN1.
void SetButtonState(HWND hDlg, BYTE nButton, BOOL bState);

// The state byte of a DIJOYSTATE.
constexpr bool IsPressed(BYTE bButton)
{
    return (bButton & 0x80) != 0;
}
