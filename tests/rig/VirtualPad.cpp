#include "tests/rig/VirtualPad.h"

#include "platform/Hid.h"
#include "tests/rig/Wait.h"

#include <setupapi.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

struct FeatureReport {
    uint8_t id;
    PadPort port;
};

bool IsVirtualPad(const char* path)
{
    HIDD_ATTRIBUTES attributes;
    return GetHidAttributes(OpenHidPath(path).get(), attributes) && attributes.VendorID == kPadVendorId &&
           attributes.ProductID == kPadProductId;
}

// The rig has a search of its own: it is the witness for the one in the property sheet.
bool FindPad(std::string& path)
{
    GUID hid;
    HidD_GetHidGuid(&hid);
    const HDEVINFO set = SetupDiGetClassDevsA(&hid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    SP_DEVICE_INTERFACE_DATA data = {};
    data.cbSize = sizeof data;
    for (DWORD index = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &hid, index, &data); ++index) {
        DWORD storage[MAX_PATH] = {sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)};
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(storage);
        if (SetupDiGetDeviceInterfaceDetailA(set, &data, detail, sizeof storage, nullptr, nullptr) &&
            IsVirtualPad(detail->DevicePath))
            path = detail->DevicePath;
    }
    SetupDiDestroyDeviceInfoList(set);
    return !path.empty();
}

} // namespace

VirtualPad::VirtualPad()
{
    if (!FindPad(m_path))
        throw std::runtime_error("the virtual pad, which tests/rig/run provides, is not there");
    m_device = OpenHidPath(m_path.c_str());
}

void VirtualPad::Move(const PadInput& input)
{
    FeatureReport feature = {};
    std::memcpy(&feature.port, &input, sizeof input);
    if (!HidD_SetFeature(m_device.get(), &feature, sizeof feature))
        throw std::runtime_error("the virtual pad refused to move");
}

PadReports VirtualPad::TakeReports()
{
    PadReports reports;
    FeatureReport feature;
    do {
        feature = {};
        if (!HidD_GetFeature(m_device.get(), &feature, sizeof feature))
            throw std::runtime_error("the virtual pad refused to tell what it received");
        reports.insert(reports.end(), feature.port.reports, feature.port.reports + feature.port.count);
    } while (feature.port.count == std::size(feature.port.reports));
    return reports;
}

bool VirtualPad::WaitForReport(const PadReport& report)
{
    return WaitUntil([&] { return std::ranges::count(TakeReports(), report) != 0; });
}
