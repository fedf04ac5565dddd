#include "tests/rig/Picture.h"

#include "platform/Gdi.h"

#include <algorithm>
#include <stdexcept>

namespace {

// A bitmap's pixel and a COLORREF have red and blue in opposite places.
DWORD SwapRedAndBlue(DWORD colour)
{
    return RGB(GetBValue(colour), GetGValue(colour), GetRValue(colour));
}

} // namespace

Picture::Picture(HWND window)
{
    const RECT client = ClientRectOf(window);
    if (IsRectEmpty(&client))
        throw std::runtime_error("there is no window to take a picture of");
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);

    BITMAPINFO info = {};
    info.bmiHeader = {sizeof info.bmiHeader, client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HDC memory = CreateCompatibleDC(nullptr);
    {
        const Selected bitmap(memory, CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        BitBlt(memory, 0, 0, client.right, client.bottom, ClientDC(window), 0, 0, SRCCOPY);
        GdiFlush();
        m_width = client.right;
        m_pixels.assign(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + client.right * client.bottom);
    }
    DeleteDC(memory);
    for (DWORD& pixel : m_pixels)
        pixel &= 0xFFFFFF;
}

COLORREF Picture::At(int x, int y) const
{
    return SwapRedAndBlue(m_pixels.at(y * m_width + x));
}

int Picture::Count(COLORREF colour) const
{
    return static_cast<int>(std::ranges::count(m_pixels, SwapRedAndBlue(colour)));
}

std::pair<int, int> Picture::CentreOf(COLORREF colour) const
{
    RECT box = {};
    for (int n = 0; n < std::ssize(m_pixels); ++n) {
        if (m_pixels[n] == SwapRedAndBlue(colour)) {
            const RECT pixel = {n % m_width, n / m_width, n % m_width + 1, n / m_width + 1};
            UnionRect(&box, &box, &pixel);
        }
    }
    return IsRectEmpty(&box) ? std::pair(-1, -1)
                             : std::pair<int, int>((box.left + box.right) / 2, (box.top + box.bottom) / 2);
}
