// The virtual pad: a HID minidriver for Wine's kernel. To every program in the prefix it is a real device.

// The toolchain's wdm.h defines these two itself, and would clash with its own intrinsics in C++.
#define __INTRINSIC_DEFINED_InterlockedBitTestAndSet
#define __INTRINSIC_DEFINED_InterlockedBitTestAndReset
#include <ddk/wdm.h>

#include "tests/rig/PadProtocol.h"

// The toolchain has no hidport.h, so the minidriver's side of the class driver is declared here.
namespace hidport {

struct Registration {
    ULONG revision;
    DRIVER_OBJECT* driver;
    UNICODE_STRING* registryPath;
    ULONG extensionSize;
    BOOLEAN polled;
};

struct Extension {
    DEVICE_OBJECT* physical;
    DEVICE_OBJECT* next;
};

struct Attributes {
    ULONG size;
    USHORT vendor, product, version;
    USHORT reserved[11];
};

struct Packet {
    UCHAR* buffer;
    ULONG length;
    UCHAR id;
};

constexpr ULONG Code(ULONG function, ULONG method = METHOD_NEITHER)
{
    return CTL_CODE(FILE_DEVICE_KEYBOARD, function, method, FILE_ANY_ACCESS);
}

enum Request : ULONG {
    GetHidDescriptor = Code(0),
    GetReportDescriptor = Code(1),
    Read = Code(2),
    Write = Code(3),
    GetString = Code(4),
    GetAttributes = Code(9),
    SetFeature = Code(100, METHOD_IN_DIRECT),
    GetFeature = Code(100, METHOD_OUT_DIRECT),
};

extern "C" NTSTATUS NTAPI HidRegisterMinidriver(Registration*);

} // namespace hidport

namespace {

// clang-format off
constexpr UCHAR kReportDescriptor[] = {
    0x05, 0x01, 0x09, 0x04, 0xA1, 0x01,                         // generic desktop, joystick
    0x09, 0x30, 0x09, 0x31, 0x09, 0x32, 0x09, 0x35,             // X, Y, Z, Rz
    0x15, 0x00, 0x26, 0xFF, 0x00,                               //   0 to 255
    0x75, 0x08, 0x95, 0x04, 0x81, 0x02,                         //   input, a byte each
    0x05, 0x09, 0x19, 0x01, 0x29, 0x0C, 0x25, 0x01,             // buttons 1 to 12
    0x75, 0x01, 0x95, 0x0C, 0x81, 0x02, 0x95, 0x04, 0x81, 0x03, //   input, a bit each, and padding
    0x05, 0x01, 0x09, 0x39, 0x25, 0x07,                         // hat, 0 to 7
    0x75, 0x10, 0x95, 0x01, 0x81, 0x42,                         //   input, with a null state
    0x06, 0x00, 0xFF, 0x26, 0xFF, 0x00, 0x75, 0x08,             // vendor's bytes
    0x09, 0x01, 0x95, 0x04, 0x91, 0x02,                         //   output
    0x09, 0x02, 0x95, sizeof(PadPort), 0xB1, 0x02,              //   feature
    0xC0,
};
// clang-format on

constexpr UCHAR kHidDescriptor[] = {9, 0x21, 0x10, 0x01, 0, 1, 0x22, sizeof kReportDescriptor, 0};
constexpr hidport::Attributes kAttributes = {sizeof kAttributes, kPadVendorId, kPadProductId, 0x0100, {}};

// Keeps the newest entries.
template <typename T, ULONG capacity>
class Ring {
public:
    bool IsEmpty() const { return m_taken == m_put; }
    T Take() { return m_entries[m_taken++ % capacity]; }

    void Put(const T& entry)
    {
        if (m_put - m_taken == capacity)
            ++m_taken;
        m_entries[m_put++ % capacity] = entry;
    }

private:
    T m_entries[capacity] = {};
    ULONG m_put = 0;
    ULONG m_taken = 0;
};

KSPIN_LOCK g_lock; // guards the three below
constinit Ring<PadInput, 16> g_inputs;
constinit Ring<PadReport, 4096> g_received;
IRP* g_waitingRead;

NTSTATUS Complete(IRP* irp, NTSTATUS status, ULONG_PTR size = 0)
{
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = size;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

template <typename T>
NTSTATUS Answer(IRP* irp, const T& data)
{
    if (IoGetCurrentIrpStackLocation(irp)->Parameters.DeviceIoControl.OutputBufferLength < sizeof data)
        return Complete(irp, STATUS_BUFFER_TOO_SMALL);
    memcpy(irp->UserBuffer, &data, sizeof data);
    return Complete(irp, STATUS_SUCCESS, sizeof data);
}

void ServeWaitingRead()
{
    if (g_waitingRead && !g_inputs.IsEmpty()) {
        Answer(g_waitingRead, g_inputs.Take());
        g_waitingRead = nullptr;
    }
}

NTSTATUS OnRead(IRP* irp)
{
    IoMarkIrpPending(irp);
    g_waitingRead = irp;
    ServeWaitingRead();
    return STATUS_PENDING;
}

// The last bytes of a packet are the report after its id.
UCHAR* Payload(const hidport::Packet& packet, size_t size)
{
    return packet.buffer + packet.length - size;
}

NTSTATUS OnWrite(IRP* irp, const hidport::Packet& packet)
{
    PadReport report = {packet.id};
    memcpy(&report[1], Payload(packet, report.size() - 1), report.size() - 1);
    g_received.Put(report);
    return Complete(irp, STATUS_SUCCESS, packet.length);
}

NTSTATUS OnSetFeature(IRP* irp, const hidport::Packet& packet)
{
    PadInput input;
    memcpy(&input, Payload(packet, sizeof(PadPort)), sizeof input);
    g_inputs.Put(input);
    ServeWaitingRead();
    return Complete(irp, STATUS_SUCCESS, packet.length);
}

NTSTATUS OnGetFeature(IRP* irp, const hidport::Packet& packet)
{
    auto& port = *reinterpret_cast<PadPort*>(Payload(packet, sizeof(PadPort)));
    for (port.count = 0; port.count < std::size(port.reports) && !g_received.IsEmpty(); ++port.count)
        port.reports[port.count] = g_received.Take();
    return Complete(irp, STATUS_SUCCESS, packet.length);
}

NTSTATUS Serve(IRP* irp)
{
    const auto* packet = static_cast<const hidport::Packet*>(irp->UserBuffer);
    switch (IoGetCurrentIrpStackLocation(irp)->Parameters.DeviceIoControl.IoControlCode) {
    case hidport::GetHidDescriptor:
        return Answer(irp, kHidDescriptor);
    case hidport::GetReportDescriptor:
        return Answer(irp, kReportDescriptor);
    case hidport::GetAttributes:
        return Answer(irp, kAttributes);
    case hidport::GetString:
        return Answer(irp, L"Virtual pad");
    case hidport::Read:
        return OnRead(irp);
    case hidport::Write:
        return OnWrite(irp, *packet);
    case hidport::SetFeature:
        return OnSetFeature(irp, *packet);
    case hidport::GetFeature:
        return OnGetFeature(irp, *packet);
    default:
        return Complete(irp, STATUS_NOT_SUPPORTED);
    }
}

NTSTATUS NTAPI OnControl(DEVICE_OBJECT*, IRP* irp)
{
    KIRQL irql;
    KeAcquireSpinLock(&g_lock, &irql);
    const NTSTATUS status = Serve(irp);
    KeReleaseSpinLock(&g_lock, irql);
    return status;
}

NTSTATUS NTAPI OnPnp(DEVICE_OBJECT* device, IRP* irp)
{
    const UCHAR event = IoGetCurrentIrpStackLocation(irp)->MinorFunction;
    if (event == IRP_MN_SURPRISE_REMOVAL || event == IRP_MN_REMOVE_DEVICE) {
        KIRQL irql;
        KeAcquireSpinLock(&g_lock, &irql);
        if (g_waitingRead)
            Complete(g_waitingRead, STATUS_DELETE_PENDING);
        g_waitingRead = nullptr;
        KeReleaseSpinLock(&g_lock, irql);
    }
    IoSkipCurrentIrpStackLocation(irp);
    return IoCallDriver(static_cast<hidport::Extension*>(device->DeviceExtension)->next, irp);
}

} // namespace

extern "C" NTSTATUS NTAPI DriverEntry(DRIVER_OBJECT* driver, UNICODE_STRING* registryPath)
{
    driver->DriverExtension->AddDevice = [](DRIVER_OBJECT*, DEVICE_OBJECT*) { return STATUS_SUCCESS; };
    driver->DriverUnload = [](DRIVER_OBJECT*) {};
    driver->MajorFunction[IRP_MJ_PNP] = OnPnp;
    driver->MajorFunction[IRP_MJ_INTERNAL_DEVICE_CONTROL] = OnControl;

    hidport::Registration registration = {1, driver, registryPath, 0, FALSE};
    return hidport::HidRegisterMinidriver(&registration);
}
