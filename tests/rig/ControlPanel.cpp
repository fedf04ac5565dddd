#include "tests/rig/ControlPanel.h"

#include <commctrl.h>

namespace {

void Require(HRESULT result, const char* what)
{
    if (FAILED(result))
        throw std::runtime_error(std::string(what) + " failed");
}

ComPtr<IDirectInputA> CreateInput()
{
    ComPtr<IDirectInputA> input;
    Require(DirectInputCreateA(GetModuleHandleA(nullptr), 0x050A, input.put(), nullptr), "DirectInputCreate");
    return input;
}

PROPSHEETPAGEW SheetPageOf(const DIGCPAGEINFO& info)
{
    PROPSHEETPAGEW page = {};
    page.dwSize = sizeof page;
    page.dwFlags = info.fIconFlag ? PSP_USEICONID : PSP_DEFAULT;
    page.hInstance = info.hInstance;
    page.pszTemplate = info.lpwszTemplate;
    page.pszIcon = info.lpwszPageIcon;
    page.pfnDlgProc = info.fpPageProc;
    page.lParam = info.lParam;
    return page;
}

} // namespace

// Wine offers only the later configuration interface, whose methods up to GetConfig are the same.
DirectInputBridge::DirectInputBridge()
    : m_input(CreateInput()),
      m_joyConfigForJoyConfig8(RedirectMethod(
          m_input.get(), &IDirectInputA::QueryInterface, [](auto real, auto* self, REFIID iid, void** object) {
              return real(self, iid == IID_IDirectInputJoyConfig ? IID_IDirectInputJoyConfig8 : iid, object);
          }))
{
    DIJOYCONFIG config = {};
    config.dwSize = sizeof config;
    ComPtr<IDirectInputDeviceA> device;
    Require(m_input->QueryInterface(IID_IDirectInputJoyConfig, m_joyConfig.put_void()), "asking for the configuration");
    Require(m_joyConfig->GetConfig(0, &config, DIJC_GUIDINSTANCE), "finding joystick 0");
    Require(m_input->CreateDevice(config.guidInstance, device.put(), nullptr), "CreateDevice");
    Require(device->QueryInterface(IID_IDirectInputDevice2A, m_device.put_void()), "asking for the device");
}

Redirection DirectInputBridge::Unplug() const
{
    return RedirectMethod(Device(), &IDirectInputDevice2A::GetDeviceState, ANSWER(DIERR_INPUTLOST));
}

ControlPanel::ControlPanel(ComPtr<IDIGameCntrlPropSheet> sheet, USHORT id, std::vector<DIGCPAGEINFO> further)
    : m_sheet(std::move(sheet))
{
    DIGCSHEETINFO* sheetInfo = nullptr;
    DIGCPAGEINFO* pageInfo = nullptr;
    Require(m_sheet ? m_sheet->SetID(id) : E_POINTER, "SetID");
    Require(m_sheet->GetSheetInfo(&sheetInfo), "GetSheetInfo");
    Require(m_sheet->GetPageInfo(&pageInfo), "GetPageInfo");

    std::vector<PROPSHEETPAGEW> pages;
    further.insert(further.begin(), pageInfo, pageInfo + sheetInfo->nNumPages);
    for (const DIGCPAGEINFO& info : further)
        pages.push_back(SheetPageOf(info));

    PROPSHEETHEADERW header = {};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS;
    header.pszCaption = sheetInfo->lpwszSheetCaption;
    header.nPages = pages.size();
    header.ppsp = pages.data();
    InitCommonControls();
    m_window = reinterpret_cast<HWND>(PropertySheetW(&header));
    Require(IsWindow(m_window) ? S_OK : E_FAIL, "PropertySheet");
    RedrawWindow(m_window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

ControlPanel::~ControlPanel()
{
    DestroyWindow(m_window);
}

HWND ControlPanel::Page() const
{
    return PropSheet_GetCurrentPageHwnd(m_window);
}

void ControlPanel::Show(int page)
{
    PropSheet_SetCurSel(m_window, nullptr, page);
    RedrawWindow(m_window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

std::string TextOf(HWND window)
{
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}
