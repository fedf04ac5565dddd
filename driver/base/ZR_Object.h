#pragma once

#include "platform/Scoped.h"

// Base of the driver's own classes. An object with one owner is simply deleted; the count is for shared ones.
class CZR_Object : Immovable {
public:
    virtual ~CZR_Object() = default;

    virtual LONG AddRef() { return InterlockedIncrement(&m_lRefCount); }

    virtual LONG Release()
    {
        const LONG lCount = InterlockedDecrement(&m_lRefCount);
        if (lCount == 0)
            delete this;
        return lCount;
    }

private:
    LONG m_lRefCount = 0;
};
