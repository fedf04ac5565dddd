// The redirections that many tests need. A null module stands for the test program itself.
#pragma once

#include "platform/Lock.h"
#include "tests/rig/Redirect.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

using Texts = std::vector<std::string>;

// Collects what a module sends to the debugger.
class DebugOutput {
public:
    explicit DebugOutput(HMODULE module = nullptr)
        : m_redirection(REDIRECT_IN(module, OutputDebugStringA, [this](auto, const char* text) {
              const Locked lock(m_lock);
              m_texts.push_back(text);
          }))
    {
    }

    Texts Take()
    {
        const Locked lock(m_lock);
        return std::exchange(m_texts, {});
    }

private:
    SlimLock m_lock;
    Texts m_texts;
    Redirection m_redirection;
};

// Drops what the test program sends to the debugger. Unlike collecting it, that takes no memory.
[[nodiscard]] inline Redirection MuteDebugOutput()
{
    return REDIRECT(OutputDebugStringA, [](auto...) {});
}

// Makes every allocation of a module fail, after letting some succeed.
[[nodiscard]] inline Redirection ExhaustMemory(HMODULE module, int after = 0)
{
    return REDIRECT_IN(module, malloc, [left = std::make_unique<std::atomic<int>>(after)](auto real, size_t size) {
        return (*left)-- > 0 ? real(size) : nullptr;
    });
}

// The same for code in the test program. The test's own checks allocate too, so they look at the work's result.
template <typename Work>
auto WithoutMemory(Work work, int after = 0)
{
    const auto exhausted = ExhaustMemory(nullptr, after);
    return work();
}

// Makes just one allocation of this thread fail, after letting some succeed.
[[nodiscard]] inline Redirection FailAllocation(int after)
{
    return REDIRECT(malloc, [after, thread = GetCurrentThreadId()](auto real, size_t size) mutable {
        return GetCurrentThreadId() == thread && after-- == 0 ? nullptr : real(size);
    });
}

// Counts a module's calls of the C heap, which is where new and delete end up. GoogleTest's own
// checks allocate too, so in the test program read the count before checking anything.
class HeapCount {
public:
    explicit HeapCount(HMODULE module = nullptr)
        : m_malloc(REDIRECT_IN(module, malloc,
                               [this](auto real, size_t size) {
                                   void* block = real(size);
                                   m_allocated += block != nullptr;
                                   return block;
                               })),
          m_free(REDIRECT_IN(module, free, [this](auto real, void* block) {
              m_freed += block != nullptr;
              real(block);
          }))
    {
        m_allocated = m_freed = 0; // the redirections have allocated too
    }

    int Allocated() const { return m_allocated; }
    int Live() const { return m_allocated - m_freed; }

private:
    std::atomic<int> m_allocated = 0;
    std::atomic<int> m_freed = 0;
    Redirection m_malloc;
    Redirection m_free;
};

// Counts the files, devices and threads that a module has opened and not yet closed. Wine's own count is always 0.
class HandleCount {
public:
    explicit HandleCount(HMODULE module = nullptr)
    {
        const auto open = [this](auto real, auto... args) {
            const HANDLE handle = real(args...);
            m_live += handle && handle != INVALID_HANDLE_VALUE;
            return handle;
        };
        if (FindImport(module, "CreateFileA"))
            m_redirections.push_back(REDIRECT_IN(module, CreateFileA, open));
        if (FindImport(module, "CreateThread"))
            m_redirections.push_back(REDIRECT_IN(module, CreateThread, open));
        m_redirections.push_back(REDIRECT_IN(module, CloseHandle, [this](auto real, HANDLE handle) {
            --m_live;
            return real(handle);
        }));
    }

    int Live() const { return m_live; }

private:
    std::atomic<int> m_live = 0;
    std::vector<Redirection> m_redirections;
};
