// The side of the Game Controllers control panel.
#pragma once

#include "platform/GameControlPanel.h"
#include "tests/rig/Redirect.h"
#include "tests/rig/VirtualPad.h"

#include <dinput.h>
#include <dinputd.h>

#include <string>
#include <vector>

// Makes Wine's DirectInput behave like that of Windows, for as long as this object lives.
class DirectInputBridge {
public:
    DirectInputBridge();

    // Objects that share their tables of methods with the sheet's, for RedirectMethod.
    IDirectInputA* Input() const { return m_input.get(); }
    IDirectInputJoyConfig* JoyConfig() const { return m_joyConfig.get(); }
    IDirectInputDevice2A* Device() const { return m_device.get(); }

    // Wine cannot unplug the pad, so this makes its polls fail instead.
    [[nodiscard]] Redirection Unplug() const;

private:
    VirtualPad m_pad; // first, so that the pad is there when DirectInput looks
    ComPtr<IDirectInputA> m_input;
    Redirection m_joyConfigForJoyConfig8;
    ComPtr<IDirectInputJoyConfig> m_joyConfig;
    ComPtr<IDirectInputDevice2A> m_device;
};

// Shows a sheet object's pages in a real property sheet, which is closed with this object.
class ControlPanel : Immovable {
public:
    // Further pages are shown after the sheet's own.
    explicit ControlPanel(ComPtr<IDIGameCntrlPropSheet> sheet, USHORT id = 0, std::vector<DIGCPAGEINFO> further = {});
    ~ControlPanel();

    HWND Window() const { return m_window; }
    HWND Page() const;
    HWND Control(int id) const { return GetDlgItem(Page(), id); }
    void Show(int page);

private:
    ComPtr<IDIGameCntrlPropSheet> m_sheet;
    HWND m_window;
};

std::string TextOf(HWND window);
