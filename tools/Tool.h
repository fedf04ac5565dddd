// What the demo and the benchmark share. Both run with the release DLLs registered.
#pragma once

#include "driver/ZR_FFModule.h"
#include "sheet/ctlsheet1.h"
#include "tests/rig/ControlPanel.h"
#include "tests/rig/Game.h"

#include <cstdio>

inline void Require(bool holds, const char* otherwise)
{
    if (!holds)
        throw std::runtime_error(otherwise);
}

// The driver, with the virtual pad as its device 0.
inline ComPtr<IDirectInputEffectDriver> CreateDriver(const VirtualPad& pad)
{
    ComPtr<IDirectInputEffectDriver> driver;
    InstallSettings();
    CoCreateInstance(CLSID_FFEffectDriver, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectInputEffectDriver,
                     driver.put_void());
    Require(driver && Announce(driver.get(), 0, pad.WidePath()) == S_OK, "the effect driver could not be started");
    return driver;
}

inline ComPtr<IDIGameCntrlPropSheet> CreateSheet()
{
    ComPtr<IDIGameCntrlPropSheet> sheet;
    Require(SUCCEEDED(CoCreateInstance(CLSID_GameCtrlPropSheet, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IDIGameCntrlPropSheet, sheet.put_void())),
            "the property sheet could not be created");
    return sheet;
}

// Runs a tool's body, and turns its failure into a message and an exit status.
template <typename Body>
int RunTool(const char* name, Body body)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    CoInitialize(nullptr);
    try {
        body();
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", name, failure.what());
        return 1;
    }
}
