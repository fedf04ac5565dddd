// Owners that release a Win32 resource at the end of a scope.
#pragma once

#include <windows.h>

#include <memory>
#include <new>
#include <utility>

// Base of the classes whose objects stay where they were made.
class Immovable {
public:
    Immovable(const Immovable&) = delete;
    Immovable& operator=(const Immovable&) = delete;

protected:
    Immovable() = default;
    ~Immovable() = default;
};

// Owns a handle or pointer, or null.
template <typename T, void (*Free)(T)>
class Unique {
public:
    Unique() = default;
    explicit Unique(T value) : m_value(value) {}
    Unique(Unique&& other) noexcept : m_value(other.release()) {}
    ~Unique() { reset(); }

    Unique& operator=(Unique&& other) noexcept
    {
        reset(other.release());
        return *this;
    }

    explicit operator bool() const { return m_value != nullptr; }
    T operator->() const { return m_value; }
    T get() const { return m_value; }
    T release() { return std::exchange(m_value, nullptr); }

    void reset(T value = nullptr)
    {
        if (const T old = std::exchange(m_value, value))
            Free(old);
    }

    // The place for an out parameter.
    T* put()
    {
        reset();
        return &m_value;
    }

    void** put_void() { return reinterpret_cast<void**>(put()); }

private:
    T m_value = nullptr;
};

namespace scoped {

inline void Close(HANDLE h)
{
    CloseHandle(h);
}

inline void CloseKey(HKEY hKey)
{
    RegCloseKey(hKey);
}

template <typename T>
void FreeLocal(T* p)
{
    LocalFree(p);
}

template <typename Interface>
void Release(Interface* p)
{
    p->Release();
}

} // namespace scoped

using UniqueHandle = Unique<HANDLE, scoped::Close>;
using UniqueKey = Unique<HKEY, scoped::CloseKey>;

template <typename T>
using LocalPtr = Unique<T*, scoped::FreeLocal<T>>;

template <typename Interface>
using ComPtr = Unique<Interface*, scoped::Release<Interface>>;

// Opens a file or device for reading and writing. A failure is null, like that of every other handle.
inline UniqueHandle OpenReadWrite(const char* szPath, DWORD dwShare, DWORD dwDisposition,
                                  DWORD dwAttributes = FILE_ATTRIBUTE_NORMAL)
{
    const HANDLE h =
        CreateFileA(szPath, GENERIC_READ | GENERIC_WRITE, dwShare, nullptr, dwDisposition, dwAttributes, nullptr);
    return UniqueHandle(h == INVALID_HANDLE_VALUE ? nullptr : h);
}

inline bool WriteBytes(HANDLE h, const void* pData, DWORD cbData)
{
    DWORD cbWritten = 0;
    return WriteFile(h, pData, cbData, &cbWritten, nullptr);
}

// Like std::make_unique, but answers null when memory has run out: the DLLs have no exceptions.
template <typename T, typename... Args>
std::unique_ptr<T> TryNew(Args&&... args)
{
    return std::unique_ptr<T>(new (std::nothrow) T(std::forward<Args>(args)...));
}

inline std::unique_ptr<BYTE[]> TryNewBytes(DWORD cb)
{
    return std::unique_ptr<BYTE[]>(new (std::nothrow) BYTE[cb]());
}
