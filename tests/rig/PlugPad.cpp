// Plugs the virtual pad into a prefix that lacks it, and waits until it answers. Later boots start its service by
// themselves.
#include "tests/rig/VirtualPad.h"
#include "tests/rig/Wait.h"

#include <devguid.h>
#include <setupapi.h>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr char kService[] = "virtualpad";

template <size_t size>
bool SetProperty(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property, const char (&text)[size])
{
    return SetupDiSetDeviceRegistryPropertyA(set, &device, property, reinterpret_cast<const BYTE*>(text), size);
}

bool RegisterDevice()
{
    const HDEVINFO set = SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_HIDCLASS, nullptr);
    SP_DEVINFO_DATA device = {};
    device.cbSize = sizeof device;
    return SetupDiCreateDeviceInfoA(set, "ROOT\\VIRTUALPAD\\0", &GUID_DEVCLASS_HIDCLASS, nullptr, nullptr, 0,
                                    &device) &&
           SetProperty(set, device, SPDRP_HARDWAREID, "ROOT\\VIRTUALPAD\0") &&
           SetupDiRegisterDeviceInfo(set, &device, 0, nullptr, nullptr, nullptr) &&
           SetProperty(set, device, SPDRP_SERVICE, kService);
}

bool StartDriver(SC_HANDLE manager)
{
    const SC_HANDLE service =
        CreateServiceA(manager, kService, kService, SERVICE_ALL_ACCESS, SERVICE_KERNEL_DRIVER, SERVICE_AUTO_START,
                       SERVICE_ERROR_NORMAL, "C:\\windows\\system32\\drivers\\virtualpad.sys", nullptr, nullptr,
                       nullptr, nullptr, nullptr);
    return service && StartServiceA(service, 0, nullptr);
}

bool PadAnswers()
{
    try {
        VirtualPad().TakeReports();
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

} // namespace

int main()
{
    const SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (!OpenServiceA(manager, kService, SERVICE_QUERY_STATUS) && !(RegisterDevice() && StartDriver(manager))) {
        std::fprintf(stderr, "The virtual pad could not be plugged in: error %lu\n", GetLastError());
        return 1;
    }
    // Wine installs the HID device only after the service has started. If Wine is stopped halfway, the device stays
    // in the registry as a phantom, and never comes up again.
    if (!WaitUntil(PadAnswers)) {
        std::fputs("The virtual pad does not answer\n", stderr);
        return 1;
    }
    return 0;
}
