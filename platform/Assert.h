// The debug assertion. It tells the debugger and goes on: a dialog box would stop the game that loaded the DLL.
#pragma once

#include <windows.h>

#include <source_location>

inline void Assert([[maybe_unused]] bool bHolds, [[maybe_unused]] const char* szExpression,
                   [[maybe_unused]] std::source_location where = std::source_location::current())
{
#ifndef NDEBUG
    if (!bHolds) {
        char szText[1025]; // the most that wsprintf writes
        wsprintfA(szText, "Assertion failed: %s, file %s, line %u\n", szExpression, where.file_name(), where.line());
        OutputDebugStringA(szText);
    }
#endif
}

#define ASSERT(expression) Assert(static_cast<bool>(expression), #expression)
