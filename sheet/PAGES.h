// The device that the pages share, and routines that show what a device has in the controls of any dialog.
#pragma once

#include "sheet/ctlsheet1.h"

// Gives the sheet object whichever it lacks of its joystick-configuration object and its device. After a success
// it has both; S_FALSE says that it had the device already. hWnd is the property-sheet window.
HRESULT InitDInput(HWND hWnd, CDIGameCntrlPropSheet_X* pdiCpl);

// Each writes how many such objects the device has into one control, and their names into a list box, last first.
HRESULT DisplayAxisList(HWND hDlg, int idCount, int idList, IDirectInputDevice2A* pdiDevice2);
HRESULT DisplayButtonList(HWND hDlg, int idCount, int idList, IDirectInputDevice2A* pdiDevice2);
HRESULT DisplayPOVList(HWND hDlg, int idCount, int idList, IDirectInputDevice2A* pdiDevice2);

// Fills IDC_EFFECT_LIST. A device without force feedback gets a line that says so, and the answer S_FALSE.
HRESULT DisplayEffectList(HWND hDlg, IDirectInputDevice2A* pdiDevice2);

// Shows the state's twelve numbers from IDC_FIRST_VALUE on, and the index of its lowest pressed button both on the
// lamp IDC_BTN1 and in IDC_PRESSED_TEXT.
HRESULT DisplayJoystickState(HWND hDlg, const DIJOYSTATE* pdijs);
