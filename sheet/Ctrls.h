// "StickCtrl", a white field with a cross for a stick, and "POVCtrl", a dial with an arrow for the hat.
// Their state belongs to the classes, not to the windows: the DLL shows one sheet at a time.
#pragma once

#include <windows.h>

#include <source_location>

// To a StickCtrl: move cross 1 or 2 at once, to x in the high word of wParam and y in the low one. Each message
// erases the cross where its predecessor drew it, so each must go to one field only.
// WM_SETPOS1 to a POVCtrl: wParam is the hat's value. The sender then invalidates the control.
constexpr UINT WM_SETPOS1 = WM_USER + 1;
constexpr UINT WM_SETPOS2 = WM_USER + 2;

constexpr DWORD kHatCentred = 0xFFFFFFFF;

// Clear this to have the hat's next paint begin afresh, with its background and face.
extern int bisFirst;

BOOL RegisterControlClass(const char* szName, WNDPROC pfnWndProc,
                          std::source_location where = std::source_location::current());
BOOL RegisterAxesClass();
BOOL RegisterPOVClass();

// The side of the square that a control draws in.
constexpr LONG SmallerSide(const RECT& rcClient)
{
    return rcClient.right < rcClient.bottom ? rcClient.right : rcClient.bottom;
}

// The hat's arrow. Left and right are as seen from the centre.
struct HatArrow {
    POINT rim;  // where its axis crosses the rim
    POINT a, b; // the shaft's inner end, left and right
    POINT c, d; // its outer end
    POINT e, f; // the head's base
    POINT t;    // the tip
};

// For a dial of that radius around (nCentre, nCentre); dwHat is in hundredths of a degree, clockwise from the top.
HatArrow ArrowOf(int nCentre, int nRadius, DWORD dwHat);
