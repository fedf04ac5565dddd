// The device that the pages share.
#pragma once

#include "sheet/ctlsheet1.h"

// Gives the sheet object whichever it lacks of its joystick-configuration object and its device. After a success
// it has both; S_FALSE says that it had the device already. hWnd is the property-sheet window.
HRESULT InitDInput(HWND hWnd, CDIGameCntrlPropSheet_X* pdiCpl);
