// The small habits that every source of the property sheet shares.
#pragma once

#include "platform/Assert.h"
#include "platform/Gdi.h"

#include <unknwn.h>

// True, in the flags of the pages and controls. They are not bools: in places it matters that 1 is another value.
constexpr int FLAG_ON = 168;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLightRed = RGB(255, 100, 100); // whatever is active

// A zero-filled record from the heap, or null after an assertion that gives its name and the caller's place.
template <typename Record>
std::unique_ptr<Record> NewRecord(const char* szName, std::source_location where = std::source_location::current())
{
    auto pRecord = TryNew<Record>();
    Assert(pRecord != nullptr, szName, where);
    return pRecord;
}

// The argument checks. One that fails sends its complaint to the debugger.
inline bool Complain(const char* szComplaint)
{
    OutputDebugStringA(szComplaint);
    return false;
}

inline bool CheckReadable(const void* p, size_t cb, const char* szComplaint)
{
    return !IsBadReadPtr(p, cb) || Complain(szComplaint);
}

inline bool CheckWritable(void* p, size_t cb, const char* szComplaint)
{
    return (!IsBadReadPtr(p, cb) && !IsBadWritePtr(p, cb)) || Complain(szComplaint);
}

inline bool CheckInterface(IUnknown* p, const char* szComplaint)
{
    return CheckWritable(p, sizeof(void*), szComplaint);
}

// Passes a call's result on, and tells the debugger when it is a failure.
inline HRESULT Checked(HRESULT hr, const char* szComplaint)
{
    if (FAILED(hr))
        Complain(szComplaint);
    return hr;
}

// The scope of a WM_PAINT. The context is null when there is nothing to draw into.
class Paint : Immovable {
public:
    explicit Paint(HWND hwnd, std::source_location where = std::source_location::current())
        : m_hwnd(hwnd), m_pps(NewRecord<PAINTSTRUCT>("pps", where))
    {
        if (m_pps)
            m_hdc = BeginPaint(hwnd, m_pps.get());
        else
            ValidateRect(hwnd, nullptr); // or the message would come again at once, for ever
    }

    ~Paint()
    {
        if (m_hdc)
            EndPaint(m_hwnd, m_pps.get());
    }

    operator HDC() const { return m_hdc; }

private:
    const HWND m_hwnd;
    const std::unique_ptr<PAINTSTRUCT> m_pps;
    HDC m_hdc = nullptr;
};

inline void DrawDisc(HDC hdc, const RECT& rc, COLORREF crOutline, COLORREF crFill)
{
    const Selected pen(hdc, CreatePen(PS_SOLID, 1, crOutline));
    const Selected brush(hdc, CreateSolidBrush(crFill));
    Ellipse(hdc, rc.left, rc.top, rc.right, rc.bottom);
}

constexpr RECT SquareAround(LONG x, LONG y, LONG lRadius)
{
    return {x - lRadius, y - lRadius, x + lRadius, y + lRadius};
}
