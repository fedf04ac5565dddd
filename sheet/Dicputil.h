// DirectInput helpers: the device of a joystick id, its state, and its configuration.
#pragma once

#include <dinput.h>
#include <dinputd.h>

// Creates the device with the joystick data format and exclusive background access for hWnd, not yet acquired.
// The caller owns whatever is left in *ppdiDevice2, even after a failure.
HRESULT DIUtilCreateDevice2FromJoyConfig(SHORT nJoystickId, HWND hWnd, IDirectInputA* pdi,
                                         IDirectInputJoyConfig* pdiJoyCfg, IDirectInputDevice2A** ppdiDevice2);

// A failure means that the pad is not connected, or that there is no device. The first of the two also tries to
// acquire the device again, for the next poll.
HRESULT DIUtilPollJoystick(IDirectInputDevice2A* pdiDevice2, DIJOYSTATE* pdijs);
HRESULT DIUtilPollJoystick2(IDirectInputDevice2A* pdiDevice2, DIJOYSTATE2* pdijs);

// A text is cut to the size given, and always terminated. When DirectInput fails, it is "<< Error >>".
HRESULT DIUtilGetJoystickTypeName(SHORT nJoystickId, IDirectInputJoyConfig* pdiJoyCfg, char* tszTypeName, int cch);
HRESULT DIUtilGetJoystickDisplayName(SHORT nJoystickId, IDirectInputJoyConfig* pdiJoyCfg, char* tszDispName, int cch);
HRESULT DIUtilGetJoystickConfigCLSID(SHORT nJoystickId, IDirectInputJoyConfig* pdiJoyCfg, CLSID* pclsid);
HRESULT DIUtilGetJoystickCallout(SHORT nJoystickId, IDirectInputJoyConfig* pdiJoyCfg, char* tszCallout, int cch);
