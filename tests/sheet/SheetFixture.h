// The ground of the suites that are linked with the sheet's objects, so that the test program is the module.
#pragma once

#include "sheet/ctlsheet1.h"
#include "sheet/res/resource.h"
#include "tests/rig/ControlPanel.h"
#include "tests/rig/Picture.h"
#include "tests/rig/Probes.h"

#include <gmock/gmock.h>

using testing::Contains;
using testing::Not;
using Point = std::pair<int, int>;

constexpr COLORREF kActive = RGB(255, 100, 100);
constexpr COLORREF kField = RGB(255, 255, 255);

inline const std::string kConnected = "The device is connected.";
inline const std::string kNotConnected = "The device is not connected.";

inline ComPtr<IClassFactory> SheetFactory()
{
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(DllGetClassObject(CLSID_GameCtrlPropSheet, IID_IClassFactory, factory.put_void()), S_OK);
    return factory;
}

template <typename Interface = IDIGameCntrlPropSheet>
ComPtr<Interface> NewSheet()
{
    ComPtr<Interface> sheet;
    EXPECT_EQ(SheetFactory()->CreateInstance(nullptr, IID_IDIGameCntrlPropSheet, sheet.put_void()), S_OK);
    return sheet;
}

class SheetModule : public testing::Test {
protected:
    SheetModule() { DllMain(GetModuleHandleA(nullptr), DLL_PROCESS_ATTACH, nullptr); }
    ~SheetModule() override { DllMain(GetModuleHandleA(nullptr), DLL_PROCESS_DETACH, nullptr); }

    DebugOutput output;
};

// Real pages on the real device, one tick at a time: no timer runs, and each tick polls the state that the test
// has set, which is in the page's own coordinates.
class SteppedPages : public SheetModule {
protected:
    SteppedPages() { state.rgdwPOV[0] = 0xFFFFFFFF; }

    void Open(USHORT id = 0)
    {
        panel.reset();
        panel.emplace(NewSheet(), id);
    }

    void Tick(int count = 1)
    {
        while (count-- > 0)
            SendMessageA(panel->Page(), WM_TIMER, 0, 0);
    }

    Picture Look(int control) { return Picture(panel->Control(control)); }
    std::string Text(int control) { return TextOf(panel->Control(control)); }

    // The range of an axis of the device that was last polled.
    Point RangeOf(DWORD axis)
    {
        DIPROPRANGE range = {{sizeof range, sizeof range.diph, axis, DIPH_BYOFFSET}, 0, 0};
        EXPECT_EQ(polled->GetProperty(DIPROP_RANGE, &range.diph), DI_OK);
        return {range.lMin, range.lMax};
    }

    VirtualPad pad;
    DirectInputBridge bridge;
    DIJOYSTATE state = {};
    bool fromPad = false; // poll the virtual pad's own state instead
    IDirectInputDevice2A* polled = nullptr;
    std::vector<std::pair<UINT_PTR, UINT>> timers; // the id and period of each that would be running

private:
    Redirection m_setTimer = REDIRECT(SetTimer, [this](auto, HWND, UINT_PTR id, UINT period, auto) {
        timers.emplace_back(id, period);
        return id;
    });
    Redirection m_killTimer = REDIRECT(KillTimer, [this](auto, HWND, UINT_PTR id) {
        return std::erase_if(timers, [=](const auto& timer) { return timer.first == id; }) != 0;
    });
    Redirection m_poll = RedirectMethod(bridge.Device(), &IDirectInputDevice2A::GetDeviceState,
                                        [this](auto real, auto* device, DWORD size, void* data) {
                                            polled = device;
                                            const HRESULT result = real(device, size, data);
                                            if (SUCCEEDED(result) && !fromPad)
                                                *static_cast<DIJOYSTATE*>(data) = state;
                                            return result;
                                        });

protected:
    std::optional<ControlPanel> panel; // last, so that it closes while the redirections still hold
};
