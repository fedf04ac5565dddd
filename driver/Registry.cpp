#include "driver/Registry.h"

#include "platform/Scoped.h"

#include <objbase.h>

#include <cstring>

BOOL SetKeyAndValue(const char* szKey, const char* szSubkey, const char* szName, const char* szValue)
{
    char szPath[256];
    if (std::strlen(szKey) + (szSubkey ? 1 + std::strlen(szSubkey) : 0) >= sizeof szPath)
        return FALSE;
    wsprintfA(szPath, szSubkey ? "%s\\%s" : "%s", szKey, szSubkey);

    UniqueKey key;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, szPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        key.put(), nullptr) != ERROR_SUCCESS)
        return FALSE;

    return !szValue || RegSetValueExA(key.get(), szName, 0, REG_SZ, reinterpret_cast<const BYTE*>(szValue),
                                      lstrlenA(szValue) + 1) == ERROR_SUCCESS;
}

ClassKey::ClassKey(REFCLSID rclsid)
{
    WCHAR wszClsid[sizeof szPath];
    StringFromGUID2(rclsid, wszClsid, ARRAYSIZE(wszClsid));
    const int cchPrefix = lstrlenA(szPath);
    WideCharToMultiByte(CP_ACP, 0, wszClsid, -1, szPath + cchPrefix, sizeof szPath - cchPrefix, nullptr, nullptr);
}

bool GetModulePath(HMODULE hModule, char (&szPath)[MAX_PATH])
{
    const DWORD cch = GetModuleFileNameA(hModule, szPath, MAX_PATH);
    return cch != 0 && cch < MAX_PATH;
}

bool SetInProcServer(const ClassKey& key, const char* szModulePath, const char* szThreadingModel)
{
    return SetKeyAndValue(key.szPath, kServerSubkey, nullptr, szModulePath) &&
           SetKeyAndValue(key.szPath, kServerSubkey, "ThreadingModel", szThreadingModel);
}
