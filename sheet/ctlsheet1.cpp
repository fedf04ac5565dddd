#include "sheet/ctlsheet1.h"

#include "driver/Registry.h"
#include "platform/Com.h"
#include "platform/Hid.h"
#include "sheet/Button.h"
#include "sheet/Common.h"
#include "sheet/Ctrls.h"
#include "sheet/InterfaceList.h"
#include "sheet/Tolvpage_stick.h"
#include "sheet/Tolvpage_test.h"
#include "sheet/res/resource.h"

#include <olectl.h>
#include <shlwapi.h>

#include <array>
#include <cstdarg>
#include <cstdio>

HMODULE g_hModule;
std::optional<CriticalSection> g_csDInput;

namespace {

// What keeps the DLL loaded: its class factories, its sheet objects and the server locks.
LONG g_nDllRefCount;

SlimLock g_traceLock;
char g_szTraceBuf[512];

} // namespace

// ---- The debug trace

void Dbg_Trace(const char* szFormat, ...)
{
    const Locked lock(g_traceLock);
    va_list args;
    va_start(args, szFormat);
    std::vsnprintf(g_szTraceBuf, sizeof g_szTraceBuf, szFormat, args);
    va_end(args);
    OutputDebugStringA(g_szTraceBuf);
}

void Dbg_LastError()
{
    LocalPtr<char> pszText;
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                       nullptr, GetLastError(), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                       reinterpret_cast<char*>(pszText.put()), 0, nullptr))
        MessageBoxA(nullptr, pszText.get(), "Error", MB_OK | MB_ICONINFORMATION);
}

// ---- The sheet object

namespace {

struct PageEntry {
    LPWSTR lpwszTemplate;
    DLGPROC fpPageProc;
};

constexpr USHORT NUM_PAGES = 2;

const PageEntry g_PageTable[NUM_PAGES] = {
    {MAKEINTRESOURCEW(IDD_TESTPAGE), Tolv_Page1_DlgProc},
    {MAKEINTRESOURCEW(IDD_EFFECTPAGE), Tolv_Page2_DlgProc},
};

DIGCPAGEINFO PageInfoOf(const PageEntry& entry, CDIGameCntrlPropSheet_X* pdiCpl)
{
    return {.dwSize = sizeof(DIGCPAGEINFO),
            .lpwszPageTitle = nullptr, // the template's caption serves
            .fpPageProc = entry.fpPageProc,
            .fProcFlag = FALSE,
            .fpPrePostProc = nullptr,
            .fIconFlag = TRUE,
            .lpwszPageIcon = MAKEINTRESOURCEW(IDI_PAGEICON),
            .lpwszTemplate = entry.lpwszTemplate,
            .lParam = reinterpret_cast<LPARAM>(pdiCpl),
            .hInstance = g_hModule};
}

// Names the HID interfaces to the debugger, up to the first that has one of two other identities than the pad's.
// Nothing depends on what it finds.
void ScanHidInterfaces()
{
    const InterfaceList list(HidInterfaceClass());
    for (DWORD dwIndex = 0; const InterfacePath path = list.PathAt(dwIndex); ++dwIndex) {
        OutputDebugStringA("HookDLL: ");
        OutputDebugStringA(path.get());
        OutputDebugStringA("\n");

        const UniqueHandle device = OpenHidPath(path.get(), 0);
        HIDD_ATTRIBUTES attributes;
        if (device && GetHidAttributes(device.get(), attributes) && attributes.VendorID == 0x0D4C &&
            (attributes.ProductID == 0x0110 || attributes.ProductID == 0x0111))
            return;
    }
}

template <typename T>
LocalPtr<T> AllocateLocal(size_t cItems)
{
    return LocalPtr<T>(static_cast<T*>(LocalAlloc(LPTR, cItems * sizeof(T))));
}

template <typename T>
HRESULT Lend(T* p, T** ppOut)
{
    if (!ppOut)
        return E_POINTER;
    *ppOut = p;
    return S_OK;
}

template <typename Interface>
void UnacquireAndRelease(Interface*& p)
{
    if (const ComPtr<Interface> pOwned{std::exchange(p, nullptr)})
        pOwned->Unacquire();
}

} // namespace

CDIGameCntrlPropSheet_X::CDIGameCntrlPropSheet_X()
{
    Dbg_Trace("CDIGameCntrlPropSheet_X::CDIGameCntrlPropSheet_X()");
    AddRef();
    InterlockedIncrement(&g_nDllRefCount);

    // These fail for every object but the first, since the classes stay registered.
    RegisterButtonClass();
    RegisterPOVClass();
    RegisterAxesClass();
}

CDIGameCntrlPropSheet_X::~CDIGameCntrlPropSheet_X()
{
    Dbg_Trace("CDIGameCntrlPropSheet_X::~CDIGameCntrlPropSheet_X()");
    m_pdigcPageInfo.reset();
    m_wszSheetCaption.reset();
    UnacquireAndRelease(m_pdiDevice2);
    UnacquireAndRelease(m_pdiJoyCfg);
    InterlockedDecrement(&g_nDllRefCount);
}

STDMETHODIMP CDIGameCntrlPropSheet_X::QueryInterface(REFIID riid, void** ppv)
{
    Dbg_Trace("CDIGameCntrlPropSheet_X::QueryInterface()");
    return QuerySoleInterface(this, IID_IDIGameCntrlPropSheet, riid, ppv);
}

STDMETHODIMP_(ULONG) CDIGameCntrlPropSheet_X::AddRef()
{
    Dbg_Trace("CDIGameCntrlPropSheet_X::AddRef()");
    return InterlockedIncrement(&m_nRefCount);
}

STDMETHODIMP_(ULONG) CDIGameCntrlPropSheet_X::Release()
{
    Dbg_Trace("CDIGameCntrlPropSheet_X::Release()");
    const LONG nCount = InterlockedDecrement(&m_nRefCount);
    if (nCount == 0)
        delete this;
    return nCount;
}

STDMETHODIMP CDIGameCntrlPropSheet_X::GetSheetInfo(DIGCSHEETINFO** ppSheetInfo)
{
    Dbg_Trace("CDIGameCntrlPropSheet_X::GetSheetInfo()");
    return Lend(&m_digcSheetInfo, ppSheetInfo);
}

STDMETHODIMP CDIGameCntrlPropSheet_X::GetPageInfo(DIGCPAGEINFO** ppPageInfo)
{
    Dbg_Trace("CDIGameCntrlPropSheet_X::GetPageInfo()");
    return Lend(m_pdigcPageInfo.get(), ppPageInfo);
}

STDMETHODIMP CDIGameCntrlPropSheet_X::SetID(USHORT nID)
{
    Dbg_Trace("CDIGameCntrlPropSheet_X::SetID(). nID=%d", nID);
    m_nID = nID;
    return S_OK;
}

STDMETHODIMP_(USHORT) CDIGameCntrlPropSheet_X::GetID()
{
    return m_nID;
}

STDMETHODIMP CDIGameCntrlPropSheet_X::Initialize()
{
    Dbg_Trace("CDIGameCntrlPropSheet_X::Initialize()");
    m_pdigcPageInfo = AllocateLocal<DIGCPAGEINFO>(NUM_PAGES);
    if (!m_pdigcPageInfo)
        return Checked(E_OUTOFMEMORY, "Unable to allocate m_pdigcPageInfo\n");
    m_wszSheetCaption = AllocateLocal<WCHAR>(MAX_PATH);
    if (!m_wszSheetCaption)
        return Checked(E_OUTOFMEMORY, "Unable to allocate m_wszSheetCaption\n");

    for (USHORT nPage = 0; nPage < NUM_PAGES; ++nPage)
        m_pdigcPageInfo.get()[nPage] = PageInfoOf(g_PageTable[nPage], this);
    m_digcSheetInfo = {.dwSize = sizeof m_digcSheetInfo,
                       .nNumPages = NUM_PAGES,
                       .lpwszSheetCaption = m_wszSheetCaption.get(),
                       .fSheetIconFlag = TRUE,
                       .lpwszSheetIcon = const_cast<LPWSTR>(L"IDI_WINFLAG")};

    const auto ptszBuf = NewRecord<std::array<char, 64>>("ptszBuf");
    ScanHidInterfaces();
    if (ptszBuf) { // a sheet without a caption is still a sheet
        const int cch = LoadStringA(g_hModule, IDS_SHEETCAPTION, ptszBuf->data(), static_cast<int>(ptszBuf->size()));
        MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, ptszBuf->data(), cch, m_wszSheetCaption.get(), MAX_PATH);
    }
    return S_OK;
}

STDMETHODIMP CDIGameCntrlPropSheet_X::SetDevice(IDirectInputDevice2A* pdiDevice2)
{
    Dbg_Trace("CDIGameCntrlPropSheet_X::SetDevice()");
    m_pdiDevice2 = pdiDevice2;
    return S_OK;
}

STDMETHODIMP CDIGameCntrlPropSheet_X::GetDevice(IDirectInputDevice2A** ppdiDevice2)
{
    Dbg_Trace("CDIGameCntrlPropSheet_X::GetDevice()");
    return Lend(m_pdiDevice2, ppdiDevice2);
}

STDMETHODIMP CDIGameCntrlPropSheet_X::SetJoyConfig(IDirectInputJoyConfig* pdiJoyCfg)
{
    Dbg_Trace("CDIGameCntrlPropSheet_X::SetJoyConfig()");
    m_pdiJoyCfg = pdiJoyCfg;
    return S_OK;
}

STDMETHODIMP CDIGameCntrlPropSheet_X::GetJoyConfig(IDirectInputJoyConfig** ppdiJoyCfg)
{
    Dbg_Trace("CDIGameCntrlPropSheet_X::GetJoyConfig()");
    return Lend(m_pdiJoyCfg, ppdiJoyCfg);
}

// ---- The class factory

namespace {

class CServerClassFactory final : public IClassFactory {
public:
    CServerClassFactory();

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override;
    STDMETHODIMP LockServer(BOOL fLock) override;

private:
    ~CServerClassFactory();

    LONG m_nRefCount = 1;
};

CServerClassFactory::CServerClassFactory()
{
    Dbg_Trace("CServerClassFactory::CServerClassFactory()");
    InterlockedIncrement(&g_nDllRefCount);
}

CServerClassFactory::~CServerClassFactory()
{
    Dbg_Trace("CServerClassFactory::~CServerClassFactory()");
    InterlockedDecrement(&g_nDllRefCount);
}

STDMETHODIMP CServerClassFactory::QueryInterface(REFIID riid, void** ppv)
{
    Dbg_Trace("CServerClassFactory::QueryInterface()");
    return QuerySoleInterface(this, IID_IClassFactory, riid, ppv);
}

STDMETHODIMP_(ULONG) CServerClassFactory::AddRef()
{
    return InterlockedIncrement(&m_nRefCount);
}

STDMETHODIMP_(ULONG) CServerClassFactory::Release()
{
    Dbg_Trace("CServerClassFactory::Release()");
    const LONG nCount = InterlockedDecrement(&m_nRefCount);
    if (nCount == 0)
        delete this;
    return nCount;
}

STDMETHODIMP CServerClassFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv)
{
    Dbg_Trace("Entry: CServerClassFactory::CreateInstance()");
    if (!ppv)
        return E_POINTER;

    *ppv = nullptr;
    if (pUnkOuter)
        return CLASS_E_NOAGGREGATION;

    ComPtr<CDIGameCntrlPropSheet_X> pdiCpl(new (std::nothrow) CDIGameCntrlPropSheet_X);
    if (!pdiCpl)
        return E_OUTOFMEMORY;

    HRESULT hr = Checked(pdiCpl->Initialize(), "Property sheet object initialization failed\n");
    if (FAILED(hr))
        return hr;

    hr = pdiCpl->QueryInterface(riid, ppv);
    pdiCpl.reset();
    Dbg_Trace("Exit: CServerClassFactory::CreateInstance()");
    return hr;
}

STDMETHODIMP CServerClassFactory::LockServer(BOOL fLock)
{
    Dbg_Trace("CServerClassFactory::LockServer()");
    if (fLock)
        InterlockedIncrement(&g_nDllRefCount);
    else
        InterlockedDecrement(&g_nDllRefCount);
    return S_OK;
}

} // namespace

// ---- The entry points

namespace {

HRESULT RefuseClassObject(HRESULT hr, const char* szTrace)
{
    Dbg_Trace("%s", szTrace);
    return hr;
}

// Older systems know only the short form of the record.
bool GetWindowsVersion(OSVERSIONINFOEXA& version, DWORD cbRecord)
{
    version.dwOSVersionInfoSize = cbRecord;
    return GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&version));
}

BOOL IsWin2000OrLater()
{
    OSVERSIONINFOEXA version = {};
    if (!GetWindowsVersion(version, sizeof(OSVERSIONINFOEXA)) && !GetWindowsVersion(version, sizeof(OSVERSIONINFOA)))
        return FALSE;
    if (version.dwPlatformId != VER_PLATFORM_WIN32_NT || version.dwMajorVersion < 5)
        return FALSE;

    Dbg_Trace("Microsoft Windows 2000 or XP.");
    return TRUE;
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE hModule, DWORD dwReason, void* /*pvReserved*/)
{
    if (dwReason == DLL_PROCESS_ATTACH) {
        Dbg_Trace("DllMain() DLL_PROCESS_ATTACH. ANSI");
        g_hModule = hModule;
        g_csDInput.emplace();
    } else if (dwReason == DLL_PROCESS_DETACH) {
        Dbg_Trace("DllMain() DLL_PROCESS_DETACH");
        g_csDInput.reset();
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    Dbg_Trace("Entry: DllGetClassObject()");
    if (!ppv)
        return RefuseClassObject(E_POINTER, "Exit: DllGetClassObject() E_POINTER");

    *ppv = nullptr;
    if (rclsid != CLSID_GameCtrlPropSheet)
        return RefuseClassObject(CLASS_E_CLASSNOTAVAILABLE, "Exit: DllGetClassObject() CLASS_E_CLASSNOTAVAILABLE");
    if (riid != IID_IClassFactory)
        return RefuseClassObject(E_NOINTERFACE, "Exit: DllGetClassObject() E_NOINTERFACE");

    ComPtr<CServerClassFactory> pFactory(new (std::nothrow) CServerClassFactory);
    if (!pFactory)
        return RefuseClassObject(E_OUTOFMEMORY, "Exit: DllGetClassObject() E_OUTOFMEMORY");

    const HRESULT hr = pFactory->QueryInterface(riid, ppv);
    pFactory.reset();
    Dbg_Trace("Exit: DllGetClassObject() normally.");
    return hr;
}

STDAPI DllCanUnloadNow()
{
    Dbg_Trace("DllCanUnloadNow()");
    return g_nDllRefCount == 0 ? S_OK : S_FALSE;
}

STDAPI DllRegisterServer()
{
    char szModulePath[MAX_PATH];
    if (!GetModulePath(g_hModule, szModulePath))
        return SELFREG_E_CLASS;

    const ClassKey key(CLSID_GameCtrlPropSheet);
    Dbg_Trace("DllRegisterServer() szCLSID=%s\n", key.szPath);
    Dbg_Trace("DllRegisterServer() szModulePath=%s\n", szModulePath);

    const bool bRegistered = SetKeyAndValue(key.szPath) &&
                             SetKeyAndValue(key.szPath, "InProcHandler32", nullptr, "gchand.dll") &&
                             SetInProcServer(key, szModulePath, "Apartment");
    return bRegistered ? S_OK : SELFREG_E_CLASS;
}

STDAPI DllUnregisterServer()
{
    const ClassKey key(CLSID_GameCtrlPropSheet);
    Dbg_Trace("DllUnregisterServer() szCLSID=%s\n", key.szPath);

    // On Windows 9x, RegDeleteKey takes the subkeys along by itself.
    const LSTATUS lStatus =
        IsWin2000OrLater() ? SHDeleteKeyA(HKEY_CLASSES_ROOT, key.szPath) : RegDeleteKeyA(HKEY_CLASSES_ROOT, key.szPath);
    return IsKeyGone(lStatus) ? S_OK : SELFREG_E_CLASS;
}
