// The ground that the other suites stand on.
#include "platform/Assert.h"
#include "platform/Hid.h"
#include "tests/rig/Probes.h"
#include "tests/rig/VirtualPad.h"
#include "tests/rig/Wait.h"

#include <dinput.h>
#include <gmock/gmock.h>

namespace {

ComPtr<IDirectInputDeviceA> AcquireFirstJoystick()
{
    ComPtr<IDirectInputA> input;
    ComPtr<IDirectInputDeviceA> device;
    GUID instance = {};
    const auto takeFirst = [](const DIDEVICEINSTANCEA* found, void* context) CALLBACK -> BOOL {
        *static_cast<GUID*>(context) = found->guidInstance;
        return DIENUM_STOP;
    };
    if (FAILED(DirectInputCreateA(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, input.put(), nullptr)) ||
        FAILED(input->EnumDevices(DIDEVTYPE_JOYSTICK, takeFirst, &instance, DIEDFL_ATTACHEDONLY)) ||
        FAILED(input->CreateDevice(instance, device.put(), nullptr)) ||
        FAILED(device->SetDataFormat(&c_dfDIJoystick)) || FAILED(device->Acquire()))
        return {};
    return device;
}

TEST(Rig, DirectInputFindsThePadAndSeesItMove)
{
    VirtualPad pad;
    const auto device = AcquireFirstJoystick();
    ASSERT_TRUE(device);

    DIDEVCAPS caps = {};
    caps.dwSize = sizeof caps;
    ASSERT_EQ(device->GetCapabilities(&caps), DI_OK);
    EXPECT_EQ(std::tuple(caps.dwAxes, caps.dwButtons, caps.dwPOVs), std::tuple(4u, 12u, 1u));

    pad.Move({.x = 0, .y = 255, .z = 255, .rz = 0, .buttons = 1 << 11, .hat = 2});
    DIJOYSTATE state = {};
    ASSERT_TRUE(
        WaitUntil([&] { return device->GetDeviceState(sizeof state, &state) == DI_OK && state.rgbButtons[11]; }));
    EXPECT_EQ(std::tuple(state.lX, state.lY, state.lZ, state.lRz), std::tuple(0, 65535, 65535, 0));
    EXPECT_EQ(state.rgdwPOV[0], 9000u);
}

TEST(Rig, ReportsArriveAtThePadInOrder)
{
    VirtualPad pad;
    pad.TakeReports();

    const UniqueHandle device = OpenHidPath(pad.Path().c_str());
    PadReports written;
    for (uint8_t n = 0; n < 120; ++n) { // more than the port hands over at once
        written.push_back({0, 1, 2, n, 255});
        ASSERT_TRUE(WriteBytes(device.get(), &written.back(), sizeof(PadReport)));
    }
    EXPECT_EQ(pad.TakeReports(), written);
    EXPECT_EQ(pad.TakeReports(), PadReports{});
}

TEST(Rig, RedirectionsNestAndEndWithTheirScope)
{
    const DWORD process = GetCurrentProcessId();
    {
        const auto outer = REDIRECT(GetProcessId, ANSWER(7));
        const auto inner = REDIRECT(GetProcessId, [](auto real, HANDLE handle) { return real(handle) * 2; });
        EXPECT_EQ(GetProcessId(GetCurrentProcess()), 14u);
    }
    EXPECT_EQ(GetProcessId(GetCurrentProcess()), process);
}

TEST(Assertion, TellsTheDebuggerInTheCheckedBuildOnlyAndGoesOn)
{
    DebugOutput output;
    ASSERT(1 + 1 == 2);
    ASSERT(1 + 1 == 3);
#ifdef NDEBUG
    EXPECT_EQ(output.Take(), Texts{});
#else
    const std::string line = std::to_string(__LINE__ - 4);
    EXPECT_EQ(output.Take(), Texts{"Assertion failed: 1 + 1 == 3, file tests/rig/RigTest.cpp, line " + line + "\n"});
#endif
}

} // namespace
