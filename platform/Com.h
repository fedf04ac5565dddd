#pragma once

#include <unknwn.h>

// The whole of QueryInterface for an object that has one interface beside IUnknown.
inline HRESULT QuerySoleInterface(IUnknown* pObject, REFIID iidOffered, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;

    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != iidOffered)
        return E_NOINTERFACE;

    pObject->AddRef();
    *ppv = pObject;
    return S_OK;
}
