// The driver DLL as an in-process COM server.
#pragma once

#include <objbase.h>

// {6B1D3E52-9A47-4C0F-8E25-D3A9F41B7C60}
inline constexpr CLSID CLSID_FFEffectDriver = {
    0x6B1D3E52, 0x9A47, 0x4C0F, {0x8E, 0x25, 0xD3, 0xA9, 0xF4, 0x1B, 0x7C, 0x60}};

inline constexpr char kLogFolder[] = "c:\\FF\\Log";

// What keeps the DLL loaded: every reference to the class factory, every server lock, and the driver object.
extern LONG g_lLockCount;

// Writes a GUID in the registry's form, and answers the number of characters.
int GuidToText(char (&szText)[39], REFGUID guid);

extern "C" BOOL WINAPI DllMain(HINSTANCE hModule, DWORD dwReason, void* pvReserved);
