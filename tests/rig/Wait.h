#pragma once

#include <windows.h>

#include <chrono>

// Dispatches this thread's window messages until the condition holds. False means that it never did: the
// deadline is far beyond what a busy machine needs.
template <typename Condition>
[[nodiscard]] bool WaitUntil(Condition condition)
{
    // Neither the tick count nor Sleep is used here, because tests redirect them.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
        // A bounded batch: on a busy machine a page's timer can be due again before its tick has ended.
        MSG message;
        for (int n = 0; n < 32 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++n)
            DispatchMessageA(&message);
    }
    return true;
}
