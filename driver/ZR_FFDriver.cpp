// IDirectInputEffectDriver: checks the caller's arguments and hands each call to the device that it names.
#include "driver/ZR_FFDriver.h"

#include "driver/ZR_FF.h"
#include "driver/ZR_FFModule.h"
#include "platform/Com.h"
#include "platform/Hid.h"

namespace {

// Guards the birth and death of the driver object and every change of the device table. Reading the table needs no
// lock: a slot is marked in use only when it is complete, and stays so for as long as anyone holds the object.
SlimLock g_driverLock;
CZR_FFDriver* g_pDriver;
FFServer* g_pServers[FF_MAX_DEVICES];
std::atomic<bool> g_bInUse[FF_MAX_DEVICES];

// Runs the action on a device. A call for one that was never announced succeeds without it.
template <typename Action>
HRESULT WithDevice(DWORD dwID, Action action)
{
    if (dwID >= FF_MAX_DEVICES)
        return E_FAIL;
    if (g_bInUse[dwID])
        action(*g_pServers[dwID]);
    return S_OK;
}

HRESULT CreateDevice(DWORD dwID, const DIHIDFFINITINFO* pInfo)
{
    char szPath[MAX_PATH];
    if (!pInfo || !pInfo->pwszDeviceInterface || !NarrowHidPath(pInfo->pwszDeviceInterface, szPath) || !szPath[0])
        return E_INVALIDARG;

    // Not under the lock: the constructor asks WinMM, which may ask DirectInput, which may call this driver.
    auto pServer = TryNew<FFServer>(dwID);
    if (!pServer)
        return E_FAIL;

    const Locked lock(g_driverLock);
    if (g_bInUse[dwID]) // another thread was quicker
        return S_OK;

    pServer->SetDevicePath(szPath);
    pServer->WriteReport(0, 0);
    if (!pServer->Start())
        return E_FAIL;

    g_pServers[dwID] = pServer.release();
    g_bInUse[dwID] = true;
    return S_OK;
}

void DeleteDevices()
{
    for (DWORD dwID = 0; dwID < FF_MAX_DEVICES; ++dwID) {
        delete g_pServers[dwID]; // still in use meanwhile: should the process exit now, the pad is silenced
        g_bInUse[dwID] = false;
        g_pServers[dwID] = nullptr;
    }
}

HRESULT Download(FFServer& server, DWORD dwType, DWORD* pdwEffect, const DIEFFECT* peff, DWORD dwFlags)
{
    if (!pdwEffect || !peff)
        return E_POINTER;

    const bool bNew = *pdwEffect == 0; // a new effect takes every parameter, whatever the flags name
    if (!HasArrays(*peff, bNew ? DIEP_ALLPARAMS : dwFlags))
        return E_INVALIDARG;
    if (!(bNew ? server.AddEffect(dwType, pdwEffect, peff, dwFlags)
               : server.UpdateEffect(dwType, *pdwEffect, peff, dwFlags)))
        return E_OUTOFMEMORY;

    if (dwFlags & DIEP_START)
        server.StartEffect(*pdwEffect);
    return S_OK;
}

DWORD StateFlagsOf(FFEffectState dwState)
{
    return dwState == FFES_STOPPED ? DIGFFS_STOPPED : dwState == FFES_PAUSED ? DIGFFS_PAUSED : 0;
}

} // namespace

CZR_FFDriver::CZR_FFDriver() : m_log(kLogFolder) {}

ComPtr<CZR_FFDriver> CZR_FFDriver::GetInstance()
{
    const Locked lock(g_driverLock);
    if (g_pDriver) {
        g_pDriver->AddRef();
    } else {
        g_pDriver = new (std::nothrow) CZR_FFDriver;
        if (g_pDriver)
            InterlockedIncrement(&g_lLockCount);
    }
    return ComPtr<CZR_FFDriver>(g_pDriver);
}

void CZR_FFDriver::SilenceDevices()
{
    for (DWORD dwID = 0; dwID < FF_MAX_DEVICES; ++dwID)
        WithDevice(dwID, [](FFServer& server) { server.WriteReport(0, 0); });
}

STDMETHODIMP CZR_FFDriver::QueryInterface(REFIID riid, void** ppv)
{
    return QuerySoleInterface(this, IID_IDirectInputEffectDriver, riid, ppv);
}

STDMETHODIMP_(ULONG) CZR_FFDriver::AddRef()
{
    return InterlockedIncrement(&m_lRefCount);
}

STDMETHODIMP_(ULONG) CZR_FFDriver::Release()
{
    {
        const Locked lock(g_driverLock);
        if (const LONG lCount = InterlockedDecrement(&m_lRefCount); lCount != 0)
            return lCount;

        DeleteDevices();
        delete this;
        g_pDriver = nullptr;
    }
    InterlockedDecrement(&g_lLockCount); // last, because the DLL may be unloaded from here on
    return 0;
}

// A device that DirectInput lets go keeps its object, and one that is announced again keeps its first path.
STDMETHODIMP CZR_FFDriver::DeviceID(DWORD /*dwDirectInputVersion*/, DWORD dwExternalID, DWORD fBegin,
                                    DWORD /*dwInternalID*/, void* lpInfo)
{
    if (dwExternalID >= FF_MAX_DEVICES)
        return E_FAIL;
    if (!fBegin || g_bInUse[dwExternalID])
        return S_OK;
    return CreateDevice(dwExternalID, static_cast<const DIHIDFFINITINFO*>(lpInfo));
}

STDMETHODIMP CZR_FFDriver::GetVersions(DIDRIVERVERSIONS* pvers)
{
    if (!pvers)
        return E_POINTER;
    if (pvers->dwSize < sizeof *pvers)
        return E_INVALIDARG;

    *pvers = {.dwSize = sizeof *pvers, .dwFirmwareRevision = 3, .dwHardwareRevision = 5, .dwFFDriverVersion = 0xF1F};
    return S_OK;
}

STDMETHODIMP CZR_FFDriver::Escape(DWORD /*dwID*/, DWORD /*dwEffect*/, DIEFFESCAPE* /*pesc*/)
{
    return S_OK;
}

STDMETHODIMP CZR_FFDriver::SetGain(DWORD dwID, DWORD dwGain)
{
    return WithDevice(dwID, [=](FFServer& server) { server.SetGain(dwGain); });
}

STDMETHODIMP CZR_FFDriver::SendForceFeedbackCommand(DWORD dwID, DWORD dwCommand)
{
    return WithDevice(dwID, [=](FFServer& server) {
        if (dwCommand == DISFFC_RESET)
            server.ResetAll();
        else if (dwCommand == DISFFC_STOPALL)
            server.StopAll();
        else if (dwCommand == DISFFC_PAUSE)
            server.PauseAll();
        else if (dwCommand == DISFFC_CONTINUE)
            server.ContinueAll();
    });
}

STDMETHODIMP CZR_FFDriver::GetForceFeedbackState(DWORD dwID, DIDEVICESTATE* pds)
{
    if (dwID >= FF_MAX_DEVICES)
        return E_FAIL;
    if (!pds)
        return E_POINTER;
    if (pds->dwSize < sizeof *pds)
        return E_INVALIDARG;

    pds->dwLoad = 0;
    return WithDevice(dwID, [=](FFServer& server) { pds->dwState = StateFlagsOf(server.GetDeviceState()); });
}

STDMETHODIMP CZR_FFDriver::DownloadEffect(DWORD dwID, DWORD dwEffectType, DWORD* pdwEffect, const DIEFFECT* peff,
                                          DWORD dwFlags)
{
    if (dwID >= FF_MAX_DEVICES)
        return E_FAIL;
    return g_bInUse[dwID] ? Download(*g_pServers[dwID], dwEffectType, pdwEffect, peff, dwFlags) : S_OK;
}

STDMETHODIMP CZR_FFDriver::DestroyEffect(DWORD dwID, DWORD dwEffect)
{
    return WithDevice(dwID, [=](FFServer& server) { server.RemoveEffect(dwEffect); });
}

STDMETHODIMP CZR_FFDriver::StartEffect(DWORD dwID, DWORD dwEffect, DWORD /*dwMode*/, DWORD /*dwCount*/)
{
    return WithDevice(dwID, [=](FFServer& server) { server.StartEffect(dwEffect); });
}

STDMETHODIMP CZR_FFDriver::StopEffect(DWORD dwID, DWORD dwEffect)
{
    return WithDevice(dwID, [=](FFServer& server) { server.StopEffect(dwEffect); });
}

// A paused effect counts as playing.
STDMETHODIMP CZR_FFDriver::GetEffectStatus(DWORD dwID, DWORD dwEffect, DWORD* pdwStatus)
{
    if (pdwStatus)
        *pdwStatus = 0;
    return WithDevice(dwID, [=](FFServer& server) {
        if (pdwStatus && server.GetEffectState(dwEffect) != FFES_STOPPED)
            *pdwStatus = DIEGES_PLAYING;
    });
}
