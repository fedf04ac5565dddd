// What the suites of both COM servers expect of a registration.
#pragma once

#include "tests/rig/Redirect.h"

#include <gtest/gtest.h>
#include <olectl.h>

#include <string>

// Opens the key for reading only. A failure of whatever kind counts as absent, not just a missing
// key.
inline bool HasClassKey(const std::string& key)
{
    UniqueKey opened;
    return RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, opened.put()) == ERROR_SUCCESS;
}

// A string value that was stored with its terminator.
inline std::string ClassValue(const std::string& key, const char* name = nullptr)
{
    UniqueKey opened;
    char text[MAX_PATH];
    DWORD type = 0;
    // Goes in as the room in bytes and comes back as the bytes stored, terminator included.
    DWORD size = sizeof text;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, opened.put()) != ERROR_SUCCESS ||
        RegQueryValueExA(opened.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS)
        return "(absent)";
    // The test for zero comes first, or size - 1 would wrap. Five stored bytes "Both\0" give a
    // string of four characters.
    return type == REG_SZ && size != 0 && text[size - 1] == '\0' ? std::string(text, size - 1) : "(no string)";
}

inline std::string ProgramPath()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

// Refuses each of the registration's keys and values in turn. The class must not be registered yet.
inline void ExpectRegistrationToReportRefusals(const std::string& key, int keys, int values)
{
    {
        const auto cut = REDIRECT(GetModuleFileNameA, [](auto real, HMODULE module, char* path, DWORD size) {
            // The comma drops the real length and returns the buffer's size, which is how Windows
            // reports a path that was cut off.
            return real(module, path, size), size;
        });
        EXPECT_EQ(DllRegisterServer(), SELFREG_E_CLASS);
        EXPECT_FALSE(HasClassKey(key));
    }

    const auto refuse = [](int turn) {
        // Counts down in the closure, hence mutable. With turn 2 the calls see 2, 1 and 0, so the
        // third is refused, and later ones see negative numbers and pass.
        return [turn](auto real, auto... args) mutable { return turn-- == 0 ? ERROR_ACCESS_DENIED : real(args...); };
    };
    for (int turn = 0; turn < keys; ++turn) {
        const auto refusal = REDIRECT(RegCreateKeyExA, refuse(turn));
        EXPECT_EQ(DllRegisterServer(), SELFREG_E_CLASS) << "key " << turn;
    }
    for (int turn = 0; turn < values; ++turn) {
        const auto refusal = REDIRECT(RegSetValueExA, refuse(turn));
        EXPECT_EQ(DllRegisterServer(), SELFREG_E_CLASS) << "value " << turn;
    }
}
