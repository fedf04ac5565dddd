/*
 * Walks the present device interfaces of one class with SetupAPI. The constructor takes the set,
 * the destructor frees it, and Has and PathAt both look an index up through Find, which fails for
 * every index when the set is invalid.
 */
#include "sheet/InterfaceList.h"

#include "platform/Hid.h"

GUID HidInterfaceClass()
{
    GUID guid;
    HidD_GetHidGuid(&guid);
    return guid;
}

InterfaceList::InterfaceList(const GUID& guidClass)
    : m_guidClass(guidClass),
      m_hSet(SetupDiGetClassDevsA(&guidClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE))
{
}

InterfaceList::~InterfaceList()
{
    if (m_hSet != INVALID_HANDLE_VALUE)
        SetupDiDestroyDeviceInfoList(m_hSet);
}

bool InterfaceList::Has(DWORD dwIndex) const
{
    SP_DEVICE_INTERFACE_DATA data;
    return Find(dwIndex, data);
}

InterfacePath InterfaceList::PathAt(DWORD dwIndex) const
{
    SP_DEVICE_INTERFACE_DATA data;
    DWORD cbDetail = 0;
    // Asked without a buffer, the call fails but reports the bytes that it needs. cbDetail stays 0
    // when Find fails, which leads to an empty path below.
    if (Find(dwIndex, data))
        SetupDiGetDeviceInterfaceDetailA(m_hSet, &data, nullptr, 0, &cbDetail, nullptr);

    auto pBytes = cbDetail != 0 ? TryNewBytes(cbDetail) : nullptr;
    if (!pBytes)
        return InterfacePath();

    auto* pDetail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(pBytes.get());
    pDetail->cbSize = sizeof *pDetail; // of the fixed part, not of the buffer
    if (!SetupDiGetDeviceInterfaceDetailA(m_hSet, &data, pDetail, cbDetail, nullptr, nullptr))
        return InterfacePath();
    return InterfacePath(std::move(pBytes));
}

bool InterfaceList::Find(DWORD dwIndex, SP_DEVICE_INTERFACE_DATA& data) const
{
    data = {};
    data.cbSize = sizeof data;
    return m_hSet != INVALID_HANDLE_VALUE && SetupDiEnumDeviceInterfaces(m_hSet, nullptr, &m_guidClass, dwIndex, &data);
}
