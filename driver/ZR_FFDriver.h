#pragma once

#include "driver/base/ZR_DayLog.h"

#include <dinput.h>
#include <dinputd.h>

constexpr DWORD FF_MAX_DEVICES = 16;

// The object through which DirectInput drives the pads, from any thread. A process has one, which lives with all
// its devices until its last Release.
class CZR_FFDriver final : public IDirectInputEffectDriver {
public:
    // A reference to the one object, which is created when there is none. Null when memory has run out.
    static ComPtr<CZR_FFDriver> GetInstance();

    // For a process that exits with devices in use. Its other threads are dead, and may have died inside any lock.
    static void SilenceDevices();

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP DeviceID(DWORD dwDirectInputVersion, DWORD dwExternalID, DWORD fBegin, DWORD dwInternalID,
                          void* lpInfo) override;
    STDMETHODIMP GetVersions(DIDRIVERVERSIONS* pvers) override;
    STDMETHODIMP Escape(DWORD dwID, DWORD dwEffect, DIEFFESCAPE* pesc) override;
    STDMETHODIMP SetGain(DWORD dwID, DWORD dwGain) override;
    STDMETHODIMP SendForceFeedbackCommand(DWORD dwID, DWORD dwCommand) override;
    STDMETHODIMP GetForceFeedbackState(DWORD dwID, DIDEVICESTATE* pds) override;
    STDMETHODIMP DownloadEffect(DWORD dwID, DWORD dwEffectType, DWORD* pdwEffect, const DIEFFECT* peff,
                                DWORD dwFlags) override;
    STDMETHODIMP DestroyEffect(DWORD dwID, DWORD dwEffect) override;
    STDMETHODIMP StartEffect(DWORD dwID, DWORD dwEffect, DWORD dwMode, DWORD dwCount) override;
    STDMETHODIMP StopEffect(DWORD dwID, DWORD dwEffect) override;
    STDMETHODIMP GetEffectStatus(DWORD dwID, DWORD dwEffect, DWORD* pdwStatus) override;

private:
    CZR_FFDriver();
    ~CZR_FFDriver() = default;

    LONG m_lRefCount = 1;
    CZR_DayLog m_log;
};
