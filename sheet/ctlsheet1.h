// The property-sheet DLL as an in-process COM server, its one class, and its debug trace.
#pragma once

#include "platform/GameControlPanel.h"
#include "platform/Lock.h"

#include <dinput.h>
#include <dinputd.h>

#include <optional>

// {A4C82F17-5E93-4B6D-9F08-2E71C5D4B3A9}
inline constexpr CLSID CLSID_GameCtrlPropSheet = {
    0xA4C82F17, 0x5E93, 0x4B6D, {0x9F, 0x08, 0x2E, 0x71, 0xC5, 0xD4, 0xB3, 0xA9}};

extern HMODULE g_hModule;

// Serialises the creation of devices. It exists from process attach to process detach.
extern std::optional<CriticalSection> g_csDInput;

// Sends up to 511 characters, formatted as by printf, to the debugger. It adds no line break.
void Dbg_Trace(const char* szFormat, ...);

// Shows the system's text for this thread's last error in a message box.
void Dbg_LastError();

// What the control panel asks for the pages to show. It also owns the DirectInput objects that the pages share;
// they find it in their page parameter, and count on the control panel to keep it alive.
class CDIGameCntrlPropSheet_X final : public IDIGameCntrlPropSheet {
public:
    CDIGameCntrlPropSheet_X();

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP GetSheetInfo(DIGCSHEETINFO** ppSheetInfo) override;
    STDMETHODIMP GetPageInfo(DIGCPAGEINFO** ppPageInfo) override;
    STDMETHODIMP SetID(USHORT nID) override;
    STDMETHODIMP_(USHORT) GetID() override;

    // A Set takes over the caller's reference, and is for a sheet that has no such object yet. A Get only lends.
    virtual STDMETHODIMP Initialize();
    virtual STDMETHODIMP SetDevice(IDirectInputDevice2A* pdiDevice2);
    virtual STDMETHODIMP GetDevice(IDirectInputDevice2A** ppdiDevice2);
    virtual STDMETHODIMP SetJoyConfig(IDirectInputJoyConfig* pdiJoyCfg);
    virtual STDMETHODIMP GetJoyConfig(IDirectInputJoyConfig** ppdiJoyCfg);

private:
    ~CDIGameCntrlPropSheet_X();

    LONG m_nRefCount = 0;
    USHORT m_nID = 0xFFFF;
    DIGCSHEETINFO m_digcSheetInfo = {};
    LocalPtr<DIGCPAGEINFO> m_pdigcPageInfo;
    LocalPtr<WCHAR> m_wszSheetCaption;
    IDirectInputDevice2A* m_pdiDevice2 = nullptr;
    IDirectInputJoyConfig* m_pdiJoyCfg = nullptr;
};

extern "C" BOOL WINAPI DllMain(HINSTANCE hModule, DWORD dwReason, void* pvReserved);
