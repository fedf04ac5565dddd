/*
 * Supplies the property sheet with its DirectInput objects, and writes what a device has and
 * reports into dialog controls. InitDInput creates the missing objects under a lock and hands them
 * to the sheet object. The list routines run an enumeration whose callback fills a large record,
 * and only then copy the names into a list box. DisplayJoystickState shows a polled state and
 * remembers the last button between calls. Numbers pass through the shared buffer lptszBuf, whose
 * text one step leaves for the next, so the order of those steps matters.
 */
#include "sheet/PAGES.h"

#include "sheet/Button.h"
#include "sheet/Common.h"
#include "sheet/Dicputil.h"
#include "sheet/Tolvpage_test.h"
#include "sheet/res/resource.h"

#include <algorithm>

namespace {

// The version whose behaviour the sheet asks for, which is older than the headers that it is built with.
constexpr DWORD kDirectInputVersion = 0x050A;

HRESULT GiveDevice(HWND hWnd, CDIGameCntrlPropSheet_X* pdiCpl, IDirectInputA* pdi, IDirectInputJoyConfig* pdiJoyCfg)
{
    if (!pdiJoyCfg)
        return Checked(E_FAIL, "No joyconfig object... cannot create device!\n");

    // The create helper can leave a device here even when it fails, and the ComPtr releases it
    // then. After a success, release() passes the reference on to the sheet object.
    ComPtr<IDirectInputDevice2A> pdiDevice2;
    const HRESULT hr =
        DIUtilCreateDevice2FromJoyConfig(static_cast<SHORT>(pdiCpl->GetID()), hWnd, pdi, pdiJoyCfg, pdiDevice2.put());
    if (SUCCEEDED(hr))
        pdiCpl->SetDevice(pdiDevice2.release());
    return Checked(hr, "DIUtilCreateDevice2FromJoyConfig() failed!\n");
}

HRESULT GiveMissingObjects(HWND hWnd, CDIGameCntrlPropSheet_X* pdiCpl)
{
    // Held from the look at what is there until the new objects are stored, so that two callers
    // cannot both find the device missing and each create one.
    const Locked lock(*g_csDInput);
    if (!CheckWritable(pdiCpl, sizeof *pdiCpl, "InitDInput() - bogus pointer!\n"))
        return E_POINTER;

    IDirectInputDevice2A* pdiDevice2 = nullptr;
    IDirectInputJoyConfig* pdiJoyCfg = nullptr;
    pdiCpl->GetDevice(&pdiDevice2);
    pdiCpl->GetJoyConfig(&pdiJoyCfg);
    if (pdiDevice2 && pdiJoyCfg)
        return S_FALSE;

    ComPtr<IDirectInputA> pdi;
    HRESULT hr = DirectInputCreateA(g_hModule, kDirectInputVersion, pdi.put(), nullptr);
    if (FAILED(hr))
        return Checked(hr, "DirectInputCreate() failed!\n");

    if (!pdiJoyCfg) {
        hr = pdi->QueryInterface(IID_IDirectInputJoyConfig, reinterpret_cast<void**>(&pdiJoyCfg));
        if (FAILED(hr))
            return Checked(hr, "Unable to create joyconfig!\n");
        // Stored before the device is tried, so it remains with the sheet object if GiveDevice
        // fails, and a later call has only the device left to make.
        pdiCpl->SetJoyConfig(pdiJoyCfg);
    }
    return pdiDevice2 ? S_FALSE : GiveDevice(hWnd, pdiCpl, pdi.get(), pdiJoyCfg);
}

} // namespace

HRESULT InitDInput(HWND hWnd, CDIGameCntrlPropSheet_X* pdiCpl)
{
    Dbg_Trace("Entry: InitDInput() ");
    const HRESULT hr = GiveMissingObjects(hWnd, pdiCpl);
    Dbg_Trace("Exit: InitDInput() ");
    return hr;
}

// ---- The lists of objects and effects

namespace {

constexpr int MAX_LIST_ENTRIES = 1024;

// One index across the arrays is one object. With 260 bytes of name and 24 other bytes for each of
// 1024 entries, a record takes about 284 KB, a lot for a stack. Nothing here sets nCount, so it
// has to be 0 when NewRecord returns.
struct DeviceObjectList {
    int nCount;
    GUID rgguidType[MAX_LIST_ENTRIES];
    DWORD rgdwOfs[MAX_LIST_ENTRIES];
    DWORD rgdwType[MAX_LIST_ENTRIES];
    char rgszName[MAX_LIST_ENTRIES][MAX_PATH];
};

struct EffectList {
    int nCount;
    GUID rgguid[MAX_LIST_ENTRIES];
    DWORD rgdwEffType[MAX_LIST_ENTRIES];
    DWORD rgdwStaticParams[MAX_LIST_ENTRIES];
    DWORD rgdwDynamicParams[MAX_LIST_ENTRIES];
    char rgszName[MAX_LIST_ENTRIES][MAX_PATH];
};

// Completes the entry that is being filled, and tells the enumeration whether there is room for another.
template <typename List>
BOOL NameEntry(List& list, const char* szName)
{
    // A name is cut to 259 characters. nCount goes up last, after the callback has filled the
    // other arrays at the same index. Filling entry 1023 makes it 1024 and stops the enumeration,
    // before an entry past the arrays is written.
    lstrcpynA(list.rgszName[list.nCount], szName, MAX_PATH);
    return ++list.nCount < MAX_LIST_ENTRIES ? DIENUM_CONTINUE : DIENUM_STOP;
}

BOOL CALLBACK EnumDeviceObjectsProc(const DIDEVICEOBJECTINSTANCEA* pdidoi, void* pv)
{
    if (!CheckReadable(pdidoi, sizeof *pdidoi, "EnumDeviceObjectsProc() - invalid pdidoi!\n") ||
        !CheckWritable(pv, 1, "EnumDeviceObjectsProc() - invalid pv!\n"))
        return E_POINTER;

    Dbg_Trace("Entry: EnumDeviceObjectsProc() ");
    auto& list = *static_cast<DeviceObjectList*>(pv);
    list.rgguidType[list.nCount] = pdidoi->guidType;
    list.rgdwOfs[list.nCount] = pdidoi->dwOfs;
    list.rgdwType[list.nCount] = pdidoi->dwType;
    return NameEntry(list, pdidoi->tszName);
}

BOOL CALLBACK EnumEffectsProc(const DIEFFECTINFOA* pei, void* pv)
{
    if (!CheckReadable(pei, sizeof *pei, "EnumEffectsProc() - invalid pei!\n") ||
        !CheckWritable(pv, 1, "EnumEffectsProc() - invalid pv!\n"))
        return E_POINTER;

    auto& list = *static_cast<EffectList*>(pv);
    list.rgguid[list.nCount] = pei->guid;
    list.rgdwEffType[list.nCount] = pei->dwEffType;
    list.rgdwStaticParams[list.nCount] = pei->dwStaticParams;
    list.rgdwDynamicParams[list.nCount] = pei->dwDynamicParams;
    return NameEntry(list, pei->tszName);
}

void AddLine(HWND hDlg, int idList, const char* szLine)
{
    SendDlgItemMessageA(hDlg, idList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szLine));
}

template <typename List>
void AddNamesLastFirst(HWND hDlg, int idList, const List& list)
{
    // Takes 3 entries as 2, 1, 0, and does nothing for an empty list. The lines join whatever the
    // list box already holds.
    for (int n = list.nCount; n-- > 0;)
        AddLine(hDlg, idList, list.rgszName[n]);
}

void ShowNumber(HWND hDlg, int idControl, DWORD dwValue)
{
    // The DWORD is printed as signed, so a negative axis value keeps its sign and a hat's
    // 0xFFFFFFFF shows as -1. The text stays in lptszBuf after the call, which
    // DisplayJoystickState relies on.
    wsprintfA(lptszBuf, "%d", dwValue);
    SetDlgItemTextA(hDlg, idControl, lptszBuf);
}

HRESULT GetCapabilities(IDirectInputDevice2A* pdiDevice2, DIDEVCAPS& didc)
{
    didc.dwSize = sizeof didc;
    return pdiDevice2->GetCapabilities(&didc);
}

// What the three lists of objects differ in.
struct ObjectKind {
    DWORD DIDEVCAPS::*pdwCount;
    DWORD dwFilter;
    const char* szCapsName;
    const char* szEnumFailed;
};

HRESULT DisplayObjectList(HWND hDlg, int idCount, int idList, IDirectInputDevice2A* pdiDevice2, const ObjectKind& kind)
{
    const auto pdidc = NewRecord<DIDEVCAPS>(kind.szCapsName);
    if (!pdidc)
        return E_OUTOFMEMORY;

    // The count comes from the capabilities and the names from the enumeration, so a count that
    // cannot be read is blanked and the names are still listed.
    if (SUCCEEDED(GetCapabilities(pdiDevice2, *pdidc)))
        ShowNumber(hDlg, idCount, *pdidc.*kind.pdwCount);
    else
        SetDlgItemTextA(hDlg, idCount, "");

    const auto poi = NewRecord<DeviceObjectList>("poi");
    if (!poi)
        return E_OUTOFMEMORY;

    const HRESULT hr = pdiDevice2->EnumObjects(EnumDeviceObjectsProc, poi.get(), kind.dwFilter);
    if (SUCCEEDED(hr))
        AddNamesLastFirst(hDlg, idList, *poi);
    return Checked(hr, kind.szEnumFailed);
}

} // namespace

HRESULT DisplayAxisList(HWND hDlg, int idCount, int idList, IDirectInputDevice2A* pdiDevice2)
{
    if (!CheckInterface(pdiDevice2, "DisplayAxisList() - invalid pdiDevice2!\n"))
        return E_POINTER;

    Dbg_Trace("Entry: DisplayAxisList() ");
    return DisplayObjectList(hDlg, idCount, idList, pdiDevice2,
                             {&DIDEVCAPS::dwAxes, DIDFT_AXIS, "lpdidc", "DisplayAxisList() - EnumObjects() failed!\n"});
}

HRESULT DisplayButtonList(HWND hDlg, int idCount, int idList, IDirectInputDevice2A* pdiDevice2)
{
    if (!CheckInterface(pdiDevice2, "DisplayButtonList() - invalid pdiDevice2!\n"))
        return E_POINTER;

    return DisplayObjectList(
        hDlg, idCount, idList, pdiDevice2,
        {&DIDEVCAPS::dwButtons, DIDFT_BUTTON, "pdidc", "DisplayButtonList() - EnumObjects() failed!\n"});
}

HRESULT DisplayPOVList(HWND hDlg, int idCount, int idList, IDirectInputDevice2A* pdiDevice2)
{
    if (!CheckInterface(pdiDevice2, "DisplayPOVList() - invalid pdiDevice2!\n"))
        return E_POINTER;

    return DisplayObjectList(hDlg, idCount, idList, pdiDevice2,
                             {&DIDEVCAPS::dwPOVs, DIDFT_POV, "pdidc", "DisplayPOVList() - EnumObjects() failed!\n"});
}

HRESULT DisplayEffectList(HWND hDlg, IDirectInputDevice2A* pdiDevice2)
{
    if (!CheckInterface(pdiDevice2, "DisplayEffectList() - invalid pdiDevice2!\n"))
        return E_POINTER;

    const auto pdidc = NewRecord<DIDEVCAPS>("pdidc");
    if (!pdidc)
        return E_OUTOFMEMORY;
    // Unlike the object lists, this one ends when the capabilities fail, since the flag that
    // decides whether to enumerate is among them.
    if (const HRESULT hr = GetCapabilities(pdiDevice2, *pdidc); FAILED(hr))
        return Checked(hr, "DisplayEffectList() - GetCapabilities() failed!\n");

    if (!(pdidc->dwFlags & DIDC_FORCEFEEDBACK)) {
        LoadStringA(g_hModule, IDS_NOFORCEFEEDBACK, lptszBuf, sizeof lptszBuf);
        AddLine(hDlg, IDC_EFFECT_LIST, lptszBuf);
        return S_FALSE;
    }

    const auto pel = NewRecord<EffectList>("pel");
    if (!pel)
        return E_OUTOFMEMORY;

    const HRESULT hr = pdiDevice2->EnumEffects(EnumEffectsProc, pel.get(), DIEFT_ALL);
    if (SUCCEEDED(hr))
        AddNamesLastFirst(hDlg, IDC_EFFECT_LIST, *pel);
    return Checked(hr, "DisplayEffectList() - EnumEffects() failed!\n");
}

// ---- The raw state

namespace {

// Lies outside the 32 buttons of a DIJOYSTATE, so it must be tested for before it is used as an
// index.
constexpr BYTE kNoButtonYet = 123;

// The button that was last shown as pressed.
BYTE g_nLastButton = kNoButtonYet;

// Leaves the button's index in lptszBuf, or nothing.
void ShowLowestButton(HWND hDlg, const DIJOYSTATE& dijs)
{
    // The number loop has left the last hat's value in the buffer. Without this, that value would
    // appear in IDC_PRESSED_TEXT when no button is down.
    lptszBuf[0] = '\0';
    if (g_nLastButton != kNoButtonYet && !IsPressed(dijs.rgbButtons[g_nLastButton])) {
        SetDlgItemTextA(hDlg, IDC_BTN1, lptszBuf);
        SetButtonState(hDlg, g_nLastButton, FALSE);
    }

    // Runs after the released button was cleared, so one call is enough for a change: with 3 and 5
    // held it shows 3, and when 3 goes up, 3 is switched off and 5 is shown.
    if (const BYTE* pPressed = std::ranges::find_if(dijs.rgbButtons, IsPressed);
        pPressed != std::end(dijs.rgbButtons)) {
        g_nLastButton = static_cast<BYTE>(pPressed - dijs.rgbButtons);
        ShowNumber(hDlg, IDC_BTN1, g_nLastButton);
        SetButtonState(hDlg, g_nLastButton, TRUE);
    }
}

} // namespace

HRESULT DisplayJoystickState(HWND hDlg, const DIJOYSTATE* pdijs)
{
    Dbg_Trace("Entry: DisplayJoystickState() ");
    if (!CheckReadable(pdijs, sizeof *pdijs, "DisplayJoystickState() - invalid pdijs!\n"))
        return E_POINTER;

    // The record begins with six axes, two sliders and four hats.
    DWORD rgdwValues[12];
    // These twelve fields of 4 bytes, 48 in all, lie ahead of the buttons in DIJOYSTATE. The
    // controls that show them need consecutive ids in the same order.
    CopyMemory(rgdwValues, pdijs, sizeof rgdwValues);
    int idControl = IDC_FIRST_VALUE;
    for (const DWORD dwValue : rgdwValues)
        ShowNumber(hDlg, idControl++, dwValue);

    ShowLowestButton(hDlg, *pdijs);
    SetDlgItemTextA(hDlg, IDC_PRESSED_TEXT, lptszBuf);
    Dbg_Trace("Exit: DisplayJoystickState() lptszBuf = (%s)", lptszBuf);
    return S_OK;
}
