#pragma once

#include <windows.h>

#include <vector>

// What a window's client area shows, once its pending paints are done.
class Picture {
public:
    explicit Picture(HWND window);

    int Width() const { return m_width; }
    int Height() const { return static_cast<int>(m_pixels.size()) / m_width; }
    COLORREF At(int x, int y) const;
    int Count(COLORREF colour) const;

    // The middle of the box around the pixels of a colour, rounded up; (-1, -1) when there are none.
    std::pair<int, int> CentreOf(COLORREF colour) const;

    // The rows from the top, each pixel 0x00RRGGBB.
    const std::vector<DWORD>& Pixels() const { return m_pixels; }

    bool operator==(const Picture&) const = default;

private:
    int m_width;
    std::vector<DWORD> m_pixels;
};
