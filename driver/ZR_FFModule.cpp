#include "driver/ZR_FFModule.h"

#include "driver/Registry.h"
#include "driver/ZR_FFDriver.h"
#include "platform/Com.h"

#include <olectl.h>

LONG g_lLockCount;

namespace {

// The one class factory. It has no count of its own: its references are the module's.
class CZR_FFFactory final : public IClassFactory {
public:
    static ComPtr<CZR_FFFactory> GetInstance();

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override;
    STDMETHODIMP LockServer(BOOL fLock) override;
};

HMODULE g_hModule;
SlimLock g_factoryLock; // guards the birth and death of the factory
CZR_FFFactory* g_pFactory;

ComPtr<CZR_FFFactory> CZR_FFFactory::GetInstance()
{
    const Locked lock(g_factoryLock);
    if (!g_pFactory)
        g_pFactory = new (std::nothrow) CZR_FFFactory;
    if (g_pFactory)
        g_pFactory->AddRef();
    return ComPtr<CZR_FFFactory>(g_pFactory);
}

STDMETHODIMP CZR_FFFactory::QueryInterface(REFIID riid, void** ppv)
{
    return QuerySoleInterface(this, IID_IClassFactory, riid, ppv);
}

STDMETHODIMP_(ULONG) CZR_FFFactory::AddRef()
{
    return InterlockedIncrement(&g_lLockCount);
}

// Balanced use leaves the factory for the next caller. Only a release too many deletes it.
STDMETHODIMP_(ULONG) CZR_FFFactory::Release()
{
    const Locked lock(g_factoryLock);
    if (g_lLockCount != 0)
        return InterlockedDecrement(&g_lLockCount);

    delete std::exchange(g_pFactory, nullptr);
    return 0;
}

STDMETHODIMP CZR_FFFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;

    *ppv = nullptr;
    if (pUnkOuter)
        return CLASS_E_NOAGGREGATION;

    const auto pDriver = CZR_FFDriver::GetInstance();
    return pDriver ? pDriver->QueryInterface(riid, ppv) : E_OUTOFMEMORY;
}

STDMETHODIMP CZR_FFFactory::LockServer(BOOL fLock)
{
    if (fLock)
        AddRef();
    else
        Release();
    return S_OK;
}

void OnProcessAttach(HMODULE hModule)
{
    g_hModule = hModule;
    g_pLog = new (std::nothrow) CZR_DayLog(kLogFolder);
    g_pErrLog = new (std::nothrow) CZR_DayLog("c:\\FF\\Log\\Err");
}

void OnProcessDetach(bool bProcessExiting)
{
    if (bProcessExiting)
        CZR_FFDriver::SilenceDevices();
    else
        delete std::exchange(g_pFactory, nullptr);
    delete g_pErrLog;
    delete g_pLog;
}

} // namespace

int GuidToText(char (&szText)[39], REFGUID guid)
{
    const BYTE* b = guid.Data4;
    return wsprintfA(szText, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2, guid.Data3,
                     b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
}

BOOL WINAPI DllMain(HINSTANCE hModule, DWORD dwReason, void* pvReserved)
{
    if (dwReason == DLL_PROCESS_ATTACH)
        OnProcessAttach(hModule);
    else if (dwReason == DLL_PROCESS_DETACH)
        OnProcessDetach(pvReserved != nullptr);
    return TRUE;
}

// Any class id gets the factory, so an installation may register the DLL under one of its own.
STDAPI DllGetClassObject(REFCLSID /*rclsid*/, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;

    *ppv = nullptr;
    const auto pFactory = CZR_FFFactory::GetInstance();
    return pFactory ? pFactory->QueryInterface(riid, ppv) : E_OUTOFMEMORY;
}

STDAPI DllCanUnloadNow()
{
    return g_lLockCount == 0 ? S_OK : S_FALSE;
}

STDAPI DllRegisterServer()
{
    char szModulePath[MAX_PATH];
    const ClassKey key(CLSID_FFEffectDriver);
    const bool bRegistered = GetModulePath(g_hModule, szModulePath) && SetKeyAndValue(key.szPath) &&
                             SetInProcServer(key, szModulePath, "Both");
    return bRegistered ? S_OK : SELFREG_E_CLASS;
}

STDAPI DllUnregisterServer()
{
    const ClassKey key(CLSID_FFEffectDriver);
    OutputDebugStringA("kestrovane: ");
    OutputDebugStringA(key.szPath);
    OutputDebugStringA("\n");

    // A key that still has a subkey cannot be deleted.
    char szServerKey[MAX_PATH];
    wsprintfA(szServerKey, "%s\\%s", key.szPath, kServerSubkey);
    const bool bGone = IsKeyGone(RegDeleteKeyA(HKEY_CLASSES_ROOT, szServerKey)) &&
                       IsKeyGone(RegDeleteKeyA(HKEY_CLASSES_ROOT, key.szPath));
    return bGone ? S_OK : SELFREG_E_CLASS;
}
