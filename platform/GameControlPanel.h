// The contract between the Game Controllers control panel and a device's property sheet. The toolchain has no
// header for it.
#pragma once

#include <unknwn.h>

struct DIGCSHEETINFO {
    DWORD dwSize;
    USHORT nNumPages;
    LPWSTR lpwszSheetCaption;
    BOOL fSheetIconFlag;
    LPWSTR lpwszSheetIcon;
};
static_assert(sizeof(DIGCSHEETINFO) == (sizeof(void*) == 8 ? 32 : 20));

struct DIGCPAGEINFO {
    DWORD dwSize;
    LPWSTR lpwszPageTitle;
    DLGPROC fpPageProc;
    BOOL fProcFlag;
    DLGPROC fpPrePostProc;
    BOOL fIconFlag;
    LPWSTR lpwszPageIcon;
    LPWSTR lpwszTemplate;
    LPARAM lParam;
    HINSTANCE hInstance;
};
static_assert(sizeof(DIGCPAGEINFO) == (sizeof(void*) == 8 ? 80 : 40));

// {7854FB22-8EE3-11D0-A1AC-0000F8026977}
inline constexpr IID IID_IDIGameCntrlPropSheet = {
    0x7854FB22, 0x8EE3, 0x11D0, {0xA1, 0xAC, 0x00, 0x00, 0xF8, 0x02, 0x69, 0x77}};

// The records stay the sheet's, and are valid for as long as it lives.
struct IDIGameCntrlPropSheet : IUnknown {
    STDMETHOD(GetSheetInfo)(DIGCSHEETINFO** ppSheetInfo) PURE;
    STDMETHOD(GetPageInfo)(DIGCPAGEINFO** ppPageInfo) PURE;
    STDMETHOD(SetID)(USHORT nID) PURE;
    STDMETHOD_(USHORT, GetID)() PURE;
};
