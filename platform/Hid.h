// The HID library. MinGW-w64's header does not declare C linkage by itself.
#pragma once

#include "platform/Scoped.h"

extern "C" {
#include <hidsdi.h>
}

inline UniqueHandle OpenHidPath(const char* szPath, DWORD dwAttributes = FILE_ATTRIBUTE_NORMAL)
{
    return OpenReadWrite(szPath, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, dwAttributes);
}

inline bool GetHidAttributes(HANDLE hDevice, HIDD_ATTRIBUTES& attributes)
{
    attributes = {};
    attributes.Size = sizeof attributes;
    return HidD_GetAttributes(hDevice, &attributes);
}

// DirectInput gives interface paths as wide text. False when the path, with its terminator, does not fit.
inline bool NarrowHidPath(const WCHAR* wszPath, char (&szPath)[MAX_PATH])
{
    if (WideCharToMultiByte(CP_ACP, 0, wszPath, -1, szPath, MAX_PATH, nullptr, nullptr))
        return true;
    szPath[0] = '\0';
    return false;
}
