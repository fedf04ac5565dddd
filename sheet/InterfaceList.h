// The walk over the device interfaces that are present.
#pragma once

#include "platform/Scoped.h"

#include <setupapi.h>

GUID HidInterfaceClass();

// An interface's path, or none.
class InterfacePath {
public:
    explicit InterfacePath(std::unique_ptr<BYTE[]> pDetail = nullptr) : m_pDetail(std::move(pDetail)) {}

    explicit operator bool() const { return m_pDetail != nullptr; }
    const char* get() const
    {
        return reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(m_pDetail.get())->DevicePath;
    }

private:
    std::unique_ptr<BYTE[]> m_pDetail;
};

// The interfaces of one class, numbered from 0. When the system cannot list them, there are none.
class InterfaceList : Immovable {
public:
    explicit InterfaceList(const GUID& guidClass);
    ~InterfaceList();

    bool Has(DWORD dwIndex) const;
    InterfacePath PathAt(DWORD dwIndex) const;

private:
    bool Find(DWORD dwIndex, SP_DEVICE_INTERFACE_DATA& data) const;

    const GUID m_guidClass;
    const HDEVINFO m_hSet;
};
