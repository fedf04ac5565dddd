#include "sheet/PAGES.h"

#include "sheet/Common.h"
#include "sheet/Dicputil.h"

namespace {

// The version whose behaviour the sheet asks for, which is older than the headers that it is built with.
constexpr DWORD kDirectInputVersion = 0x050A;

HRESULT GiveDevice(HWND hWnd, CDIGameCntrlPropSheet_X* pdiCpl, IDirectInputA* pdi, IDirectInputJoyConfig* pdiJoyCfg)
{
    if (!pdiJoyCfg)
        return Checked(E_FAIL, "No joyconfig object... cannot create device!\n");

    ComPtr<IDirectInputDevice2A> pdiDevice2;
    const HRESULT hr =
        DIUtilCreateDevice2FromJoyConfig(static_cast<SHORT>(pdiCpl->GetID()), hWnd, pdi, pdiJoyCfg, pdiDevice2.put());
    if (SUCCEEDED(hr))
        pdiCpl->SetDevice(pdiDevice2.release());
    return Checked(hr, "DIUtilCreateDevice2FromJoyConfig() failed!\n");
}

HRESULT GiveMissingObjects(HWND hWnd, CDIGameCntrlPropSheet_X* pdiCpl)
{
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
