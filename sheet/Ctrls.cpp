#include "sheet/Ctrls.h"

#include "platform/Saturate.h"
#include "sheet/Common.h"
#include "sheet/ctlsheet1.h"

int bisFirst;

BOOL RegisterControlClass(const char* szName, WNDPROC pfnWndProc, std::source_location where)
{
    const auto pCustCtrlClass = NewRecord<WNDCLASSEXA>("pCustCtrlClass", where);
    if (!pCustCtrlClass)
        return FALSE;

    pCustCtrlClass->cbSize = sizeof(WNDCLASSEXA);
    pCustCtrlClass->style = CS_HREDRAW | CS_VREDRAW;
    pCustCtrlClass->lpfnWndProc = pfnWndProc;
    pCustCtrlClass->hInstance = g_hModule;
    pCustCtrlClass->hCursor = LoadCursorA(nullptr, IDC_ARROW);
    pCustCtrlClass->hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    pCustCtrlClass->lpszClassName = szName;
    return RegisterClassExA(pCustCtrlClass.get()) != 0;
}

// ---- The stick field

namespace {

constexpr int kEdgeWidth = 3;

SHORT g_nCross1X, g_nCross1Y;
SHORT g_nCross2X, g_nCross2Y;

void DrawCross(HDC hdc, int x, int y, COLORREF cr)
{
    const Selected pen(hdc, CreatePen(PS_SOLID, 1, cr));
    DrawLines(hdc, {x - 5, y}, {{x + 5, y}});
    DrawLines(hdc, {x, y - 5}, {{x, y + 6}});
}

void DrawEdge(HDC hdc, POINT ptFrom, POINT ptTo, COLORREF cr)
{
    const Selected pen(hdc, CreatePen(PS_SOLID, kEdgeWidth, cr));
    DrawLines(hdc, ptFrom, {ptTo});
}

// The cross is not part of the paint: the pages send it again as they poll.
void OnPaintField(HWND hwnd)
{
    const Paint dc(hwnd);
    if (!dc)
        return;

    const LONG s = SmallerSide(ClientRectOf(hwnd));
    const RECT rcField = {0, 0, s, s};
    FillRect(dc, &rcField, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawEdge(dc, {0, 0}, {0, s}, kBlack);
    DrawEdge(dc, {0, 0}, {s - 2, 0}, kBlack);
    DrawEdge(dc, {2, s}, {s - 2, s}, kWhite);
}

void OnMoveCross(HWND hwnd, WPARAM wParam, SHORT& nX, SHORT& nY)
{
    const ClientDC dc(hwnd);
    DrawCross(dc, nX, nY, kWhite);
    nX = static_cast<SHORT>(HIWORD(wParam));
    nY = static_cast<SHORT>(LOWORD(wParam));
    DrawCross(dc, nX, nY, kLightRed);

    // Erasing a cross near the edges has cut into them.
    const LONG s = SmallerSide(ClientRectOf(hwnd));
    DrawEdge(dc, {0, 0}, {0, s}, kBlack);
    DrawEdge(dc, {s - 2, 0}, {0, 0}, kBlack);
}

LRESULT CALLBACK AxesWndProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_CREATE:
        Dbg_Trace("AxesWndProc() WM_CREATE");
        return 0;
    case WM_DESTROY:
        return 0;
    case WM_PAINT:
        OnPaintField(hwnd);
        return 0;
    case WM_SETPOS1:
        OnMoveCross(hwnd, wParam, g_nCross1X, g_nCross1Y);
        return 0;
    case WM_SETPOS2:
        OnMoveCross(hwnd, wParam, g_nCross2X, g_nCross2Y);
        return 0;
    default:
        return DefWindowProcA(hwnd, uMsg, wParam, lParam);
    }
}

} // namespace

BOOL RegisterAxesClass()
{
    return RegisterControlClass("StickCtrl", AxesWndProc);
}

// ---- The hat
//
// The face is drawn once. After that, each paint saves what its arrow will cover and the next one puts it back.

HatArrow ArrowOf(int nCentre, int nRadius, DWORD dwHat)
{
    const double dAngle = 3.1415926 * dwHat / 18000;
    const double s = std::sin(dAngle);
    const double k = std::cos(dAngle);
    const auto at = [=](int nOutward, int nAcross) -> POINT {
        return {Truncate(nCentre + nOutward * s + nAcross * k), Truncate(nCentre - nOutward * k + nAcross * s)};
    };

    const int r = nRadius;
    HatArrow arrow = {at(r, 0), at(r - 9, -5), at(r - 9, 5), at(r, -5), at(r, 5), at(r, -9), at(r, 9), at(r + 8, 0)};

    // At the right angles the points are a hair off whole numbers, and truncation would leave the arrow lopsided.
    if (dwHat != 0 && dwHat % 9000 == 0) {
        const auto along = dwHat == 18000 ? &POINT::y : &POINT::x;
        arrow.b.*along = arrow.a.*along;
        arrow.d.*along = arrow.c.*along;
        arrow.f.*along = arrow.e.*along;
    }
    return arrow;
}

namespace {

constexpr int kMargin = 10;
constexpr int kCentreDotRadius = 6;

DWORD dwPOV = kHatCentred;
HDC g_hdcMem;
HBITMAP g_hbmSave;
SHORT g_nArrowX, g_nArrowY; // the rim point of the arrow on the screen; an x of 0 means that there is none

void DeleteSaveUnder()
{
    if (g_hdcMem) // first, so that the bitmap is selected into nothing
        DeleteDC(std::exchange(g_hdcMem, nullptr));
    if (g_hbmSave)
        DeleteObject(std::exchange(g_hbmSave, nullptr));
}

// The block that is saved under the present arrow.
RECT SavedBlock()
{
    return {g_nArrowX - 10, g_nArrowY - 10, 2 * g_nArrowX, 2 * g_nArrowY};
}

void CopyBlock(HDC hdcTo, HDC hdcFrom, const RECT& rc)
{
    BitBlt(hdcTo, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hdcFrom, rc.left, rc.top, SRCCOPY);
}

void BeginAfresh(HDC hdc, const RECT& rcClient, int nCentre, int nRadius)
{
    DeleteSaveUnder();
    bisFirst = FLAG_ON;

    // An earlier arrow may still be on the screen, and its head lies outside the face.
    FillRect(hdc, &rcClient, GetSysColorBrush(COLOR_BTNFACE));

    g_hdcMem = CreateCompatibleDC(hdc);
    g_hbmSave = CreateCompatibleBitmap(hdc, rcClient.right, rcClient.bottom);
    SelectObject(g_hdcMem, g_hbmSave);
    CopyBlock(g_hdcMem, hdc, rcClient);

    DrawDisc(hdc, SquareAround(nCentre, nCentre, nRadius), kWhite, kWhite);
    DrawDisc(hdc, SquareAround(nCentre, nCentre, kCentreDotRadius), kLightRed, kLightRed);
}

void SaveUnder(HDC hdc, const HatArrow& arrow)
{
    g_nArrowX = static_cast<SHORT>(arrow.rim.x);
    g_nArrowY = static_cast<SHORT>(arrow.rim.y);
    const RECT rcBlock = SavedBlock();
    CopyBlock(g_hdcMem, hdc, rcBlock);

    // At some angles a corner of the shaft sticks out of the block, and only a fresh start removes it.
    if (!PtInRect(&rcBlock, arrow.a) || !PtInRect(&rcBlock, arrow.b))
        bisFirst = 0;
}

void FillPolygon(HDC hdc, HBRUSH hbr, std::initializer_list<POINT> corners)
{
    const UniqueRegion region(CreatePolygonRgn(corners.begin(), static_cast<int>(corners.size()), ALTERNATE));
    FillRgn(hdc, region.get(), hbr);
}

void DrawArrow(HDC hdc, HBRUSH hbr, const HatArrow& arrow)
{
    DrawLines(hdc, arrow.t, {arrow.e, arrow.f, arrow.t});
    DrawLines(hdc, arrow.a, {arrow.b, arrow.d, arrow.c, arrow.a});
    FillPolygon(hdc, hbr, {arrow.a, arrow.b, arrow.d, arrow.c});
    FillPolygon(hdc, hbr, {arrow.e, arrow.f, arrow.t});
}

void OnPaintHat(HWND hwnd)
{
    Dbg_Trace("POVWndProc() WM_PAINT");

    // A paint that is clipped would remove a piece of the old arrow only, and then save the rest as background.
    InvalidateRect(hwnd, nullptr, FALSE);
    const Paint dc(hwnd);
    if (!dc)
        return;

    const RECT rcClient = ClientRectOf(hwnd);
    const int nDiameter = SmallerSide(rcClient) - 2 * kMargin;
    const int nRadius = nDiameter / 2;
    const int nCentre = kMargin + nRadius;

    if (!bisFirst)
        BeginAfresh(dc, rcClient, nCentre, nRadius);
    else if (g_nArrowX != 0)
        CopyBlock(dc, g_hdcMem, SavedBlock());

    const Selected pen(dc, CreatePen(PS_SOLID, 1, kLightRed));
    const Selected brush(dc, CreateSolidBrush(kLightRed));
    Arc(dc, kMargin, kMargin, kMargin + nDiameter, kMargin + nDiameter, kMargin, nCentre, kMargin, nCentre);

    g_nArrowX = 0;
    if (dwPOV != kHatCentred) {
        Dbg_Trace("POVWndProc() [dwPOV=%d and !bisFirst]", dwPOV);
        const HatArrow arrow = ArrowOf(nCentre, nRadius, dwPOV);
        SaveUnder(dc, arrow);
        DrawArrow(dc, brush.get(), arrow);
    }
}

LRESULT CALLBACK POVWndProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_CREATE:
        return 0;
    case WM_DESTROY:
        DeleteSaveUnder();
        bisFirst = 0;
        return 0;
    case WM_SETPOS1:
        dwPOV = static_cast<DWORD>(wParam);
        return 0;
    case WM_ERASEBKGND:
        bisFirst = 0; // the face goes with the background
        return DefWindowProcA(hwnd, uMsg, wParam, lParam);
    case WM_PAINT:
        OnPaintHat(hwnd);
        return 0;
    default:
        return DefWindowProcA(hwnd, uMsg, wParam, lParam);
    }
}

} // namespace

BOOL RegisterPOVClass()
{
    return RegisterControlClass("POVCtrl", POVWndProc);
}
