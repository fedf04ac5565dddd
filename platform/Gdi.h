// GDI objects that a scope releases, and lines drawn through points.
#pragma once

#include "platform/Scoped.h"

#include <initializer_list>

namespace scoped {

inline void DeleteRegion(HRGN hrgn)
{
    DeleteObject(hrgn);
}

} // namespace scoped

using UniqueRegion = Unique<HRGN, scoped::DeleteRegion>;

// Owns a pen or brush and keeps it selected into a context. A stock object may be given: deleting it does nothing.
template <typename Object>
class Selected : Immovable {
public:
    Selected(HDC hdc, Object hObject) : m_hdc(hdc), m_hObject(hObject), m_hPrevious(SelectObject(hdc, hObject)) {}

    ~Selected()
    {
        SelectObject(m_hdc, m_hPrevious);
        DeleteObject(m_hObject);
    }

    Object get() const { return m_hObject; }

private:
    const HDC m_hdc;
    const Object m_hObject;
    const HGDIOBJ m_hPrevious;
};

// A window's context, for drawing outside a paint.
class ClientDC : Immovable {
public:
    explicit ClientDC(HWND hwnd) : m_hwnd(hwnd), m_hdc(GetDC(hwnd)) {}
    ~ClientDC() { ReleaseDC(m_hwnd, m_hdc); }

    operator HDC() const { return m_hdc; }

private:
    const HWND m_hwnd;
    const HDC m_hdc;
};

inline RECT ClientRectOf(HWND hwnd)
{
    RECT rc = {};
    GetClientRect(hwnd, &rc);
    return rc;
}

// Draws with the selected pen. Like LineTo, it leaves out the last point.
inline void DrawLines(HDC hdc, POINT ptFrom, std::initializer_list<POINT> through)
{
    MoveToEx(hdc, ptFrom.x, ptFrom.y, nullptr);
    for (const POINT& pt : through)
        LineTo(hdc, pt.x, pt.y);
}
