// Self-registration under HKEY_CLASSES_ROOT, for both DLLs.
#pragma once

#include <windows.h>

// Creates szKey, or its subkey szSubkey, and stores szValue there as a string. Without a name that is the key's
// default value; without a value, only the key is created.
BOOL SetKeyAndValue(const char* szKey, const char* szSubkey = nullptr, const char* szName = nullptr,
                    const char* szValue = nullptr);

// The path of a class's key: CLSID\{...}.
struct ClassKey {
    explicit ClassKey(REFCLSID rclsid);

    char szPath[sizeof "CLSID\\{00000000-0000-0000-0000-000000000000}"] = "CLSID\\";
};

inline constexpr char kServerSubkey[] = "InProcServer32";

// False when the path would be cut short.
bool GetModulePath(HMODULE hModule, char (&szPath)[MAX_PATH]);

// Names the DLL that serves a class, and its threading model.
bool SetInProcServer(const ClassKey& key, const char* szModulePath, const char* szThreadingModel);

// Whether a key is gone after a deletion that answered lStatus. One that was never there is.
constexpr bool IsKeyGone(LSTATUS lStatus)
{
    return lStatus == ERROR_SUCCESS || lStatus == ERROR_FILE_NOT_FOUND;
}
