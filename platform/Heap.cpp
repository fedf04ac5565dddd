// new and delete, straight on the C heap. The library's own new (std::nothrow) throws and catches inside, and since
// throwing takes memory too, it overflows the stack just when it is needed.
#include <cstdlib>
#include <new>

void* operator new(std::size_t cb, const std::nothrow_t&) noexcept
{
    return std::malloc(cb != 0 ? cb : 1);
}

void* operator new[](std::size_t cb, const std::nothrow_t& tag) noexcept
{
    return operator new(cb, tag);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
