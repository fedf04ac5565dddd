// Narrowing to 32 bits that cannot overflow.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <limits>

constexpr LONG Saturate(LONGLONG n)
{
    using Limits = std::numeric_limits<LONG>;
    return static_cast<LONG>(std::clamp<LONGLONG>(n, Limits::min(), Limits::max()));
}

// Truncates toward zero. What is not a number gives 0.
inline LONG Truncate(double d)
{
    using Limits = std::numeric_limits<LONG>;
    return std::isnan(d) ? 0 : static_cast<LONG>(std::clamp<double>(d, Limits::min(), Limits::max()));
}
