/*
 * Opens a joystick by its DirectInput number, polls it, and looks up its texts and the CLSID of
 * its configuration object. The number is first turned into a configuration record, which yields
 * either the instance GUID for creating the device or the type name that leads on to the type's
 * own record. The public functions check their pointers first and answer E_POINTER for a bad one.
 * A device comes out of DIUtilCreateDevice2FromJoyConfig configured but not acquired;
 * DIUtilPollJoystick acquires it when a read fails, while DIUtilPollJoystick2 leaves that to its
 * caller.
 */
#include "sheet/Dicputil.h"

#include "sheet/Common.h"
#include "sheet/ctlsheet1.h"
#include "sheet/res/resource.h"

#include <cwchar>

namespace {

// The records have their DirectInput 5 layouts, which are the beginnings of the later ones.
HRESULT GetConfig(IDirectInputJoyConfig* pdiJoyCfg, SHORT nJoystickId, DIJOYCONFIG_DX5& dijc, DWORD dwFlags)
{
    // DirectInput tells the version of a record by its size, so this must be set before the call.
    // The cast is sound only because the size keeps DirectInput within the shorter layout.
    dijc.dwSize = sizeof dijc;
    return pdiJoyCfg->GetConfig(nJoystickId, reinterpret_cast<DIJOYCONFIG*>(&dijc), dwFlags);
}

HRESULT GetTypeInfo(IDirectInputJoyConfig* pdiJoyCfg, const WCHAR* wszType, DIJOYTYPEINFO_DX5& dijti, DWORD dwFlags)
{
    dijti.dwSize = sizeof dijti;
    return pdiJoyCfg->GetTypeInfo(wszType, reinterpret_cast<DIJOYTYPEINFO*>(&dijti), dwFlags);
}

// What the enumeration callback needs, passed through its single pointer. pdiDevice is the
// caller's own out parameter, so a device created in the callback lands there directly.
struct EnumJoyContext {
    SHORT nJoystickID;
    IDirectInputA* pdi;
    IDirectInputDeviceA** pdiDevice;
};

// The instance GUIDs of the joysticks differ in the lowest four bits, so the first one serves as a pattern.
BOOL CALLBACK EnumJoysticksCallback(const DIDEVICEINSTANCEA* pdidi, void* pvContext)
{
    Dbg_Trace("entry: EnumJoysticksCallback()");
    const auto* p = static_cast<const EnumJoyContext*>(pvContext);
    GUID guid = pdidi->guidInstance;
    // Clears the lowest hexadecimal digit and puts the joystick's number there: a Data1 of
    // 0x12345670 with number 2 becomes 0x12345672. This works for the numbers 0 to 15; a greater
    // one would change the digits above.
    guid.Data1 = (guid.Data1 & ~0xFul) | p->nJoystickID;

    // Two attempts at the same call, with no pause between them. Each text is traced after the
    // attempt that it belongs to has failed.
    for (const char* szFailure : {"EnumJoysticksCallback(): CreateDevice() failed and to retry.",
                                  "EnumJoysticksCallback(): CreateDevice() failed and to retry again."}) {
        if (SUCCEEDED(p->pdi->CreateDevice(guid, p->pdiDevice, nullptr))) {
            Dbg_Trace("p->pdiDevice=0X%08X", PtrToUint(p->pdiDevice));
            return DIENUM_STOP;
        }
        Dbg_Trace("%s", szFailure);
    }
    *p->pdiDevice = nullptr;
    // Stops after a failure as well: the GUID came from the pattern, and a further joystick would
    // only yield the same one.
    return DIENUM_STOP;
}

// Answers for the enumeration, which can succeed without leaving a device.
HRESULT MyCreateDevice(SHORT nJoystickId, IDirectInputA* pdi, IDirectInputDeviceA** ppdiDevice)
{
    EnumJoyContext context = {nJoystickId, pdi, ppdiDevice};
    const HRESULT hr = pdi->EnumDevices(DIDEVTYPE_JOYSTICK, EnumJoysticksCallback, &context, DIEDFL_ALLDEVICES);
    Dbg_Trace(FAILED(hr) ? "MyCreateDevice: EnumDevices() return failed" : "MyCreateDevice: EnumDevices() return ok");
    // This is the enumeration's result. If no joystick was listed, the callback never ran and
    // *ppdiDevice is as the caller left it, so the caller has to start with null.
    return hr;
}

HRESULT CreateDeviceOrFallBack(SHORT nJoystickId, IDirectInputA* pdi, REFGUID guidInstance,
                               ComPtr<IDirectInputDeviceA>& pdiDevTemp)
{
    // put() releases what the pointer holds and makes it null, here and again before the fallback,
    // so a device found there afterwards can only come from the latest attempt.
    if (SUCCEEDED(pdi->CreateDevice(guidInstance, pdiDevTemp.put(), nullptr)))
        return S_OK;

    Dbg_Trace("CreateDevice() failed, retry !\n");
    const HRESULT hr = MyCreateDevice(nJoystickId, pdi, pdiDevTemp.put());
    Dbg_Trace("pdiDevTemp = 0X%08X", PtrToUint(pdiDevTemp.get()));
    if (SUCCEEDED(hr) && pdiDevTemp)
        return S_OK;

    Dbg_Trace("DIUtilCreateDeviceFromJoyConfig() - CreateDevice() failed\n");
    // An enumeration that succeeded without a device becomes a failure here, so that success
    // always means a device that can be used.
    return FAILED(hr) ? hr : DIERR_DEVICENOTREG;
}

template <typename State>
HRESULT PollState(IDirectInputDevice2A* pdiDevice2, State* pState)
{
    *pState = {};
    pdiDevice2->Poll(); // a device that needs no polling says so, which is of no interest
    // The size must be the one that the device's data format sets, or DirectInput refuses the
    // read. State therefore has to match the format chosen with SetDataFormat.
    return pdiDevice2->GetDeviceState(sizeof *pState, pState);
}

// A text needs room for its terminator at least.
bool CheckText(char* tszText, int cch, const char* szComplaint)
{
    // Only the first byte is probed. That cch bytes are really there is for the caller to ensure.
    return cch > 0 ? CheckWritable(tszText, 1, szComplaint) : Complain(szComplaint);
}

// Converts as many whole characters as fit.
template <size_t cchSource>
void CopyText(const WCHAR (&wszSource)[cchSource], char* tszText, int cch)
{
    // The bound keeps the count inside the array even when the text fills it without a terminator.
    int cchFitting = static_cast<int>(wcsnlen(wszSource, cchSource));
    // Drops characters from the end until the converted bytes leave room for the terminator. With
    // cch 4, "Gamepad" shrinks from 7 to 3 characters. Measuring in bytes also keeps a double-byte
    // character from being split. The loop ends because a count of 0 converts to 0 bytes, which is
    // below any cch that CheckText lets through.
    while (WideCharToMultiByte(CP_ACP, 0, wszSource, cchFitting, nullptr, 0, nullptr, nullptr) >= cch)
        --cchFitting;
    // The conversion returns the number of bytes written, which is just where the terminator
    // belongs; with nothing to convert that is 0, and the text is empty.
    tszText[WideCharToMultiByte(CP_ACP, 0, wszSource, cchFitting, tszText, cch - 1, nullptr, nullptr)] = '\0';
}

// Gives the caller the name that a query has found, or the error text, which the debugger gets too.
template <size_t cchSource>
void CopyName(HRESULT hrQuery, const WCHAR (&wszName)[cchSource], char* tszText, int cch)
{
    if (SUCCEEDED(hrQuery)) {
        CopyText(wszName, tszText, cch);
    } else {
        LoadStringA(g_hModule, IDS_ERROR, tszText, cch);
        OutputDebugStringA(tszText);
    }
}

} // namespace

// On success the caller owns a reference in *ppdiDevice2. A failure before QueryInterface leaves
// *ppdiDevice2 untouched, so it should hold null beforehand; a failure after it leaves the
// interface there, and its reference is still the caller's to release.
HRESULT DIUtilCreateDevice2FromJoyConfig(SHORT nJoystickId, HWND hWnd, IDirectInputA* pdi,
                                         IDirectInputJoyConfig* pdiJoyCfg, IDirectInputDevice2A** ppdiDevice2)
{
    Dbg_Trace("Entry: DIUtilCreateDevice2FromJoyConfig()");
    Dbg_Trace("size = %d", static_cast<int>(sizeof(DIJOYCONFIG_DX5)));
    if (!CheckInterface(pdi, "DIUtilCreateDeviceFromJoyConfig() - invalid pdi\n") ||
        !CheckInterface(pdiJoyCfg, "DIUtilCreateDeviceFromJoyConfig() - invalid pdiJoyCfg\n") ||
        !CheckWritable(ppdiDevice2, sizeof *ppdiDevice2, "DIUtilCreateDeviceFromJoyConfig() - invalid ppdiDevice2\n"))
        return E_POINTER;

    const auto pdijc = NewRecord<DIJOYCONFIG_DX5>("pdijc");
    if (!pdijc)
        return E_OUTOFMEMORY;

    ComPtr<IDirectInputDeviceA> pdiDevTemp;
    HRESULT hr = Checked(GetConfig(pdiJoyCfg, nJoystickId, *pdijc, DIJC_GUIDINSTANCE),
                         "DIUtilCreateDeviceFromJoyConfig() - GetConfig() failed\n");
    if (SUCCEEDED(hr))
        hr = CreateDeviceOrFallBack(nJoystickId, pdi, pdijc->guidInstance, pdiDevTemp);
    if (FAILED(hr))
        return hr;

    hr = pdiDevTemp->QueryInterface(IID_IDirectInputDevice2A, reinterpret_cast<void**>(ppdiDevice2));
    // The new interface holds its own reference, so the first one can go whether or not the query
    // succeeded.
    pdiDevTemp.reset();
    Checked(hr, "DIUtilCreateDeviceFromJoyConfig() - QueryInterface(IDirectInputDevice2) failed\n");
    // The data format and the cooperative level can be changed only while the device is not
    // acquired, so both are set here, before any poll acquires it. The background level lets
    // polling go on when hWnd is not in front.
    if (SUCCEEDED(hr))
        hr = Checked((*ppdiDevice2)->SetDataFormat(&c_dfDIJoystick),
                     "DIUtilCreateDeviceFromJoyConfig() - SetDataFormat(Joystick) failed\n");
    if (SUCCEEDED(hr))
        hr = Checked((*ppdiDevice2)->SetCooperativeLevel(hWnd, DISCL_EXCLUSIVE | DISCL_BACKGROUND),
                     "DIUtilCreateDeviceFromJoyConfig() - SetCooperativeLevel() failed\n");
    return hr;
}

HRESULT DIUtilPollJoystick(IDirectInputDevice2A* pdiDevice2, DIJOYSTATE* pdijs)
{
    Dbg_Trace("Entry: DIUtilPollJoystick() ");
    if (!CheckInterface(pdiDevice2, "DIUtilPollJoystick() - invalid pdiDevice2\n") ||
        !CheckWritable(pdijs, sizeof *pdijs, "DIUtilPollJoystick() - invalid pdijs\n"))
        return E_POINTER;

    const HRESULT hr = PollState(pdiDevice2, pdijs);
    // Acquire answers S_FALSE for a device that was acquired already. Only S_OK, access gained
    // just now, gives a reason to read again.
    if (SUCCEEDED(hr))
        Dbg_Trace("Exit: DIUtilPollJoystick() ");
    else if (pdiDevice2->Acquire() == S_OK)
        pdiDevice2->GetDeviceState(sizeof *pdijs, pdijs);
    // The result is still that of the first read. The first poll of a new device thus reports a
    // failure even if the second read has filled *pdijs, and success shows from the next poll on.
    return Checked(hr, "DIUtilPollJoystick() - GetDeviceState() failed\n");
}

// Needs a device whose data format has the size of DIJOYSTATE2, such as c_dfDIJoystick2.
// DIUtilCreateDevice2FromJoyConfig sets the smaller c_dfDIJoystick, so the format has to be
// changed before the device is acquired.
HRESULT DIUtilPollJoystick2(IDirectInputDevice2A* pdiDevice2, DIJOYSTATE2* pdijs)
{
    Dbg_Trace("Entry: DIUtilPollJoystick2() ");
    if (!CheckInterface(pdiDevice2, "DIUtilPollJoystick2() - invalid pdiDevice2\n") ||
        !CheckWritable(pdijs, sizeof *pdijs, "DIUtilPollJoystick2() - invalid pdijs\n"))
        return E_POINTER;

    const HRESULT hr = PollState(pdiDevice2, pdijs);
    if (SUCCEEDED(hr))
        Dbg_Trace("Exit: DIUtilPollJoystick2() ");
    return Checked(hr, "DIUtilPollJoystick2() - GetDeviceState() failed\n");
}

HRESULT DIUtilGetJoystickTypeName(SHORT nJoystickId, IDirectInputJoyConfig* pdiJoyCfg, char* tszTypeName, int cch)
{
    Dbg_Trace("Entry: DIUtilGetJoystickTypeName() ");
    if (!CheckInterface(pdiJoyCfg, "DIUtilGetJoystickTypeName() - invalid pdiJoyCfg\n") ||
        !CheckText(tszTypeName, cch, "DIUtilGetJoystickTypeName() - invalid tszTypeName\n"))
        return E_POINTER;

    // From here on the caller has a terminated text, even if memory runs out.
    tszTypeName[0] = '\0';
    const auto pdijc = NewRecord<DIJOYCONFIG_DX5>("pdijc");
    if (!pdijc)
        return E_OUTOFMEMORY;

    OutputDebugStringA("-----------------");
    const HRESULT hr = GetConfig(pdiJoyCfg, nJoystickId, *pdijc, DIJC_REGHWCONFIGTYPE);
    // A failure still fills the buffer, with the error text, so a caller may display it without
    // looking at the result.
    CopyName(hr, pdijc->wszType, tszTypeName, cch);
    OutputDebugStringA("-----------------");
    Dbg_Trace("Exit: DIUtilGetJoystickTypeName() ");
    return hr;
}

HRESULT DIUtilGetJoystickDisplayName(SHORT nJoystickId, IDirectInputJoyConfig* pdiJoyCfg, char* tszDispName, int cch)
{
    Dbg_Trace("Entry: DIUtilGetJoystickDisplayName() ");
    if (!CheckInterface(pdiJoyCfg, "DIUtilGetJoystickDisplayName() - invalid pdiJoyCfg\n") ||
        !CheckText(tszDispName, cch, "DIUtilGetJoystickDisplayName() - invalid tszDispName\n"))
        return E_POINTER;

    tszDispName[0] = '\0';
    const auto pdijc = NewRecord<DIJOYCONFIG_DX5>("pdijc");
    const auto pdijti = NewRecord<DIJOYTYPEINFO_DX5>("pdijti");
    if (!pdijc || !pdijti)
        return E_OUTOFMEMORY;

    // Two steps: the configuration gives the type's name, and that name is the key to the type's
    // record. CopyName sees the result of the last step that ran, so a failure of either gives the
    // error text.
    HRESULT hr = GetConfig(pdiJoyCfg, nJoystickId, *pdijc, DIJC_REGHWCONFIGTYPE);
    if (SUCCEEDED(hr))
        hr = GetTypeInfo(pdiJoyCfg, pdijc->wszType, *pdijti, DITC_DISPLAYNAME);
    CopyName(hr, pdijti->wszDisplayName, tszDispName, cch);
    Dbg_Trace("Exit: DIUtilGetJoystickDisplayName() ");
    return hr;
}

HRESULT DIUtilGetJoystickConfigCLSID(SHORT nJoystickId, IDirectInputJoyConfig* pdiJoyCfg, CLSID* pclsid)
{
    Dbg_Trace("Entry: DIUtilGetJoystickConfigCLSID() ");
    if (!CheckInterface(pdiJoyCfg, "DIUtilGetJoystickConfigCLSID() - invalid pdiJoyCfg\n") ||
        !CheckWritable(pclsid, sizeof *pclsid, "DIUtilGetJoystickConfigCLSID() - invalid pclsid\n"))
        return E_POINTER;

    const auto pdijc = NewRecord<DIJOYCONFIG_DX5>("pdijc");
    const auto pdijti = NewRecord<DIJOYTYPEINFO_DX5>("pdijti");
    if (!pdijc || !pdijti)
        return E_OUTOFMEMORY;

    HRESULT hr = GetConfig(pdiJoyCfg, nJoystickId, *pdijc, DIJC_REGHWCONFIGTYPE);
    // If the configuration cannot be read, *pclsid keeps its old value; if only the type's record
    // fails, it is zeroed. The result tells the caller whether to use it.
    if (SUCCEEDED(hr)) {
        hr = GetTypeInfo(pdiJoyCfg, pdijc->wszType, *pdijti, DITC_CLSIDCONFIG);
        *pclsid = SUCCEEDED(hr) ? pdijti->clsidConfig : CLSID{};
    }
    Dbg_Trace("Exit: DIUtilGetJoystickConfigCLSID() ");
    return hr;
}

HRESULT DIUtilGetJoystickCallout(SHORT nJoystickId, IDirectInputJoyConfig* pdiJoyCfg, char* tszCallout, int cch)
{
    Dbg_Trace("Entry: DIUtilGetJoystickCallout() ");
    if (!CheckInterface(pdiJoyCfg, "DIUtilGetJoystickCallout() - invalid pdiJoyCfg\n") ||
        !CheckText(tszCallout, cch, "DIUtilGetJoystickCallout() - invalid tszCallout\n"))
        return E_POINTER;

    tszCallout[0] = '\0';
    const auto pdijc = NewRecord<DIJOYCONFIG_DX5>("pdijc");
    if (!pdijc)
        return E_OUTOFMEMORY;

    const HRESULT hr = GetConfig(pdiJoyCfg, nJoystickId, *pdijc, DIJC_CALLOUT);
    if (FAILED(hr)) {
        LoadStringA(g_hModule, IDS_ERROR, tszCallout, cch);
        return hr;
    }

    // A joystick without a callout of its own is no failure: it gets the default text from the
    // resources, and the result stays a success.
    if (pdijc->wszCallout[0])
        CopyText(pdijc->wszCallout, tszCallout, cch);
    else
        LoadStringA(g_hModule, IDS_DEFAULT, tszCallout, cch);
    Dbg_Trace("Exit: DIUtilGetJoystickCallout() ");
    return hr;
}
